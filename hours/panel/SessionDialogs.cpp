/*
 * Shows the session's questions as modal message boxes titled with the translated "confirm", and
 * maps the button pressed to the session's answer. Cancelling or closing a three-button box gives
 * its third answer.
 */
#include "hours/panel/SessionDialogs.h"

#include "hours/panel/WxText.h"
#include "l10n/Translations.h"

#include <wx/msgdlg.h>

// The Yes, No and Cancel buttons carry Save, Discard, and "cancel" for a submission or "stay"
// otherwise. Cancel, or closing the box, gives Stay.
UnsavedAnswer SessionDialogs::askUnsaved(UnsavedCase what) {
    const bool submit = what == UnsavedCase::Submit;
    wxMessageDialog ask(nullptr,
                        toWx(texts_.translate(submit ? "q_unsaved_submit" : "q_unsaved_hours")),
                        toWx(texts_.translate("confirm")), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    // Save is the default button: Enter saves.
    ask.SetYesNoCancelLabels(toWx(texts_.translate("save")), toWx(texts_.translate("discard")),
                             toWx(texts_.translate(submit ? "cancel" : "stay")));
    switch (ask.ShowModal()) {
    case wxID_YES:
        return UnsavedAnswer::Save;
    case wxID_NO:
        return UnsavedAnswer::Discard;
    default:
        return UnsavedAnswer::Stay;
    }
}

bool SessionDialogs::confirmSubmit() {
    wxMessageDialog ask(nullptr, toWx(texts_.translate("q_submit_week_sure")),
                        toWx(texts_.translate("confirm")), wxYES_NO | wxICON_QUESTION);
    return ask.ShowModal() == wxID_YES;
}

// Yes keeps the user's entry and No takes the server's. Anything else, including closing the box,
// gives Later.
ConflictAnswer SessionDialogs::askConflict(const std::string& text) {
    wxMessageDialog ask(nullptr, toWx(text), toWx(texts_.translate("confirm")),
                        wxYES_NO | wxCANCEL | wxICON_WARNING);
    ask.SetYesNoCancelLabels(toWx(texts_.translate("hw_keep_mine")),
                             toWx(texts_.translate("hw_take_server")),
                             toWx(texts_.translate("hw_later")));
    switch (ask.ShowModal()) {
    case wxID_YES:
        return ConflictAnswer::KeepMine;
    case wxID_NO:
        return ConflictAnswer::TakeServer;
    default:
        return ConflictAnswer::Later;
    }
}

// wxNO_DEFAULT makes the Cancel-labelled button the default, so Enter does not drop the input.
bool SessionDialogs::confirmDiscard(const std::string& project) {
    wxMessageDialog ask(nullptr, toWx(texts_.translate("hw_discard_input", project)),
                        toWx(texts_.translate("confirm")),
                        wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoLabels(toWx(texts_.translate("discard")), toWx(texts_.translate("cancel")));
    return ask.ShowModal() == wxID_YES;
}

// Unlike the questions, the title here is a fixed text and is not translated.
void SessionDialogs::showError(const std::string& text) {
    wxMessageBox(toWx(text), "Horalux - Error", wxOK | wxICON_ERROR);
}
