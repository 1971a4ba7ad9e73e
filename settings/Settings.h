#pragma once
// The Settings panel: server, user name and password, language, automatic start, the hours
// reminder, week notices, automatic updates and notices through the desktop, with apply, ok, cancel
// and check-for-updates buttons and a status line. It draws its labels, version line and bottom bar
// itself; what apply stores, publishes and starts is decided in SettingsCore.h.
#include "settings/SettingsCore.h"
#include "ui/BasePanel.h"

#include <wx/bitmap.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BaseFrame;
class Button;
class Textbox;
class SecretStore;
class Translations;
class ValueTable;
class ValueWriter;
class wxCheckBox;
class wxChoice;
class wxStaticBitmap;

// What the panel works with. program() holds the process-wide objects; tests build their own.
struct SettingsEnvironment {
    ValueTable& table;
    Translations& texts;
    SettingsService& service;
    // A fresh writer of the per-user store, made at every apply.
    std::function<std::unique_ptr<ValueWriter>()> openPerUserStore;
    // Whether the automatic start is on now (read when the panel is built).
    std::function<bool()> autostartOn;
    // Starts HoraluxRunner, which toggles the automatic start.
    std::function<void()> startRunner;
    // The update check with the main window as owner: true when a newer version was offered.
    // Empty until the update checker is wired in; the button then does nothing but wait.
    std::function<bool(BaseFrame& owner)> checkForUpdate;
    // Whether the installation can receive updates (it has the publisher's key); empty: it can.
    // Without, the update box and button are off and the panel says so beside the box.
    std::function<bool()> receivesUpdates;
    // The desktop's keyring for the password (the program sets it); null: kept scrambled.
    SecretStore* keyring = nullptr;

    // The process-wide table, translations and web-service client, the per-user store file, the
    // XDG autostart file, the runner in the installation folder and the update check.
    static SettingsEnvironment& program();
};

class Settings : public BasePanel {
public:
    static constexpr int kLabelColumn = 175;
    static constexpr int kDefaultBarHeight = 46;

    // The panel of the owner (also its parent window), with the process-wide environment.
    Settings(BaseFrame* owner, int width, int height);
    Settings(BaseFrame* owner, int width, int height, SettingsEnvironment& environment);

    void buttonClicked(int id) override;
    void textFocusLost(int id) override;
    void onSize(wxSizeEvent& event) override;
    void draw(wxDC& dc) override;
    // Puts the reason of a failed login into the status line and disables cancel.
    void showLoginError(int code);

    SettingsStatusKind statusKind() const { return status_.kind; }
    const std::string& statusText() const { return status_.text; }
    bool autostartAtStart() const { return autostartAtStart_; }
    int barHeight() const { return barHeight_; }

    Textbox* serverField() const { return serverField_; }
    Textbox* userField() const { return userField_; }
    Textbox* passwordField() const { return passwordField_; }
    wxChoice* languageChoice() const { return languageChoice_; }
    wxCheckBox* autostartBox() const { return autostartBox_; }
    wxCheckBox* reminderBox() const { return reminderBox_; }
    wxChoice* reminderHour() const { return reminderHour_; }
    wxChoice* reminderMinute() const { return reminderMinute_; }
    wxCheckBox* weekNoticesBox() const { return weekNoticesBox_; }
    wxCheckBox* updatesBox() const { return updatesBox_; }
    wxCheckBox* nativeNoticesBox() const { return nativeNoticesBox_; }
    wxStaticBitmap* serverHelp() const { return serverHelp_; }
    wxStaticBitmap* reminderHelp() const { return reminderHelp_; }
    wxStaticBitmap* weekNoticesHelp() const { return weekNoticesHelp_; }
    wxStaticBitmap* nativeNoticesHelp() const { return nativeNoticesHelp_; }
    wxChoice* idleMinutesChoice() const { return idleMinutes_; }
    Button* checkUpdatesButton() const { return checkUpdatesButton_; }
    Button* applyButton() const { return applyButton_; }
    Button* cancelButton() const { return cancelButton_; }
    Button* okButton() const { return okButton_; }

private:
    SettingsForm readForm() const;
    void apply(bool okButton);
    void checkForUpdates();
    // Asks the owner for the week panel once this click has been handled completely.
    void switchToWeekPanelLater();
    void setTranslatedTexts();
    void placeControls();
    void refreshOwner();
    wxStaticBitmap* helpIcon(int y);

    BaseFrame* owner_; // the main window, also the parent
    SettingsEnvironment& environment_;
    StatusLine status_;
    bool autostartAtStart_ = false;
    bool switchRequested_ = false;
    bool receivesUpdates_ = true;
    int barHeight_ = kDefaultBarHeight;
    // The controls of the rows below the password, each with its row, moved when the rows close
    // up in a low panel.
    std::vector<std::pair<wxWindow*, int>> rowControls_;
    wxBitmap successImage_;
    wxBitmap errorImage_;
    wxBitmap informationImage_;

    Textbox* serverField_ = nullptr;
    Textbox* userField_ = nullptr;
    Textbox* passwordField_ = nullptr;
    wxChoice* languageChoice_ = nullptr;
    wxCheckBox* autostartBox_ = nullptr;
    wxCheckBox* reminderBox_ = nullptr;
    wxChoice* reminderHour_ = nullptr;
    wxChoice* reminderMinute_ = nullptr;
    wxCheckBox* weekNoticesBox_ = nullptr;
    wxCheckBox* updatesBox_ = nullptr;
    wxCheckBox* nativeNoticesBox_ = nullptr;
    wxStaticBitmap* serverHelp_ = nullptr;
    wxStaticBitmap* reminderHelp_ = nullptr;
    wxStaticBitmap* weekNoticesHelp_ = nullptr;
    wxStaticBitmap* nativeNoticesHelp_ = nullptr;
    wxChoice* idleMinutes_ = nullptr;
    wxStaticBitmap* idleHelp_ = nullptr;
    Button* checkUpdatesButton_ = nullptr;
    Button* applyButton_ = nullptr;
    Button* cancelButton_ = nullptr;
    Button* okButton_ = nullptr;
};
