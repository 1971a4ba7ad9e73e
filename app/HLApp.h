#pragma once
// The application object of HoraluxDesktop: one per process, made by the toolkit. Its
// initialisation runs the settings phase and the start-up sequence and creates the main window;
// its exit hook releases the TLS library.
#include "hours/HoursClock.h"
#include "hours/ProjectTimers.h"

#include <wx/app.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

class MainFrame;
class SingleInstance;
class TimerFile;
class WebserviceHours;

class HLApp : public wxApp {
public:
    HLApp();
    ~HLApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    wxWeakRef<MainFrame> mainFrame_; // owned by the toolkit
    std::string server_;
    std::unique_ptr<SingleInstance> singleInstance_;
    // The week panel's service, clock and running timers live as long as the program, so that
    // timers survive a switch to the Settings panel and back.
    std::unique_ptr<WebserviceHours> hoursService_;
    SystemHoursClock hoursClock_;
    ProjectTimers timers_;
    // Where the running timers are kept between runs.
    std::unique_ptr<TimerFile> timerFile_;
};

wxDECLARE_APP(HLApp);
