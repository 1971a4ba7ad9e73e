// What screen readers read of the week panel: the core's readout of the drawn parts turned into
// accessible objects with their actions, the names of the panel's controls and the rows' lent
// widgets, and the tool tips that name the shortcuts.
#include "hours/panel/WeekPanelKeys.h"

#include "hours/core/Calendar.h"
#include "hours/panel/ProjectListView.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WeekPanelHost.h"
#include "hours/panel/WxText.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "ui/Accessible.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Textbox.h"

namespace {

// accessible converts ReadRole to PartRole with a cast, which is correct only while these values
// match.
static_assert(static_cast<int>(PartRole::PushButton) == static_cast<int>(ReadRole::PushButton) &&
                  static_cast<int>(PartRole::PageTab) == static_cast<int>(ReadRole::PageTab) &&
                  static_cast<int>(PartRole::Label) == static_cast<int>(ReadRole::Label) &&
                  static_cast<int>(PartRole::ListItem) == static_cast<int>(ReadRole::ListItem),
              "a readout's roles are the accessible parts' roles");

wxRect toWxRect(const RowRect& r) {
    return wxRect(r.x, r.y, r.width, r.height);
}

} // namespace

// Creates one AccessibleParts for each of the panel, the project view and the list area. Each gets
// a callback that builds its parts again whenever they are asked for. It then names the rows' lent
// widgets and the panel's controls.
void WeekPanelKeys::startReading() {
    panelParts_ = std::make_unique<AccessibleParts>(&panel_, [this] { return panelParts(); });
    tabParts_ = std::make_unique<AccessibleParts>(&view_, [this] { return tabParts(); });
    listParts_ =
        std::make_unique<AccessibleParts>(view_.listArea(), [this] { return listParts(); });
    for (const auto& row : view_.rows()) {
        if (row->dayField) {
            nameRowWidgets(*row);
        }
    }
    nameControls();
}

AccessiblePart WeekPanelKeys::accessible(const ReadPart& part, ProjectRow* row) {
    AccessiblePart shown;
    shown.id = part.id;
    shown.role = static_cast<PartRole>(part.role);
    shown.name = part.name;
    shown.description = part.description;
    shown.bounds = toWxRect(part.bounds);
    shown.focused = part.focused;
    shown.selected = part.selected;
    shown.enabled = part.enabled;
    // target's meaning depends on the action: a day from Monday, a ListTab value or an editor page
    // index.
    const int target = part.target;
    switch (part.action) {
    case ReadAction::SelectDay:
        shown.action = [this, target] { selectDay(target); };
        break;
    case ReadAction::Search:
        shown.action = [this] { host_.press(PanelButton::Search); };
        break;
    case ReadAction::ShowTab:
        shown.action = [this, target] { view_.switchTab(static_cast<ListTab>(target)); };
        break;
    case ReadAction::ToggleRow:
        shown.action = [this, row] { toggleKey(*row); };
        break;
    case ReadAction::TurnPage:
        // target is the wanted page index, so the step is its distance from the current page. From
        // page 0 with target 2, the page turns by +2.
        shown.action = [this, row, target] { turnPage(*row, target - currentPage(*row)); };
        break;
    case ReadAction::Editor:
        shown.action = [this, row] { editorKey(*row); };
        break;
    case ReadAction::StartTimer:
    case ReadAction::TimerAdd:
        shown.action = [this, row] { timerKey(*row, true); };
        break;
    case ReadAction::TimerCancel:
        shown.action = [this, row] { timerKey(*row, false); };
        break;
    case ReadAction::None:
        break;
    }
    return shown;
}

// Collects the panel's state and turns the core's readout of it into accessible parts. The parts
// carry no row, so no action here acts on a row.
std::vector<AccessiblePart> WeekPanelKeys::panelParts() {
    PanelReadInput in;
    in.selectedDate = view_.selectedDate();
    in.focusDay = day_;
    in.weekBarFocused = wxWindow::FindFocus() == weekBarKeys_;
    in.width = panel_.GetClientSize().x;
    in.height = panel_.GetClientSize().y;
    in.barHeight = host_.barHeight();
    in.statusText = host_.statusText();
    in.dayTotal = view_.dayTotal();
    in.weekState = view_.weekState();
    std::vector<AccessiblePart> parts;
    for (const ReadPart& part : panelReadout(texts_, in)) {
        parts.push_back(accessible(part, nullptr));
    }
    return parts;
}

std::vector<AccessiblePart> WeekPanelKeys::tabParts() {
    std::vector<AccessiblePart> parts;
    for (const ReadPart& part :
         tabReadout(texts_, view_.currentTab(), view_.resultsTabShown(), view_.countText())) {
        parts.push_back(accessible(part, nullptr));
    }
    return parts;
}

std::vector<AccessiblePart> WeekPanelKeys::listParts() {
    std::vector<AccessiblePart> parts;
    const BaseScrolledWindow* area = view_.listArea();
    const bool listFocused = wxWindow::FindFocus() == listKeys_;
    const ProjectRow* keyboard = keyboardRowPtr();
    // The date text is the same for every row, so it is formatted once.
    const std::string date = formatDayText(texts_, localDate(view_.selectedDate()));
    for (const ProjectListView::RowPlace& place : view_.rowPlaces()) {
        ProjectRow& row = *place.row;
        RowReadInput in;
        in.index = row.index;
        in.path = joinedPath(row.path);
        in.date = date;
        in.hasDayField = row.hasDayField();
        // Rows without a day field get an empty day text.
        in.dayText = in.hasDayField ? fromWx(row.dayShownText()) : std::string();
        in.state = row.state;
        in.parts = partsOf(row, place.top, place.height);
        in.timerRunning = view_.rowTimerRunning(row);
        // Elapsed time is 0 while the timer is stopped.
        in.elapsedMs = in.timerRunning ? view_.timerElapsedMs(row) : 0;
        in.weekOpen = view_.weekState() == WeekState::Open;
        // The cursor is reported only while the list holder has the focus, matching when
        // drawListMark shows the mark.
        in.cursorHere = listFocused && keyboard == &row;
        in.cursorPart = cursor_.part();
        // Page tabs and the editor's position are given only for a row being edited that has an
        // editor.
        if (row.state == RowState::Editing && row.editor) {
            for (const auto& tab : row.editor->tabs()) {
                in.pages.push_back(
                    {fromWx(tab->label), tab->width, tab.get() == row.editor->currentTab()});
            }
            in.editorX = row.editor->x();
            in.editorY = row.editor->y();
            in.pageHeight = TabStrip::kTabHeight;
        }
        for (const ReadPart& part : rowReadout(texts_, in)) {
            AccessiblePart shown = accessible(part, &row);
            // The list scrolls: readers get the places where the parts are on the screen.
            shown.bounds.SetPosition(area->CalcScrolledPosition(shown.bounds.GetPosition()));
            parts.push_back(std::move(shown));
        }
    }
    return parts;
}

// Runs at start and again through weekShown, so the submit button's description follows the
// current week state. Each tool tip names its key combination.
void WeekPanelKeys::nameControls() {
    const WeekPanelHost::Controls controls = host_.controls();
    controls.save->SetToolTip(toWx(withShortcut(texts_.translate("kb_save"), "Ctrl+S")));
    controls.previousWeek->SetToolTip(
        toWx(withShortcut(texts_.translate("kb_previous_week"), "Alt+Left")));
    controls.nextWeek->SetToolTip(
        toWx(withShortcut(texts_.translate("kb_next_week"), "Alt+Right")));
    controls.search->SetToolTip(toWx(withShortcut(texts_.translate("kb_search"), "Ctrl+F")));
    controls.copyWeek->SetToolTip(
        toWx(withShortcut(texts_.translate("kb_copy_week"), "Ctrl+Shift+C")));
    setAccessibleName(controls.previousWeek, texts_.translate("a11y_previous_week"));
    setAccessibleName(controls.nextWeek, texts_.translate("a11y_next_week"));
    setAccessibleName(controls.search, texts_.translate("search_lc"));
    setAccessibleName(controls.submit, texts_.translate("a11y_submit_week"),
                      texts_.translate("a11y_week_state",
                                       texts_.translate(weekStateLabelKey(view_.weekState()))));
}

// The names carry the row's path and the selected date, and the toggle's name says expand or
// collapse from the row's state. drawListMark calls this again on each draw so that the names stay
// current.
void WeekPanelKeys::nameRowWidgets(ProjectRow& row) {
    const std::string path = joinedPath(row.path);
    if (row.dayField) {
        setAccessibleName(row.dayField,
                          texts_.translate("a11y_day_field", path,
                                           formatDayText(texts_, localDate(view_.selectedDate()))));
    }
    if (row.toggle) {
        setAccessibleName(
            row.toggle,
            texts_.translate(row.state == RowState::Collapsed ? "a11y_expand" : "a11y_collapse",
                             path));
    }
}

// Tells screen readers where the keyboard went: the cursor's part of its row while the list holds
// the focus, or the day part named by day_ while the week bar holds it. Otherwise nothing is sent.
void WeekPanelKeys::tellFocus() {
    const ProjectRow* row = keyboardRowPtr();
    if (wxWindow::FindFocus() == listKeys_ && row) {
        listParts_->focusMoved(rowPartId(row->index, cursor_.part()));
    } else if (wxWindow::FindFocus() == weekBarKeys_) {
        panelParts_->focusMoved("day" + intToText(day_));
    }
}
