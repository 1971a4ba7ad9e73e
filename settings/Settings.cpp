/*
 * Builds and runs the settings panel. It lays out text fields, choice lists, check boxes and help
 * icons in rows, and draws the row labels, the version line, the orange band and the status bar
 * itself. The constructor fills the controls from formFromTable and openingState. apply reads the
 * controls back through readForm, hands them to applySettings and copies the outcome into the
 * status, the buttons, the owner's subtitle and the autostart snapshot. Controls are created
 * outside the panel and moved to their row tops by placeControls, which runs again on each resize
 * and uses the same settingsRowLayout as draw, so controls and labels line up. Leaving for the
 * week panel always goes through switchToWeekPanelLater, and once that is requested further clicks
 * are ignored.
 */
#include "settings/Settings.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "config/ValueWriter.h"
#include "foundation/ProductInfo.h"
#include "l10n/Translations.h"
#include "platform/StartAtLogOn.h"
#include "settings/CompactChoice.h"
#include "settings/Runner.h"
#include "ui/BaseFrame.h"
#include "ui/Button.h"
#include "ui/Images.h"
#include "ui/PanelColours.h"
#include "ui/PixelDrawing.h"
#include "ui/TextFit.h"
#include "ui/Textbox.h"
#include "update/UpdateCheck.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/statbmp.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace {

// Height of every text field and choice list, matching the panel's 20-pixel rows.
constexpr int kFieldHeight = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 20;
constexpr int kCheckUpdatesWidth = 140;
// Space between neighbouring buttons, and between the rightmost button and the panel's right edge.
constexpr int kButtonGap = 4;

const wxColour kWhite(255, 255, 255);
const wxColour kOrange(255, 153, 51);
const wxColour kBarGrey(249, 249, 249);
const wxColour kHintGrey(128, 128, 128);
// The text beside the update box starts this far right of the box's left edge.
constexpr int kNoUpdatesIndent = 24;

// Texts and settings are held as UTF-8 std::string; these two helpers convert to wx strings and
// back.
wxString text(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

std::string utf8(const wxString& value) {
    return std::string(value.utf8_str());
}

// The drawn labels, one per row from the top; each is followed by ":".
constexpr const char* kLabels[] = {
    "st_server",
    "st_user",
    "st_password",
    "st_language",
    "st_autostart",
    "st_popup_hoursubmitting",
    "st_popup_hoursubmitting_time",
    "st_popup_weekoverview",
    "st_automatic_updates",
    "st_idle_minutes",
    "st_native_notices",
};
// Keeps exactly one label per layout row, so adding a row without a label, or a label without a
// row, does not compile.
static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == SettingsRowLayout::kRows);
// Row of the automatic-updates box, where draw also puts the no-updates hint; it must match the
// updatesBox_ entry in rowControls_.
constexpr int kUpdatesRow = 8;

// Lists the numbers 0 to last, so a selection index equals its number: with last 23 there are 24
// entries, and index 7 means hour 7. The list is created outside the panel at (-200, -200) and
// placed only after its style and colours are set.
wxChoice* numberChoice(wxWindow* parent, int last, wxPoint position) {
    auto* choice = new wxChoice(parent, wxID_ANY, wxPoint(-200, -200), wxSize(40, kFieldHeight));
    for (int i = 0; i <= last; ++i) {
        choice->Append(wxString::Format("%d", i));
    }
    makeChoiceCompact(choice);
    keepPanelColours(choice);
    choice->SetPosition(position);
    return choice;
}

// The box has no text of its own, because draw paints the row label. It starts in the label column
// at y, and placeControls later moves it to its row's top.
wxCheckBox* checkBox(wxWindow* parent, int y, bool checked) {
    auto* box = new wxCheckBox(parent, wxID_ANY, wxEmptyString, wxPoint(-200, -200));
    box->SetValue(checked);
    keepPanelColours(box);
    box->SetPosition(wxPoint(Settings::kLabelColumn, y));
    return box;
}

} // namespace

// Connects the environment to the program's real services: the per-user value store, the
// platform's start-at-log-on state, starting the runner, and whether the installation receives
// updates. Only the update check itself is supplied by the caller.
SettingsEnvironment
SettingsEnvironment::forProgram(ValueTable& table, Translations& texts, SettingsService& service,
                                std::function<bool(BaseFrame& owner)> checkForUpdate) {
    return SettingsEnvironment{
        table,
        texts,
        service,
        [] { return openValueStore(ValueStore::PerUser); },
        [] { return startsAtLogOn(); },
        [] { startRunnerProgram(); },
        std::move(checkForUpdate),
        [] { return installationReceivesUpdates(); },
    };
}

// Order matters here: the form is read before the controls are built so that they start with its
// values; the buttons and help icons must exist before setTranslatedTexts; and rowControls_ must
// be filled before placeControls.
Settings::Settings(BaseFrame* owner, int width, int height, SettingsEnvironment& environment)
    : BasePanel(owner, width, height), owner_(owner), environment_(environment) {
    // Labels and the status line are drawn at 8 points; the controls keep the theme's font.
    SetOwnFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The bar height comes from the table when it holds one, and otherwise keeps the member's
    // default. It must be known before placeControls and draw use it.
    barHeight_ = TableValues::barHeight(environment_.table).value_or(barHeight_);

    // Draw checks IsOk before painting a status icon, so a missing image file only leaves that
    // icon out of the bar.
    successImage_ = loadPng("Data/Graphics/ok16.png");
    errorImage_ = loadPng("Data/Graphics/Error16.png");
    informationImage_ = loadPng("Data/Graphics/Info.png");

    // When no autostartOn function is supplied, autostart counts as off.
    const SettingsForm form = formFromTable(environment_.table, environment_.texts,
                                            environment_.autostartOn && environment_.autostartOn());

    serverField_ = Textbox::plain(this);
    // Each help icon's y is only a starting point, because placeControls moves it to its row's
    // top.
    serverHelp_ = helpIcon(10);
    userField_ = Textbox::plain(this);
    passwordField_ = Textbox::password(this);
    languageChoice_ = new wxChoice(this, wxID_ANY, wxPoint(-200, -200), wxSize(120, kFieldHeight));
    makeChoiceCompact(languageChoice_);
    keepPanelColours(languageChoice_);
    // For choice lists and check boxes, placeControls keeps the x set here and replaces only the
    // y.
    languageChoice_->SetPosition(wxPoint(kLabelColumn, 85));
    autostartBox_ = checkBox(this, 110, form.autostart);
    reminderBox_ = checkBox(this, 135, form.hourSubmittingPopups);
    reminderHelp_ = helpIcon(135);
    // Hour (0 to 23) and minute (0 to 59) share one row, with the minute list at x 220.
    reminderHour_ = numberChoice(this, 23, wxPoint(kLabelColumn, 160));
    reminderMinute_ = numberChoice(this, 59, wxPoint(220, 160));
    weekNoticesBox_ = checkBox(this, 185, form.weekOverviewPopups);
    weekNoticesHelp_ = helpIcon(185);
    updatesBox_ = checkBox(this, 210, form.automaticUpdates);
    // The stored idle minutes are used directly as the selection index, from 0 to kMaxIdleMinutes.
    idleMinutes_ = numberChoice(this, UserSettings::kMaxIdleMinutes, wxPoint(kLabelColumn, 235));
    idleMinutes_->SetSelection(form.idleMinutes);
    idleHelp_ = helpIcon(235);
    nativeNoticesBox_ = checkBox(this, 260, form.nativeNotices);
    nativeNoticesHelp_ = helpIcon(260);

    for (const std::string& code : form.languages) {
        languageChoice_->Append(text(code));
    }
    languageChoice_->SetStringSelection(text(form.language));
    reminderHour_->SetSelection(form.hourSubmittingHour);
    reminderMinute_->SetSelection(form.hourSubmittingMinute);
    // This snapshot of the autostart state goes to applySettings with the form and is replaced
    // from each outcome, so every apply starts from the state the previous one left.
    autostartAtStart_ = form.autostart;

    serverField_->SetValue(text(form.server));
    userField_->SetValue(text(form.userName));
    passwordField_->SetValue(text(form.password));

    // Each button carries its SettingsIds value, which buttonClicked dispatches on.
    checkUpdatesButton_ = new Button(this, SettingsIds::kCheckUpdatesButton);
    applyButton_ = new Button(this, SettingsIds::kApplyButton);
    cancelButton_ = new Button(this, SettingsIds::kCancelButton);
    okButton_ = new Button(this, SettingsIds::kOkButton);
    checkUpdatesButton_->SetSize(kCheckUpdatesWidth, kButtonHeight);
    for (Button* button : {applyButton_, cancelButton_, okButton_}) {
        button->SetSize(kButtonWidth, kButtonHeight);
    }
    // Asked once: the key file does not come and go while the panel is open.
    receivesUpdates_ = !environment_.receivesUpdates || environment_.receivesUpdates();
    // Without updates, the box and the button stay disabled for the life of the panel, and draw
    // shows the hint in the updates row instead.
    if (!receivesUpdates_) {
        updatesBox_->Disable();
        checkUpdatesButton_->Disable();
    }
    // Pairs each control with the row whose top placeControls moves it to. The three text fields
    // of rows 0 to 2 are sized separately and are not listed here.
    rowControls_ = {{serverHelp_, 0},           {languageChoice_, 3},    {autostartBox_, 4},
                    {reminderBox_, 5},          {reminderHelp_, 5},      {reminderHour_, 6},
                    {reminderMinute_, 6},       {weekNoticesBox_, 7},    {weekNoticesHelp_, 7},
                    {updatesBox_, kUpdatesRow}, {idleMinutes_, 9},       {idleHelp_, 9},
                    {nativeNoticesBox_, 10},    {nativeNoticesHelp_, 10}};
    setTranslatedTexts();
    placeControls();

    // The opening status, and whether Cancel starts enabled, depend on the form, the table and the
    // service.
    const OpeningState opening =
        openingState(form, environment_.table, environment_.texts, environment_.service);
    status_ = opening.status;
    cancelButton_->Enable(opening.cancelEnabled);
}

// Right-aligns the icon 5 pixels left of the label column: for an image 16 pixels wide, x is
// kLabelColumn minus 21.
wxStaticBitmap* Settings::helpIcon(int y) {
    auto* icon = new wxStaticBitmap(this, wxID_ANY, informationImage_, wxPoint(-200, -200));
    const int width = drawnSize(informationImage_).x;
    icon->SetPosition(wxPoint(kLabelColumn - width - 5, y));
    return icon;
}

// This runs again after each apply, since the language may have changed. Labels painted by draw
// are translated on every paint, so they need no call here.
void Settings::setTranslatedTexts() {
    const Translations& texts = environment_.texts;
    applyButton_->SetLabel(text(texts.translate("apply")));
    cancelButton_->SetLabel(text(texts.translate("cancel")));
    okButton_->SetLabel(text(texts.translate("ok")));
    checkUpdatesButton_->SetLabel(text(texts.translate("st_check_updates")));
    serverHelp_->SetToolTip(text(texts.translate("st_server_desc")));
    reminderHelp_->SetToolTip(text(texts.translate("st_popup_hoursubmitting_desc")));
    weekNoticesHelp_->SetToolTip(text(texts.translate("st_popup_weekoverview_desc")));
    idleHelp_->SetToolTip(text(texts.translate("st_idle_minutes_desc")));
    nativeNoticesHelp_->SetToolTip(text(texts.translate("st_native_notices_desc")));
}

// Fields stretch with the panel: fieldWidth is width minus 185, so a 400-pixel panel gives
// 215-pixel fields. Row tops come from settingsRowLayout, the same layout draw uses for the
// labels.
void Settings::placeControls() {
    const wxSize size = GetClientSize();
    const int width = size.x;
    const int height = size.y;
    const int fieldWidth = width - 185;
    const SettingsRowLayout rows = settingsRowLayout(height, barHeight_);
    serverField_->SetSize(kLabelColumn, rows.rowTop(0), fieldWidth, kFieldHeight);
    userField_->SetSize(kLabelColumn, rows.rowTop(1), fieldWidth, kFieldHeight);
    passwordField_->SetSize(kLabelColumn, rows.rowTop(2), fieldWidth, kFieldHeight);
    for (const auto& [control, row] : rowControls_) {
        const wxPoint at(control->GetPosition().x, rows.rowTop(row));
        if (control->GetPosition() != at) {
            control->Move(at);
        }
    }

    const wxSize checkSize = checkUpdatesButton_->GetSize();
    // Right-aligned 22 pixels above the bar's top, so a 20-pixel button ends 2 pixels above the
    // orange band.
    checkUpdatesButton_->Move(width - checkSize.x - kButtonGap, height - barHeight_ - 22);
    const int buttonY = height - 24;
    // Apply, Cancel and OK run leftwards from the right edge, kButtonGap apart, 24 pixels above
    // the bottom. With width 400 and 80-pixel buttons, Apply is at 316, Cancel at 232 and OK at
    // 148.
    const int applyX = width - applyButton_->GetSize().x - kButtonGap;
    applyButton_->Move(applyX, buttonY);
    const int cancelX = applyX - cancelButton_->GetSize().x - kButtonGap;
    cancelButton_->Move(cancelX, buttonY);
    okButton_->Move(cancelX - okButton_->GetSize().x - kButtonGap, buttonY);
}

void Settings::onSize(wxSizeEvent&) {
    placeControls();
    // The repaint skips erasing because draw fills the whole panel itself.
    Refresh(false);
}

void Settings::draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    const int width = size.x;
    const int height = size.y;

    // Clears the panel to white, reaching 5 pixels past each edge.
    drawOutlinedRectangle(dc, kWhite, kWhite, wxRect(-5, -5, width + 10, height + 10));

    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const Translations& texts = environment_.texts;
    const SettingsRowLayout rows = settingsRowLayout(height, barHeight_);
    for (int row = 0; row < SettingsRowLayout::kRows; ++row) {
        // Labels are translated on every paint, so a language change shows at the next redraw.
        dc.DrawText(text(texts.translate(kLabels[row]) + ":"), 10, rows.rowTop(row));
    }

    if (!receivesUpdates_) {
        dc.SetTextForeground(kHintGrey);
        // The hint is elided to fit between its start and a point 10 pixels before the right edge.
        dc.DrawText(elideToFit(*this, text(texts.translate("st_no_updates")),
                               width - kLabelColumn - kNoUpdatesIndent - 10),
                    kLabelColumn + kNoUpdatesIndent, rows.rowTop(kUpdatesRow));
        dc.SetTextForeground(*wxBLACK);
    }

    const int top = height - barHeight_;
    // The version line appears only when the layout leaves room for it, 18 pixels above the orange
    // band.
    if (rows.versionLine) {
        dc.DrawText(text(texts.translate("st_version") + " " + productVersion()), 10, top - 18);
    }

    // An orange band of four rows, then the light grey bar.
    for (int i = 0; i < 4; ++i) {
        drawPixelLine(dc, kOrange, wxPoint(0, top + i), wxPoint(width, top + i));
    }
    // The grey fills the rest of the bar below the four orange rows.
    drawOutlinedRectangle(dc, kBarGrey, kBarGrey, wxRect(0, top + 4, width, barHeight_ - 4));

    const wxBitmap* icon = nullptr;
    // Success and Error always pick their icon. Information picks one only when it has text, so an
    // empty information status leaves the bar blank.
    switch (status_.kind) {
    case SettingsStatusKind::Success:
        icon = &successImage_;
        break;
    case SettingsStatusKind::Error:
        icon = &errorImage_;
        break;
    case SettingsStatusKind::Information:
        icon = status_.text.empty() ? nullptr : &informationImage_;
        break;
    }
    if (icon != nullptr && icon->IsOk()) {
        dc.DrawBitmap(*icon, 8, top + 6, true);
    }
    if (!status_.text.empty()) {
        // The text starts right of the icon and is elided to width minus 35.
        dc.DrawText(elideToFit(*this, text(status_.text), width - 35), 28, top + 6);
    }
}

// The hour, minute and idle values are selection indices, which equal their numbers because
// numberChoice lists them from 0.
SettingsForm Settings::readForm() const {
    SettingsForm form;
    form.server = utf8(serverField_->textWithoutHint());
    form.userName = utf8(userField_->textWithoutHint());
    form.password = utf8(passwordField_->textWithoutHint());
    for (const wxString& code : languageChoice_->GetStrings()) {
        form.languages.push_back(utf8(code));
    }
    // Without a selection, the form keeps its default language.
    if (languageChoice_->GetSelection() != wxNOT_FOUND) {
        form.language = utf8(languageChoice_->GetStringSelection());
    }
    form.autostart = autostartBox_->GetValue();
    form.hourSubmittingPopups = reminderBox_->GetValue();
    form.hourSubmittingHour = reminderHour_->GetSelection();
    form.hourSubmittingMinute = reminderMinute_->GetSelection();
    form.weekOverviewPopups = weekNoticesBox_->GetValue();
    form.automaticUpdates = updatesBox_->GetValue();
    form.idleMinutes = idleMinutes_->GetSelection();
    form.nativeNotices = nativeNoticesBox_->GetValue();
    return form;
}

void Settings::buttonClicked(int id) {
    if (switchRequested_) {
        return; // the panel is on its way out
    }
    switch (id) {
    case SettingsIds::kApplyButton:
        apply(false);
        break;
    case SettingsIds::kOkButton:
        apply(true);
        break;
    case SettingsIds::kCancelButton:
        switchToWeekPanelLater();
        break;
    case SettingsIds::kCheckUpdatesButton:
        checkForUpdates();
        break;
    default:
        break;
    }
}

// The three buttons are disabled while the apply runs and re-enabled afterwards: Apply and OK
// always, Cancel only as the outcome allows.
void Settings::apply(bool okButton) {
    applyButton_->Disable();
    cancelButton_->Disable();
    okButton_->Disable();
    // Shown while the login runs; the window does not respond meanwhile.
    wxBusyCursor busy;

    ApplyContext context{environment_.openPerUserStore, environment_.table, environment_.texts,
                         environment_.service, environment_.keyring};
    // autostartAtStart_ gives the autostart state as it stood before this apply, and okButton
    // tells OK apart from Apply.
    const ApplyOutcome outcome = applySettings(readForm(), autostartAtStart_, okButton, context);

    // The server field is replaced by the outcome's server; ChangeValue sets it without sending a
    // text-change event.
    serverField_->ChangeValue(text(outcome.server));
    if (outcome.result != ApplyResult::StoreFailed) {
        setTranslatedTexts(); // the language may have changed: the buttons show it at once
    }
    status_ = outcome.status;
    applyButton_->Enable();
    okButton_->Enable();
    cancelButton_->Enable(outcome.cancelEnabled);
    // The subtitle is changed only when the outcome asks for it: an empty subtitle clears it, any
    // other is set.
    if (outcome.setSubtitle) {
        if (outcome.subtitle.empty()) {
            owner_->clearSubtitle();
        } else {
            owner_->setSubtitle(text(outcome.subtitle));
        }
    }
    refreshOwner();

    // Updated from the outcome, so the next apply starts from the state this one produced.
    autostartAtStart_ = outcome.autostartAtStart;
    // The runner starts only when the outcome asks for it and the environment supplies a starter.
    if (outcome.startRunner && environment_.startRunner) {
        environment_.startRunner();
    }
    // The switch is queued last, after every use of members, because it ends with this panel
    // destroyed.
    if (outcome.switchToWeekPanel) {
        switchToWeekPanelLater();
    }
}

// Replaces the status with one derived from the call result and disables Cancel; it does not
// refresh the panel itself.
void Settings::showLoginError(CallResult code) {
    status_ = loginErrorStatus(code, environment_.table, environment_.service);
    cancelButton_->Disable();
}

void Settings::checkForUpdates() {
    if (!receivesUpdates_) {
        return;
    }
    checkUpdatesButton_->Disable();
    // The weak reference guards against this panel being destroyed while checkForUpdate runs;
    // members are touched afterwards only while it is still set.
    wxWeakRef<Settings> self(this);
    // A false result shows the no-new-update information. A true result, or a missing check
    // function, leaves the status as it was.
    if (environment_.checkForUpdate && !environment_.checkForUpdate(*owner_) && self) {
        status_ = {SettingsStatusKind::Information,
                   environment_.texts.translate("st_no_new_update")};
        refreshOwner();
    }
    if (self) {
        checkUpdatesButton_->Enable();
    }
}

// The id is ignored: the status is recomputed from all three fields, whichever one lost focus.
void Settings::textFocusLost(int) {
    status_ = statusAfterFocusLost(status_, utf8(serverField_->textWithoutHint()),
                                   utf8(userField_->textWithoutHint()),
                                   utf8(passwordField_->textWithoutHint()), environment_.texts);
    refreshOwner();
}

// The switch destroys this panel and the button being clicked, so it runs from the owner's queue
// after the click has been handled, and only while this panel is still the one the owner hosts.
void Settings::switchToWeekPanelLater() {
    // A second request while one is queued is dropped, so at most one switch is ever queued.
    if (switchRequested_) {
        return;
    }
    switchRequested_ = true;
    wxWeakRef<Settings> self(this);
    wxWeakRef<BaseFrame> owner(owner_);
    // Both weak references are checked when the queued call runs. If the panel or the owner is
    // gone, or the owner already hosts another panel, nothing happens.
    owner_->CallAfter([self, owner] {
        if (self && owner && owner->panel() == self.get()) {
            owner->switchPanel(PanelKind::Hours);
        }
    });
}

// Refreshes the owner frame, which holds the subtitle, and then this panel, which holds the
// status.
void Settings::refreshOwner() {
    owner_->Refresh(true);
    Refresh(true);
}
