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

#include <cstdio>
#include <cstdlib>

namespace {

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
