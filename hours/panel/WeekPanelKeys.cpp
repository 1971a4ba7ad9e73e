#include "hours/panel/WeekPanelKeys.h"

#include "foundation/Clock.h"
#include "hours/core/Calendar.h"
#include "hours/core/ProjectTimers.h"
#include "hours/core/WeekLogic.h"
#include "hours/panel/HoursList.h"
#include "hours/panel/HoursListView.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WxText.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "ui/Accessible.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Images.h"
#include "ui/Textbox.h"

#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

KeyPress pressOf(const wxKeyEvent& event) {
    KeyPress press;
    press.ctrl = event.ControlDown();
    press.alt = event.AltDown();
    press.shift = event.ShiftDown();
    const int code = event.GetKeyCode();
    switch (code) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        press.key = Key::Left;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        press.key = Key::Right;
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        press.key = Key::Up;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        press.key = Key::Down;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        press.key = Key::PageUp;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        press.key = Key::PageDown;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        press.key = Key::Home;
        break;
    case WXK_ESCAPE:
        press.key = Key::Escape;
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        press.key = Key::Enter;
        break;
    case WXK_SPACE:
        press.key = Key::Space;
        break;
    case WXK_TAB:
        press.key = Key::Tab;
        break;
    default:
        if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
            press.key = Key::Character;
            press.character = static_cast<char>(code);
        } else if (code >= 'a' && code <= 'z') {
            press.key = Key::Character;
            press.character = static_cast<char>(code - 'a' + 'A');
        }
        break;
    }
    return press;
}

// A dotted frame in black, seen on white, grey and the orange of a running timer.
void drawMark(wxDC& dc, const wxRect& rect) {
    wxDCPenChanger pen(dc, wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    wxDCBrushChanger brush(dc, *wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

wxRect toWxRect(const RowRect& r) {
    return wxRect(r.x, r.y, r.width, r.height);
}

bool usable(const wxWindow* window) {
    return window && window->IsShownOnScreen() && window->IsEnabled();
}

// A window that holds the keyboard for a drawn part: it takes the focus, shows nothing (it lies
// outside its parent's visible part) and takes no clicks.
wxWindow* keyHolder(wxWindow* parent, const std::string& name) {
    auto* holder = new wxWindow(parent, wxID_ANY, wxPoint(-20, -20), wxSize(4, 4),
                                wxBORDER_NONE | wxWANTS_CHARS);
    setAccessibleName(holder, name);
    return holder;
}

int bitmapWidth(const wxBitmap& bitmap) {
    return drawnSize(bitmap).x;
}

int bitmapHeight(const wxBitmap& bitmap) {
    return drawnSize(bitmap).y;
}

const std::vector<const char*> kTabLabelKeys = {"tab_recent", "tab_all", "tab_results"};

} // namespace

WeekPanelKeys::WeekPanelKeys(HoursList& panel, HoursListView& view, const Clock& clock,
                             const Translations& texts)
    : panel_(panel), view_(view), clock_(clock), texts_(texts) {
    // On the window: a reload takes the focused day field away, and the keys must still work.
    top_ = wxGetTopLevelParent(&panel_);
    top_->Bind(wxEVT_CHAR_HOOK, &WeekPanelKeys::onCharHook, this);
    weekBarKeys_ = keyHolder(&panel_, texts_.translate("a11y_week_bar"));
    listKeys_ = keyHolder(view_.listArea(), texts_.translate("a11y_project_list"));
    // The focus marks come and go with the focus.
    for (wxWindow* holder : {weekBarKeys_, listKeys_}) {
        wxWindow* shown = holder->GetParent();
        holder->Bind(wxEVT_SET_FOCUS, [shown](wxFocusEvent& event) {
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
        const wxPoint at = view_.listArea()->CalcUnscrolledPosition(event.GetPosition());
        for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
            if (place.top < at.y && at.y < place.top + place.height) {
                rowBooking_ = place.row->bookingId();
                rowIndex_ = place.row->index;
                part_ = RowPart::Row;
                break;
            }
        }
        event.Skip();
    });
    HoursListView::Decorations decorations;
    decorations.drawOverList = [this](wxDC& dc) { drawListMark(dc); };
    decorations.widgetsLent = [this](ProjectRow& row) { nameRowWidgets(row); };
    view_.setDecorations(std::move(decorations));
    for (const auto& row : view_.rows()) {
        if (row->dayField) {
            nameRowWidgets(*row);
        }
    }

    panelParts_ = std::make_unique<AccessibleParts>(&panel_, [this] {
        std::vector<AccessiblePart> parts;
        const std::int64_t selected = view_.selectedDate();
        const int d = weekdayFromMonday(selected);
        const std::int64_t monday = mondayOf(selected);
        const int focusDay = day_ < 0 ? d : day_;
        const bool barFocused = wxWindow::FindFocus() == weekBarKeys_;
        for (int i = 0; i < 7; ++i) {
            AccessiblePart day;
            day.id = "day" + intToText(i);
            day.role = PartRole::PushButton;
            day.name = formatDayText(texts_, localDate(daysLater(monday, i)));
            day.bounds = wxRect(33 + 20 * i, 6, 18, 18);
            day.selected = i == d;
            day.focused = barFocused && i == focusDay;
            day.action = [this, i] {
                view_.shiftDate(i - weekdayFromMonday(view_.selectedDate()));
                panel_.updateWeekStatus();
            };
            parts.push_back(std::move(day));
        }
        const int w = panel_.GetClientSize().x;
        const int h = panel_.GetClientSize().y;
        const int b = panel_.barHeight();
        AccessiblePart search;
        search.id = "search";
        search.role = PartRole::PushButton;
        search.name = texts_.translate("a11y_search_button");
        search.bounds = wxRect(w - 22, 7, 16, 16);
        search.action = [this] { panel_.buttonClicked(HoursList::kSearchIconId); };
        parts.push_back(std::move(search));
        AccessiblePart date;
        date.id = "date";
        date.name = dateLineText(texts_, selected);
        date.bounds = wxRect(5, 26, 200, 12);
        parts.push_back(std::move(date));
        AccessiblePart status;
        status.id = "status";
        status.name = texts_.translate("a11y_status", panel_.statusText());
        status.bounds = wxRect(8, h - b + 6, std::max(0, w - 120), 16);
        parts.push_back(std::move(status));
        AccessiblePart total;
        total.id = "total";
        total.name = texts_.translate("a11y_day_total", hoursToText(view_.dayTotal()));
        total.description = hoursToText(view_.dayTotal());
        total.bounds = wxRect(w - 80, h - b + 6, 78, 14);
        parts.push_back(std::move(total));
        AccessiblePart week;
        week.id = "week";
        week.name = texts_.translate("week") + " " + weekNumberText(selected) + ", " +
                    texts_.translate("a11y_week_state",
                                     texts_.translate(weekStateLabelKey(view_.weekState())));
        week.bounds = wxRect(10, h - 20, 50, 14);
        parts.push_back(std::move(week));
        return parts;
    });

    tabParts_ = std::make_unique<AccessibleParts>(&view_, [this] {
        std::vector<AccessiblePart> parts;
        bool matched = false;
        for (const auto& row : view_.rows()) {
            matched = matched || row->matched;
        }
        int x = 3;
        for (int i = 0; i < 3; ++i) {
            const auto tab = static_cast<ListTab>(i);
            if (tab == ListTab::Results && !matched && view_.currentTab() != ListTab::Results) {
                continue;
            }
            AccessiblePart part;
            part.id = std::string("tab") + intToText(i);
            part.role = PartRole::PageTab;
            part.name = texts_.translate(kTabLabelKeys[static_cast<std::size_t>(i)]);
            part.description = view_.currentTab() == tab ? view_.countText() : std::string();
            part.bounds = wxRect(x, 4, 60, 16);
            part.selected = view_.currentTab() == tab;
            part.action = [this, tab] { view_.switchTab(tab); };
            parts.push_back(std::move(part));
            x += 62;
        }
        return parts;
    });

    listParts_ = std::make_unique<AccessibleParts>(view_.listArea(), [this] {
        std::vector<AccessiblePart> parts;
        const BaseScrolledWindow* area = view_.listArea();
        const bool listFocused = wxWindow::FindFocus() == listKeys_;
        const ProjectRow* keyboard = keyboardRowPtr();
        const std::string date = formatDayText(texts_, localDate(view_.selectedDate()));
        for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
            ProjectRow& row = *place.row;
            const std::string path = joinedPath(row.path);
            const RowParts rects = partsOf(row, place.top, place.height);
            auto rectOf = [&](RowPart which) {
                return which == RowPart::Row        ? rects.row
                       : which == RowPart::EditIcon ? rects.editIcon
                       : which == RowPart::Clock    ? rects.clock
                       : which == RowPart::TimerAdd ? rects.timerAdd
                                                    : rects.timerCancel;
            };
            auto add = [&](RowPart which, const RowRect& r, PartRole role, std::string name,
                           std::function<void()> action) {
                AccessiblePart part;
                part.id = partId(row, which);
                part.role = role;
                part.name = std::move(name);
                const wxPoint at = area->CalcScrolledPosition(wxPoint(r.x, r.y));
                part.bounds = wxRect(at.x, at.y, r.width, r.height);
                part.focused = listFocused && keyboard == &row && part_ == which;
                part.action = std::move(action);
                parts.push_back(std::move(part));
                return &parts.back();
            };
            AccessiblePart* item =
                add(RowPart::Row, rects.row, PartRole::ListItem, path, [this, &row] {
                    if (row.state != RowState::Editing) {
                        view_.toggleRow(row);
                        afterRowChange();
                    }
                });
            item->description = row.hasDayField() ? texts_.translate("a11y_day_field", path, date) +
                                                        ": " + fromWx(row.dayShownText())
                                                  : std::string();
            item->selected = row.state != RowState::Collapsed;
            if (row.state == RowState::Editing && row.editor) {
                // The open editor's pages, as its strip draws them.
                const auto& tabs = row.editor->tabs();
                int offset = 0;
                for (std::size_t k = 0; k < tabs.size(); ++k) {
                    TabStrip::Tab* tab = tabs[k].get();
                    AccessiblePart page;
                    page.id = partId(row, RowPart::Row) + "-page" + intToText(static_cast<int>(k));
                    page.role = PartRole::PageTab;
                    page.name = k + 1 == tabs.size() && tab->label == "+"
                                    ? texts_.translate("a11y_new_entry", path)
                                    : texts_.translate("a11y_entry_page", fromWx(tab->label),
                                                       intToText(static_cast<int>(tabs.size())));
                    const wxPoint at = area->CalcScrolledPosition(
                        wxPoint(row.editor->x() + offset, row.editor->y()));
                    page.bounds = wxRect(at.x, at.y, tab->width + 2, TabStrip::kTabHeight);
                    page.selected = tab == row.editor->currentTab();
                    page.action = [this, &row, k] {
                        turnPage(row, static_cast<int>(k) - currentPage(row));
                    };
                    parts.push_back(std::move(page));
                    offset += tab->width + 4;
                }
            }
            for (RowPart which : rects.present) {
                switch (which) {
                case RowPart::EditIcon:
                    add(which, rectOf(which), PartRole::PushButton,
                        texts_.translate(row.state == RowState::Editing ? "a11y_close_entries"
                                                                        : "a11y_open_entries",
                                         path),
                        [this, &row] { editorKey(row); });
                    break;
                case RowPart::Clock:
                    if (view_.rowTimerRunning(row)) {
                        add(which, rectOf(which), PartRole::Label,
                            texts_.translate("a11y_timer_runs", path), {});
                        AccessiblePart* elapsed =
                            add(which, rects.timerText, PartRole::Label,
                                texts_.translate("a11y_timer_elapsed", path), {});
                        elapsed->id += "-elapsed";
                        elapsed->description = elapsedText(view_.timerElapsedMs(row));
                    } else {
                        AccessiblePart* start = add(which, rectOf(which), PartRole::PushButton,
                                                    texts_.translate("a11y_start_timer", path),
                                                    [this, &row] { timerKey(row, true); });
                        start->enabled = view_.weekState() == WeekState::Open;
                    }
                    break;
                case RowPart::TimerAdd:
                    add(which, rectOf(which), PartRole::PushButton,
                        texts_.translate("a11y_timer_add", path),
                        [this, &row] { timerKey(row, true); });
                    break;
                case RowPart::TimerCancel:
                    add(which, rectOf(which), PartRole::PushButton,
                        texts_.translate("a11y_timer_cancel", path),
                        [this, &row] { timerKey(row, false); });
                    break;
                default:
                    break;
                }
            }
        }
        return parts;
    });
    nameControls();
}

WeekPanelKeys::~WeekPanelKeys() {
    view_.setDecorations({});
    top_->Unbind(wxEVT_CHAR_HOOK, &WeekPanelKeys::onCharHook, this);
}

void WeekPanelKeys::nameControls() {
    panel_.saveButton()->SetToolTip(toWx(withShortcut(texts_.translate("kb_save"), "Ctrl+S")));
    panel_.previousButton()->SetToolTip(
        toWx(withShortcut(texts_.translate("kb_previous_week"), "Alt+Left")));
    panel_.nextButton()->SetToolTip(
        toWx(withShortcut(texts_.translate("kb_next_week"), "Alt+Right")));
    panel_.searchBox()->SetToolTip(toWx(withShortcut(texts_.translate("kb_search"), "Ctrl+F")));
    panel_.copyWeekButton()->SetToolTip(
        toWx(withShortcut(texts_.translate("kb_copy_week"), "Ctrl+Shift+C")));
    setAccessibleName(panel_.previousButton(), texts_.translate("a11y_previous_week"));
    setAccessibleName(panel_.nextButton(), texts_.translate("a11y_next_week"));
    setAccessibleName(panel_.searchBox(), texts_.translate("search_lc"));
    setAccessibleName(panel_.submitBox(), texts_.translate("a11y_submit_week"),
                      texts_.translate("a11y_week_state",
                                       texts_.translate(weekStateLabelKey(view_.weekState()))));
}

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

// Where the focus is.

bool WeekPanelKeys::weekBarHasFocus() const {
    return wxWindow::FindFocus() == weekBarKeys_;
}

bool WeekPanelKeys::listHasFocus() const {
    return wxWindow::FindFocus() == listKeys_;
}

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
            for (const wxWindow* w = focus; w; w = w->GetParent()) {
                if (w == page.page) {
                    return row.get();
                }
            }
        }
    }
    return nullptr;
}

ProjectRow* WeekPanelKeys::keyboardRowPtr() const {
    if (rowBooking_ == 0 && rowIndex_ < 0) {
        return nullptr;
    }
    ProjectRow* sameBooking = nullptr;
    for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
        if (place.row->bookingId() == rowBooking_) {
            if (place.row->index == rowIndex_) {
                return place.row;
            }
            sameBooking = sameBooking ? sameBooking : place.row;
        }
    }
    return sameBooking;
}

// Keys.

void WeekPanelKeys::onCharHook(wxKeyEvent& event) {
    // Keys of the panel's own windows, or of the window itself when the focus went nowhere.
    const wxWindow* focus = wxWindow::FindFocus();
    bool ours = focus == nullptr || focus == top_;
    for (const wxWindow* w = focus; w && !ours; w = w->GetParent()) {
        ours = w == &panel_;
    }
    const KeyAction action = ours ? keyAction(pressOf(event), placeOfFocus()) : KeyAction::None;
    if (action == KeyAction::None) {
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
    if ((inField || inList) && (after == nullptr || after == top_ || !after->IsShownOnScreen())) {
        refocus(booking, inField);
    }
}

void WeekPanelKeys::refocus(int booking, bool field) {
    for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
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
        rowBooking_ = booking;
        rowIndex_ = row->index;
        break;
    }
    focusList();
}

bool WeekPanelKeys::perform(KeyAction action) {
    switch (action) {
    case KeyAction::Save:
        if (panel_.saveButton()->IsEnabled()) {
            panel_.buttonClicked(HoursList::kSaveId);
        }
        return true;
    case KeyAction::CopyLastWeek:
        // Also in a locked week: the status line then says why nothing is copied.
        panel_.buttonClicked(HoursList::kCopyWeekId);
        return true;
    case KeyAction::FocusSearch:
        panel_.searchBox()->SetFocus();
        panel_.searchBox()->SelectAll();
        return true;
    case KeyAction::PreviousWeek:
        panel_.buttonClicked(HoursList::kPreviousId);
        return true;
    case KeyAction::NextWeek:
        panel_.buttonClicked(HoursList::kNextId);
        return true;
    case KeyAction::PreviousDay:
    case KeyAction::NextDay:
    case KeyAction::Today: {
        const int days = action == KeyAction::Today
                             ? daysToToday(view_.selectedDate(), clock_.now())
                             : (action == KeyAction::NextDay ? 1 : -1);
        view_.shiftDate(days);
        panel_.updateWeekStatus();
        day_ = -1;
        return true;
    }
    case KeyAction::Timer:
    case KeyAction::DropTimer:
        if (ProjectRow* row = rowOfFocus()) {
            timerKey(*row, action == KeyAction::Timer);
        }
        return true;
    case KeyAction::Editor:
        if (ProjectRow* row = rowOfFocus()) {
            const KeyPlace place = placeOfFocus();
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
        bool matched = false;
        for (const auto& row : view_.rows()) {
            matched = matched || row->matched;
        }
        // The hidden Results tab stays hidden, as a click on its place does nothing.
        if (tab != ListTab::Results || matched || view_.currentTab() == ListTab::Results) {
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
            const int d = weekdayFromMonday(view_.selectedDate());
            const int target = day_ < 0 ? d : day_;
            view_.shiftDate(target - d);
            panel_.updateWeekStatus();
        } else {
            activatePart();
        }
        return true;
    case KeyAction::PreviousEditorPage:
    case KeyAction::NextEditorPage:
        for (const auto& row : view_.rows()) {
            if (row->state == RowState::Editing) {
                turnPage(*row, action == KeyAction::NextEditorPage ? 1 : -1);
                break;
            }
        }
        return true;
    case KeyAction::PreviousWeekDay:
    case KeyAction::NextWeekDay: {
        const int d = day_ < 0 ? weekdayFromMonday(view_.selectedDate()) : day_;
        day_ = std::clamp(d + (action == KeyAction::NextWeekDay ? 1 : -1), 0, 6);
        panel_.Refresh(false);
        tellFocus();
        return true;
    }
    case KeyAction::None:
    default:
        return false;
    }
}

void WeekPanelKeys::afterRowChange() {
    view_.updateLayout();
    panel_.repaintOwner(false);
}

void WeekPanelKeys::timerKey(ProjectRow& row, bool addTime) {
    const bool running = view_.rowTimerRunning(row);
    if (!addTime) {
        if (running) {
            view_.stopProjectTimer(row, false);
        }
    } else {
        switch (timerStep(running, view_.weekState() == WeekState::Open, row.bookingId() != 0)) {
        case TimerStep::Start:
            view_.startProjectTimer(row);
            break;
        case TimerStep::AddAndStop:
            view_.stopProjectTimer(row, true);
            break;
        case TimerStep::Nothing:
            break;
        }
    }
    afterRowChange();
}

void WeekPanelKeys::editorKey(ProjectRow& row) {
    if (row.state == RowState::Editing) {
        view_.showSummary(row);
    } else if (row.hasEntries && row.entryCount > 0) {
        view_.openEditor(row);
    } else if (row.state == RowState::Collapsed) {
        view_.toggleRow(row);
    }
    afterRowChange();
    view_.showRow(row);
}

int WeekPanelKeys::currentPage(const ProjectRow& row) const {
    if (!row.editor) {
        return 0;
    }
    const auto& tabs = row.editor->tabs();
    for (std::size_t k = 0; k < tabs.size(); ++k) {
        if (tabs[k].get() == row.editor->currentTab()) {
            return static_cast<int>(k);
        }
    }
    return 0;
}

void WeekPanelKeys::turnPage(ProjectRow& row, int step) {
    if (!row.editor || row.editor->tabs().empty()) {
        return;
    }
    const auto& tabs = row.editor->tabs();
    const int at = std::clamp(currentPage(row) + step, 0, static_cast<int>(tabs.size()) - 1);
    const bool inEditor = rowOfFocus() == &row && placeOfFocus() != KeyPlace::DayField &&
                          placeOfFocus() != KeyPlace::ListArea;
    row.editor->selectTab(tabs[static_cast<std::size_t>(at)].get());
    afterRowChange();
    if (inEditor) {
        focusEditor(row);
    }
}

void WeekPanelKeys::focusEditor(ProjectRow& row) {
    if (!row.editor || !row.editor->currentTab()) {
        return;
    }
    const wxWindow* page = row.editor->currentTab()->page;
    for (const EntryEditor& editor : row.editors) {
        if (editor.page != page) {
            continue;
        }
        for (const EntryControl& control : editor.controls) {
            wxWindow* field = control.text ? static_cast<wxWindow*>(control.text)
                                           : static_cast<wxWindow*>(control.choice);
            if (usable(field)) {
                field->SetFocus();
                return;
            }
        }
    }
}

void WeekPanelKeys::escape() {
    for (const auto& row : view_.rows()) {
        if (escapeStep(row->state == RowState::Editing) == EscapeStep::CloseEditor) {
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

// Tab: the top controls, the week bar, the drawn list, the day fields in row order, the open
// editor's fields, then the bottom bar.

void WeekPanelKeys::moveStop(bool forward) {
    struct Stop {
        wxWindow* window = nullptr; // a control, the panel (week bar) or the list area
        ProjectRow* row = nullptr;  // a day field, lent when it is reached
    };
    std::vector<Stop> stops;
    stops.push_back({panel_.previousButton()});
    stops.push_back({weekBarKeys_});
    stops.push_back({panel_.nextButton()});
    stops.push_back({panel_.searchBox()});
    stops.push_back({panel_.copyWeekButton()});
    stops.push_back({listKeys_});
    const bool open = view_.weekState() == WeekState::Open;
    ProjectRow* editing = nullptr;
    for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
        ProjectRow* row = place.row;
        if (row->hasDayField() && row->state != RowState::Collapsed && open &&
            row->entryCount < 2) {
            stops.push_back({nullptr, row});
        }
        if (row->state == RowState::Editing) {
            editing = row;
        }
    }
    if (editing && editing->editor && editing->editor->currentTab()) {
        const wxWindow* page = editing->editor->currentTab()->page;
        for (const EntryEditor& editor : editing->editors) {
            if (editor.page != page) {
                continue;
            }
            for (const EntryControl& control : editor.controls) {
                if (control.text) {
                    stops.push_back({control.text});
                } else if (control.choice) {
                    stops.push_back({control.choice});
                }
            }
        }
    }
    stops.push_back({panel_.submitBox()});
    stops.push_back({panel_.websiteLink()});
    stops.push_back({panel_.saveButton()});

    const wxWindow* focus = wxWindow::FindFocus();
    int current = -1;
    std::vector<bool> ok;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const Stop& stop = stops[k];
        if (stop.row) {
            ok.push_back(true);
            if (focus && focus == stop.row->dayField) {
                current = static_cast<int>(k);
            }
        } else {
            ok.push_back(usable(stop.window));
            if (focus == stop.window) {
                current = static_cast<int>(k);
            }
        }
    }
    if (current < 0) {
        // Focus on a toggle or somewhere in an editor page: go on from its row's day field.
        if (ProjectRow* row = rowOfFocus()) {
            for (std::size_t k = 0; k < stops.size(); ++k) {
                if (stops[k].row == row) {
                    current = static_cast<int>(k);
                }
            }
        }
    }
    const int next = nextStop(ok, current, forward);
    if (next < 0) {
        return;
    }
    const Stop& stop = stops[static_cast<std::size_t>(next)];
    if (stop.row) {
        view_.showRow(*stop.row);
        if (stop.row->dayField) {
            stop.row->dayField->SetFocus();
            stop.row->dayField->SelectAll();
        }
    } else if (stop.window == listKeys_) {
        focusList();
    } else if (stop.window == weekBarKeys_) {
        focusWeekBar();
    } else {
        stop.window->SetFocus();
    }
}

void WeekPanelKeys::nextDayField() {
    const wxWindow* focus = wxWindow::FindFocus();
    bool after = false;
    for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
        ProjectRow* row = place.row;
        if (after && row->hasDayField() && row->state != RowState::Collapsed &&
            view_.weekState() == WeekState::Open && row->entryCount < 2) {
            view_.showRow(*row);
            if (row->dayField) {
                row->dayField->SetFocus();
                row->dayField->SelectAll();
            }
            return;
        }
        after = after || (focus && focus == row->dayField);
    }
}

void WeekPanelKeys::focusList() {
    if (!keyboardRowPtr()) {
        int viewLeft = 0;
        int viewTop = 0;
        view_.listArea()->CalcUnscrolledPosition(0, 0, &viewLeft, &viewTop);
        for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
            if (place.top + place.height > viewTop) {
                rowBooking_ = place.row->bookingId();
                rowIndex_ = place.row->index;
                part_ = RowPart::Row;
                break;
            }
        }
    }
    listKeys_->SetFocus();
    view_.listArea()->Refresh(false);
    tellFocus();
}

void WeekPanelKeys::focusWeekBar() {
    day_ = weekdayFromMonday(view_.selectedDate());
    weekBarKeys_->SetFocus();
    panel_.Refresh(false);
    tellFocus();
}

// The drawn list.

RowParts WeekPanelKeys::partsOf(const ProjectRow& row, int top, int height) const {
    static const wxBitmap boxMain = loadPng("Data/Graphics/BoxMain.png");
    static const wxBitmap boxButton = loadPng("Data/Graphics/BoxButton.png");
    RowPartsInput in;
    in.state = row.state;
    in.top = top;
    in.height = height;
    in.width = view_.listArea()->GetClientSize().x;
    in.editorHeight = row.editorHeight();
    in.editIcon = row.hasEntries && row.entryCount > 0;
    in.timerRunning = view_.rowTimerRunning(row);
    in.bookable = row.bookingId() != 0;
    in.boxWidth = bitmapWidth(boxMain);
    in.buttonWidth = bitmapWidth(boxButton);
    in.buttonHeight = bitmapHeight(boxButton);
    return rowParts(in);
}

wxRect WeekPanelKeys::partRect(const ProjectRow& row, RowPart part) const {
    for (const HoursListView::RowPlace& place : view_.rowPlaces()) {
        if (place.row != &row) {
            continue;
        }
        const RowParts parts = partsOf(row, place.top, place.height);
        switch (part) {
        case RowPart::EditIcon:
            return toWxRect(parts.editIcon).Inflate(2);
        case RowPart::Clock:
            return toWxRect(parts.clock).Inflate(2);
        case RowPart::TimerAdd:
            return toWxRect(parts.timerAdd).Inflate(1);
        case RowPart::TimerCancel:
            return toWxRect(parts.timerCancel).Inflate(1);
        case RowPart::Row:
        default:
            return toWxRect(parts.row).Deflate(5);
        }
    }
    return wxRect();
}

void WeekPanelKeys::moveRow(int step) {
    const std::vector<HoursListView::RowPlace> places = view_.rowPlaces();
    if (places.empty()) {
        return;
    }
    const ProjectRow* current = keyboardRowPtr();
    int at = -1;
    for (std::size_t k = 0; k < places.size(); ++k) {
        if (places[k].row == current) {
            at = static_cast<int>(k);
        }
    }
    at = at < 0 ? 0 : std::clamp(at + step, 0, static_cast<int>(places.size()) - 1);
    ProjectRow* row = places[static_cast<std::size_t>(at)].row;
    rowBooking_ = row->bookingId();
    rowIndex_ = row->index;
    part_ = RowPart::Row;
    view_.showRow(*row);
    view_.listArea()->Refresh(false);
    tellFocus();
}

void WeekPanelKeys::movePart(int step) {
    ProjectRow* row = keyboardRowPtr();
    if (!row) {
        moveRow(0);
        return;
    }
    const int top = view_.rowTop(*row);
    const RowParts parts = partsOf(*row, top, row->height());
    const auto it = std::find(parts.present.begin(), parts.present.end(), part_);
    int at = it == parts.present.end() ? 0 : static_cast<int>(it - parts.present.begin());
    at = std::clamp(at + step, 0, static_cast<int>(parts.present.size()) - 1);
    part_ = parts.present[static_cast<std::size_t>(at)];
    view_.listArea()->Refresh(false);
    tellFocus();
}

void WeekPanelKeys::activatePart() {
    ProjectRow* row = keyboardRowPtr();
    if (!row) {
        return;
    }
    switch (part_) {
    case RowPart::Row:
        if (row->state != RowState::Editing) {
            view_.toggleRow(*row);
            afterRowChange();
        }
        break;
    case RowPart::EditIcon:
        editorKey(*row);
        break;
    case RowPart::Clock:
        if (!view_.rowTimerRunning(*row)) {
            timerKey(*row, true);
        }
        break;
    case RowPart::TimerAdd:
    case RowPart::TimerCancel:
        timerKey(*row, part_ == RowPart::TimerAdd);
        part_ = RowPart::Clock;
        break;
    }
    // The part may be gone (a stopped timer's box, a folded row's icons).
    const int top = view_.rowTop(*row);
    if (top >= 0) {
        const RowParts parts = partsOf(*row, top, row->height());
        if (std::find(parts.present.begin(), parts.present.end(), part_) == parts.present.end()) {
            part_ = RowPart::Row;
        }
    }
    view_.listArea()->Refresh(false);
}

void WeekPanelKeys::drawListMark(wxDC& dc) {
    if (wxWindow::FindFocus() != listKeys_) {
        return;
    }
    if (const ProjectRow* row = keyboardRowPtr()) {
        const wxRect rect = partRect(*row, part_);
        if (!rect.IsEmpty()) {
            drawMark(dc, rect);
        }
    }
    // The lent widgets' names follow the rows' states.
    for (const auto& row : view_.rows()) {
        if (row->toggle) {
            nameRowWidgets(*row);
        }
    }
}

void WeekPanelKeys::drawWeekBarMark(wxDC& dc) {
    if (wxWindow::FindFocus() != weekBarKeys_) {
        return;
    }
    const int d = day_ < 0 ? weekdayFromMonday(view_.selectedDate()) : day_;
    drawMark(dc, wxRect(33 + 20 * d - 2, 4, 22, 22));
}

std::string WeekPanelKeys::partId(const ProjectRow& row, RowPart part) const {
    return "row" + intToText(row.index) + "-" + intToText(static_cast<int>(part));
}

void WeekPanelKeys::tellFocus() {
    const ProjectRow* row = keyboardRowPtr();
    if (wxWindow::FindFocus() == listKeys_ && row) {
        listParts_->focusMoved(partId(*row, part_));
    } else if (wxWindow::FindFocus() == weekBarKeys_) {
        panelParts_->focusMoved("day" + intToText(day_));
    }
}
