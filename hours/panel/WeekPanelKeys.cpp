/*
 * Runs the week panel from the keyboard: a char hook on the top-level window sees keys before the
 * focused control does. For keys from the panel's own windows, keyAction turns the key and the
 * focus place into a KeyAction, and perform carries it out through the host, the list view and the
 * list cursor. Two invisible holder windows take the focus for the drawn week bar and the drawn
 * list, so the focus marks and the screen-reader parts can follow them. The constructor binds the
 * events and lends drawing and naming callbacks to the view and the host, and the destructor takes
 * them back. After an action that rebuilds the rows, refocus puts the keyboard back on the same
 * booking's day field or list row.
 */
#include "hours/panel/WeekPanelKeys.h"

#include "foundation/Clock.h"
#include "hours/core/Calendar.h"
#include "hours/core/TabStops.h"
#include "hours/core/WeekBar.h"
#include "hours/panel/ProjectListView.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WeekPanelHost.h"
#include "hours/panel/WxKeyPress.h"
#include "ui/Accessible.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Textbox.h"

#include <wx/hyperlink.h>
#include <wx/toplevel.h>

namespace {

// True when the window exists, is shown on screen (its parents included) and is enabled, so that
// SetFocus on it has an effect.
bool usable(const wxWindow* window) {
    return window && window->IsShownOnScreen() && window->IsEnabled();
}

// A window that holds the keyboard for a drawn part: it takes the focus, shows nothing (it lies
// outside its parent's visible part) and takes no clicks.
wxWindow* keyHolder(wxWindow* parent, const std::string& name) {
    // The position (-20, -20) with a 4x4 size keeps the window wholly outside the parent's client
    // area. wxWANTS_CHARS lets it receive Tab, Enter and the arrow keys itself instead of losing
    // them to dialog navigation.
    auto* holder = new wxWindow(parent, wxID_ANY, wxPoint(-20, -20), wxSize(4, 4),
                                wxBORDER_NONE | wxWANTS_CHARS);
    setAccessibleName(holder, name);
    return holder;
}

// Reduces each placed row to the day-field, state and entry-count data that the Tab order needs.
// The result keeps the list's order, so index k here is the same row as places[k].
std::vector<StopRow> stopRows(const std::vector<ProjectListView::RowPlace>& places) {
    std::vector<StopRow> rows;
    for (const ProjectListView::RowPlace& place : places) {
        rows.push_back({place.row->hasDayField(), place.row->state, place.row->entryCount});
    }
    return rows;
}

} // namespace

WeekPanelKeys::WeekPanelKeys(WeekPanelHost& host, const Clock& clock, const Translations& texts)
    : host_(host), panel_(*host.panelWindow()), view_(host.projectList()), clock_(clock),
      texts_(texts) {
    // On the window: a reload takes the focused day field away, and the keys must still work.
    top_ = wxGetTopLevelParent(&panel_);
    // The destructor unbinds this with the same handler and the same this, so top_ must stay the
    // window bound here.
    top_->Bind(wxEVT_CHAR_HOOK, &WeekPanelKeys::onCharHook, this);
    // The week bar holder is a child of the panel and the list holder a child of the list area.
    // Each holder's parent is therefore the window that draws its mark, which the loop below
    // refreshes.
    weekBarKeys_ = keyHolder(&panel_, texts_.translate("a11y_week_bar"));
    listKeys_ = keyHolder(view_.listArea(), texts_.translate("a11y_project_list"));
    // The focus marks come and go with the focus.
    for (wxWindow* holder : {weekBarKeys_, listKeys_}) {
        wxWindow* shown = holder->GetParent();
        holder->Bind(wxEVT_SET_FOCUS, [shown](wxFocusEvent& event) {
            // Refresh(false) repaints without erasing the background, so drawWeekBarMark or
            // drawListMark adds or drops the dotted frame. Skip lets the focus change go on to
            // other handlers.
            shown->Refresh(false);
            event.Skip();
        });
        holder->Bind(wxEVT_KILL_FOCUS, [shown](wxFocusEvent& event) {
            shown->Refresh(false);
            event.Skip();
        });
    }
    // A click on a row puts the keyboard on it (the click itself goes on as before).
    view_.listArea()->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // The event position is in visible coordinates; unscrolling it matches the row tops in
        // cursorRows. When no row lies at that height, k is negative and the cursor stays where it
        // was.
        const wxPoint at = view_.listArea()->CalcUnscrolledPosition(event.GetPosition());
        const std::vector<CursorRow> rows = cursorRows();
        const int k = cursorRowAt(rows, at.y);
        if (k >= 0) {
            cursor_.standOn(rows[static_cast<std::size_t>(k)]);
        }
        event.Skip();
    });
    // These callbacks capture this, which is why the destructor replaces them with empty
    // decorations.
    ProjectListView::Decorations list;
    list.drawOverList = [this](wxDC& dc) { drawListMark(dc); };
    list.widgetsLent = [this](ProjectRow& row) { nameRowWidgets(row); };
    view_.setDecorations(std::move(list));
    WeekPanelHost::Decorations panel;
    panel.drawOverPanel = [this](wxDC& dc) { drawWeekBarMark(dc); };
    panel.weekShown = [this] { nameControls(); };
    host_.setDecorations(std::move(panel));
    startReading();
}

// The decorations are emptied first so that no draw or naming callback can reach this object once
// it is gone.
WeekPanelKeys::~WeekPanelKeys() {
    view_.setDecorations({});
    host_.setDecorations({});
    top_->Unbind(wxEVT_CHAR_HOOK, &WeekPanelKeys::onCharHook, this);
}

// Where the focus is.

bool WeekPanelKeys::weekBarHasFocus() const {
    return wxWindow::FindFocus() == weekBarKeys_;
}

bool WeekPanelKeys::listHasFocus() const {
    return wxWindow::FindFocus() == listKeys_;
}

// The checks run in a fixed order: no focus, the week bar holder, the list holder or list area,
// any row's day field, then any other text control. Day fields are matched before the generic
// wxTextCtrl check, so a day field is never reported as TextField.
KeyPlace WeekPanelKeys::placeOfFocus() const {
    const wxWindow* focus = wxWindow::FindFocus();
    if (!focus) {
        return KeyPlace::Elsewhere;
    }
    if (focus == weekBarKeys_) {
        return KeyPlace::WeekBar;
    }
    if (focus == listKeys_ || focus == view_.listArea()) {
        return KeyPlace::ListArea;
    }
    for (const auto& row : view_.rows()) {
        if (row->dayField && focus == row->dayField) {
            return KeyPlace::DayField;
        }
    }
    if (wxDynamicCast(focus, wxTextCtrl)) {
        return KeyPlace::TextField;
    }
    return KeyPlace::Elsewhere;
}

// Finds the row that the focus belongs to. It is the cursor's row when the list has the focus, a
// row whose day field or toggle has it, or a row one of whose editor pages contains the focused
// window. Returns null when none matches.
ProjectRow* WeekPanelKeys::rowOfFocus() const {
    const wxWindow* focus = wxWindow::FindFocus();
    if (!focus) {
        return nullptr;
    }
    if (focus == listKeys_ || focus == view_.listArea()) {
        return keyboardRowPtr();
    }
    for (const auto& row : view_.rows()) {
        if (focus == row->dayField || focus == row->toggle) {
            return row.get();
        }
        for (const EntryEditor& page : row->editors) {
            // The walk goes up the parents, so any control nested inside a page counts as that
            // page's row.
            for (const wxWindow* w = focus; w; w = w->GetParent()) {
                if (w == page.page) {
                    return row.get();
                }
            }
        }
    }
    return nullptr;
}

// Keys.

void WeekPanelKeys::onCharHook(wxKeyEvent& event) {
    // Keys of the panel's own windows, or of the window itself when the focus went nowhere.
    const wxWindow* focus = wxWindow::FindFocus();
    // No focus, or the focus on the window itself, counts as the panel's, so that shortcuts still
    // work after a reload drops the focus. Otherwise the focus must lie inside the panel.
    bool ours = focus == nullptr || focus == top_;
    for (const wxWindow* w = focus; w && !ours; w = w->GetParent()) {
        ours = w == &panel_;
    }
    const KeyAction action = ours ? keyAction(pressOf(event), placeOfFocus()) : KeyAction::None;
    if (action == KeyAction::None) {
        // Unhandled keys go on to the focused control unchanged.
        event.Skip();
        return;
    }
    // A save or a date change rebuilds the rows: the focus goes back to the same project's
    // day field, or to the list.
    const ProjectRow* before = rowOfFocus();
    const int booking = before ? before->bookingId() : 0;
    const bool inField = before && focus == before->dayField;
    const bool inList = focus == listKeys_;
    if (!perform(action)) {
        event.Skip();
        return;
    }
    const wxWindow* after = wxWindow::FindFocus();
    // Refocusing happens only when the keyboard was in a day field or the list and the action then
    // left it nowhere, on the bare window, or on a window no longer shown.
    if ((inField || inList) && (after == nullptr || after == top_ || !after->IsShownOnScreen())) {
        refocus(booking, inField);
    }
}

// Looks for the rebuilt row with the same booking id. With field set, it scrolls that row into
// view and focuses its day field when usable. Otherwise the cursor is put on that row and the list
// takes the focus. When no row matches, focusList picks the first row in view if the cursor's row
// is gone.
void WeekPanelKeys::refocus(int booking, bool field) {
    for (const ProjectListView::RowPlace& place : view_.rowPlaces()) {
        ProjectRow* row = place.row;
        if (row->bookingId() != booking) {
            continue;
        }
        if (field) {
            view_.showRow(*row);
            if (usable(row->dayField)) {
                row->dayField->SetFocus();
                return;
            }
        }
        // The same row again, on the same part.
        const RowPart part = cursor_.part();
        cursor_.standOn({booking, row->index, place.top, place.height});
        cursor_.setPart(part);
        break;
    }
    focusList();
}

// Returns false only for None, and onCharHook then passes the key on. True means the key is used
// up even when nothing happened, so a disabled Save still swallows the key.
bool WeekPanelKeys::perform(KeyAction action) {
    const WeekPanelHost::Controls controls = host_.controls();
    switch (action) {
    case KeyAction::Save:
        if (controls.save->IsEnabled()) {
            host_.press(PanelButton::Save);
        }
        return true;
    case KeyAction::CopyLastWeek:
        // Also in a locked week: the status line then says why nothing is copied.
        host_.press(PanelButton::CopyWeek);
        return true;
    case KeyAction::FocusSearch:
        controls.search->SetFocus();
        controls.search->SelectAll();
        return true;
    case KeyAction::PreviousWeek:
        host_.press(PanelButton::PreviousWeek);
        return true;
    case KeyAction::NextWeek:
        host_.press(PanelButton::NextWeek);
        return true;
    case KeyAction::PreviousDay:
    case KeyAction::NextDay:
    case KeyAction::Today:
        host_.shiftDate(action == KeyAction::Today ? daysToToday(view_.selectedDate(), clock_.now())
                                                   : (action == KeyAction::NextDay ? 1 : -1));
        // -1 lets the week bar mark follow the newly selected day instead of a stale focused day.
        day_ = -1;
        return true;
    case KeyAction::Timer:
    case KeyAction::DropTimer:
        // Timer keys act on the focused row; when the focus belongs to no row, the key does
        // nothing.
        if (ProjectRow* row = rowOfFocus()) {
            timerKey(*row, action == KeyAction::Timer);
        }
        return true;
    case KeyAction::Editor:
        if (ProjectRow* row = rowOfFocus()) {
            const KeyPlace place = placeOfFocus();
            // Read before editorKey, so the field case below knows whether the key opened the
            // editor or closed it.
            const bool wasOpen = row->state == RowState::Editing;
            editorKey(*row);
            // From a field, the keyboard goes into the opened editor and back to the day field.
            if (place != KeyPlace::ListArea) {
                if (!wasOpen && row->state == RowState::Editing) {
                    focusEditor(*row);
                } else if (wasOpen && usable(row->dayField)) {
                    row->dayField->SetFocus();
                }
            }
        }
        return true;
    case KeyAction::TabRecent:
    case KeyAction::TabAll:
    case KeyAction::TabResults: {
        const ListTab tab = action == KeyAction::TabRecent ? ListTab::Recent
                            : action == KeyAction::TabAll  ? ListTab::All
                                                           : ListTab::Results;
        // The hidden Results tab stays hidden, as a click on its place does nothing.
        if (tab != ListTab::Results || view_.resultsTabShown()) {
            view_.switchTab(tab);
        }
        return true;
    }
    case KeyAction::Escape:
        escape();
        return true;
    case KeyAction::NextStop:
    case KeyAction::PreviousStop:
        moveStop(action == KeyAction::NextStop);
        return true;
    case KeyAction::NextDayField:
        nextDayField();
        return true;
    case KeyAction::PreviousRow:
    case KeyAction::NextRow:
        moveRow(action == KeyAction::NextRow ? 1 : -1);
        return true;
    case KeyAction::PreviousPart:
    case KeyAction::NextPart:
        movePart(action == KeyAction::NextPart ? 1 : -1);
        return true;
    case KeyAction::Activate:
        if (placeOfFocus() == KeyPlace::WeekBar) {
            // weekBarStep with step 0 resolves day_, where -1 means the selected weekday, to a day
            // from 0 to 6. selectDay then moves the date to it.
            selectDay(weekBarStep(day_, weekdayFromMonday(view_.selectedDate()), 0));
        } else {
            activatePart();
        }
        return true;
    case KeyAction::PreviousEditorPage:
    case KeyAction::NextEditorPage:
        // Only the first row found in the Editing state turns its page.
        for (const auto& row : view_.rows()) {
            if (row->state == RowState::Editing) {
                turnPage(*row, action == KeyAction::NextEditorPage ? 1 : -1);
                break;
            }
        }
        return true;
    case KeyAction::PreviousWeekDay:
    case KeyAction::NextWeekDay:
        // The arrows move only the week bar's mark; the selected date changes on Enter.
        day_ = weekBarStep(day_, weekdayFromMonday(view_.selectedDate()),
                           action == KeyAction::NextWeekDay ? 1 : -1);
        panel_.Refresh(false);
        tellFocus();
        return true;
    case KeyAction::None:
    default:
        return false;
    }
}

// The argument day counts from Monday as 0. The date shifts by the difference from the selected
// weekday: with Thursday (3) selected and day 1, it shifts by -2 days.
void WeekPanelKeys::selectDay(int day) {
    host_.shiftDate(day - weekdayFromMonday(view_.selectedDate()));
}

// Escape first closes an open editor when escapeStep says so. When it does not, Escape closes the
// top-level window with Close(false), which lets a close handler veto it.
void WeekPanelKeys::escape() {
    for (const auto& row : view_.rows()) {
        if (escapeStep(row->state == RowState::Editing) == EscapeStep::CloseEditor) {
            // Read before showSummary, which hides the editor page that may hold the focus.
            const bool focusInside = rowOfFocus() == row.get();
            view_.showSummary(*row);
            afterRowChange();
            if (focusInside && row->dayField && usable(row->dayField)) {
                row->dayField->SetFocus();
            }
            return;
        }
    }
    if (wxWindow* top = wxGetTopLevelParent(&panel_)) {
        top->Close(false);
    }
}

// Tab: the stops in TabStops' order, each a control, a drawn part or a row's day field.

void WeekPanelKeys::moveStop(bool forward) {
    // Builds the current list of stops, finds the focused one, asks nextStop for the next usable
    // stop in the given direction and gives it the focus.
    const std::vector<ProjectListView::RowPlace> places = view_.rowPlaces();
    // When several rows are being edited, the last one in list order supplies the editor fields.
    ProjectRow* editing = nullptr;
    for (const ProjectListView::RowPlace& place : places) {
        if (place.row->state == RowState::Editing) {
            editing = place.row;
        }
    }
    const std::vector<wxWindow*> fields =
        editing ? editorFields(*editing) : std::vector<wxWindow*>();
    const std::vector<TabStop> stops = tabStops(
        stopRows(places), view_.weekState() == WeekState::Open, static_cast<int>(fields.size()));
    const WeekPanelHost::Controls controls = host_.controls();
    auto rowOf = [&](const TabStop& stop) -> ProjectRow* {
        // A DayField stop's index is an index into places, not into view_.rows().
        return stop.kind == StopKind::DayField ? places[static_cast<std::size_t>(stop.index)].row
                                               : nullptr;
    };
    auto windowOf = [&](const TabStop& stop) -> wxWindow* {
        switch (stop.kind) {
        case StopKind::PreviousWeek:
            return controls.previousWeek;
        case StopKind::WeekBar:
            return weekBarKeys_;
        case StopKind::NextWeek:
            return controls.nextWeek;
        case StopKind::Search:
            return controls.search;
        case StopKind::CopyWeek:
            return controls.copyWeek;
        case StopKind::List:
            return listKeys_;
        case StopKind::DayField:
            return rowOf(stop)->dayField;
        case StopKind::EditorField:
            return fields[static_cast<std::size_t>(stop.index)];
        case StopKind::Submit:
            return controls.submit;
        case StopKind::Website:
            return controls.website;
        case StopKind::Save:
            break;
        }
        // Save, and any kind the switch does not return for, maps to the save button.
        return controls.save;
    };

    const wxWindow* focus = wxWindow::FindFocus();
    int current = -1;
    std::vector<bool> ok;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const wxWindow* window = windowOf(stops[k]);
        // A day field is lent when it is reached.
        ok.push_back(stops[k].kind == StopKind::DayField || usable(window));
        if (focus && focus == window) {
            current = static_cast<int>(k);
        }
    }
    if (current < 0) {
        // Focus on a toggle or somewhere in an editor page: go on from its row's day field.
        if (ProjectRow* row = rowOfFocus()) {
            for (std::size_t k = 0; k < stops.size(); ++k) {
                // A focus on a toggle or inside an editor counts as standing on the last stop that
                // belongs to its row.
                if (rowOf(stops[k]) == row) {
                    current = static_cast<int>(k);
                }
            }
        }
    }
    // nextStop skips stops whose ok entry is false. A negative result means there is no stop to go
    // to, and the focus stays.
    const int next = nextStop(ok, current, forward);
    if (next < 0) {
        return;
    }
    const TabStop& stop = stops[static_cast<std::size_t>(next)];
    if (ProjectRow* row = rowOf(stop)) {
        view_.showRow(*row);
        if (row->dayField) {
            row->dayField->SetFocus();
            row->dayField->SelectAll();
        }
    } else if (stop.kind == StopKind::List) {
        focusList();
    } else if (stop.kind == StopKind::WeekBar) {
        focusWeekBar();
    } else {
        windowOf(stop)->SetFocus();
    }
}

// Moves on to the next row's day field. from stays -1 when the focus is not in a day field, and
// nextDayFieldRow then chooses the start.
void WeekPanelKeys::nextDayField() {
    const wxWindow* focus = wxWindow::FindFocus();
    const std::vector<ProjectListView::RowPlace> places = view_.rowPlaces();
    int from = -1;
    for (std::size_t k = 0; k < places.size() && focus; ++k) {
        if (focus == places[k].row->dayField) {
            from = static_cast<int>(k);
            break;
        }
    }
    const int next = nextDayFieldRow(stopRows(places), from, view_.weekState() == WeekState::Open);
    if (next < 0) {
        return;
    }
    ProjectRow* row = places[static_cast<std::size_t>(next)].row;
    view_.showRow(*row);
    if (row->dayField) {
        row->dayField->SetFocus();
        row->dayField->SelectAll();
    }
}

void WeekPanelKeys::focusWeekBar() {
    // The mark starts on the selected weekday, so a first Enter selects the same day again.
    day_ = weekdayFromMonday(view_.selectedDate());
    weekBarKeys_->SetFocus();
    panel_.Refresh(false);
    tellFocus();
}
