/*
 * Shows the hours list: a tab strip drawn on this panel above a scrolled area of project rows,
 * with a session object that loads, saves and submits, asks its questions here and reports its
 * rows here. Layout, drawing, click tests and widget binding all read one cached vector of slots
 * (the visible rows with their tops), rebuilt lazily after invalidateSlots. Only rows near the
 * visible part hold a toggle button and a day field, taken from and given back to a spare pool,
 * which keeps the count of child windows small. A reload runs rowsGone then rowsLoaded, which must
 * come as a pair because the first freezes the panel and starts the busy cursor and the second
 * ends both. reloadKind_ tells rowsLoaded whether to reopen an editor and which tab to show.
 */
#include "hours/HoursListView.h"

#include "hours/ProjectRow.h"
#include "hours/RowGeometry.h"
#include "hours/TypedInputWatch.h"
#include "hours/WeekPanelQuestions.h"
#include "hours/WxText.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "ui/Button.h"
#include "ui/Images.h"
#include "ui/PixelDrawing.h"
#include "ui/TextFit.h"
#include "ui/Textbox.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

// kOrange outlines frames and draws the tab strip's bottom lines; a row's frame is filled with
// kBar, or kTimerFill while its timer runs, and its path lines use the matching pen.
const wxColour kOrange(255, 153, 51);
const wxColour kBar(249, 249, 249);
const wxColour kTimerFill(255, 188, 92);
const wxColour kPathPen(255, 213, 126);
const wxColour kTimerPathPen(205, 163, 76);
const wxColour kWhite(255, 255, 255);

// The list area starts at this y, and onSize gives it the client height less this; the strip's two
// orange lines sit at y 20 and 21.
constexpr int kTabBarHeight = 22;

// A picture that failed to load is skipped, so the rest of the view is still drawn.
void drawBitmapIfLoaded(wxDC& dc, const wxBitmap& bitmap, int x, int y, bool mask) {
    if (bitmap.IsOk()) {
        dc.DrawBitmap(bitmap, x, y, mask);
    }
}

// An outline `thickness` pixels wide inside the rectangle, filled with `fill`.
void drawThickFrame(wxDC& dc, const wxColour& outline, const wxColour& fill, const wxRect& rect,
                    int thickness) {
    // The outline is made by filling the whole rectangle in the outline colour and then the inner
    // part in the fill, so no pen is used: a 100 by 26 rectangle with thickness 4 leaves a 92 by
    // 18 fill.
    wxDCPenChanger pen(dc, *wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(outline));
    dc.DrawRectangle(rect);
    wxRect inside(rect);
    inside.Deflate(thickness);
    // A thickness too large for the rectangle leaves it entirely in the outline colour.
    if (inside.width > 0 && inside.height > 0) {
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(inside);
    }
}

} // namespace

// The session is given this view twice, once as the place it asks questions and once as the place
// it reports rows to; the static_casts pick those two bases.
HoursListView::HoursListView(wxWindow* parent, HoursListOwner* owner, const HoursDeps& deps)
    : BasePanel(parent), owner_(owner), deps_(deps),
      session_(SessionDeps{deps.service, deps.settings, deps.clock, deps.timers,
                           *static_cast<SessionQuestions*>(this),
                           *static_cast<SessionDisplay*>(this), deps.typedInput}),
      refreshTimer_(this, kRefreshTimerId), dayTimer_(this, kDayTimerId) {
    // Both one-shot timers land here; onTimer tells them apart by id.
    Bind(wxEVT_TIMER, &HoursListView::onTimer, this);
    // The scrolled area sits below the tab strip, and this view is its owner, which is where the
    // drawScrolledArea, scrolledAreaLeftDown and scrolledAreaScrolled methods come in.
    listArea_ = new BaseScrolledWindow(this, static_cast<ScrolledAreaOwner*>(this),
                                       wxPoint(0, kTabBarHeight));
    // A picture that fails to load stays not IsOk: drawing skips it, and rowImages leaves its size
    // at the RowImages defaults.
    edit0_ = loadPng("Data/Graphics/edit0.png");
    edit1_ = loadPng("Data/Graphics/edit1.png");
    edit2_ = loadPng("Data/Graphics/edit2.png");
    clock_ = loadPng("Data/Graphics/Clock16.png");
    clockBw_ = loadPng("Data/Graphics/Clock16BW.png");
    headerTab_ = loadPng("Data/Graphics/HeaderTab.png");
    headerTabIa_ = loadPng("Data/Graphics/HeaderTabIA.png");
    boxMain_ = loadPng("Data/Graphics/BoxMain.png");
    boxButton_ = loadPng("Data/Graphics/BoxButton.png");
    boxIconCancel_ = loadPng("Data/Graphics/BoxIconCancel.png");
    boxIconSave_ = loadPng("Data/Graphics/BoxIconSave.png");
    info_ = loadPng("Data/Graphics/Info.png");
    font_ = wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    bold_ = wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    listArea_->SetFont(font_);
    SetFont(font_);
    // draw and onLeftDown cast the index i to ListTab, so this order must follow the enum's
    // values.
    tabLabels_ = {toWx(translate("tab_recent")), toWx(translate("tab_all")),
                  toWx(translate("tab_results"))};
    recomputeCountText();
    // These are the first runs only: onTimer and other callers set each timer again.
    refreshTimer_.StartOnce(3000);
    dayTimer_.StartOnce(5000);
    typedWatch_ = std::make_unique<TypedInputWatch>(this, [this] { session_.keepTypedInput(); });
}

// Both timers stop so that none fires into a half-destroyed view, and bound_ is emptied before
// rows_ because it holds plain pointers into the rows.
HoursListView::~HoursListView() {
    // The panel goes (the program ends, also at a logout, or the Settings panel comes): what
    // was typed is kept first, while the fields still exist.
    typedWatch_->keepNow();
    typedWatch_.reset();
    refreshTimer_.Stop();
    dayTimer_.Stop();
    bound_.clear();
    rows_.clear();
}

// Loading.

void HoursListView::reload(ReloadKind kind) {
    // rowsGone and rowsLoaded read this for the reload that follows.
    reloadKind_ = kind;
    session_.reload();
}

void HoursListView::rowsGone() {
    // rowsLoaded ends this freeze and this busy cursor.
    Freeze();
    wxBeginBusyCursor();
    // The row whose editor was open, found again after a reload that keeps the date. The old
    // rows go before the new ones are made: every child of the list area that comes or goes
    // makes the toolkit restyle its siblings, so old and new side by side would cost twice.
    reopenProjectId_ = 0;
    for (const auto& old : rows_) {
        if (old->state == RowState::Editing) {
            // An editor is reopened only when the date is kept and the row has at least two page
            // entries; a row with one is not reopened. Only the first editing row is looked at,
            // since openEditor keeps at most one.
            if (reloadKind_ != ReloadKind::DateChanged && old->record.pageEntryIds.size() >= 2) {
                reopenProjectId_ = old->record.project.ID;
            }
            break;
        }
    }
    // The widgets go back to the spare pool before the rows are destroyed, because bound_ points
    // into rows_.
    releaseAllWidgets();
    rows_.clear();
    // The cached slots point into the rows just destroyed.
    invalidateSlots();
}

void HoursListView::rowsLoaded() {
    int index = 0;
    for (SessionRow& data : session_.rows()) {
        // The index is the row's place in the list; it is also the id of the row's toggle button,
        // which buttonClicked matches, and the key for the keyboard order.
        rows_.push_back(std::make_unique<ProjectRow>(data, index++));
    }
    if (reopenProjectId_ != 0) {
        for (auto& row : rows_) {
            if (row->record.project.ID == reopenProjectId_) {
                openEditor(*row);
                break;
            }
        }
    }
    // Kept before the reset just below, which prepares for reloads that nobody announced.
    const ReloadKind kind = reloadKind_;
    // Reloads the session makes by itself come after a change.
    reloadKind_ = ReloadKind::AfterChange;
    wxEndBusyCursor();
    // On the Results tab, any reload but the first one goes back to Recent, and the layout is done
    // while still frozen; otherwise the panel thaws first and is then laid out.
    if (currentTab_ == ListTab::Results && kind != ReloadKind::Initial) {
        currentTab_ = ListTab::Recent;
        recomputeCountText();
        applyTabFilter();
        updateLayout();
        owner_->repaintOwner(false);
        Thaw();
    } else {
        recomputeCountText();
        applyTabFilter();
        Thaw();
        updateLayout();
        owner_->repaintOwner(true);
    }
}

// Rows that hold widgets and rows with open entry editors hand their typed values over; all other
// rows are skipped.
void HoursListView::collectInput() {
    for (ProjectRow* row : bound_) {
        row->collectInput();
    }
    for (const auto& row : rows_) {
        if (!row->editors.empty()) {
            row->collectInput();
        }
    }
}

void HoursListView::inputChanged() {
    for (const auto& row : rows_) {
        row->showInput();
    }
}

// Tabs, layout and drawing.

bool HoursListView::rowVisibleNow(const ProjectRow& row) const {
    return rowVisible(currentTab_, row.hasEntries, row.matched);
}

bool HoursListView::anyMatched() const {
    for (const auto& row : rows_) {
        if (row->matched) {
            return true;
        }
    }
    return false;
}

// With 3 visible rows the key is countTextKey(tab, 3), translated with the text of 3. An empty key
// gives an empty text, which hides the message line whenever at least one row is visible.
void HoursListView::recomputeCountText() {
    int n = 0;
    for (const auto& row : rows_) {
        if (rowVisibleNow(*row)) {
            ++n;
        }
    }
    const std::string key = countTextKey(currentTab_, n);
    countText_ = key.empty() ? std::string() : translate(key, intToText(n));
    invalidateSlots();
}

// Recent opens collapsed rows that have entries into their summary, All collapses every summary,
// and Results collapses open rows that matched; an editing row is left alone on Recent and All.
void HoursListView::applyTabFilter() {
    invalidateSlots();
    for (auto& row : rows_) {
        if (currentTab_ == ListTab::Recent && row->state == RowState::Collapsed &&
            row->hasEntries) {
            row->state = RowState::Summary;
            if (row->toggle) {
                row->toggle->SetLabel("-");
            }
        } else if ((currentTab_ == ListTab::All && row->state == RowState::Summary) ||
                   (currentTab_ == ListTab::Results && row->state != RowState::Collapsed &&
                    row->matched)) {
            collapse(*row);
        }
    }
}

// While frozen, collapse skips its own relayout (relayoutIfNotFrozen), so a tab switch lays out
// once, at the end.
void HoursListView::switchTab(ListTab tab) {
    Freeze();
    currentTab_ = tab;
    invalidateSlots();
    recomputeCountText();
    applyTabFilter();
    updateLayout();
    owner_->repaintOwner(false);
    Thaw();
}

// While frozen, the caller lays out itself once it is done.
void HoursListView::relayoutIfNotFrozen() {
    if (!IsFrozen()) {
        updateLayout();
    }
}

// The result is cached until invalidateSlots; the members it fills change inside a const method.
// The message line shows the "no projects" text when no row is visible and the count text when it
// is not empty. Neighbours overlap by one pixel: with the message line and rows 30 and 40 high,
// the tops are 24 and 53 and the content height is 25 + 29 + 39 = 93, the last row's bottom.
const std::vector<HoursListView::Slot>& HoursListView::slots() const {
    if (slotsValid_) {
        return slots_;
    }
    slots_.clear();
    for (const auto& row : rows_) {
        if (rowVisibleNow(*row)) {
            slots_.push_back({row.get(), 0, row->height()});
        }
    }
    messageLine_ = slots_.empty() || !countText_.empty();
    int y = messageLine_ ? 24 : 0;
    contentHeight_ = messageLine_ ? 25 : 0;
    for (Slot& slot : slots_) {
        slot.top = y;
        y += slot.height - 1;
        contentHeight_ += slot.height - 1;
    }
    slotsValid_ = true;
    return slots_;
}

// Returns the first slot whose bottom lies below y, or the slot count if there is none: with a
// 30-high slot at 24 and the next at 53, y = 54 gives index 1, since the first slot ends at 54.
std::size_t HoursListView::firstSlotBelow(int y) const {
    const std::vector<Slot>& all = slots();
    // Neighbours share a line, so the bottoms rise with the tops.
    const auto it = std::partition_point(
        all.begin(), all.end(), [y](const Slot& slot) { return slot.top + slot.height <= y; });
    return static_cast<std::size_t>(it - all.begin());
}

// Twelve pixels per vertical scroll unit; showRow divides by the same 12. The widgets are synced
// before visibility and placement so that rows that just got widgets are placed too.
void HoursListView::updateLayout() {
    Freeze();
    invalidateSlots();
    const std::vector<Slot>& all = slots();
    listArea_->SetScrollRate(1, 12);
    listArea_->SetVirtualSize(0, contentHeight_);
    const bool locked = session_.locked();
    const int width = listArea_->GetClientSize().x;
    syncRowWidgets();
    for (auto& row : rows_) {
        row->applyVisibility(currentTab_, locked);
    }
    for (const Slot& slot : all) {
        slot.row->layout(slot.top, slot.height, width, listArea_);
    }
    Thaw();
}

// Many scroll events in a row schedule a single deferred sync; syncPending_ is cleared when it
// runs.
void HoursListView::scrolledAreaScrolled() {
    // The rows that hold widgets move them with the scroll; which rows hold them follows later.
    const int width = listArea_->GetClientSize().x;
    for (const Slot& slot : slots()) {
        if (slot.row->toggle || slot.row->dayField || slot.row->editor) {
            slot.row->layout(slot.top, slot.height, width, listArea_);
        }
    }
    if (!syncPending_) {
        syncPending_ = true;
        CallAfter([this] { syncRowWidgets(); });
    }
}

void HoursListView::releaseAllWidgets() {
    for (ProjectRow* row : bound_) {
        Button* toggle = nullptr;
        Textbox* field = nullptr;
        row->releaseWidgets(toggle, field);
        spare_.emplace_back(toggle, field);
    }
    bound_.clear();
}

// Rows are wanted from one view height above to two below the visible part: for a view at 600 and
// 300 high, those reaching below 300 with tops under 1500. A bound row keeps its widgets while it
// is wanted, or while one of its widgets has the focus and the row is visible, so the caret is not
// lost. Any other bound row gives its pair back.
void HoursListView::syncRowWidgets() {
    syncPending_ = false;
    const std::vector<Slot>& all = slots();
    const int viewHeight = listArea_->GetClientSize().y;
    int viewLeft = 0;
    int viewTop = 0;
    listArea_->CalcUnscrolledPosition(0, 0, &viewLeft, &viewTop);
    // One view height above and below, so that scrolling shows rows that have their widgets.
    const int from = viewTop - viewHeight;
    const int to = viewTop + 2 * viewHeight;
    std::vector<std::size_t> wanted;
    for (std::size_t k = firstSlotBelow(from); k < all.size() && all[k].top < to; ++k) {
        if (all[k].row->hasDayField()) {
            wanted.push_back(k);
        }
    }
    const wxWindow* focus = wxWindow::FindFocus();
    std::vector<ProjectRow*> kept;
    for (ProjectRow* row : bound_) {
        bool keep =
            focus && (focus == row->dayField || focus == row->toggle) && rowVisibleNow(*row);
        for (std::size_t k : wanted) {
            keep = keep || all[k].row == row;
        }
        if (keep) {
            kept.push_back(row);
            continue;
        }
        Button* toggle = nullptr;
        Textbox* field = nullptr;
        row->releaseWidgets(toggle, field);
        spare_.emplace_back(toggle, field);
    }
    bound_ = std::move(kept);
    bool added = false;
    const bool locked = session_.locked();
    const int width = listArea_->GetClientSize().x;
    for (std::size_t k : wanted) {
        ProjectRow* row = all[k].row;
        // A row with a day field already holds its widgets.
        if (row->dayField) {
            continue;
        }
        // When the pool is empty, a new hidden pair is made: a 16 by 16 toggle whose id is the row
        // index, and a 45 by 20 field taking at most 5 characters.
        if (spare_.empty()) {
            auto* toggle = new Button(listArea_, this, row->index);
            toggle->SetSize(16, 16);
            toggle->Hide();
            Textbox* field = Textbox::withHint(Textbox::kColourKeepingHint, listArea_);
            field->SetMaxLength(5);
            field->SetSize(45, 20);
            field->Hide();
            spare_.emplace_back(toggle, field);
        }
        row->bindWidgets(spare_.back().first, spare_.back().second);
        spare_.pop_back();
        bound_.push_back(row);
        // The decorations hook hears of each row that has just got widgets.
        if (decorations_.widgetsLent) {
            decorations_.widgetsLent(*row);
        }
        row->applyVisibility(currentTab_, locked);
        row->layout(all[k].top, all[k].height, width, listArea_);
        added = true;
    }
    // Tab order is rebuilt only when rows got widgets, with each row's toggle, day field and
    // editor pages chained in that order.
    if (added) {
        // The keyboard goes from row to row in list order, as when every row had its widgets.
        std::sort(bound_.begin(), bound_.end(),
                  [](const ProjectRow* a, const ProjectRow* b) { return a->index < b->index; });
        wxWindow* previous = nullptr;
        for (ProjectRow* row : bound_) {
            std::vector<wxWindow*> order{row->toggle, row->dayField};
            for (const EntryEditor& page : row->editors) {
                order.push_back(page.page);
            }
            for (wxWindow* window : order) {
                if (previous) {
                    window->MoveAfterInTabOrder(previous);
                }
                previous = window;
            }
        }
    }
}

// The max keeps the list area's height at zero or more when the panel is shorter than the tab
// strip. Restarting the one-shot refresh here delays it until 50 ms after the last resize.
void HoursListView::onSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    listArea_->SetSize(size.x, std::max(0, size.y - kTabBarHeight));
    updateLayout();
    refreshTimer_.StartOnce(50);
    event.Skip();
}

// Tabs start at x 3 and step by 62, each 60 wide, matching the hit test in onLeftDown. The Results
// tab is drawn only while some row matched or it is current; being last, leaving it out leaves no
// gap. A label 40 wide starts 11 pixels into its tab.
void HoursListView::draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kWhite));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.DrawRectangle(-2, -1, size.x + 3, 21);
    dc.SetFont(font_);
    dc.SetTextForeground(*wxBLACK);
    int x = 3;
    const bool showResults = anyMatched() || currentTab_ == ListTab::Results;
    for (int i = 0; i < 3; ++i) {
        if (i == static_cast<int>(ListTab::Results) && !showResults) {
            continue;
        }
        if (i == static_cast<int>(currentTab_)) {
            drawBitmapIfLoaded(dc, headerTab_, x, 4, false);
        } else {
            drawBitmapIfLoaded(dc, headerTabIa_, x, 6, false);
        }
        const int labelWidth = dc.GetTextExtent(tabLabels_[i]).x;
        if (labelWidth != 0) {
            dc.DrawText(tabLabels_[i], x + (60 - labelWidth) / 2 + 1, 7);
        }
        x += 62;
    }
    drawPixelLine(dc, kOrange, {0, 20}, {size.x, 20});
    drawPixelLine(dc, kOrange, {0, 21}, {size.x, 21});
}

// Only clicks strictly inside the strip and inside a tab count. Results can be chosen only while
// some row matched. The focus then moves to the panel, away from any field.
void HoursListView::onLeftDown(wxMouseEvent& event) {
    const int x = event.GetX();
    const int y = event.GetY();
    if (0 < y && y < 20) {
        for (int i = 0; i < 3; ++i) {
            if (3 + 62 * i < x && x < 3 + 62 * i + 60) {
                if (i != static_cast<int>(ListTab::Results) || anyMatched()) {
                    switchTab(static_cast<ListTab>(i));
                }
                break;
            }
        }
    }
    SetFocus();
}

// The drawing is in list coordinates, so the background is filled from the scrolled top. The
// message frame spans y 2 to 28. Asking from one pixel above the view also draws the row whose
// bottom line is the view's top line.
void HoursListView::drawScrolledArea(wxDC& dc) {
    const wxSize size = listArea_->GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kWhite));
    int viewStartX = 0;
    int viewStartY = 0;
    listArea_->CalcUnscrolledPosition(0, 0, &viewStartX, &viewStartY);
    dc.DrawRectangle(0, viewStartY, size.x, size.y);
    dc.SetFont(font_);
    dc.SetTextForeground(*wxBLACK);
    const std::vector<Slot>& all = slots();
    if (messageLine_) {
        drawThickFrame(dc, kOrange, kBar, wxRect(1, 2, size.x - 1, 26), 4);
        drawBitmapIfLoaded(dc, info_, 6, 5, true);
        dc.DrawText(toWx(!all.empty() ? countText_ : translate("n_no_projects_found")), 27, 6);
    }
    // Only the rows that reach into the visible part cost anything.
    const int top = viewStartY;
    const int bottom = viewStartY + size.y;
    for (std::size_t k = firstSlotBelow(top - 1); k < all.size() && all[k].top < bottom; ++k) {
        drawRow(*all[k].row, dc, all[k].top, all[k].height, size.x);
    }
    drawPixelLine(dc, kOrange, {0, 0}, {size.x, 0});
    if (decorations_.drawOverList) {
        decorations_.drawOverList(dc);
    }
}

// The click is turned into list coordinates. firstSlotBelow picks the first row reaching below the
// point, and the top test rules out a click on a row's shared top line or above the first row. The
// row gets a copy of the event with the moved coordinates, for its editor.
void HoursListView::scrolledAreaLeftDown(wxMouseEvent& event) {
    const wxPoint at = listArea_->CalcUnscrolledPosition(event.GetPosition());
    const int width = listArea_->GetClientSize().x;
    const std::vector<Slot>& all = slots();
    const std::size_t k = firstSlotBelow(at.y);
    if (k < all.size() && all[k].top < at.y) {
        const Slot slot = all[k];
        wxMouseEvent shifted(event);
        shifted.m_x = at.x;
        shifted.m_y = at.y;
        clickRow(*slot.row, shifted, at.x, at.y, slot.top, slot.height, width);
        updateLayout();
        owner_->repaintOwner(false);
    }
    listArea_->SetFocus();
}

// Returns -1 for a row that has no slot, that is one not visible on the current tab.
int HoursListView::rowTop(const ProjectRow& row) const {
    for (const Slot& slot : slots()) {
        if (slot.row == &row) {
            return slot.top;
        }
    }
    return -1;
}

bool HoursListView::rowTimerRunning(const ProjectRow& row) const {
    return session_.timerRunning(row.data);
}

// Rows.

RowImages HoursListView::rowImages() const {
    RowImages images;
    if (boxMain_.IsOk()) {
        images.boxWidth = boxMain_.GetWidth();
        images.boxHeight = boxMain_.GetHeight();
    }
    if (boxButton_.IsOk()) {
        images.buttonWidth = boxButton_.GetWidth();
        images.buttonHeight = boxButton_.GetHeight();
    }
    return images;
}

// A collapsed row shows only its joined path and, if it has a day field, the day text. An open row
// picks edit2 for two or more entries, edit1 for one with extra data, else edit0. Each path level
// gets a line up to the level above and an 18-pixel line across, and its name is elided to fit, in
// bold except for project items.
void HoursListView::drawRow(ProjectRow& row, wxDC& dc, int y0, int h, int width) {
    const RowGeometry at(y0, h, width, row.state, row.editorHeight());
    const bool timer = rowTimerRunning(row);
    const RowRect frame = at.frame();
    const wxColour& fill = timer ? kTimerFill : kBar;
    drawThickFrame(dc, kOrange, fill, wxRect(frame.x, frame.y, frame.width, frame.height),
                   RowGeometry::kFrameThickness);
    // The frame's top is as thin as its neighbour's bottom: the rows share that line.
    drawPixelLine(dc, fill, {frame.x + 2, frame.y}, {width - 3, frame.y});
    drawPixelLine(dc, fill, {frame.x + 2, frame.y + 1}, {width - 3, frame.y + 1});
    dc.SetFont(font_);
    if (row.state == RowState::Collapsed) {
        const RowPoint path = at.collapsedPath();
        dc.DrawText(
            elideToFit(dc, toWx(joinedPath(row.path)), at.collapsedPathWidth(row.hasDayField())),
            path.x, path.y);
        if (row.hasDayField()) {
            const RowPoint day = at.collapsedDayText();
            dc.DrawText(row.dayShownText(), day.x, day.y);
        }
        return;
    }
    if (row.hasEntries && row.entryCount > 0) {
        const wxBitmap& icon = row.entryCount >= 2 ? edit2_ : (row.hasExtraData ? edit1_ : edit0_);
        const RowPoint edit = at.editIcon();
        drawBitmapIfLoaded(dc, icon, edit.x, edit.y, true);
    }
    const wxColour pen = timer ? kTimerPathPen : kPathPen;
    for (std::size_t k = 0; k < row.path.size(); ++k) {
        const int level = static_cast<int>(k);
        const RowPoint corner = at.pathCorner(level);
        if (k > 0) {
            drawPixelLine(dc, pen, {corner.x, corner.y - RowGeometry::kPathLineHeight},
                          {corner.x, corner.y});
        }
        drawPixelLine(dc, pen, {corner.x, corner.y}, {corner.x + 18, corner.y});
        const PathItem& item = row.path[k];
        const RowPoint text = at.pathText(level);
        dc.SetFont(item.isProject ? font_ : bold_);
        dc.DrawText(elideToFit(dc, toWx(item.name), at.pathTextWidth(level)), text.x, text.y);
    }
    dc.SetFont(font_);
    drawMark(row, dc, at);
    if (row.state == RowState::Editing && row.editor) {
        row.editor->drawTabs(dc);
    }
    const RowPoint clock = at.clockIcon();
    drawBitmapIfLoaded(dc, timer ? clock_ : clockBw_, clock.x, clock.y, false);
    if (timer) {
        drawTimerBox(row, dc, at);
    }
}

// Each button's icon sits 2 pixels in and its text 13 pixels from the button's left; the elapsed
// time comes from the session on every paint.
void HoursListView::drawTimerBox(ProjectRow& row, wxDC& dc, const RowGeometry& at) {
    const RowImages images = rowImages();
    const RowRect box = at.timerBox(images);
    drawBitmapIfLoaded(dc, boxMain_, box.x, box.y, false);
    // Each button: its image, its icon inside, its text right of the icon.
    const std::pair<RowRect, const wxBitmap*> buttons[] = {
        {at.timerAdd(images), &boxIconSave_}, {at.timerCancel(images), &boxIconCancel_}};
    const char* labels[] = {"add", "cancel"};
    for (int i = 0; i < 2; ++i) {
        const RowRect& button = buttons[i].first;
        drawBitmapIfLoaded(dc, boxButton_, button.x, button.y, false);
        drawBitmapIfLoaded(dc, *buttons[i].second, button.x + 2, button.y + 2, false);
        dc.DrawText(toWx(translate(labels[i])), button.x + 13, button.y);
    }
    const RowPoint text = at.timerText(images);
    dc.DrawText(toWx(elapsedText(session_.timerElapsedMs(row.data))), text.x, text.y);
}

// A row marked neither restored nor in conflict gets an empty key and no mark. The box is as wide
// as the text plus padding, and the text is elided to 8 pixels less with 4 pixels on each side.
void HoursListView::drawMark(ProjectRow& row, wxDC& dc, const RowGeometry& at) {
    const bool conflict = !row.data.conflicts.empty();
    const std::string key = rowMarkKey(row.data.restored, conflict);
    if (key.empty()) {
        return;
    }
    const wxString text = toWx(translate(key));
    const RowRect mark = at.mark(dc.GetTextExtent(text).x);
    // Dark text on light orange, white on dark red: both well readable.
    const wxColour fill = conflict ? wxColour(176, 0, 32) : wxColour(255, 213, 126);
    const wxColour ink = conflict ? *wxWHITE : *wxBLACK;
    wxDCPenChanger pen(dc, wxPen(conflict ? fill : kOrange));
    wxDCBrushChanger brush(dc, wxBrush(fill));
    dc.DrawRectangle(mark.x, mark.y, mark.width, mark.height);
    wxDCTextColourChanger colour(dc, ink);
    dc.DrawText(elideToFit(dc, text, mark.width - 8), mark.x + 4, mark.y + 1);
}

// The mark's box is worked out again here with the same font and text as drawMark, so the click
// area matches what was drawn; collapsed rows draw no mark, so none is hit. After a conflict is
// answered the row no longer exists, and returning true makes clickRow stop before it touches the
// row again.
bool HoursListView::clickMark(ProjectRow& row, const RowGeometry& at, int x, int y) {
    const bool conflict = !row.data.conflicts.empty();
    if (rowMarkKey(row.data.restored, conflict).empty() || row.state == RowState::Collapsed) {
        return false;
    }
    wxClientDC dc(listArea_);
    dc.SetFont(font_);
    const RowRect mark =
        at.mark(dc.GetTextExtent(toWx(translate(rowMarkKey(row.data.restored, conflict)))).x);
    if (!mark.contains(x, y)) {
        return false;
    }
    if (conflict) {
        // Settled: the rows are loaded again (this row is gone).
        session_.answerConflicts(row.data);
        owner_->repaintOwner(true);
        return true;
    }
    // A restored row's input is dropped only after the user confirms, with No as the default
    // button.
    wxMessageDialog ask(nullptr, toWx(translate("hw_discard_input", joinedPath(row.path))),
                        toWx(translate("confirm")), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoLabels(toWx(translate("discard")), toWx(translate("cancel")));
    if (ask.ShowModal() == wxID_YES) {
        session_.discardRestored(row.data);
        owner_->repaintOwner(false);
    }
    return true;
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
    for (const Slot& slot : slots()) {
        places.push_back({slot.row, slot.top, slot.height});
    }
    return places;
}

// Scrolls only when the row is not fully in view. A row cut off at the bottom and shorter than the
// view is brought up with 12 pixels to spare, and any other row is brought to the top. For a view
// at 0 that is 300 high and a row from 400 to 450, the target is 162, which is scroll unit 13, so
// the view starts at 156 and shows the row whole. The sync binds widgets for the new view at once.
void HoursListView::showRow(const ProjectRow& row) {
    const int top = rowTop(row);
    if (top < 0) {
        return;
    }
    int viewLeft = 0;
    int viewTop = 0;
    listArea_->CalcUnscrolledPosition(0, 0, &viewLeft, &viewTop);
    const int viewHeight = listArea_->GetClientSize().y;
    const int bottom = top + row.height();
    if (top < viewTop || bottom > viewTop + viewHeight) {
        const int target = bottom > viewTop + viewHeight && row.height() < viewHeight
                               ? bottom - viewHeight + 12
                               : top;
        listArea_->Scroll(0, std::max(0, target) / 12);
    }
    syncRowWidgets();
}

// The mark is tested first, then the row's zones. Clicking the edit icon switches between editor
// and summary only when the row has entries; otherwise the click counts as a body click, which
// toggles the row unless it is editing.
void HoursListView::clickRow(ProjectRow& row, wxMouseEvent& event, int x, int y, int y0, int h,
                             int width) {
    const RowGeometry at(y0, h, width, row.state, row.editorHeight());
    const int editorLeft = row.editor ? row.editor->x() : 0;
    const int editorRight = row.editor ? row.editor->x() + row.editor->width() : 0;
    const bool editing = row.state == RowState::Editing;
    if (clickMark(row, at, x, y)) {
        return;
    }
    switch (at.hit(x, y, rowTimerRunning(row), rowImages(), editorLeft, editorRight)) {
    case RowHit::TimerAdd:
        stopProjectTimer(row, true);
        return;
    case RowHit::TimerCancel:
        stopProjectTimer(row, false);
        return;
    case RowHit::TimerBox:
        return;
    case RowHit::Clock:
        startProjectTimer(row);
        return;
    case RowHit::Editor:
        if (row.editor) {
            row.editor->clickAt(event);
        }
        return;
    case RowHit::EditIcon:
        if (row.entryCount > 0) {
            if (editing) {
                showSummary(row);
            } else {
                openEditor(row);
            }
            return;
        }
        break;
    case RowHit::Body:
        break;
    }
    if (!editing) {
        toggleRow(row);
    }
}

void HoursListView::showSummary(ProjectRow& row) {
    invalidateSlots();
    row.state = RowState::Summary;
    if (row.toggle) {
        row.toggle->SetLabel("-");
    }
    relayoutIfNotFrozen();
}

void HoursListView::collapse(ProjectRow& row) {
    invalidateSlots();
    row.state = RowState::Collapsed;
    if (row.dayField) {
        row.dayField->Hide();
    }
    if (row.toggle) {
        row.toggle->SetLabel("+");
    }
    relayoutIfNotFrozen();
}

// Only one row edits at a time: any other editing row drops back to its summary.
void HoursListView::openEditor(ProjectRow& row) {
    for (auto& other : rows_) {
        if (other.get() != &row && other->state == RowState::Editing) {
            showSummary(*other);
        }
    }
    invalidateSlots();
    row.makeEditor(listArea_, deps_.images);
    row.state = RowState::Editing;
    if (row.toggle) {
        row.toggle->SetLabel("-");
    }
    relayoutIfNotFrozen();
}

// A collapsed row gets its day field and toggle first. A summary collapses only when it has a day
// field and its toggle is shown on the current tab.
void HoursListView::toggleRow(ProjectRow& row) {
    switch (row.state) {
    case RowState::Collapsed:
        row.addDayFieldAndToggle();
        showSummary(row);
        break;
    case RowState::Summary:
        if (row.hasDayField() && row.toggleShown(currentTab_)) {
            collapse(row);
        }
        break;
    case RowState::Editing:
        showSummary(row);
        break;
    }
}

// A row toggle's id is its row index, so the row is found by comparing the two.
void HoursListView::buttonClicked(int id) {
    if (id == kSaveId) {
        saveAll();
        return;
    }
    if (id >= WindowIds::kFirstRow && id <= WindowIds::kLastRow) {
        for (auto& row : rows_) {
            if (row->index == id) {
                toggleRow(*row);
                owner_->repaintOwner(false);
                return;
            }
        }
    }
}

// Timers.

void HoursListView::startProjectTimer(ProjectRow& row) {
    // Starts the half-second refresh only when the session started a timer.
    if (session_.startTimer(row.data)) {
        refreshTimer_.StartOnce(500);
    }
}

// The refresh keeps firing every 500 ms only while any timer runs, so the elapsed times on screen
// keep moving. The day check runs every 30 s and also retries the kept data; either one can change
// the week status.
void HoursListView::onTimer(wxTimerEvent& event) {
    if (event.GetId() == kRefreshTimerId) {
        updateLayout();
        owner_->repaintOwner(false);
        if (runningTimers() > 0) {
            refreshTimer_.StartOnce(500);
        }
        return;
    }
    if (event.GetId() == kDayTimerId) {
        checkDayChange();
        if (session_.retryKept()) {
            owner_->updateWeekStatus();
        }
        dayTimer_.StartOnce(30000);
    }
}

void HoursListView::checkDayChange() {
    // Any reload that the midnight check causes is marked as a date change, so no editor is
    // reopened.
    reloadKind_ = ReloadKind::DateChanged;
    if (session_.checkMidnight()) {
        owner_->updateWeekStatus();
    }
    reloadKind_ = ReloadKind::AfterChange;
}

// Dates.

bool HoursListView::hasUnsavedChanges() {
    // Values still in the fields count only once they have been collected.
    collectInput();
    return session_.hasUnsavedChanges();
}

void HoursListView::shiftDate(int days) {
    reloadKind_ = ReloadKind::DateChanged;
    const DateMove move = session_.changeDate(days);
    reloadKind_ = ReloadKind::AfterChange;
    // When the date stays and no shift was asked for, the rows are filtered and laid out again
    // where they are.
    if (move == DateMove::Stayed && days == 0) {
        applyTabFilter();
        updateLayout();
    }
    owner_->repaintOwner(false);
}

// Search.

void HoursListView::searchProjects(const std::string& text) {
    // Every row's match flag is set again, and the Results tab is shown.
    const std::string needle = searchNeedle(text);
    for (auto& row : rows_) {
        row->matched = pathMatches(row->path, needle);
    }
    invalidateSlots();
    recomputeCountText();
    if (currentTab_ == ListTab::Results) {
        updateLayout();
        owner_->repaintOwner(true);
    } else {
        switchTab(ListTab::Results);
    }
}

// Saving and submitting.

void HoursListView::report(const StatusReport& status) {
    // A report can show a message box, set the status, set the warning tooltip, or any mix of
    // these.
    if (status.messageBox) {
        wxMessageBox(toWx(status.boxText), "Horalux - Error", wxOK | wxICON_ERROR);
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
        // The busy cursor lasts only as long as the save call. After a failed save the view is
        // repainted and the tab is kept; after a good one the list goes to Recent.
        wxBusyCursor wait;
        saved = session_.save();
    }
    if (!saved) {
        owner_->repaintOwner(false);
        return false;
    }
    if (currentTab_ != ListTab::Recent) {
        switchTab(ListTab::Recent);
    }
    return true;
}

bool HoursListView::submitWeek() {
    reloadKind_ = ReloadKind::AfterChange;
    if (!session_.submit()) {
        owner_->repaintOwner(false);
        return false;
    }
    return true;
}

// The session's questions.

UnsavedAnswer HoursListView::askUnsaved(UnsavedCase what) {
    const bool submit = what == UnsavedCase::Submit;
    wxMessageDialog ask(nullptr, toWx(translate(submit ? "q_unsaved_submit" : "q_unsaved_hours")),
                        toWx(translate("confirm")), wxYES_NO | wxCANCEL | wxICON_QUESTION);
    // Save is the default button: Enter saves.
    ask.SetYesNoCancelLabels(toWx(translate("save")), toWx(translate("discard")),
                             toWx(translate(submit ? "cancel" : "stay")));
    // Closing the dialog counts as Stay.
    switch (ask.ShowModal()) {
    case wxID_YES:
        return UnsavedAnswer::Save;
    case wxID_NO:
        return UnsavedAnswer::Discard;
    default:
        return UnsavedAnswer::Stay;
    }
}

bool HoursListView::confirmSubmit() {
    wxMessageDialog ask(nullptr, toWx(translate("q_submit_week_sure")), toWx(translate("confirm")),
                        wxYES_NO | wxICON_QUESTION);
    return ask.ShowModal() == wxID_YES;
}

ConflictAnswer HoursListView::askConflict(const std::string& text) {
    wxMessageDialog ask(nullptr, toWx(text), toWx(translate("confirm")),
                        wxYES_NO | wxCANCEL | wxICON_WARNING);
    ask.SetYesNoCancelLabels(toWx(translate("hw_keep_mine")), toWx(translate("hw_take_server")),
                             toWx(translate("hw_later")));
    // Closing the dialog counts as Later.
    switch (ask.ShowModal()) {
    case wxID_YES:
        return ConflictAnswer::KeepMine;
    case wxID_NO:
        return ConflictAnswer::TakeServer;
    default:
        return ConflictAnswer::Later;
    }
}
