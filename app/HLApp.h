#pragma once
// The application object of HoraluxDesktop: one per process, made by the toolkit. Its
// initialisation runs the settings phase and the start-up sequence and creates the main window;
// its exit hook releases the TLS library.
#include "hours/HoursClock.h"
#include "hours/ProjectTimers.h"
#include "mainwindow/PeriodicChecks.h"
#include "platform/DesktopSecretStore.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class MainFrame;
class IdleQuestion;
class PaintWhileWaiting;
class XSessionIdle;
class SingleInstance;
class TimerFile;
class WebserviceHours;
class JournaledHours;

// The program's wall clock for the week panel and for the periodic jobs: the system's, moved by
// `offset` seconds, which only the test build sets.
class ProgramHoursClock : public SystemHoursClock {
public:
    std::int64_t now() const override { return SystemHoursClock::now() + offset; }
    std::time_t offset = 0;
};

class ProgramClock : public Clock {
public:
    std::time_t now() const override { return std::time(nullptr) + offset; }
    std::time_t offset = 0;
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

    wxWeakRef<MainFrame> mainFrame_; // owned by the toolkit
    std::string server_;
    std::unique_ptr<SingleInstance> singleInstance_;
    // The desktop's keyring, where the password lives when the session has one.
    DesktopSecretStore keyring_;
    // Keeps the windows painted while a service call waits (once the windows exist).
    std::unique_ptr<PaintWhileWaiting> paintWhileWaiting_;
    // The week panel's service, clock and running timers live as long as the program, so that
    // timers survive a switch to the Settings panel and back.
    std::unique_ptr<WebserviceHours> hoursService_;
    // The journal and week cache in front of it (hours/JournaledHours.h).
    std::unique_ptr<JournaledHours> journaledHours_;
    ProgramHoursClock hoursClock_;
    ProgramClock clock_;
    ProjectTimers timers_;
    // Where the running timers are kept between runs.
    std::unique_ptr<TimerFile> timerFile_;
    // The question about idle time on running timers, and where the idle time comes from.
    std::unique_ptr<XSessionIdle> sessionIdle_;
    std::unique_ptr<IdleQuestion> idleQuestion_;
};

wxDECLARE_APP(HLApp);
