/*
 * Shows the project list of the hours views: a tab bar painted on the panel itself, above a
 * scrolled area whose rows are drawn and which lends real widgets only to rows near the visible
 * part. Every load goes through the session, which is given this view as its display; rowsGone and
 * rowsLoaded bracket a reload, and reloadKind_ is set just before a session call and reset to
 * AfterChange just after, so those two know why the rows came again. Two one-shot timers share
 * onTimer: a refresh timer that repaints while project timers run, and a day timer that checks for
 * midnight and retries kept work.
 */
#include "hours/panel/HoursListView.h"

#include "hours/panel/ProjectRow.h"
#include "hours/panel/TypedInputWatch.h"
#include "hours/panel/WxText.h"
#include "ui/Textbox.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

HoursListView::HoursListView(wxWindow* parent, HoursListOwner* owner, const HoursDeps& deps)
    : BasePanel(parent), owner_(owner), deps_(deps), dialogs_(deps.texts),
      session_(SessionDeps{deps.service, deps.settings, deps.texts, deps.clock, deps.timers,
                           dialogs_, *static_cast<SessionDisplay*>(this), deps.typedInput}),
      list_(deps.texts), painter_(deps.texts), refreshTimer_(this, kRefreshTimerId),
      dayTimer_(this, kDayTimerId) {
    Bind(wxEVT_TIMER, &HoursListView::onTimer, this);
    // The list area starts below the tab bar; onSize gives it the panel's size less kTabBarHeight.
    listArea_ = new BaseScrolledWindow(this, static_cast<ScrolledAreaOwner*>(this),
                                       wxPoint(0, kTabBarHeight));
    pool_ = std::make_unique<WidgetPool>(listArea_, this);
    listArea_->SetFont(painter_.font());
    listArea_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        // Skip lets the area's other motion handling still run after the mark tooltip is updated.
        showMarkTipAt(event.GetPosition());
        event.Skip();
    });
    SetFont(painter_.font());
    // Both timers are one-shot: the first refresh comes after 3 s and the first day check after 5
    // s, and onTimer arms them again.
    refreshTimer_.StartOnce(3000);
    dayTimer_.StartOnce(5000);
    // The watch's callback keeps the rows' typed input in the session.
    typedWatch_ = std::make_unique<TypedInputWatch>(this, [this] { session_.keepTypedInput(); });
}

HoursListView::~HoursListView() {
    // The panel goes (the program ends, also at a logout, or the Settings panel comes): what was
    // typed is kept first, while its fields still exist.
    typedWatch_->keepNow();
    typedWatch_.reset();
    refreshTimer_.Stop();
    dayTimer_.Stop();
}

// Loading.

void HoursListView::reload(ReloadKind kind) {
    reloadKind_ = kind;
    session_.reload();
}

void HoursListView::rowsGone() {
    // This Freeze and busy cursor are undone only by the Thaw and wxEndBusyCursor in rowsLoaded,
    // so the two calls must come as a pair.
    Freeze();
    wxBeginBusyCursor();
    // The row whose editor was open, found again after a reload that keeps the date. The old
    // rows go before the new ones are made: every child of the list area that comes or goes
    // makes the toolkit restyle its siblings, so old and new side by side would cost twice.
    reopenProjectId_ = list_.editorToReopen(reloadKind_ == ReloadKind::DateChanged);
    // The widgets lent to rows go back to the pool before the rows that hold them are cleared.
    pool_->takeAllBack();
    list_.clear();
}

void HoursListView::rowsLoaded() {
    list_.load(session_.rows());
    // A reopenProjectId_ of 0 means no editor was open, and a project not found in the new rows is
    // not reopened.
    if (ProjectRow* reopen =
            reopenProjectId_ != 0 ? list_.findProject(reopenProjectId_) : nullptr) {
        openEditor(*reopen);
    }
    // The kind is copied before the reset so the tab choice below still sees why this reload came.
    const ReloadKind kind = reloadKind_;
    // Reloads the session makes by itself come after a change.
    reloadKind_ = ReloadKind::AfterChange;
    wxEndBusyCursor();
    // After any reload but the first, a Results tab falls back to Recent; layout and repaint run
    // while still frozen and Thaw comes last, whereas otherwise Thaw comes first and the owner is
    // repainted with true.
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

void HoursListView::collectInput() {
    // Input is read from the rows now holding pool widgets and also from any row with an open
    // editor, even one scrolled out of the lending range.
    for (ProjectRow* row : pool_->holders()) {
        row->collectInput();
    }
    for (const auto& row : list_.rows()) {
        if (!row->editors.empty()) {
            row->collectInput();
        }
    }
}

void HoursListView::inputChanged() {
    for (const auto& row : list_.rows()) {
        row->showInput();
    }
}

// Tabs, layout and drawing.

void HoursListView::switchTab(ListTab tab) {
    // Frozen so the tab change and the new layout appear in one step.
    Freeze();
    list_.showTab(tab);
    updateLayout();
    owner_->repaintOwner(false);
    Thaw();
}

void HoursListView::relayoutIfNotFrozen() {
    // Inside a frozen stretch (openEditor called from rowsLoaded, for example) the caller lays out
    // later itself, so layout here would be done twice.
    if (!IsFrozen()) {
        updateLayout();
    }
}

void HoursListView::updateLayout() {
    // Freeze nests with a caller's freeze; the view redraws only when every Freeze has its Thaw.
    Freeze();
    // The arrangement is worked out again from the current rows, tab and states before its heights
    // are used.
    list_.invalidate();
    const ListArrangement& list = list_.arrangement();
    // One pixel per horizontal scroll unit and kListScrollLine pixels per vertical one; the
    // virtual width of 0 leaves only vertical scrolling.
    listArea_->SetScrollRate(1, kListScrollLine);
    listArea_->SetVirtualSize(0, list.contentHeight);
    const bool locked = session_.locked();
    const int width = listArea_->GetClientSize().x;
    // Widgets are lent first so that the visibility and layout passes below also reach rows that
    // just got them.
    syncRowWidgets();
    for (const auto& row : list_.rows()) {
        row->applyVisibility(list_.tab(), locked);
    }
    for (const ListSlot& slot : list.slots) {
        list_.rowOf(slot).layout(slot.top, slot.height, width, listArea_);
    }
    Thaw();
}

void HoursListView::scrolledAreaScrolled() {
    // The rows that hold widgets move them with the scroll; which rows hold them follows later.
    const int width = listArea_->GetClientSize().x;
    for (const ListSlot& slot : list_.arrangement().slots) {
        ProjectRow& row = list_.rowOf(slot);
        // Rows drawn only by the painter follow the scroll when repainted; just the rows holding
        // widgets must move them.
        if (row.toggle || row.dayField || row.editor) {
            row.layout(slot.top, slot.height, width, listArea_);
        }
    }
    // Many scroll events make one deferred sync: syncRowWidgets clears the flag at its start, so
    // any call to it, direct or deferred, lets the next scroll schedule again.
    if (!syncPending_) {
        syncPending_ = true;
        CallAfter([this] { syncRowWidgets(); });
    }
}

void HoursListView::syncRowWidgets() {
    syncPending_ = false;
    const int viewTop = listArea_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    // The pool hands widgets to the slots that reach near the view and returns the slots it has
    // just lent to.
    const std::vector<ListSlot> lent = pool_->lend(
        list_, slotsLentWidgets(list_.arrangement().slots, viewTop, listArea_->GetClientSize().y));
    for (const ListSlot& slot : lent) {
        ProjectRow& row = list_.rowOf(slot);
        // Optional hook for dressing a row that just got widgets.
        if (decorations_.widgetsLent) {
            decorations_.widgetsLent(row);
        }
        row.applyVisibility(list_.tab(), session_.locked());
        row.layout(slot.top, slot.height, listArea_->GetClientSize().x, listArea_);
    }
    if (!lent.empty()) {
        // The keyboard order is rebuilt only when some row got widgets.
        pool_->orderForKeyboard();
    }
}

void HoursListView::onSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    // Clamped at 0 when the panel is shorter than the tab bar.
    listArea_->SetSize(size.x, std::max(0, size.y - kTabBarHeight));
    updateLayout();
    // StartOnce restarts the refresh timer for a repaint 50 ms after the resize.
    refreshTimer_.StartOnce(50);
    event.Skip();
}

void HoursListView::draw(wxDC& dc) {
    // The Results tab is drawn when a search matched anything or when it is the tab already shown.
    painter_.drawTabBar(dc, GetClientSize(), list_.tab(),
                        list_.anyMatched() || list_.tab() == ListTab::Results);
}

void HoursListView::onLeftDown(wxMouseEvent& event) {
    const int tab = tabAt(event.GetX(), event.GetY(), list_.anyMatched());
    // A negative tab index means the click missed every tab.
    if (tab >= 0) {
        switchTab(static_cast<ListTab>(tab));
    }
    SetFocus();
}

void HoursListView::drawScrolledArea(wxDC& dc) {
    // The list is drawn in unscrolled coordinates; viewTop is the list position at the top of the
    // visible area.
    const int viewTop = listArea_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    painter_.drawList(dc, list_, viewTop, listArea_->GetClientSize(),
                      [this](const ProjectRow& row) {
                          const bool running = rowTimerRunning(row);
                          // The elapsed time is asked for only while the row's timer runs.
                          return ListPainter::Timer{running, running ? timerElapsedMs(row) : 0};
                      });
    if (decorations_.drawOverList) {
        decorations_.drawOverList(dc);
    }
}

void HoursListView::scrolledAreaLeftDown(wxMouseEvent& event) {
    const wxPoint at = listArea_->CalcUnscrolledPosition(event.GetPosition());
    const std::vector<ListSlot>& all = list_.arrangement().slots;
    const std::size_t k = slotAt(all, at.y);
    // slotAt returns an index at or beyond the slot count when no row lies under the pointer.
    if (k < all.size()) {
        const ListSlot slot = all[k];
        // The copy carries list coordinates, which the row's editor gets on an editor click.
        wxMouseEvent shifted(event);
        shifted.m_x = at.x;
        shifted.m_y = at.y;
        clickRow(list_.rowOf(slot), shifted, at.x, at.y, slot, listArea_->GetClientSize().x);
        updateLayout();
        owner_->repaintOwner(false);
    }
    // Focus moves to the list area even when the click hit no row.
    listArea_->SetFocus();
}

bool HoursListView::rowTimerRunning(const ProjectRow& row) const {
    return session_.timerRunning(row.data);
}

std::uint64_t HoursListView::timerElapsedMs(const ProjectRow& row) const {
    return session_.timerElapsedMs(row.data);
}

void HoursListView::stopProjectTimer(ProjectRow& row, bool addTime) {
    if (addTime) {
        session_.addTimerTime(row.data);
    } else {
        session_.cancelTimer(row.data);
    }
}

std::vector<HoursListView::RowPlace> HoursListView::rowPlaces() const {
    std::vector<RowPlace> places;
    for (const ListSlot& slot : list_.arrangement().slots) {
        places.push_back({&list_.rowOf(slot), slot.top, slot.height});
    }
    return places;
}

void HoursListView::showRow(const ProjectRow& row) {
    const int top = list_.top(row);
    // A negative top means the row is not in the current arrangement.
    if (top < 0) {
        return;
    }
    const int viewTop = listArea_->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int target = scrollTargetFor(top, row.height(), viewTop, listArea_->GetClientSize().y);
    if (target >= 0) {
        // The target is in pixels; Scroll takes units of kListScrollLine pixels, and a negative
        // target leaves the scroll as it is.
        listArea_->Scroll(0, target / kListScrollLine);
    }
    syncRowWidgets();
}

void HoursListView::clickRow(ProjectRow& row, wxMouseEvent& event, int x, int y,
                             const ListSlot& slot, int width) {
    const RowGeometry at(slot.top, slot.height, width, row.state, row.editorHeight());
    const int editorLeft = row.editor ? row.editor->x() : 0;
    const int editorRight = row.editor ? row.editor->x() + row.editor->width() : 0;
    // A click on the mark is handled first and takes the place of any other action on the row.
    if (clickMark(row, at, x, y)) {
        return;
    }
    // The hit depends on whether the timer runs, since the timer box and its buttons exist only
    // then.
    const RowHit hit =
        at.hit(x, y, rowTimerRunning(row), painter_.images(), editorLeft, editorRight);
    switch (rowClickAction(hit, row.state, row.entryCount)) {
    case RowAction::AddTimerTime:
        stopProjectTimer(row, true);
        break;
    case RowAction::CancelTimer:
        stopProjectTimer(row, false);
        break;
    case RowAction::StartTimer:
        startProjectTimer(row);
        break;
    case RowAction::EditorClick:
        if (row.editor) {
            row.editor->clickAt(event);
        }
        break;
    case RowAction::ShowSummary:
        showSummary(row);
        break;
    case RowAction::OpenEditor:
        openEditor(row);
        break;
    case RowAction::Toggle:
        toggleRow(row);
        break;
    case RowAction::None:
        break;
    }
}

void HoursListView::showMarkTipAt(const wxPoint& pointer) {
    // Only over a row's mark: the list itself has no tip.
    std::string tip;
    const wxPoint at = listArea_->CalcUnscrolledPosition(pointer);
    const std::vector<ListSlot>& all = list_.arrangement().slots;
    const std::size_t k = slotAt(all, at.y);
    if (k < all.size()) {
        const ListSlot& slot = all[k];
        const ProjectRow& row = list_.rowOf(slot);
        const RowMark mark = row.data.mark();
        if (mark != RowMark::None) {
            wxClientDC dc(listArea_);
            const RowGeometry geometry(slot.top, slot.height, listArea_->GetClientSize().x,
                                       row.state, row.editorHeight());
            // markOf needs a DC to measure the mark's text width.
            if (painter_.markOf(dc, row, geometry).contains(at.x, at.y)) {
                tip = deps_.texts.translate(rowMarkTipKey(mark));
            }
        }
    }
    if (tip.empty()) {
        if (listArea_->GetToolTip()) {
            listArea_->UnsetToolTip();
        }
    } else if (!listArea_->GetToolTip() || listArea_->GetToolTip()->GetTip() != toWx(tip)) {
        listArea_->SetToolTip(toWx(tip));
    }
}

bool HoursListView::clickMark(ProjectRow& row, const RowGeometry& at, int x, int y) {
    wxClientDC dc(listArea_);
    if (!painter_.markOf(dc, row, at).contains(x, y)) {
        return false;
    }
    // Conflicts are answered first; only a row without them can have restored input discarded.
    if (!row.data.conflicts.empty()) {
        // Once settled the rows are loaded again: this row is gone.
        session_.answerConflicts(row.data);
        owner_->repaintOwner(true);
    } else if (session_.discardRestored(row.data)) {
        owner_->repaintOwner(false);
    }
    return true;
}

void HoursListView::showSummary(ProjectRow& row) {
    list_.showSummary(row);
    relayoutIfNotFrozen();
}

void HoursListView::openEditor(ProjectRow& row) {
    list_.openEditor(row, listArea_, deps_.images);
    relayoutIfNotFrozen();
}

void HoursListView::toggleRow(ProjectRow& row) {
    list_.toggle(row);
    relayoutIfNotFrozen();
}

void HoursListView::buttonClicked(int id) {
    if (id == kSaveId) {
        saveAll();
        return;
    }
    // Only ids inside the row range map to rows; other ids do nothing.
    ProjectRow* row =
        id >= WindowIds::kFirstRow && id <= WindowIds::kLastRow ? list_.findIndex(id) : nullptr;
    if (row) {
        toggleRow(*row);
        owner_->repaintOwner(false);
    }
}

// Timers.

void HoursListView::startProjectTimer(ProjectRow& row) {
    if (session_.startTimer(row.data)) {
        // A started timer begins the chain of refreshes every 500 ms that shows its running time.
        refreshTimer_.StartOnce(500);
    }
}

void HoursListView::onTimer(wxTimerEvent& event) {
    if (event.GetId() == kRefreshTimerId) {
        updateLayout();
        owner_->repaintOwner(false);
        // The chain continues only while some timer runs; once none runs, the refresh timer stays
        // off until something starts it again.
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
        // The day check is armed again every 30 s whatever it found.
        dayTimer_.StartOnce(30000);
    }
}

void HoursListView::checkDayChange() {
    // Any reload the midnight check makes reaches rowsGone and rowsLoaded as a date change.
    reloadKind_ = ReloadKind::DateChanged;
    if (session_.checkMidnight()) {
        owner_->updateWeekStatus();
    }
    reloadKind_ = ReloadKind::AfterChange;
}

// Dates.

bool HoursListView::hasUnsavedChanges() {
    // Input typed into the fields is collected first so that it counts as a change.
    collectInput();
    return session_.hasUnsavedChanges();
}

void HoursListView::shiftDate(int days) {
    reloadKind_ = ReloadKind::DateChanged;
    const DateMove move = session_.changeDate(days);
    reloadKind_ = ReloadKind::AfterChange;
    // A shift of 0 days that stayed on the date refreshes the current tab in place.
    if (move == DateMove::Stayed && days == 0) {
        list_.showTab(list_.tab());
        updateLayout();
    }
    owner_->repaintOwner(false);
}

// Search.

void HoursListView::searchProjects(const std::string& text) {
    list_.mark(text);
    // Already on Results: only layout and a full repaint; otherwise switching tabs does both.
    if (list_.tab() == ListTab::Results) {
        updateLayout();
        owner_->repaintOwner(true);
    } else {
        switchTab(ListTab::Results);
    }
}

// Saving and submitting.

void HoursListView::report(const StatusReport& status) {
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

bool HoursListView::saveAll() {
    reloadKind_ = ReloadKind::AfterChange;
    bool saved = false;
    {
        // The busy cursor lasts only while the session saves.
        wxBusyCursor wait;
        saved = session_.save();
    }
    if (!saved) {
        owner_->repaintOwner(false);
        return false;
    }
    // After a save the Recent tab is shown.
    if (list_.tab() != ListTab::Recent) {
        switchTab(ListTab::Recent);
    }
    return true;
}

bool HoursListView::copyLastWeek() {
    reloadKind_ = ReloadKind::AfterChange;
    bool copied = false;
    {
        wxBusyCursor wait;
        copied = session_.copyLastWeek();
    }
    // The owner is repainted whether or not the copy succeeded.
    owner_->repaintOwner(false);
    return copied;
}

bool HoursListView::submitWeek() {
    reloadKind_ = ReloadKind::AfterChange;
    if (!session_.submit()) {
        owner_->repaintOwner(false);
        return false;
    }
    return true;
}
