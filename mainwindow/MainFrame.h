#pragma once
// The program's one main window: hosts the week panel (hours mode) or the Settings panel
// (settings mode), owns the tray icon and the three timers of the periodic jobs, and hides to
// the tray when closed. Where the desktop has no notification area it iconises instead, so the
// program can always be reached. The timers run PeriodicChecks, which decides what runs and when;
// the window answers its questions and shows its notices as balloons.
#include "mainwindow/MainWindowControl.h"
#include "mainwindow/Panels.h"
#include "mainwindow/PeriodicChecks.h"
#include "ui/BaseFrame.h"
#include "ui/Images.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

class MainFrame;
struct ProgramContext;
class TaskbarIcon;
class Tray;

// What the periodic jobs need of the program beyond the window: the checks of other subsystems
// (each called once PeriodicChecks has decided it runs; an empty one does nothing), the clock and
// how much faster the schedule runs (only the program's test build asks for that).
struct PeriodicSetup {
    // Runs the week-state monitor's check with the frame showing its notices.
    std::function<void(MainFrame&)> checkWeekStates;
    // Runs the update check with the frame as owner.
    std::function<void(MainFrame&)> checkForUpdates;
    const Clock* clock = nullptr; // null: the context's clock
    int delayDivisor = 1;
};

class MainFrame : public BaseFrame, public PeriodicHost, public MainWindowControl {
public:
    static constexpr int kWidth = 482;
    static constexpr int kHeight = 640;
    static constexpr int kMinWidth = 380;
    static constexpr int kMinHeight = 300;
    // Height of the header bar the panels draw at their top ("size_mf_barheight").
    static constexpr int kBarHeight = kPanelBarHeight;
    static constexpr const char* kIconFile = kProgramIconFile;

    // mode: hours (the window stays hidden) or settings (the window shows itself at the corner).
    // The context outlives the window; its notices bring up this window from now on.
    MainFrame(ProgramContext& context, const wxString& title, PanelKind mode,
              PanelFactory panels = placeholderPanels(), PeriodicSetup periodic = {});
    ~MainFrame() override;

    void draw(wxDC& dc) override;
    // Kind 1 the week panel, kind 2 the Settings panel, always a fresh one; shows the window at
    // the corner if it is hidden.
    void switchPanel(PanelKind kind) override;

    virtual void onClose(wxCloseEvent& event);
    // Shows the window at the corner and brings it to the front (flashing it if minimised).
    void showFromTray() override;
    // What a second start of the program asks for: the window shown as from the tray, and
    // restored where it is minimised (the user started the program to see it; on a desktop
    // without a tray this is how a launcher or the dash reaches it).
    void showForSecondStart();
    bool showAtCorner() override;
    void exitFromTray() override;
    wxWindow* window() override { return this; }
    const ValueTable& settings() const override;
    const Translations& texts() const override;
    ProgramContext& context() const { return context_; }
    virtual bool hideToTray();
    void onTimer(wxTimerEvent& event);

    // PeriodicHost: the hosted week panel (null in settings mode, or when the hosted panel
    // answers no reminder questions), the two checks, and notices as balloons (with the go
    // image when the notice has an address) or through the desktop's notifications (Notices.h).
    const WeekPanelQuestions* weekPanel() const override;
    void checkWeekStates() override;
    void checkForUpdates() override;
    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override;

    PanelKind mode() const override { return mode_; }
    // While the server does not answer the tray's tooltip says the program is offline.
    void setOffline(bool offline);
    // The panel's way to the program, chosen when the window was made (Tray.h).
    Tray& tray() const { return *tray_; }
    // The toolkit's tray icon; null when the tray is of another kind.
    TaskbarIcon* taskbarIcon() const;
    // Whether the desktop had a tray to hide to when the window was made.
    bool trayAvailable() const { return trayAvailable_; }
    // The timer of one of the ids of kTimerSchedules.
    const wxTimer& timer(int id) const;

private:
    void installPanel(BasePanel* panel);
    // How long after an iconised start the window is minimised again if the window manager
    // mapped it as a normal window.
    static constexpr int kStartIconicCheckMs = 1000;
    // Fits the window into the work area and moves it to its bottom-right corner (not under
    // Wayland, where the compositor places windows).
    void placeAtCorner();
    BasePanel* makePanel(PanelKind kind, int width, int height);
    void setTrayIcon();
    wxTimer& timerOf(int id);

    ProgramContext& context_;
    std::unique_ptr<Tray> tray_;
    PanelKind mode_;
    bool trayAvailable_ = false;
    bool offline_ = false; // the tooltip says the server does not answer
    PanelFactory panels_;
    PeriodicSetup periodic_;
    PeriodicChecks checks_;
    wxTimer weekStateTimer_;
    wxTimer reminderTimer_;
    wxTimer updateTimer_;
    wxTimer startIconic_;
};
