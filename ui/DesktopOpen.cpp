#include "ui/DesktopOpen.h"

#include "platform/Browser.h"
#include "platform/ChildProcess.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cstdlib>

namespace {

// True when the user's BROWSER command took the target.
bool openWithBrowserVariable(const std::string& target) {
    const char* variable = std::getenv("BROWSER");
    if (variable == nullptr) {
        return false;
    }
    std::vector<std::string> command = browserCommand(variable, target);
    return !command.empty() && startDetachedProcess(command) == ChildStartResult::Started;
}

} // namespace

void openWebAddress(const std::string& address) {
    if (openWithBrowserVariable(address)) {
        return;
    }
    wxLogNull quiet; // a failure shows nothing, as the desktop's own launcher would
    wxLaunchDefaultBrowser(wxString::FromUTF8(address));
}

void openDocument(const std::string& path) {
    wxFileName file(wxString::FromUTF8(path));
    file.MakeAbsolute();
    const std::string absolute = file.GetFullPath().utf8_string();
    if (openWithBrowserVariable(absolute)) {
        return;
    }
    wxLogNull quiet;
    wxLaunchDefaultApplication(file.GetFullPath());
}
