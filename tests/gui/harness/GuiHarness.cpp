/*
 * Helpers for wxWidgets GUI tests under X11: pumping events, waiting on conditions, drawing into
 * bitmaps, reading pixels from bitmaps or straight from the X root window, saving PNG files, and
 * simulating pointer and keyboard input. Most waiting goes through waitFor, which pumps and then
 * polls the condition every 5 ms until a deadline. showAt and destroyAndWait build on it, so a
 * test continues only once its window has painted or has been deleted. Problems are reported with
 * ADD_FAILURE rather than by aborting, so the caller continues with a placeholder value such as an
 * empty path or a blank image.
 */
#include "harness/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/eventfilter.h>
#include <wx/filename.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>

// Defined at global scope, where wxString lives, so gtest finds it and prints failing strings as
// quoted UTF-8.
void PrintTo(const wxString& text, std::ostream* out) {
    *out << '"' << text.utf8_str() << '"';
}

namespace gui {

namespace {

using Clock = std::chrono::steady_clock;

std::string envOr(const char* name, const std::string& fallback) {
    // An empty variable counts as unset and yields the fallback.
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

wxPoint screenPointOf(const wxWindow* window, wxPoint local) {
    // wxDefaultPosition stands for the centre of the client area.
    if (local == wxDefaultPosition) {
        const wxSize size = window->GetClientSize();
        local = wxPoint(size.x / 2, size.y / 2);
    }
    return window->ClientToScreen(local);
}

} // namespace

void pump() {
    // Three rounds, because handling events and idle time can queue further events, such as a
    // refresh queuing a paint.
    for (int round = 0; round < 3; ++round) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool waitFor(const std::string& what, const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The condition is checked after each pump and before the deadline, so it gets at least
        // one check even with a timeout of 0.
        pump();
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            ADD_FAILURE() << "timed out after " << timeoutMs << " ms waiting for " << what;
            return false;
        }
        wxMilliSleep(5);
    }
}

void settle(int ms) {
    // For effects that have no condition to poll, events keep being handled for the whole span
    // rather than only once.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        pump();
        wxMilliSleep(5);
    }
}

std::string sourceDir() {
    return envOr("HL_SOURCE_DIR", wxGetCwd().ToStdString());
}

std::string& programName() {
    static std::string name = "gui";
    return name;
}

void setProgramName(const std::string& name) {
    programName() = name;
}

std::string screenshotDir() {
    // A program run once per desktop, theme or scale keeps each run's screenshots apart.
    std::string theme = envOr("HL_GUI_THEME", "");
    std::replace(theme.begin(), theme.end(), ':', '-');
    const std::string scale = envOr("GDK_SCALE", "");
    const std::string desktop = envOr("HL_GUI_DESKTOP", "");
    return envOr("HL_BUILD_DIR", "build") + "/screenshots/" + programName() +
           (desktop.empty() ? "" : "/" + desktop) + (theme.empty() ? "" : "/" + theme) +
           (scale.empty() ? "" : "/scale-" + scale);
}

bool windowManagerRunning() {
    return envOr("HL_GUI_WINDOW_MANAGER", "") == "1";
}

// Read straight from the X server: the toolkit's screen context cannot read back what other
// windows (and its own native child widgets) put on the screen.
wxImage grabScreen(const wxRect& screenRect) {
    // The connection is opened on the first call and kept for the whole process; if opening fails,
    // every call reports it and returns an image of the requested size.
    static Display* display = XOpenDisplay(nullptr);
    wxImage image(screenRect.width, screenRect.height);
    if (!display) {
        ADD_FAILURE() << "cannot open the X display to read pixels";
        return image;
    }
    // XSync waits until the server has handled all earlier requests, so the read sees drawing that
    // is already queued.
    XSync(display, False);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), screenRect.x, screenRect.y,
                             screenRect.width, screenRect.height, AllPlanes, ZPixmap);
    if (!shot) {
        ADD_FAILURE() << "XGetImage failed";
        return image;
    }
    for (int y = 0; y < screenRect.height; ++y) {
        for (int x = 0; x < screenRect.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            // Each pixel is unpacked with red in bits 16-23, green in 8-15 and blue in 0-7.
            image.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    }
    XDestroyImage(shot);
    return image;
}

wxImage grabClientArea(const wxWindow* window) {
    const wxSize size = window->GetClientSize();
    // The client area's origin is converted to screen coordinates, so the grab leaves out the
    // window's borders.
    return grabScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), size));
}

std::string saveScreenshot(const std::string& name, const wxWindow* window) {
    settle(250); // let focus rings and other short animations finish
    wxRect area;
    // With no window, the whole display is grabbed; either way the area is clipped to the screen
    // before reading.
    if (window) {
        area = window->GetScreenRect();
    } else {
        int width = 0, height = 0;
        wxDisplaySize(&width, &height);
        area = wxRect(0, 0, width, height);
    }
    area.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
    if (area.IsEmpty()) {
        ADD_FAILURE() << "screenshot " << name << ": nothing of the window is on the screen";
        return "";
    }
    return saveImage(name, grabScreen(area));
}

std::string saveImage(const std::string& name, const wxImage& image) {
    const std::string dir = screenshotDir();
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string path = dir + "/" + name + ".png";
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG)) {
        ADD_FAILURE() << "could not save " << path;
        return "";
    }
    return path;
}

wxImage paintToImage(int width, int height, const std::function<void(wxDC&)>& paint,
                     const wxColour& background) {
    // The DC lives in its own scope, so it releases the bitmap before the bitmap is converted.
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << "RGB(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb pixelAt(const wxImage& image, int x, int y) {
    // An out-of-range read returns -1 components, which match no real colour, so the comparison
    // that follows fails too.
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the " << image.GetWidth()
                      << " x " << image.GetHeight() << " image";
        return {-1, -1, -1};
    }
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

Rgb rgbOf(const wxColour& colour) {
    return {colour.Red(), colour.Green(), colour.Blue()};
}

void moveMouseTo(const wxWindow* window, wxPoint local) {
    const wxPoint target = screenPointOf(window, local);
    wxUIActionSimulator simulator;
    simulator.MouseMove(target);
    // The simulator may move the pointer asynchronously, so this waits until the reported position
    // is the target.
    waitFor("the pointer to reach the target", [&] { return wxGetMousePosition() == target; });
}

void clickOn(const wxWindow* window, wxPoint local) {
    moveMouseTo(window, local);
    wxUIActionSimulator simulator;
    // The click happens wherever the pointer is, which is why the pointer is moved first.
    simulator.MouseClick();
    pump();
}

void typeText(const wxWindow* target, const char* text) {
    // Like pressKey, this moves the pointer over the target before sending input.
    moveMouseTo(target);
    wxUIActionSimulator simulator;
    simulator.Text(text);
    pump();
}

void pressKey(const wxWindow* target, int keyCode) {
    pressKey(target, keyCode, wxMOD_NONE);
}

void pressKey(const wxWindow* target, int keyCode, int modifiers) {
    moveMouseTo(target);
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    pump();
}

namespace {

// Notices the first paint of a top-level window or of any window inside it: the toolkit only
// paints what the X server has mapped and exposed (a window manager may take its time).
class FirstPaint : public wxEventFilter {
public:
    // The filter is registered globally for exactly the object's lifetime, so it sees every event,
    // not only those of its window.
    explicit FirstPaint(const wxWindow* top) : top_(top) { wxEvtHandler::AddFilter(this); }
    ~FirstPaint() override { wxEvtHandler::RemoveFilter(this); }
    FirstPaint(const FirstPaint&) = delete;
    FirstPaint& operator=(const FirstPaint&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_PAINT) {
            auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
            if (window && wxGetTopLevelParent(window) == top_) {
                painted = true;
            }
        }
        // Event_Skip lets every event go on to its normal handlers.
        return Event_Skip;
    }

    bool painted = false;

private:
    const wxWindow* top_;
};

} // namespace

void showAt(wxTopLevelWindow* window, wxPoint position) {
    // Built before the window is shown, so its first paint cannot be missed.
    FirstPaint firstPaint(window);
    window->Move(position);
    window->Show();
    window->Raise();
    window->Refresh(); // also when it was shown already
    waitFor("the window to be painted", [&] { return firstPaint.painted; });
    // Its native controls draw in the same frame; let that frame finish.
    settle(100);
}

void destroyAndWait(wxTopLevelWindow* window) {
    wxWeakRef<wxTopLevelWindow> alive(window);
    // Destroy leaves the deletion to later event handling; the weak reference becomes null once
    // the window is actually deleted.
    window->Destroy();
    waitFor("the window to be deleted", [&] { return !alive; });
}

bool waitForFocus(const wxWindow* window, int timeoutMs) {
    return waitFor(
        "the keyboard focus", [&] { return window->HasFocus(); }, timeoutMs);
}

} // namespace gui
