#include "update/UpdateDialogs.h"

#include "l10n/Translations.h"
#include "update/UpdateCheck.h"

#include <wx/msgdlg.h>
#include <wx/window.h>

#include <iostream>

namespace {

std::function<void()>& instanceHandOver() {
    static std::function<void()> handOver;
    return handOver;
}

class UpdateBoxes : public UpdateUserInterface {
public:
    explicit UpdateBoxes(wxWindow* mainWindow) : mainWindow_(mainWindow) {}

    bool askToInstall(const std::string& version, const std::string& date) override {
        // Message boxes of the program have no owner window.
        return wxMessageBox(wxString::FromUTF8(translate("st_new_update", version, date)),
                            wxString::FromUTF8(translate("st_new_update_title")),
                            wxYES_NO | wxICON_QUESTION) == wxYES;
    }
    void showUpdateError() override {
        wxMessageBox(wxString::FromUTF8(translate("e_update_error")), "Horalux Desktop",
                     wxOK | wxICON_ERROR);
    }
    void handOverInstance() override {
        if (instanceHandOver())
            instanceHandOver()();
    }
    void noSigningKey(const std::string& keyFile) override { logNoUpdatesOnce(keyFile, std::cerr); }
    void closeMainWindow() override {
        if (mainWindow_)
            mainWindow_->Destroy();
    }

private:
    wxWindow* mainWindow_;
};

} // namespace

bool checkForUpdate(wxWindow* mainWindow) {
    UpdateBoxes boxes(mainWindow);
    return checkForUpdate(boxes);
}

void setInstanceHandOver(std::function<void()> handOver) {
    instanceHandOver() = std::move(handOver);
}
