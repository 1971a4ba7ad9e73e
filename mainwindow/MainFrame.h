#pragma once
// The program's one main window: hosts the week panel (hours mode) or the Settings panel
// (settings mode), owns the tray icon and the three timers of the periodic jobs, and hides to
// the tray when closed. Where the desktop has no notification area it iconises instead, so the
// program can always be reached.
#include "mainwindow/Panels.h"
#include "ui/BaseFrame.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

class TaskbarIcon;
class Tray;

// The periodic jobs the timers run, each already past its mode and setting checks: the
// week-state check, the daily reminder check and the update check. An empty job does nothing.
struct PeriodicJobs {
    std::function<void(MainFrame&)> checkWeekStates;
    std::function<void(MainFrame&)> checkReminder;
    std::function<void(MainFrame&)> checkForUpdates;
};

// When the timers first fire after construction and how long after each run they fire again.
struct TimerPeriods {
    int weekStatesFirstMs = 120000;
    int weekStatesEveryMs = 900000;
    int reminderFirstMs = 20000;
    int reminderEveryMs = 59000;
    int updatesFirstMs = 60000;
    int updatesEveryMs = 28800000;
};

class MainFrame : public BaseFrame {
public:
    enum : int {
        kWeekStateTimer = 11001,
        kReminderTimer = 11002,
        kUpdateTimer = 11003,
    };
    static constexpr int kWidth = 482;
    static constexpr int kHeight = 640;
    static constexpr int kMinWidth = 380;
    static constexpr int kMinHeight = 300;
    // Height of the header bar the panels draw at their top ("size_mf_barheight").
    static constexpr int kBarHeight = 46;
    static constexpr const char* kShownTitle = "Horalux Desktop";
    static constexpr const char* kIconFile = "Data/Graphics/hl.png";

    // mode: 1 hours mode (the window stays hidden), 2 settings mode (the window shows itself at
    // the corner); any other mode hosts no panel.
    MainFrame(const wxString& title, int mode, PanelFactory panels = placeholderPanels(),
              PeriodicJobs jobs = {}, TimerPeriods periods = {});
    ~MainFrame() override;

    void draw(wxDC& dc) override;
    // Kind 1 the week panel, kind 2 the Settings panel, always a fresh one; shows the window at
    // the corner if it is hidden.
    void switchPanel(int kind) override;

    virtual void onClose(wxCloseEvent& event);
    // Shows the window at the corner and brings it to the front (flashing it if minimised).
    virtual void showFromTray();
    virtual bool showAtCorner();
    virtual bool hideToTray();
    void onTimer(wxTimerEvent& event);

    int mode() const { return mode_; }
    // The panel's way to the program, chosen when the window was made (Tray.h).
    Tray& tray() const { return *tray_; }
    // The toolkit's tray icon; null when the tray is of another kind.
    TaskbarIcon* taskbarIcon() const;
    // Whether the desktop had a tray to hide to when the window was made.
    bool trayAvailable() const { return trayAvailable_; }
    const wxTimer& timer(int id) const;

private:
    void installPanel(BasePanel* panel);
    BasePanel* makePanel(int kind, int width, int height);
    void setTrayIcon();
    // True when the setting in the running settings is 1.
    static bool settingOn(const char* name);

    std::unique_ptr<Tray> tray_;
    int mode_ = 0;
    bool trayAvailable_ = false;
    PanelFactory panels_;
    PeriodicJobs jobs_;
    TimerPeriods periods_;
    wxTimer weekStateTimer_;
    wxTimer reminderTimer_;
    wxTimer updateTimer_;
};
