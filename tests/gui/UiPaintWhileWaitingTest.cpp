// Windows keep painting while a call waits on a slow server: another X client covers the window
// and uncovers it during the wait, then reads its pixels and clicks it. With the watcher the
// window shows its own colour again within the wait, the click and a due timer wait until the call
// has returned, the busy cursor shows, and the call's answer is the same; without it the window
// stays unpainted, which shows the check sees the difference.
#include "harness/GuiHarness.h"

#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"
#include "ui/PaintWhileWaiting.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool) would change the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;

const wxColour kOwnColour(0, 150, 70);

// Counts the wait slices and whether the busy cursor showed in them.
class RecordingWatcher : public PaintWhileWaiting {
public:
    void stillWaiting() override {
        ++slices;
        busySeen = busySeen || wxIsBusy();
        PaintWhileWaiting::stillWaiting();
    }
    int slices = 0;
    bool busySeen = false;
};

// What the other X client saw during the wait.
struct SeenDuringWait {
    std::vector<unsigned long> pixels; // of the window's area, row by row, after the uncover
    int width = 0, height = 0;
    bool clicked = false;
    bool timerFired = false;
};

// Covers `area` with a red window, uncovers it, reads the area, clicks its centre; all while the
// GUI thread is busy with the call.
void coverReadAndClick(wxRect area, const std::atomic<bool>& clicked,
                       const std::atomic<bool>& timerFired, SeenDuringWait& seen) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    const Window root = DefaultRootWindow(display);
    std::this_thread::sleep_for(600ms);
    const Window cover =
        XCreateSimpleWindow(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                            static_cast<unsigned>(area.height), 0, 0, 0xFF0000);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, cover, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    XDestroyWindow(display, cover);
    XSync(display, False);
    std::this_thread::sleep_for(600ms);

    XImage* image = XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        seen.width = area.width;
        seen.height = area.height;
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                seen.pixels.push_back(XGetPixel(image, x, y));
            }
        }
        XDestroyImage(image);
    }
    XTestFakeMotionEvent(display, -1, area.x + area.width / 2, area.y + area.height / 2, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(500ms);
    seen.clicked = clicked.load();
    seen.timerFired = timerFired.load();
    XCloseDisplay(display);
}

wxImage toImage(const SeenDuringWait& seen) {
    wxImage image(seen.width, seen.height);
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            const unsigned long p = seen.pixels[static_cast<std::size_t>(y * seen.width + x)];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    return image;
}

const std::string kAnswer = "<SOAP-ENV:Envelope>late</SOAP-ENV:Envelope>";

TEST(PaintWhileWaiting, WindowsRepaintButTakeNoInputOrTimerWhileACallWaits) {
    for (bool watching : {true, false}) {
        const std::string label = watching ? "with watcher" : "without watcher";
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Waiting", wxDefaultPosition, wxSize(320, 200));
        auto* panel = new wxPanel(frame);
        std::atomic<bool> clicked{false};
        std::atomic<bool> timerFired{false};
        panel->Bind(wxEVT_PAINT, [panel](wxPaintEvent&) {
            wxPaintDC dc(panel);
            dc.SetBackground(wxBrush(kOwnColour));
            dc.Clear();
        });
        panel->Bind(wxEVT_LEFT_DOWN, [&clicked](wxMouseEvent&) { clicked = true; });
        gui::showAt(frame, wxPoint(200, 150));
        const wxRect area = panel->GetScreenRect();

        hltest::ScriptedExchange slow = hltest::ScriptedExchange::replyWith(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kAnswer.size()) + "\r\n\r\n" +
            kAnswer);
        slow.pieceDelay = 3000ms;
        hltest::ScriptedServer server(slow);
        ASSERT_TRUE(server.ok());

        std::unique_ptr<RecordingWatcher> watcher;
        if (watching) {
            watcher = std::make_unique<RecordingWatcher>();
        }
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&timerFired](wxTimerEvent&) { timerFired = true; });
        timer.StartOnce(200);

        SeenDuringWait seen;
        std::thread other(coverReadAndClick, area, std::cref(clicked), std::cref(timerFired),
                          std::ref(seen));
        // The call is made from an event handler of the running loop, as the program makes it.
        ConnectionResult result = ConnectionResult::Failed;
        HttpResponse response;
        wxGUIEventLoop loop;
        const auto started = std::chrono::steady_clock::now();
        wxTheApp->CallAfter([&] {
            HttpConnection connection;
            result = connection.connect("127.0.0.1", server.port(), false);
            HttpRequest request("127.0.0.1", HttpRequest::Post, "/webservice/hlwsdl.php");
            request.setBody("<q/>");
            if (result == ConnectionResult::Ok) {
                result = connection.send(request);
            }
            if (result == ConnectionResult::Ok) {
                result = connection.receive(response);
            }
            connection.disconnect();
            loop.Exit();
        });
        loop.Run();
        const auto waited = std::chrono::steady_clock::now() - started;
        const bool busyAfter = wxIsBusy();
        other.join();

        EXPECT_EQ(result, ConnectionResult::Ok) << label;
        EXPECT_EQ(std::string(response.body()), kAnswer) << label;
        EXPECT_GE(waited, 2900ms) << label;
        EXPECT_FALSE(busyAfter) << label;
        EXPECT_FALSE(seen.clicked) << label;
        EXPECT_FALSE(seen.timerFired) << label;
        ASSERT_FALSE(seen.pixels.empty()) << label;
        const wxImage during = toImage(seen);
        gui::saveImage(watching ? "during-wait-with-watcher" : "during-wait-without-watcher",
                       during);
        const gui::Rgb centre = gui::pixelAt(during, seen.width / 2, seen.height / 2);
        const gui::Rgb corner = gui::pixelAt(during, 5, 5);
        if (watching) {
            EXPECT_EQ(centre, gui::rgbOf(kOwnColour)) << label;
            EXPECT_EQ(corner, gui::rgbOf(kOwnColour)) << label;
            EXPECT_GT(watcher->slices, 20) << label;
            EXPECT_TRUE(watcher->busySeen) << label;
        } else {
            EXPECT_NE(centre, gui::rgbOf(kOwnColour)) << label;
        }
        // Once the call has returned, the held events come as they always did.
        gui::waitFor("the timer after the call", [&] { return timerFired.load(); });
        watcher.reset();
        gui::destroyAndWait(frame);
    }
}

} // namespace
