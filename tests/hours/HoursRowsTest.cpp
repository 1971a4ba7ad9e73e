// Which rows a project tree and a search answer give, what a search marks, tab visibility,
// row heights and count texts, and whether hours are written on a day.
#include "hours/core/HoursRows.h"
#include "hours/core/WeekPanelQuestions.h"

#include <gtest/gtest.h>

namespace {

// A tree node carrying only an ID, TYPE, name and code; it has no children and no entries until a
// test adds them.
std::unique_ptr<ProjectData> node(int id, const std::string& type, const std::string& name,
                                  const std::string& code = "") {
    auto p = std::make_unique<ProjectData>();
    p->ID = id;
    p->TYPE = type;
    p->NAAM = name;
    p->CODE = code;
    return p;
}

// A booking line (TYPE empty) with one entry per given date and hours.
std::unique_ptr<ProjectData> booking(int id, std::vector<std::pair<std::string, double>> entries) {
    // Every booking also gets a single OPMERKING field, so the tests can see that fields are
    // carried into the row.
    auto line = node(id, "", "line");
    for (auto& [date, hours] : entries) {
        auto e = std::make_unique<HourEntry>();
        e->DATUM = date;
        e->UREN = hours;
        line->UURDATA.push_back(std::move(e));
    }
    auto field = std::make_unique<FieldInfo>();
    field->NAAM = "OPMERKING";
    line->FIELDS.push_back(std::move(field));
    return line;
}

// A search hit: a booking ID and its path of names written as "A / B / C".
std::unique_ptr<SearchItem> item(int id, const std::string& path) {
    auto i = std::make_unique<SearchItem>();
    i->ID = id;
    i->NAAMPAD = path;
    return i;
}

// Customer > group > project (bookable, 3 levels) plus a project whose first child is a booking
// line although later children have TYPEs, and an empty customer.
ProjectdataResult sampleTree() {
    // The empty customer 400 has no children and gives no row.
    ProjectdataResult result;
    auto customer = node(200, "K", "Acme", "ACME");
    auto group = node(210, "P", "Website", "WEB");
    auto backend = node(213, "P", "Backend", "BE");
    backend->DATA.push_back(booking(5004, {{"2026-12-17", 3.5}, {"2026-12-16", 1}}));
    group->DATA.push_back(std::move(backend));
    customer->DATA.push_back(std::move(group));
    auto kassa = node(310, "P", "Kassa", "KAS");
    kassa->DATA.push_back(booking(5007, {{"2026-12-17", 2}}));
    kassa->DATA.push_back(node(311, "P", "Fase 2"));
    customer->DATA.push_back(std::move(kassa));
    result.rows.push_back(std::move(customer));
    result.rows.push_back(node(400, "K", "Empty"));
    return result;
}

// Backend's 3.5 hours and Kassa's 2 hours on 2026-12-17 make the day total of 5.5; Backend's hour
// on the 16th is left out. A row takes its bookingId from the booking line and its ID from the
// project that holds the line.
TEST(BuildRows, TreeGivesBookableProjectsWithPathsAndDayTotal) {
    ProjectdataResult tree = sampleTree();
    LoadedRows loaded = buildRows(tree, nullptr, "2026-12-17");
    ASSERT_EQ(loaded.rows.size(), 2u);
    const RowSource& backend = loaded.rows[0];
    EXPECT_EQ(backend.project.bookingId, 5004);
    EXPECT_EQ(backend.project.ID, 213);
    ASSERT_EQ(backend.path.size(), 3u);
    EXPECT_FALSE(backend.path[0].isProject);
    EXPECT_EQ(backend.path[0].code, "ACME");
    EXPECT_TRUE(backend.path[2].isProject);
    EXPECT_EQ(backend.path[2].name, "Backend");
    EXPECT_EQ(backend.project.UURDATA.size(), 2u);
    EXPECT_EQ(backend.project.FIELDS.size(), 1u);
    // The project with a booking line first is a row itself; its later child is not.
    EXPECT_EQ(loaded.rows[1].project.bookingId, 5007);
    // The path of the Kassa row is its customer and Kassa itself.
    EXPECT_EQ(loaded.rows[1].path.size(), 2u);
    EXPECT_DOUBLE_EQ(loaded.dayTotal, 5.5);
}

// The tree gives rows 5004 and 5007, and the search adds 5008 once and 5009, for 4 rows in all.
// The hit already in the tree, the repeated hit and the paths without a " / " separator give no
// extra row.
TEST(BuildRows, SearchItemsAddMissingBookingsOnly) {
    ProjectdataResult tree = sampleTree();
    SearchResult search;
    search.items.push_back(item(5004, "Acme / Website / Backend")); // already a row
    search.items.push_back(item(5008, "Acme / Kassa / Fase 2"));
    search.items.push_back(item(5009, "Gemeente / Archief"));
    search.items.push_back(item(5010, "No separator"));
    search.items.push_back(item(5011, "Trailing/slash"));
    search.items.push_back(item(5008, "Acme / Kassa / Fase 2")); // twice in the answer
    LoadedRows loaded = buildRows(tree, &search, "2026-12-17");
    ASSERT_EQ(loaded.rows.size(), 4u);
    // Rows added by the search follow the tree rows, in the order of the answer.
    const RowSource& fase = loaded.rows[2];
    EXPECT_EQ(fase.project.bookingId, 5008);
    ASSERT_EQ(fase.path.size(), 3u);
    EXPECT_FALSE(fase.path[0].isProject);
    EXPECT_TRUE(fase.path[1].isProject);
    EXPECT_EQ(fase.path[2].name, "Fase 2");
    // A path built from search text holds names only, so codes are empty, the first part is not a
    // project and later parts are projects; the row has no entries.
    EXPECT_EQ(fase.path[0].code, "");
    EXPECT_TRUE(fase.project.UURDATA.empty());
    ASSERT_EQ(loaded.rows[3].path.size(), 2u);
    EXPECT_EQ(loaded.rows[3].path[1].name, "Archief");
}

// The needle is trimmed, and a blank text matches nothing. Case folding covers A-Z only, so "ä"
// does not match "Ä". "corporation w" fails because a match does not span the end of one part and
// the start of the next.
TEST(Search, NeedleAndMatches) {
    const std::vector<PathItem> path{{false, "ACME", "Acme Corporation"},
                                     {true, "", "Website relaunch"},
                                     {true, "BE-1", "Backend ÄÖ"}};
    struct Case {
        const char* text;
        bool matches;
    } cases[] = {
        {"acme", true},           {"ACME", true}, {"  relaunch  ", true},
        {"corporation w", false}, {"be-1", true}, {"backend ä", false}, // no folding beyond A-Z
        {"Backend ÄÖ", true},     {"", false},    {" ", false},
        {"   ", false},           {"xyz", false}, {"website relaunch", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathMatches(path, searchNeedle(c.text)), c.matches) << c.text;
    }
}

// As these cases show, Recent needs the first flag, Results needs the second, and All shows a row
// with neither.
TEST(Tabs, VisibilityCountKeysAndHeights) {
    EXPECT_TRUE(rowVisible(ListTab::Recent, true, false));
    EXPECT_FALSE(rowVisible(ListTab::Recent, false, true));
    EXPECT_TRUE(rowVisible(ListTab::All, false, false));
    EXPECT_TRUE(rowVisible(ListTab::Results, false, true));
    EXPECT_FALSE(rowVisible(ListTab::Results, true, false));

    // With no rows there is no count text; one row takes a singular key and two rows a plural key.
    EXPECT_EQ(countTextKey(ListTab::Recent, 0), "");
    EXPECT_EQ(countTextKey(ListTab::Recent, 1), "rt_recent_project");
    EXPECT_EQ(countTextKey(ListTab::All, 2), "rt_total_projects");
    EXPECT_EQ(countTextKey(ListTab::Results, 1), "rt_project_found");

    // A collapsed row keeps 25 pixels whatever the count; a summary grows from 48 to 50 to 65 as
    // the count goes from 2 to 4, and the editing state adds far more.
    EXPECT_EQ(rowHeight(RowState::Collapsed, 5, 90), 25);
    EXPECT_EQ(rowHeight(RowState::Summary, 2, 90), 48);
    EXPECT_EQ(rowHeight(RowState::Summary, 3, 90), 50);
    EXPECT_EQ(rowHeight(RowState::Summary, 4, 90), 65);
    EXPECT_EQ(rowHeight(RowState::Editing, 2, 90), 143);
    // A part with neither code nor name is left out, and the others are joined with " / ".
    EXPECT_EQ(joinedPath({{false, "", ""}, {true, "", "B"}, {true, "", "C"}}), "B / C");
}

// A project holding only entries, with no fields or path.
ProjectData projectWith(std::vector<std::pair<std::string, double>> entries) {
    ProjectData project;
    for (const auto& [date, hours] : entries) {
        auto entry = std::make_unique<HourEntry>();
        entry->DATUM = date;
        entry->UREN = hours;
        project.UURDATA.push_back(std::move(entry));
    }
    return project;
}

// The reminder's question: hours on today's date, not on any day of the loaded period.
TEST(HoursOnADay, OnlyEntriesOfThatDateWithHoursCount) {
    const ProjectData general = projectWith({{"2026-12-16", 8}});
    ProjectData backend = projectWith({{"2026-12-15", 2}, {"2026-12-17", 3.5}});
    const ProjectData empty;
    // The rows hold pointers, so the later change to backend's last entry is seen by the last
    // check.
    const std::vector<const ProjectData*> rows{&general, &empty, &backend};
    EXPECT_TRUE(hasHoursOn(rows, "2026-12-17")) << "an entry of the last row";
    EXPECT_TRUE(hasHoursOn(rows, "2026-12-16"));
    EXPECT_FALSE(hasHoursOn(rows, "2026-12-14")) << "hours on other days of the week do not count";
    // An empty list of rows never has hours.
    EXPECT_FALSE(hasHoursOn({}, "2026-12-17"));
    // An entry on the date with 0 hours does not count as hours written on it.
    backend.UURDATA.back()->UREN = 0;
    EXPECT_FALSE(hasHoursOn(rows, "2026-12-17")) << "an entry without hours";
}

} // namespace
