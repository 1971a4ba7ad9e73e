/*
 * Turns what the week panel draws into a flat list of ReadPart records for a screen reader, each
 * with an id, role, name, bounds, state and reader action. panelReadout lists the seven week-bar
 * days and then the search icon, date, status, day total and week line. tabReadout lists the tabs,
 * and rowReadout lists one row: its item first, then its editor pages while editing, then each
 * other present part. Bounds come from the same geometry helpers the drawing uses (weekBarDay,
 * tabLeft, partRect), and ids are built from indices and RowPart values.
 */
#include "hours/core/PanelReadout.h"

#include "hours/core/Calendar.h"
#include "hours/core/ListLayout.h"
#include "hours/core/ProjectTimers.h"
#include "hours/core/WeekBar.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <utility>

namespace {

// Fills the fields every part needs; callers set focused, selected, enabled and description
// afterwards.
ReadPart part(std::string id, ReadRole role, std::string name, RowRect bounds,
              ReadAction action = ReadAction::None, int target = 0) {
    ReadPart p;
    p.id = std::move(id);
    p.role = role;
    p.name = std::move(name);
    p.bounds = bounds;
    p.action = action;
    p.target = target;
    return p;
}

} // namespace

std::vector<ReadPart> panelReadout(const Translations& texts, const PanelReadInput& in) {
    std::vector<ReadPart> parts;
    // Day 0 is Monday, and each day's date is counted from the Monday of the selected week.
    const int selectedDay = weekdayFromMonday(in.selectedDate);
    const std::int64_t monday = mondayOf(in.selectedDate);
    // A focusDay below zero falls back to the selected day.
    const int focusDay = in.focusDay < 0 ? selectedDay : in.focusDay;
    for (int i = 0; i < weekbar::kDays; ++i) {
        ReadPart day = part("day" + intToText(i), ReadRole::PushButton,
                            formatDayText(texts, localDate(daysLater(monday, i))), weekBarDay(i),
                            ReadAction::SelectDay, i);
        day.selected = i == selectedDay;
        // A day counts as focused only while the week bar itself has the focus.
        day.focused = in.weekBarFocused && i == focusDay;
        parts.push_back(std::move(day));
    }
    const int w = in.width;
    const int h = in.height;
    const int b = in.barHeight;
    parts.push_back(part("search", ReadRole::PushButton, texts.translate("a11y_search_button"),
                         {w - 22, 7, 16, 16}, ReadAction::Search));
    parts.push_back(
        part("date", ReadRole::Label, dateLineText(texts, in.selectedDate), {5, 26, 200, 12}));
    parts.push_back(part("status", ReadRole::Label, texts.translate("a11y_status", in.statusText),
                         {8, h - b + 6, std::max(0, w - 120), 16}));
    const std::string total = hoursToText(in.dayTotal);
    ReadPart totalPart = part("total", ReadRole::Label, texts.translate("a11y_day_total", total),
                              {w - 80, h - b + 6, 78, 14});
    // The plain number goes in the description, while the name carries the translated sentence.
    totalPart.description = total;
    parts.push_back(std::move(totalPart));
    parts.push_back(part(
        "week", ReadRole::Label,
        texts.translate("week") + " " + weekNumberText(in.selectedDate) + ", " +
            texts.translate("a11y_week_state", texts.translate(weekStateLabelKey(in.weekState))),
        {10, h - 20, 50, 14}));
    return parts;
}

std::vector<ReadPart> tabReadout(const Translations& texts, ListTab current, bool resultsShown,
                                 const std::string& countText) {
    std::vector<ReadPart> parts;
    for (int i = 0; i < kListTabs; ++i) {
        const auto tab = static_cast<ListTab>(i);
        // A hidden Results tab is skipped, but ids still come from i, so Results stays "tab2"
        // whenever it shows.
        if (tab == ListTab::Results && !resultsShown) {
            continue;
        }
        ReadPart p =
            part("tab" + intToText(i), ReadRole::PageTab, texts.translate(tabLabelKey(tab)),
                 {tabLeft(i), 4, kTabWidth, 16}, ReadAction::ShowTab, i);
        p.selected = current == tab;
        // Only the current tab carries the count text.
        p.description = current == tab ? countText : std::string();
        parts.push_back(std::move(p));
    }
    return parts;
}

std::string rowPartId(int rowIndex, RowPart part) {
    // Row 4 with a part whose enum value is 2 gives "row4-2".
    return "row" + intToText(rowIndex) + "-" + intToText(static_cast<int>(part));
}

std::vector<ReadPart> rowReadout(const Translations& texts, const RowReadInput& in) {
    std::vector<ReadPart> parts;
    // The returned reference points into parts, and push_back may move its elements, so each
    // caller finishes with it before the next add.
    auto add = [&](RowPart which, const RowRect& bounds, ReadRole role, std::string name,
                   ReadAction action) -> ReadPart& {
        ReadPart p = part(rowPartId(in.index, which), role, std::move(name), bounds, action);
        // The clock and its elapsed part share RowPart::Clock, so the cursor on the clock marks
        // both as focused.
        p.focused = in.cursorHere && in.cursorPart == which;
        parts.push_back(std::move(p));
        return parts.back();
    };
    const std::string& path = in.path;
    // The toggle does nothing to a row whose editor is open.
    ReadPart& item =
        add(RowPart::Row, in.parts.row, ReadRole::ListItem, path, ReadAction::ToggleRow);
    item.description = in.hasDayField
                           ? texts.translate("a11y_day_field", path, in.date) + ": " + in.dayText
                           : std::string();
    // Selected means open: either Summary or Editing.
    item.selected = in.state != RowState::Collapsed;
    if (in.state == RowState::Editing) {
        // The open editor's pages, as its strip draws them.
        int offset = 0;
        for (std::size_t k = 0; k < in.pages.size(); ++k) {
            const RowReadInput::Page& page = in.pages[k];
            // Only a last page labelled "+" counts as the new-entry page.
            const bool newEntry = k + 1 == in.pages.size() && page.label == "+";
            ReadPart p =
                part(rowPartId(in.index, RowPart::Row) + "-page" + intToText(static_cast<int>(k)),
                     ReadRole::PageTab,
                     newEntry ? texts.translate("a11y_new_entry", path)
                              : texts.translate("a11y_entry_page", page.label,
                                                intToText(static_cast<int>(in.pages.size()))),
                     {in.editorX + offset, in.editorY, page.width + 2, in.pageHeight},
                     ReadAction::TurnPage, static_cast<int>(k));
            p.selected = page.current;
            parts.push_back(std::move(p));
            offset += page.width + 4;
        }
    }
    // RowPart::Row is skipped here because the item was added first.
    for (RowPart which : in.parts.present) {
        const RowRect bounds = partRect(in.parts, which);
        switch (which) {
        case RowPart::EditIcon:
            add(which, bounds, ReadRole::PushButton,
                texts.translate(in.state == RowState::Editing ? "a11y_close_entries"
                                                              : "a11y_open_entries",
                                path),
                ReadAction::Editor);
            break;
        case RowPart::Clock:
            // While the timer runs, the clock becomes a label and a second part at the timer
            // text's bounds gets its own "-elapsed" id.
            if (in.timerRunning) {
                add(which, bounds, ReadRole::Label, texts.translate("a11y_timer_runs", path),
                    ReadAction::None);
                ReadPart& elapsed =
                    add(which, in.parts.timerText, ReadRole::Label,
                        texts.translate("a11y_timer_elapsed", path), ReadAction::None);
                elapsed.id += "-elapsed";
                elapsed.description = elapsedText(in.elapsedMs);
            } else {
                add(which, bounds, ReadRole::PushButton, texts.translate("a11y_start_timer", path),
                    ReadAction::StartTimer)
                    .enabled = in.weekOpen;
            }
            break;
        case RowPart::TimerAdd:
            add(which, bounds, ReadRole::PushButton, texts.translate("a11y_timer_add", path),
                ReadAction::TimerAdd);
            break;
        case RowPart::TimerCancel:
            add(which, bounds, ReadRole::PushButton, texts.translate("a11y_timer_cancel", path),
                ReadAction::TimerCancel);
            break;
        case RowPart::Row:
            break;
        }
    }
    return parts;
}
