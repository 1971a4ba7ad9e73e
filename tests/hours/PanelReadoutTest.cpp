// What screen readers are told of the week panel's drawn parts, as plain data: names in the
// shipped English texts, places, states and what a click does.
#include "hours/core/PanelReadout.h"

#include "hours/core/WeekBar.h"
#include "support/LocalTime.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hltest::english;

// Returns the first part with the given id, or nullptr when there is none.
const ReadPart* find(const std::vector<ReadPart>& parts, const std::string& id) {
    for (const ReadPart& part : parts) {
        if (part.id == id) {
            return &part;
        }
    }
    return nullptr;
}

// Joins the ids with single spaces and no leading space, the form of the expected strings.
std::string ids(const std::vector<ReadPart>& parts) {
    std::string text;
    for (const ReadPart& part : parts) {
        text += (text.empty() ? "" : " ") + part.id;
    }
    return text;
}

// The selected date is a Thursday, so day3 is the selected cell. With the bar focused and no focus
// day, focus falls on the selected day; a focus day of 5 moves it to day5; with the bar unfocused
// no day is focused, even when a focus day is set. In each case the seven days come first, then
// search, date, status, total and week.
TEST(PanelReadout, TheWeekBarAndThePanelTexts) {
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    PanelReadInput in;
    in.selectedDate = localNoon(2026, 12, 17); // a Thursday
    in.width = 400;
    in.height = 500;
    in.barHeight = 46;
    in.statusText = "Saved";
    in.dayTotal = 7.5;
    in.weekState = WeekState::Submitted;
    struct Case {
        bool barFocused;
        int focusDay;
        const char* focused; // id, "" none
    } cases[] = {{false, -1, ""}, {true, -1, "day3"}, {true, 5, "day5"}, {false, 5, ""}};
    for (const Case& c : cases) {
        in.weekBarFocused = c.barFocused;
        in.focusDay = c.focusDay;
        const std::vector<ReadPart> parts = panelReadout(hltest::shippedEnglishTexts(), in);
        ASSERT_EQ(ids(parts), "day0 day1 day2 day3 day4 day5 day6 search date status total week");
        for (int i = 0; i < 7; ++i) {
            const ReadPart& day = parts[static_cast<std::size_t>(i)];
            EXPECT_EQ(day.role, ReadRole::PushButton);
            EXPECT_EQ(day.bounds.x, weekBarDay(i).x);
            EXPECT_EQ(day.bounds.width, weekBarDay(i).width);
            EXPECT_EQ(day.selected, i == 3);
            EXPECT_EQ(day.focused, day.id == c.focused) << day.id;
            EXPECT_EQ(day.action, ReadAction::SelectDay);
            EXPECT_EQ(day.target, i);
        }
    }
    // Search sits 22 pixels from the right edge (400-22). The status starts 6 pixels into the
    // bottom bar: 500-46+6 = 460. The day total 7.5 is written with two decimals.
    const std::vector<ReadPart> parts = panelReadout(hltest::shippedEnglishTexts(), in);
    EXPECT_NE(parts[0].name.find("14"), std::string::npos) << parts[0].name; // Monday 14 December
    EXPECT_NE(parts[6].name.find("20"), std::string::npos) << parts[6].name;
    EXPECT_EQ(find(parts, "search")->action, ReadAction::Search);
    EXPECT_EQ(find(parts, "search")->bounds.x, 400 - 22);
    EXPECT_EQ(find(parts, "status")->name, english("a11y_status", "Saved"));
    EXPECT_EQ(find(parts, "status")->bounds.y, 500 - 46 + 6);
    EXPECT_EQ(find(parts, "total")->name, english("a11y_day_total", "7.50"));
    EXPECT_EQ(find(parts, "total")->description, "7.50");
    EXPECT_EQ(find(parts, "week")->name,
              "Week 51, " + english("a11y_week_state", english("submitted_lc")));
    EXPECT_EQ(find(parts, "date")->action, ReadAction::None);
}

// Without results there are two tabs, with them three. Only the current tab is selected and
// carries the count text as its description; each tab starts at 3+62 times its index, and its
// target is that index.
TEST(PanelReadout, TheListsTabs) {
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    struct Case {
        ListTab current;
        bool resultsShown;
        const char* ids;
        const char* selected;
    } cases[] = {
        {ListTab::Recent, false, "tab0 tab1", "tab0"},
        {ListTab::All, true, "tab0 tab1 tab2", "tab1"},
        {ListTab::Results, true, "tab0 tab1 tab2", "tab2"},
    };
    for (const Case& c : cases) {
        const std::vector<ReadPart> parts =
            tabReadout(hltest::shippedEnglishTexts(), c.current, c.resultsShown, "3 projects");
        EXPECT_EQ(ids(parts), c.ids);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool selected = parts[i].id == c.selected;
            EXPECT_EQ(parts[i].selected, selected);
            EXPECT_EQ(parts[i].description, selected ? "3 projects" : "");
            EXPECT_EQ(parts[i].bounds.x, 3 + 62 * static_cast<int>(i));
            EXPECT_EQ(parts[i].action, ReadAction::ShowTab);
            EXPECT_EQ(parts[i].target, static_cast<int>(i));
        }
    }
    // The third tab's name comes from tab_results even when the count text is empty.
    EXPECT_EQ(tabReadout(hltest::shippedEnglishTexts(), ListTab::All, true, "")[2].name,
              english("tab_results"));
}

// Row 4 is being edited and has a running timer. Ids are the row index and the part: part 0 is the
// row item, followed by its editor pages, then parts 1 to 4 for timer add, timer cancel, the clock
// with its elapsed label, and the edit icon.
TEST(PanelReadout, ARowWithItsEditorAndTimer) {
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    RowPartsInput geometry;
    geometry.state = RowState::Editing;
    geometry.top = 100;
    geometry.height = 150;
    geometry.width = 380;
    geometry.editorHeight = 100;
    geometry.editIcon = true;
    geometry.timerRunning = true;
    geometry.bookable = true;
    geometry.boxWidth = 80;
    geometry.buttonWidth = 40;
    geometry.buttonHeight = 12;
    RowReadInput in;
    in.index = 4;
    in.path = "Acme / Support";
    in.date = "Thursday 17 December";
    in.hasDayField = true;
    in.dayText = "2.00";
    in.state = RowState::Editing;
    in.parts = rowParts(geometry);
    in.timerRunning = true;
    // 3723000 ms is 3723 s: one hour, two minutes and three seconds, read out as 01:02:03.
    in.elapsedMs = 3723000;
    // The cursor stands on this row at its clock, so the row item is selected but not focused, and
    // the clock is focused.
    in.cursorHere = true;
    in.cursorPart = RowPart::Clock;
    // Each page gives a label, a width and whether it is current; the second page is current. The
    // "+" page is named as a new entry and turns to page index 2.
    in.pages = {{"1", 20, false}, {"2", 20, true}, {"+", 20, false}};
    in.editorX = 10;
    in.editorY = 180;
    in.pageHeight = 16;
    const std::vector<ReadPart> parts = rowReadout(hltest::shippedEnglishTexts(), in);
    EXPECT_EQ(ids(parts), "row4-0 row4-0-page0 row4-0-page1 row4-0-page2 row4-1 row4-2 row4-3 "
                          "row4-3-elapsed row4-4");
    const ReadPart& item = parts[0];
    EXPECT_EQ(item.role, ReadRole::ListItem);
    EXPECT_EQ(item.name, "Acme / Support");
    EXPECT_EQ(item.description, "Acme / Support, Thursday 17 December: 2.00");
    EXPECT_TRUE(item.selected);
    EXPECT_FALSE(item.focused);
    EXPECT_EQ(parts[1].name, "entry 1 of 3");
    EXPECT_EQ(parts[2].bounds.x, 10 + 24);
    EXPECT_TRUE(parts[2].selected);
    EXPECT_EQ(parts[3].name, english("a11y_new_entry", "Acme / Support"));
    EXPECT_EQ(parts[3].action, ReadAction::TurnPage);
    EXPECT_EQ(parts[3].target, 2);
    EXPECT_EQ(parts[4].action, ReadAction::TimerAdd);
    EXPECT_EQ(parts[5].action, ReadAction::TimerCancel);
    const ReadPart* clock = find(parts, "row4-3");
    EXPECT_EQ(clock->name, english("a11y_timer_runs", "Acme / Support"));
    EXPECT_EQ(clock->role, ReadRole::Label);
    EXPECT_TRUE(clock->focused);
    EXPECT_EQ(find(parts, "row4-3-elapsed")->description, "01:02:03");
    EXPECT_EQ(find(parts, "row4-4")->name, english("a11y_close_entries", "Acme / Support"));
    EXPECT_EQ(find(parts, "row4-4")->bounds.x, in.parts.editIcon.x);

    // Folded, in a locked week, without a running timer: the row alone, with no day field.
    geometry.state = RowState::Summary;
    // Without a timer the add, cancel and elapsed parts drop out, and the clock reads as a
    // start-timer button, disabled in a locked week. The cursor on the row part focuses the item,
    // with no day field its description is empty, and the icon now opens the entries.
    geometry.timerRunning = false;
    in.state = RowState::Summary;
    in.parts = rowParts(geometry);
    in.timerRunning = false;
    in.weekOpen = false;
    in.hasDayField = false;
    in.cursorPart = RowPart::Row;
    const std::vector<ReadPart> summary = rowReadout(hltest::shippedEnglishTexts(), in);
    EXPECT_EQ(ids(summary), "row4-0 row4-3 row4-4");
    EXPECT_TRUE(summary[0].focused);
    EXPECT_EQ(summary[0].description, "");
    EXPECT_EQ(summary[1].name, english("a11y_start_timer", "Acme / Support"));
    EXPECT_FALSE(summary[1].enabled) << "no timer starts in a locked week";
    EXPECT_EQ(summary[2].name, english("a11y_open_entries", "Acme / Support"));
}

} // namespace
