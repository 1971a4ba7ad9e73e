/*
 * Builds the main window and routes the requests of the tray, the notices and the timers to it.
 * The constructor binds the close and timer handlers, makes the tray (whose canHide decides
 * between hiding and iconising), fits the window into the work area, installs the start mode's
 * panel and starts each of the three one-shot timers with the first delay from PeriodicChecks.
 * Every timer event goes to PeriodicChecks, and the window restarts that timer with the delay it
 * returns. A panel switch destroys the old panel and makes a fresh one at the current client size.
 */
#include "mainwindow/MainFrame.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "foundation/ProductInfo.h"
#include "mainwindow/NoticeRoute.h"
#include "mainwindow/Notices.h"
#include "mainwindow/Placement.h"
#include "mainwindow/TaskbarIcon.h"
#include "mainwindow/Tray.h"
#include "mainwindow/TrayTooltip.h"
#include "mainwindow/WorkArea.h"
#include "ui/BasePanel.h"
#include "ui/ProgramContext.h"

#include <wx/dcbuffer.h>

#include <exception>

// checks_ is built from periodic_, so periodic_ must stay declared before checks_ in the class.
// When periodic_.clock is null, the context's clock is used.
MainFrame::MainFrame(ProgramContext& context, const wxString& title, PanelKind mode,
                     PanelFactory panels, PeriodicSetup periodic)
    : BaseFrame(title), context_(context), mode_(mode), panels_(std::move(panels)),
      periodic_(std::move(periodic)),
      checks_(*this, context.settings, context.texts,
              periodic_.clock != nullptr ? *periodic_.clock : context.clock,
              periodic_.delayDivisor),
      weekStateTimer_(this, kWeekStateTimerId), reminderTimer_(this, kReminderTimerId),
      updateTimer_(this, kUpdateTimerId) {
    // Bound handlers run before BaseFrame's event table, whose close handler destroys the
    // window; this one decides for itself and never passes the event on.
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::onClose, this);
    // A single handler covers the whole id range from kWeekStateTimerId to kUpdateTimerId, so only
    // a timer whose id lies in that range reaches onTimer.
    Bind(wxEVT_TIMER, &MainFrame::onTimer, this, kWeekStateTimerId, kUpdateTimerId);

    // The tray must exist before trayAvailable_ is read and before setTrayIcon runs. setOwner
    // makes a click on a notice bring up this window from here on.
    tray_ = makeTray(*this, context_.bus);
    context_.notices.setOwner(*this);
    trayAvailable_ = tray_->canHide();
    setTitle(kProductName);
    setIconFromFile(kIconFile);
    setTrayIcon();
    // At a high scale factor the window's size may exceed the screen: the panel is made for the
    // size that fits, and its list scrolls.
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    fitIntoWorkArea(this, 0, 0);
    // The size is read after fitting, so the settings table and the panel get the size the window
    // really has.
    GetClientSize(&clientWidth_, &clientHeight_);

    TableValues::setMainFrameSize(context_.settings, clientWidth_, clientHeight_, kBarHeight);

    installPanel(makePanel(mode, clientWidth_, clientHeight_));
    if (mode == PanelKind::Hours) {
        if (!trayAvailable_) {
            // Nowhere to hide: start as a minimised window instead, placed at the corner, where
            // it is restored to.
            placeAtCorner();
            // Iconize comes before Show, so the window is mapped minimised instead of appearing
            // first.
            Iconize(true);
            Show();
            // Some window managers (GNOME Shell's) map a window that asks to start iconic as a
            // normal one: once it is mapped, it is minimised.
            startIconic_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
                if (!IsIconized()) {
                    Iconize(true);
                }
            });
            // One shot only. showForSecondStart stops it, so a window restored in the meantime is
            // not minimised again.
            startIconic_.StartOnce(kStartIconicCheckMs);
        }
    } else if (!IsShown()) {
        showAtCorner();
    }

    // Each timer is started only once here. From then on onTimer restarts it, so the jobs keep
    // running only through that chain.
    for (const TimerSchedule& schedule : kTimerSchedules) {
        timerOf(schedule.id).StartOnce(checks_.firstDelayMs(schedule.id));
    }
}

MainFrame::~MainFrame() {
    tray_.reset();
    // The timers are stopped so that none fires on a frame that is being destroyed.
    weekStateTimer_.Stop();
    reminderTimer_.Stop();
    updateTimer_.Stop();
}

TaskbarIcon* MainFrame::taskbarIcon() const {
    return tray_ != nullptr ? tray_->toolkitIcon() : nullptr;
}

// Any id other than the first two gives updateTimer_.
wxTimer& MainFrame::timerOf(int id) {
    if (id == kWeekStateTimerId) {
        return weekStateTimer_;
    }
    if (id == kReminderTimerId) {
        return reminderTimer_;
    }
    return updateTimer_;
}

const wxTimer& MainFrame::timer(int id) const {
    return const_cast<MainFrame*>(this)->timerOf(id);
}

// An empty maker falls back to the placeholder of the same kind. Any kind other than Hours gets
// the settings maker.
BasePanel* MainFrame::makePanel(PanelKind kind, int width, int height) {
    const PanelMaker& maker = kind == PanelKind::Hours ? panels_.hours : panels_.settings;
    const PanelMaker fallback =
        kind == PanelKind::Hours ? placeholderPanels().hours : placeholderPanels().settings;
    return maker ? maker(*this, width, height) : fallback(*this, width, height);
}

// panel_ may end up null when a maker returns null. draw then paints nothing.
void MainFrame::installPanel(BasePanel* panel) {
    if (panel_ != nullptr) {
        panel_->Hide();
        panel_->Destroy();
    }
    panel_ = panel;
    if (panel_ != nullptr) {
        panel_->Show();
        // The only child: the frame's layout makes it fill the client area.
        Layout();
        panel_->SetSize(GetClientSize());
    }
}

// Does nothing without a tray or when the tray cannot hide. The tooltip is built from the title
// and offline_, so any change to either must be followed by this call.
void MainFrame::setTrayIcon() {
    if (tray_ != nullptr && trayAvailable_) {
        tray_->setIcon(wxBitmapBundle(icon_), wxString::FromUTF8(trayTooltip(
                                                  context_.texts, title_.utf8_string(), offline_)));
    }
}

// The tray is rebuilt only when the state changes.
void MainFrame::setOffline(bool offline) {
    if (offline == offline_) {
        return;
    }
    offline_ = offline;
    setTrayIcon();
}

void MainFrame::switchPanel(PanelKind kind) {
    // The client size is read again, so the new panel matches the window as it is now, not as it
    // was at start-up.
    GetClientSize(&clientWidth_, &clientHeight_);
    installPanel(makePanel(kind, clientWidth_, clientHeight_));
    mode_ = kind;
    if (!IsShown()) {
        showAtCorner();
    }
    Refresh(true);
}

void MainFrame::draw(wxDC& dc) {
    // A missing or hidden panel leaves the paint empty.
    if (panel_ == nullptr || !panel_->IsShown()) {
        return;
    }
    try {
        panel_->draw(dc);
    } catch (const std::exception&) {
        // A panel that fails to draw leaves the frame's paint to end normally.
    }
}

// A close that cannot be vetoed destroys the window. Any other close hides to the tray, or
// iconises when there is no tray, and the veto keeps the window alive.
void MainFrame::onClose(wxCloseEvent& event) {
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    if (trayAvailable_) {
        hideToTray();
    } else {
        Iconize(true);
    }
    event.Veto();
}

bool MainFrame::hideToTray() {
    Hide();
    clearSubtitle();
    // Runs after clearSubtitle, so the tooltip uses the title as it is after that call.
    setTrayIcon();
    return true;
}

void MainFrame::placeAtCorner() {
    // Under Wayland the window goes where the compositor puts it.
    if (!cornerPlacementAllowed(runsOnWayland())) {
        return;
    }
    // The gap to the work area's edges is derived from the border size. The window is fitted
    // first, so the corner is computed from its final size.
    const wxSize border = GetWindowBorderSize();
    fitIntoWorkArea(this, mainWindowGap(border.x), mainWindowGap(border.y));
    const wxSize size = GetSize();
    ScreenPoint corner = cornerPosition(workAreaOf(this), size.x, size.y, mainWindowGap(border.x),
                                        mainWindowGap(border.y));
    Move(corner.x, corner.y);
}

bool MainFrame::showAtCorner() {
    placeAtCorner();
    Show();
    Refresh(true);
    return true;
}

const ValueTable& MainFrame::settings() const {
    return context_.settings;
}

const Translations& MainFrame::texts() const {
    return context_.texts;
}

void MainFrame::exitFromTray() {
    tray_->remove();
    Destroy();
}

void MainFrame::showFromTray() {
    showAtCorner();
    // showAtCorner does not restore a minimised window, so the user is alerted to it instead.
    if (IsIconized()) {
        RequestUserAttention(wxUSER_ATTENTION_INFO);
    }
    Raise();
}

void MainFrame::showForSecondStart() {
    // Stopped before the window is restored, so the pending start check cannot minimise it again.
    startIconic_.Stop();
    showFromTray();
    if (IsIconized()) {
        Iconize(false);
        Raise();
    }
}

void MainFrame::onTimer(wxTimerEvent& event) {
    const int id = event.GetId();
    const int again = checks_.onTimer(id);
    // A return of 0 leaves the timer stopped. PeriodicChecks returns 0 only for an id that has no
    // schedule.
    if (again > 0) {
        timerOf(id).StartOnce(again);
    }
}

const WeekPanelQuestions* MainFrame::weekPanel() const {
    if (mode_ != PanelKind::Hours) {
        return nullptr;
    }
    // Null when the hosted panel does not derive from WeekPanelQuestions.
    return dynamic_cast<const WeekPanelQuestions*>(panel_);
}

void MainFrame::checkWeekStates() {
    // An empty function leaves the check undone.
    if (periodic_.checkWeekStates) {
        periodic_.checkWeekStates(*this);
    }
}

void MainFrame::checkForUpdates() {
    if (periodic_.checkForUpdates) {
        periodic_.checkForUpdates(*this);
    }
}

void MainFrame::showNotice(const std::string& title, const std::string& message,
                           const std::string& goUrl) {
    // Goes through the context's ProgramNotices, whose owner the constructor set to this window.
    context_.notices.showNotice(title, message, goUrl);
}
