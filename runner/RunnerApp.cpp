// HoraluxRunner: switches the automatic start of Horalux Desktop at log-on on or off and says so
// in a message box. It takes no arguments and always ends with exit code 0.
#include "runner/AutostartToggle.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

class RunnerApp : public wxApp {
public:
    bool OnInit() override { return true; } // no command line of its own, no main window

    int OnRun() override {
        const RunnerMessage message = toggleAutostart();
        const long icon =
            message.icon == RunnerMessage::Icon::Error ? wxICON_ERROR : wxICON_INFORMATION;
        wxMessageBox(wxString::FromUTF8(message.text), wxString::FromUTF8(message.title),
                     wxOK | icon);
        return 0;
    }
};

wxIMPLEMENT_APP(RunnerApp);
