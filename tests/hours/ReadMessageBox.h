#pragma once
// A message box of the week panel as the GUI tests read it.
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace hourstest {

// Stands in for the user at a message box: keeps its caption and text, and answers OK.
class ReadMessageBox : public wxExpectModalBase<wxMessageDialog, ReadMessageBox> {
public:
    ReadMessageBox(wxString& caption, wxString& message) : caption_(caption), message_(message) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override {
        caption_ = box->GetCaption();
        message_ = box->GetMessage();
        return wxID_OK;
    }

private:
    wxString& caption_;
    wxString& message_;
};

} // namespace hourstest
