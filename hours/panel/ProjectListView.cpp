/*
 * Hosts the project list: it owns the session, the list model, the painter and a pool of widgets
 * lent to the rows near the view, and it turns clicks, timers, session calls back and the owner's
 * requests into list changes, layout and repaints. A reload runs rowsGone, then the session's
 * load, then rowsLoaded; reloadKind_ tells rowsLoaded whether to reopen an editor and whether to
 * leave the Results tab, and callers that move the date set it to DateChanged around the session
 * call and back to AfterChange. Layout rebuilds the arrangement, sizes the scroll area and places
 * each visible row. Two one-shot timers refresh running timers and watch for a new day.
 */
#include "hours/panel/ProjectListView.h"

#include "hours/panel/ProjectRow.h"
#include "hours/panel/TypedInputWatch.h"
#include "hours/panel/WxText.h"
#include "ui/Textbox.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

// The session is given this view as its display, so it calls back into rowsGone and rowsLoaded.
ProjectListView::ProjectListView(wxWindow* parent, ProjectListOwner* owner, const HoursDeps& deps)
    : BasePanel(parent), owner_(owner), deps_(deps), dialogs_(deps.texts),
      session_(SessionDeps{deps.service, deps.settings, deps.texts, deps.clock, deps.timers,
                           dialogs_, *static_cast<SessionDisplay*>(this), deps.typedInput}),
      list_(deps.texts), painter_(deps.texts), refreshTimer_(this, kRefreshTimerId),
      dayTimer_(this, kDayTimerId) {
    Bind(wxEVT_TIMER, &ProjectListView::onTimer, this);
    // The list area starts below the tab bar; onSize keeps its height at the client height minus
    // the bar.
    listArea_ = new BaseScrolledWindow(this, static_cast<ScrolledAreaOwner*>(this),
                                       wxPoint(0, kTabBarHeight));
    pool_ = std::make_unique<WidgetPool>(listArea_, this);
    listArea_->SetFont(painter_.font());
    // Skip lets other motion handlers still run after the tip is updated.
    listArea_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        showMarkTipAt(event.GetPosition());
        event.Skip();
    });
    SetFont(painter_.font());
    // Both timers are one-shot; onTimer re-arms them.
    refreshTimer_.StartOnce(3000);
    dayTimer_.StartOnce(5000);
    typedWatch_ = std::make_unique<TypedInputWatch>(this, [this] { session_.keepTypedInput(); });
}

ProjectListView::~ProjectListView() {
    // The panel goes (the program ends, also at a logout, or the Settings panel comes): what was
    // typed is kept first, while its fields still exist.
    typedWatch_->keepNow();
    // The watch goes before the timers stop, right after its final keep.
    typedWatch_.reset();
    refreshTimer_.Stop();
    dayTimer_.Stop();
}

// Loading.

void ProjectListView::reload(ReloadKind kind) {
    // Stored for rowsLoaded, which reads it once the session has loaded.
    reloadKind_ = kind;
    session_.reload();
}

void ProjectListView::rowsGone() {
    // Freeze and the busy cursor are undone only in rowsLoaded, so the two calls must come in
    // pairs.
    Freeze();
    wxBeginBusyCursor();
    // The row whose editor was open, found again after a reload that keeps the date. The old
    // rows go before the new ones are made: every child of the list area that comes or goes
    // makes the toolkit restyle its siblings, so old and new side by side would cost twice.
    reopenProjectId_ = list_.editorToReopen(reloadKind_ == ReloadKind::DateChanged);
    // Widgets go back to the pool before clear() destroys the rows that hold them.
    pool_->takeAllBack();
    list_.clear();
}

void ProjectListView::rowsLoaded() {
    list_.load(session_.rows());
    if (ProjectRow* reopen =
            reopenProjectId_ != 0 ? list_.findProject(reopenProjectId_) : nullptr) {
        // The view is still frozen here, so openEditor's own relayout is skipped and the layout
        // below covers it.
        openEditor(*reopen);
    }
    const ReloadKind kind = reloadKind_;
    // Reloads the session makes by itself come after a change.
    reloadKind_ = ReloadKind::AfterChange;
    wxEndBusyCursor();
    // Any reload but the first leaves Results for Recent; otherwise the same tab is applied again
    // so the new rows take its states.
    if (list_.tab() == ListTab::Results && kind != ReloadKind::Initial) {
        list_.showTab(ListTab::Recent);
        updateLayout();
        owner_->repaintOwner(false);
        Thaw();
    } else {
        list_.showTab(list_.tab());
        Thaw();
        updateLayout();
        owner_->repaintOwner(true);
    }
}

void ProjectListView::collectInput() {
    // Input is read from rows holding pooled widgets and from rows with editors.
    for (ProjectRow* row : pool_->holders()) {
        row->collectInput();
    }
    for (const auto& row : list_.rows()) {
        if (!row->editors.empty()) {
            row->collectInput();
        }
    }
}

void ProjectListView::inputChanged() {
    for (const auto& row : list_.rows()) {
        row->showInput();
    }
}

// Tabs, layout and drawing.

void ProjectListView::switchTab(ListTab tab) {
    // Freezing makes the tab change and the new layout appear at once.
    Freeze();
    list_.showTab(tab);
    updateLayout();
    owner_->repaintOwner(false);
    Thaw();
}

void ProjectListView::relayoutIfNotFrozen() {
    if (!IsFrozen()) {
        updateLayout();
    }
}

void ProjectListView::updateLayout() {
    Freeze();
    // The cache is dropped even if nothing invalidated it, since row heights may have changed.
    list_.invalidate();
    const ListArrangement& list = list_.arrangement();
    listArea_->SetScrollRate(1, kListScrollLine);
    // The virtual height equals the arrangement's content height; the width is left to the client
    // area.
    listArea_->SetVirtualSize(0, list.contentHeight);
    const bool locked = session_.locked();
    const int width = listArea_->GetClientSize().x;
    // Widgets are lent before visibility and layout run, so rows that just got them are placed
    // too.
    syncRowWidgets();
    for (const auto& row : list_.rows()) {
        row->applyVisibility(list_.tab(), locked);
    }
    for (const ListSlot& slot : list.slots) {
        list_.rowOf(slot).layout(slot.top, slot.height, width, listArea_);
    }
    Thaw();
}

void ProjectListView::scrolledAreaScrolled() {
    // The rows that hold widgets move them with the scroll; which rows hold them follows later.
    const int width = listArea_->GetClientSize().x;
    for (const ListSlot& slot : list_.arrangement().slots) {
        ProjectRow& row = list_.rowOf(slot);
        if (row.toggle || row.dayField || row.editor) {
            row.layout(slot.top, slot.height, width, listArea_);
        }
    }
    // syncPending_ allows one deferred sync per burst of scroll events.
    if (!syncPending_) {
        syncPending_ = true;
        CallAfter([this] { syncRowWidgets(); });
    }
}

void ProjectListView::syncRowWidgets() {
    syncPending_ = false;
    const int viewTop = listArea_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    // slotsLentWidgets picks the slots near the visible band from viewTop; only the slots lend
    // returns are decorated, shown and placed here.
    const std::vector<ListSlot> lent = pool_->lend(
        list_, slotsLentWidgets(list_.arrangement().slots, viewTop, listArea_->GetClientSize().y));
    for (const ListSlot& slot : lent) {
        ProjectRow& row = list_.rowOf(slot);
        if (decorations_.widgetsLent) {
            decorations_.widgetsLent(row);
        }
        row.applyVisibility(list_.tab(), session_.locked());
        row.layout(slot.top, slot.height, listArea_->GetClientSize().x, listArea_);
    }
    if (!lent.empty()) {
        // Keyboard order is rebuilt only when some row got widgets.
        pool_->orderForKeyboard();
    }
}

void ProjectListView::onSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    // A client area shorter than the tab bar gives the list a height of 0, not a negative one.
    listArea_->SetSize(size.x, std::max(0, size.y - kTabBarHeight));
    updateLayout();
    refreshTimer_.StartOnce(50);
    event.Skip();
}

void ProjectListView::draw(wxDC& dc) {
    painter_.drawTabBar(dc, GetClientSize(), list_.tab(), resultsTabShown());
}

void ProjectListView::onLeftDown(wxMouseEvent& event) {
    // tabAt is told whether any row matched; a negative result means no tab was hit.
    const int tab = tabAt(event.GetX(), event.GetY(), list_.anyMatched());
    if (tab >= 0) {
        switchTab(static_cast<ListTab>(tab));
    }
    SetFocus();
}

void ProjectListView::drawScrolledArea(wxDC& dc) {
    const int viewTop = listArea_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    painter_.drawList(dc, list_, viewTop, listArea_->GetClientSize(),
                      [this](const ProjectRow& row) {
                          const bool running = rowTimerRunning(row);
                          // A stopped timer reports 0, so the session is not asked for its elapsed
                          // time.
                          return ListPainter::Timer{running, running ? timerElapsedMs(row) : 0};
                      });
    if (decorations_.drawOverList) {
        decorations_.drawOverList(dc);
    }
}

bool ProjectListView::rowTimerRunning(const ProjectRow& row) const {
    return session_.timerRunning(row.data);
}

std::uint64_t ProjectListView::timerElapsedMs(const ProjectRow& row) const {
    return session_.timerElapsedMs(row.data);
}

void ProjectListView::stopProjectTimer(ProjectRow& row, bool addTime) {
    if (addTime) {
        session_.addTimerTime(row.data);
    } else {
        session_.cancelTimer(row.data);
    }
}

std::vector<ProjectListView::RowPlace> ProjectListView::rowPlaces() const {
    std::vector<RowPlace> places;
    for (const ListSlot& slot : list_.arrangement().slots) {
        places.push_back({&list_.rowOf(slot), slot.top, slot.height});
    }
    return places;
}

void ProjectListView::showRow(const ProjectRow& row) {
    const int top = list_.top(row);
    if (top < 0) {
        return;
    }
    const int viewTop = listArea_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    // The target is in pixels while Scroll takes scroll units, hence the division; a negative
    // target leaves the scroll as is.
    const int target = scrollTargetFor(top, row.height(), viewTop, listArea_->GetClientSize().y);
    if (target >= 0) {
        listArea_->Scroll(0, target / kListScrollLine);
    }
    syncRowWidgets();
}

void ProjectListView::showSummary(ProjectRow& row) {
    list_.showSummary(row);
    // During a frozen reload the layout waits for rowsLoaded.
    relayoutIfNotFrozen();
}

void ProjectListView::openEditor(ProjectRow& row) {
    list_.openEditor(row, listArea_, deps_.images);
    relayoutIfNotFrozen();
}

void ProjectListView::toggleRow(ProjectRow& row) {
    list_.toggle(row);
    relayoutIfNotFrozen();
}

void ProjectListView::buttonClicked(int id) {
    if (id == kSaveId) {
        saveAll();
        return;
    }
    ProjectRow* row =
        id >= WindowIds::kFirstRow && id <= WindowIds::kLastRow ? list_.findIndex(id) : nullptr;
    if (row) {
        toggleRow(*row);
        owner_->repaintOwner(false);
    }
}

// Timers.

void ProjectListView::startProjectTimer(ProjectRow& row) {
    if (session_.startTimer(row.data)) {
        // Starts the 500 ms refresh cycle that onTimer keeps going.
        refreshTimer_.StartOnce(500);
    }
}

void ProjectListView::onTimer(wxTimerEvent& event) {
    if (event.GetId() == kRefreshTimerId) {
        updateLayout();
        owner_->repaintOwner(false);
        // The refresh re-arms only while a timer runs; a later start restarts it.
        if (runningTimers() > 0) {
            refreshTimer_.StartOnce(500);
        }
        return;
    }
    if (event.GetId() == kDayTimerId) {
        checkDayChange();
        if (session_.retryKept()) {
            owner_->updateWeekStatus();
            listArea_->Refresh(false); // the rows' marks
        }
        // The day check repeats every 30 s, whether or not a retry succeeded.
        dayTimer_.StartOnce(30000);
    }
}

void ProjectListView::checkDayChange() {
    // Any reload inside checkMidnight counts as a date change; afterwards the kind goes back to
    // AfterChange.
    reloadKind_ = ReloadKind::DateChanged;
    if (session_.checkMidnight()) {
        owner_->updateWeekStatus();
    }
    reloadKind_ = ReloadKind::AfterChange;
}

// Dates.

bool ProjectListView::hasUnsavedChanges() {
    // Typed input is collected first, so unsaved typing counts.
    collectInput();
    return session_.hasUnsavedChanges();
}

void ProjectListView::shiftDate(int days) {
    reloadKind_ = ReloadKind::DateChanged;
    const DateMove move = session_.changeDate(days);
    reloadKind_ = ReloadKind::AfterChange;
    // Staying on the same date with no shift means no reload happened, so the tab and layout are
    // applied again here.
    if (move == DateMove::Stayed && days == 0) {
        list_.showTab(list_.tab());
        updateLayout();
    }
    owner_->repaintOwner(false);
}

// Search.

void ProjectListView::searchProjects(const std::string& text) {
    list_.mark(text);
    if (list_.tab() == ListTab::Results) {
        updateLayout();
        owner_->repaintOwner(true);
    } else {
        switchTab(ListTab::Results);
    }
}

// Saving and submitting.

void ProjectListView::report(const StatusReport& status) {
    if (status.messageBox) {
        dialogs_.showError(status.boxText);
    }
    if (status.setsStatus) {
        owner_->setStatus(status.kind, status.text);
    }
    if (!status.tooltip.empty()) {
        owner_->setWarningTooltip(status.tooltip);
    }
}

bool ProjectListView::saveAll() {
    // A reload the save causes counts as coming after a change.
    reloadKind_ = ReloadKind::AfterChange;
    bool saved = false;
    {
        // The busy cursor lasts only for the session call.
        wxBusyCursor wait;
        saved = session_.save();
    }
    if (!saved) {
        owner_->repaintOwner(false);
        return false;
    }
    // After a successful save the list goes back to Recent.
    if (list_.tab() != ListTab::Recent) {
        switchTab(ListTab::Recent);
    }
    return true;
}

bool ProjectListView::copyLastWeek() {
    reloadKind_ = ReloadKind::AfterChange;
    bool copied = false;
    {
        wxBusyCursor wait;
        copied = session_.copyLastWeek();
    }
    owner_->repaintOwner(false);
    return copied;
}

bool ProjectListView::submitWeek() {
    reloadKind_ = ReloadKind::AfterChange;
    // A failed submit repaints here; on success nothing is repainted by this method.
    if (!session_.submit()) {
        owner_->repaintOwner(false);
        return false;
    }
    return true;
}
