// main() of every GUI test program: one wx application for the whole run, wx assertions turned
// into test failures, log messages to stderr instead of dialogs, and the repository root as the
// working directory, so "Data/Graphics/..." is found as in an installation.

#include "harness/GuiHarness.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The tray host is ready once it owns the system tray selection of the screen; the script
// can only see its window, which exists a little earlier. The toolkit reads the selection
// when a tray icon asks whether a tray exists, so wait for it here (bounded: a run without a
// tray host goes on, and its tray tests fail on their own).
void waitForTrayHost() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (XGetSelectionOwner(display, selection) == None) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "no tray host owns %s; tray tests will fail\n", name.c_str());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
}

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void failOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion failed in " << function.utf8_str() << ": " << condition.utf8_str()
        << (message.empty() ? "" : " (") << message.utf8_str() << (message.empty() ? "" : ")");
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    gui::setProgramName(wxFileName(argv[0]).GetName().ToStdString());
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "GUI tests need an X display: run them through "
                             "scripts/run-gui-tests (ctest does).\n");
        return 1;
    }

    // Without a tray host (run-gui-tests --no-tray) there is nothing to wait for.
    if (!std::getenv("HL_GUI_NO_TRAY")) {
        waitForTrayHost();
    }
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "could not start the wx application\n");
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    if (const char* root = std::getenv("HL_SOURCE_DIR")) {
        wxSetWorkingDirectory(wxString::FromUTF8(root));
    }

    const int status = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
