#pragma once
// The decisions of the Settings panel, without a window: what the form shows when the panel is
// built, what the status line says, and what apply stores, publishes, logs in with and starts.
// The panel (Settings.h) keeps the controls, draws and forwards to these functions.
#include "foundation/WindowIds.h"
#include "service/Records.h"
#include "service/Webservice.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class SecretStore;
class Translations;
class ValueTable;
class ValueWriter;

namespace SettingsIds {
inline constexpr int kApplyButton = WindowIds::kApplyButton;
inline constexpr int kCancelButton = WindowIds::kCancelButton;
inline constexpr int kOkButton = WindowIds::kOkButton;
inline constexpr int kCheckUpdatesButton = WindowIds::kCheckUpdatesButton;
} // namespace SettingsIds

// Where the Settings panel's rows of labels and controls lie. They are 25 pixels apart while the
// panel is high enough, closer (down to 20) when it is not, so that the last row ends above the
// version line and the bottom bar; the version line is left out when even that is not enough.
struct SettingsRowLayout {
    static constexpr int kRows = 11;
    static constexpr int kFirstRow = 10;
    int pitch = 25;
    bool versionLine = true;
    int rowTop(int row) const { return kFirstRow + row * pitch; }
};
SettingsRowLayout settingsRowLayout(int clientHeight, int barHeight);

// Selects the status icon: information, success or error.
enum class SettingsStatusKind : int { Information = 0, Success = 1, Error = 2 };

struct StatusLine {
    SettingsStatusKind kind = SettingsStatusKind::Information;
    std::string text; // empty: no status
    bool operator==(const StatusLine& other) const {
        return kind == other.kind && text == other.text;
    }
};

// What the form holds: the three fields as typed (plain credentials), the chosen language code
// and the boxes and time lists.
struct SettingsForm {
    std::string server;
    std::string userName;
    std::string password;
    std::vector<std::string> languages; // the entries of the language list, in list order
    std::string language;               // the selected entry; empty when none
    bool autostart = false;
    bool hourSubmittingPopups = false;
    int hourSubmittingHour = 16;
    int hourSubmittingMinute = 45;
    bool weekOverviewPopups = false;
    bool automaticUpdates = false;
    bool nativeNotices = false;
    int idleMinutes = 10;
};

// The part of the web-service client the panel uses.
class SettingsService {
public:
    virtual ~SettingsService() = default;
    // setServer, and the user name and password sent with every call.
    virtual void configure(const std::string& server, const std::string& userName,
                           const std::string& password) = 0;
    // Reads the service description afresh; its result is not looked at.
    virtual void loadDescription() = 0;
    virtual CallResult login(const LoginRequest& request, int& userId) = 0;
    // The user's message for a failed call (the kept fault's text for a service error).
    virtual std::string failureMessage(CallResult result) const = 0;
};

// The program's Webservice behind that interface; failures are told in the current language of
// `texts`.
class WebserviceSettingsService : public SettingsService {
public:
    WebserviceSettingsService(Webservice& service, const Translations& texts)
        : service_(service), texts_(texts) {}
    void configure(const std::string& server, const std::string& userName,
                   const std::string& password) override;
    void loadDescription() override;
    CallResult login(const LoginRequest& request, int& userId) override;
    std::string failureMessage(CallResult result) const override;

private:
    Webservice& service_;
    const Translations& texts_;
};

// The form as the panel is built: the fields from the table's "server", "username" and
// "password", the language list and the current language, the boxes whose values are exactly 1,
// the reminder time (16:45 unless the table holds an hour 0-23 and a minute 0-59), and the
// autostart state.
SettingsForm formFromTable(const ValueTable& table, const Translations& texts, bool autostartOn);

// The status line and the cancel button of a freshly built panel. With "validLogin" = 0 in the
// table: an empty field gives the hint to fill it in (cancel disabled); all fields filled give
// the error of the stored "loginError" (recorded again, cancel disabled). Otherwise no status and
// cancel enabled.
struct OpeningState {
    StatusLine status;
    bool cancelEnabled = true;
};
OpeningState openingState(const SettingsForm& form, ValueTable& table, const Translations& texts,
                          const SettingsService& service);

// The status of a failed login, and the table's "validLogin" := 0, "loginError" := code. Codes
// other than ConnectionFailed, InvalidCredentials and InvalidCertificate are service errors.
StatusLine loginErrorStatus(CallResult code, ValueTable& table, const SettingsService& service);

// The status after one of the text fields lost the focus: the server hint, else the
// user name/password hint, else an information status cleared; success and error stay.
StatusLine statusAfterFocusLost(const StatusLine& current, const std::string& server,
                                const std::string& userName, const std::string& password,
                                const Translations& texts);

enum class ApplyResult : int {
    LoggedIn = 0,    // stored, published, logged in
    LoginFailed = 1, // stored and published; the login failed
    StoreFailed = 2, // the per-user store could not be opened or written: no login was made
};
// The value's name ("LoggedIn"), for logs and test messages; "?" for a value outside the list.
const char* applyResultName(ApplyResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(ApplyResult value, std::ostream* out);

// Everything apply changes on the panel and its owner.
struct ApplyOutcome {
    ApplyResult result = ApplyResult::StoreFailed;
    std::string server; // the server field's text afterwards (normalised once stored)
    StatusLine status;
    bool cancelEnabled = false;     // apply and ok are enabled again in every case
    bool setSubtitle = false;       // logged in: the owner's subtitle := subtitle, or cleared
    std::string subtitle;           // the user name; empty: clear the subtitle
    bool autostartAtStart = false;  // the new "autostart at start"
    bool startRunner = false;       // the autostart box changed: start HoraluxRunner
    bool switchToWeekPanel = false; // ok with a successful login
};

// What apply needs besides the form.
struct ApplyContext {
    std::function<std::unique_ptr<ValueWriter>()> openPerUserStore; // a fresh writer per apply
    ValueTable& table;
    Translations& texts;
    SettingsService& service;
    // The desktop's keyring for the password; null or unavailable: the store keeps it scrambled.
    SecretStore* keyring = nullptr;
};

// Apply (okButton false) or ok: opens the per-user key "Horalux" and stores the normalised
// server, the scrambled user name, the password (in the keyring when there is one, else
// scrambled; config/PasswordKeeping.h), the language and the integer settings; publishes server,
// plain credentials and the integers in the table; switches the language; configures the
// service and logs in. The status and the table's "validLogin", "loginError" and "userid"
// follow the login. The runner is started when the autostart box differs from autostartAtStart.
// A keyring that refuses the password makes the status "e_password_not_kept" (the password then
// serves this run only) and keeps the panel open after ok.
ApplyOutcome applySettings(const SettingsForm& form, bool autostartAtStart, bool okButton,
                           ApplyContext& context);
