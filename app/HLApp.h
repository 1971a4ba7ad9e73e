#pragma once
// The application object of HoraluxDesktop: one per process, made by the toolkit. It holds what
// the program has one of and the program context that hands them to the windows. Its
// initialisation runs the settings phase and the start-up sequence and creates the main window;
// its exit hook releases the TLS library.
#include "config/ValueTable.h"
#include "foundation/Clock.h"
#include "hours/core/ProjectTimers.h"
#include "l10n/Translations.h"
#include "mainwindow/PeriodicChecks.h"
#include "platform/DesktopSecretStore.h"
#include "platform/SessionBus.h"
#include "service/Webservice.h"
#include "ui/ProgramContext.h"
#include "ui/ResourceHolder.h"
#include "ui/ToolkitDialogs.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class MainFrame;
class ProgramNotices;
struct SettingsEnvironment;
class WebserviceSettingsService;
class IdleQuestion;
class PaintWhileWaiting;
class SystemSessionIdle;
class SingleInstance;
class TimerFile;
class WeekStateMonitor;
class WebserviceHours;
class JournaledHours;
struct UpdateWindows;

// The program's clock: the system's, its wall time moved by `offset` seconds, which only the test
// build sets.
class ProgramClock : public SystemClock {
public:
    std::int64_t now() const override { return SystemClock::now() + offset; }
    std::int64_t offset = 0;
};

class HLApp : public wxApp {
public:
    HLApp();
    ~HLApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    // Ends the program as the tray menu's exit does; run from the event loop after a signal.
    static void endOnSignal(int signal);
    // Right before an update's installer starts: closes every window but the main window (the
    // balloons) and gives up the single-instance lock, so the new version can take it.
    void handOverInstance();
    // Shows why the user's data folder cannot be found (the message of `messageKey`).
    void reportDataFolderFailure(const std::string& messageKey);
    // The update check's boxes, over the program's dialogs and texts.
    UpdateWindows updateWindows();

    // The program's one of each; the context refers to them.
    ValueTable settings_;
    Translations texts_;
    Webservice service_{settings_};
    ResourceHolder images_;
    ProgramClock clock_;
    ToolkitDialogs dialogs_;
    // The desktop's session bus, one connection for the tray item and the desktop's notices.
    SessionBus sessionBus_;
    std::unique_ptr<ProgramNotices> notices_;
    std::unique_ptr<ProgramContext> context_;
    // The Settings panel's parts, made once for every panel the program shows.
    std::unique_ptr<WebserviceSettingsService> settingsService_;
    std::unique_ptr<SettingsEnvironment> settingsEnvironment_;

    wxWeakRef<MainFrame> mainFrame_; // owned by the toolkit
    std::string server_;
    std::unique_ptr<SingleInstance> singleInstance_;
    // The desktop's keyring, where the password lives when the session has one.
    DesktopSecretStore keyring_;
    // Keeps the windows painted while a service call waits (once the windows exist).
    std::unique_ptr<PaintWhileWaiting> paintWhileWaiting_;
    // The week panel's service and running timers live as long as the program, so that timers
    // survive a switch to the Settings panel and back.
    std::unique_ptr<WebserviceHours> hoursService_;
    // The journal and week cache in front of it (hours/core/JournaledHours.h).
    std::unique_ptr<JournaledHours> journaledHours_;
    ProjectTimers timers_;
    // Where the running timers are kept between runs.
    std::unique_ptr<TimerFile> timerFile_;
    // The question about idle time on running timers, and where the idle time comes from.
    std::unique_ptr<SystemSessionIdle> sessionIdle_;
    std::unique_ptr<IdleQuestion> idleQuestion_;
    // The manager's week-state notices; made at the first check.
    std::unique_ptr<WeekStateMonitor> weekStates_;
};

wxDECLARE_APP(HLApp);
