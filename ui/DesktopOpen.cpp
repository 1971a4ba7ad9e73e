/*
 * Tries the user's chosen browser first and falls back to the wxWidgets default browser or
 * application launcher. wx log output is silenced, so a failure shows nothing.
 */
#include "ui/DesktopOpen.h"

#include "platform/Browser.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

void openWebAddress(const std::string& address) {
    if (openWithUsersBrowser(address)) {
        return;
    }
    wxLogNull quiet; // a failure shows nothing, as the desktop's own launcher would
    wxLaunchDefaultBrowser(wxString::FromUTF8(address));
}

void openDocument(const std::string& path) {
    wxFileName file(wxString::FromUTF8(path));
    // The browser is handed a full path rather than one relative to this process's working
    // directory.
    file.MakeAbsolute();
    const std::string absolute = file.GetFullPath().utf8_string();
    if (openWithUsersBrowser(absolute)) {
        return;
    }
    wxLogNull quiet;
    wxLaunchDefaultApplication(file.GetFullPath());
}
