#include "update/UpdateDialogs.h"

#include "foundation/ProductInfo.h"
#include "foundation/ProgramDialogs.h"
#include "l10n/Translations.h"
#include "update/UpdateCheck.h"

#include <wx/window.h>

#include <iostream>

namespace {

std::function<void()>& instanceHandOver() {
    static std::function<void()> handOver;
    return handOver;
}

class UpdateBoxes : public UpdateUserInterface {
public:
    UpdateBoxes(ProgramDialogs& dialogs, wxWindow* mainWindow)
        : dialogs_(dialogs), mainWindow_(mainWindow) {}

    // Message boxes of the program have no owner window.
    bool askToInstall(const std::string& version, const std::string& date) override {
        return dialogs_.askYesNo(translate("st_new_update_title"),
                                 translate("st_new_update", version, date));
    }
    void showUpdateError() override {
        dialogs_.showMessage(kProductName, translate("e_update_error"),
                             ProgramDialogs::Icon::Error);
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
    ProgramDialogs& dialogs_;
    wxWindow* mainWindow_;
};

} // namespace

bool checkForUpdate(Webservice& service, ProgramDialogs& dialogs, wxWindow* mainWindow) {
    UpdateBoxes boxes(dialogs, mainWindow);
    return checkForUpdate(service, boxes);
}

void setInstanceHandOver(std::function<void()> handOver) {
    instanceHandOver() = std::move(handOver);
}
