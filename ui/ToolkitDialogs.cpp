/*
 * Implements ProgramDialogs with the toolkit's modal message boxes, which have no parent window
 * and get their UTF-8 texts converted to wxString.
 */
#include "ui/ToolkitDialogs.h"

#include <wx/msgdlg.h>

namespace {

long iconStyle(ProgramDialogs::Icon icon) {
    switch (icon) {
    case ProgramDialogs::Icon::Error:
        return wxICON_ERROR;
    case ProgramDialogs::Icon::Warning:
        return wxICON_WARNING;
    case ProgramDialogs::Icon::Information:
        break;
    }
    // Information, and any value outside the enumeration, gets the information icon.
    return wxICON_INFORMATION;
}

} // namespace

void ToolkitDialogs::showMessage(const std::string& title, const std::string& message, Icon icon) {
    wxMessageBox(wxString::FromUTF8(message), wxString::FromUTF8(title), wxOK | iconStyle(icon),
                 nullptr);
}

bool ToolkitDialogs::askYesNo(const std::string& title, const std::string& question) {
    // Any answer but Yes gives false.
    return wxMessageBox(wxString::FromUTF8(question), wxString::FromUTF8(title),
                        wxYES_NO | wxICON_QUESTION, nullptr) == wxYES;
}
