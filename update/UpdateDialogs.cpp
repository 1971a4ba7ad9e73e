/*
 * Adapts the toolkit-free update check to the program's windows. UpdateBoxes implements
 * UpdateUserInterface with the translated question and error boxes from UpdateWindows, the
 * optional hand-over callback and the destruction of the main window. It holds only a reference
 * and a pointer, so it lives on the stack for the length of one checkForUpdate call.
 */
#include "update/UpdateDialogs.h"

#include "foundation/ProductInfo.h"
#include "foundation/ProgramDialogs.h"
#include "l10n/Translations.h"
#include "update/UpdateCheck.h"

#include <wx/window.h>

#include <iostream>

namespace {

class UpdateBoxes : public UpdateUserInterface {
public:
    UpdateBoxes(const UpdateWindows& windows, wxWindow* mainWindow)
        : windows_(windows), mainWindow_(mainWindow) {}

    // Message boxes of the program have no owner window.
    bool askToInstall(const std::string& version, const std::string& date) override {
        // The version and date from the manifest fill in the st_new_update text.
        return windows_.dialogs.askYesNo(windows_.texts.translate("st_new_update_title"),
                                         windows_.texts.translate("st_new_update", version, date));
    }
    void showUpdateError() override {
        windows_.dialogs.showMessage(kProductName, windows_.texts.translate("e_update_error"),
                                     ProgramDialogs::Icon::Error);
    }
    void handOverInstance() override {
        if (windows_.handOver) {
            windows_.handOver();
        }
    }
    // Through logNoUpdatesOnce, repeated checks, for example by the update timer, write the line
    // at most once per process.
    void noSigningKey(const std::string& keyFile) override { logNoUpdatesOnce(keyFile, std::cerr); }
    void closeMainWindow() override {
        if (mainWindow_) {
            // Destroy hands the window to the toolkit for deletion; with a null main window
            // nothing is closed here.
            mainWindow_->Destroy();
        }
    }

private:
    const UpdateWindows& windows_;
    wxWindow* mainWindow_;
};

} // namespace

bool checkForUpdate(Webservice& service, const UpdateWindows& windows, wxWindow* mainWindow) {
    UpdateBoxes boxes(windows, mainWindow);
    return checkForUpdate(service, boxes);
}
