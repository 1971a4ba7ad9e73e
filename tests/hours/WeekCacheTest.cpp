// The week cache: a project tree with field definitions, options, entries and warnings reads back
// whole; damaged files are refused and set aside; a real cache in a scratch data folder keeps at
// most eight weeks and ten megabytes per user and server, the oldest going first, in files only
// the user may read.
#include "hours/core/WeekCache.h"
#include "hours/core/JournaledHours.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Builds a bare project row. Its CODE follows from the id ("C" + id, so 5004 gives "C5004") and
// its STATUS is always "A", so rows built here differ only in id, name and type.
std::unique_ptr<ProjectData> project(int id, const std::string& name, const std::string& type) {
    auto row = std::make_unique<ProjectData>();
    row->ID = id;
    row->NAAM = name;
    row->CODE = "C" + std::to_string(id);
    row->TYPE = type;
    row->STATUS = "A";
    return row;
}

// Builds one week for user "jan" with every kind of line the cache text holds: a remark with a
// newline, a customer name with a tab, a nested row with a choice field and a required text field
// without options, one hour entry, a second top row with no children, and one warning. The padding
// fills the entry's Opmerking field with that many 'p' characters, which the size checks use to
// make weeks of a known bulk.
CachedWeek sampleWeek(const std::string& date, std::size_t padding = 0) {
    CachedWeek week;
    week.user = "jan";
    week.server = "http://127.0.0.1:8080/";
    week.date = date;
    week.userId = 2;
    week.state.MEDEWERKERID = 2;
    week.state.DATUM = date;
    week.state.STATUS = "W";
    week.state.OPMERKING = "Please add\nthe remark";
    auto top = project(1, "Customer\tA", "K");
    auto leaf = project(5004, "Build", "P");
    auto field = std::make_unique<FieldInfo>();
    field->NAAM = "Soort";
    field->TYPE = "int(2)";
    field->options = TextPairs{{"1", "Work"}, {"2", "Travel"}};
    leaf->FIELDS.push_back(std::move(field));
    auto text = std::make_unique<FieldInfo>();
    text->NAAM = "Opmerking";
    text->TYPE = "varchar(200)";
    text->VERPLICHT = 1;
    leaf->FIELDS.push_back(std::move(text));
    auto hours = std::make_unique<HourEntry>();
    hours->ID = 11;
    hours->RESOURCEID = 5004;
    hours->DATUM = date;
    hours->UREN = 7.25;
    hours->extraFields = {{"Opmerking", std::string(padding, 'p')}};
    leaf->UURDATA.push_back(std::move(hours));
    top->DATA.push_back(std::move(leaf));
    week.projects.rows.push_back(std::move(top));
    week.projects.rows.push_back(project(2, "Internal", "P"));
    week.projects.warnings = {"Week nearly full"};
    return week;
}

TEST(WeekCache, FormatReadsBackWholeAndDamageIsRefused) {
    const std::string text = printCachedWeek(sampleWeek("2026-12-16"));
    const auto back = parseCachedWeek(text);
    ASSERT_TRUE(back) << text;
    // A second print equal to the first shows the parse lost nothing the printer writes. The
    // checks after it pin the values themselves, including the newline and the tab.
    EXPECT_EQ(printCachedWeek(*back), text);
    EXPECT_EQ(back->state.OPMERKING, "Please add\nthe remark");
    ASSERT_EQ(back->projects.rows.size(), 2u);
    const ProjectData& top = *back->projects.rows[0];
    EXPECT_EQ(top.NAAM, "Customer\tA");
    ASSERT_EQ(top.DATA.size(), 1u);
    const ProjectData& leaf = *top.DATA[0];
    ASSERT_EQ(leaf.FIELDS.size(), 2u);
    ASSERT_TRUE(leaf.FIELDS[0]->options);
    EXPECT_EQ(leaf.FIELDS[0]->options->at(1).second, "Travel");
    // The text field had no options set, and it must come back without them.
    EXPECT_FALSE(leaf.FIELDS[1]->options);
    EXPECT_EQ(leaf.FIELDS[1]->VERPLICHT, 1);
    ASSERT_EQ(leaf.UURDATA.size(), 1u);
    EXPECT_EQ(leaf.UURDATA[0]->UREN, 7.25);
    EXPECT_EQ(back->projects.rows[1]->DATA.size(), 0u);
    EXPECT_EQ(back->projects.warnings, std::vector<std::string>{"Week nearly full"});

    // Everything before the first "row\t" line is the header and state part of a good file. Each
    // damaged case below reuses it, so only the broken lines differ.
    const std::size_t rows = text.find("row\t");
    const std::string head = text.substr(0, rows);
    // Each text must be refused as a whole. The cases are: an empty file; the good text cut by one
    // or four characters, so its closing "end" line is lost or broken; rows and fields out of
    // place; an option without its flag or without its second half; an entry with too few columns;
    // a row with a non-numeric column; an empty warning; an unknown keyword; an impossible date; a
    // non-numeric user id; and a missing user id line.
    const std::string cases[] = {
        "",
        text.substr(0, text.size() - 1),
        text.substr(0, text.size() - 4),
        head + "row\t1\t1\t0\tA\tC\tP\t\tA\nend\n", // a child without a parent
        head + "field\tA\t\t\tint\t0\t0\nend\n",    // a field without a row
        head +
            "row\t0\t1\t0\tA\tC\tP\t\tA\nfield\tA\t\t\tint\t0\t0\tx\ty\nend\n", // options, no flag
        head + "row\t0\t1\t0\tA\tC\tP\t\tA\nfield\tA\t\t\tint\t0\t1\tx\nend\n", // a half option
        head + "row\t0\t1\t0\tA\tC\tP\t\tA\nentry\t1\t2\n" + "end\n",
        head + "row\t0\tx\t0\tA\tC\tP\t\tA\nend\n",
        head + "warning\nend\n",
        head + "nothing\nend\n",
        "Horalux week cache 1\nuser\tjan\nserver\ts\ndate\t2026-02-30\nuserid\t2\n" +
            text.substr(text.find("state\t")),
        "Horalux week cache 1\nuser\tjan\nserver\ts\ndate\t2026-12-16\nuserid\tx\n" +
            text.substr(text.find("state\t")),
        "Horalux week cache 1\nuser\tjan\nserver\ts\ndate\t2026-12-16\n" +
            text.substr(text.find("state\t")),
    };
    for (const std::string& damaged : cases) {
        EXPECT_FALSE(parseCachedWeek(damaged)) << damaged;
    }
    // Rows nest one level deeper per line, from depth 0 through kCacheMaxDepth + 1, so exactly one
    // level goes past the limit, and the whole file must be refused.
    std::string deep = head;
    for (int depth = 0; depth <= kCacheMaxDepth + 1; ++depth) {
        deep += "row\t" + std::to_string(depth) + "\t1\t0\tA\tC\tP\t\tA\n";
    }
    EXPECT_FALSE(parseCachedWeek(deep + "end\n"));
}

// Takes the ten characters that end four before the end of each file name, which the checks below
// show to be the date of the week's Monday. They keep the order in which files() lists them.
std::vector<std::string> keptWeeks(const WeekCache& cache) {
    std::vector<std::string> weeks;
    for (const std::string& file : cache.files()) {
        weeks.push_back(file.substr(file.size() - 14, 10));
    }
    return weeks;
}

TEST(WeekCache, RealCacheKeepsTheNewestWeeksWithinItsBounds) {
    hltest::TempDir home;
    const std::string folder = home.file("share/Horalux");
    WeekCache cache(folder, "jan", "http://127.0.0.1:8080/");
    CachedWeek read;
    // An empty cache has no week to read, and it reports an empty last date and user id 0.
    EXPECT_EQ(cache.read("2026-12-16", read), CacheRead::Missing);
    EXPECT_EQ(cache.lastDate(), "");
    EXPECT_EQ(cache.lastUserId(), 0);

    // Ten Wednesdays a week apart, two more than the eight weeks the cache keeps.
    const char* dates[] = {"2026-10-21", "2026-10-28", "2026-11-04", "2026-11-11", "2026-11-18",
                           "2026-11-25", "2026-12-02", "2026-12-09", "2026-12-16", "2026-12-23"};
    for (const char* date : dates) {
        ASSERT_TRUE(cache.store(sampleWeek(date)));
    }
    // Only the eight weeks stored last remain, newest first, each named by its Monday; Wednesday
    // 2026-12-23 is kept as 2026-12-21. The weeks of 21 and 28 October are dropped.
    EXPECT_EQ(keptWeeks(cache),
              (std::vector<std::string>{"2026-12-21", "2026-12-14", "2026-12-07", "2026-11-30",
                                        "2026-11-23", "2026-11-16", "2026-11-09", "2026-11-02"}));
    // The last date is the Monday of the week stored last, and the user id comes from that week's
    // userId of 2.
    EXPECT_EQ(cache.lastDate(), "2026-12-21");
    EXPECT_EQ(cache.lastUserId(), 2);
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/weeks").c_str(), &info), 0);
    // Only the permission bits are compared: the weeks folder is open to its owner only (0700),
    // and each week file can be read and written by its owner only (0600).
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(cache.fileFor("2026-12-16").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Any day of a week finds it; what was kept reads back.
    ASSERT_EQ(cache.read("2026-12-20", read), CacheRead::Found);
    EXPECT_EQ(read.date, "2026-12-16");
    EXPECT_EQ(printCachedWeek(read), printCachedWeek(sampleWeek("2026-12-16")));
    // Storing a week again replaces it and makes it the newest.
    ASSERT_TRUE(cache.store(sampleWeek("2026-11-03")));
    EXPECT_EQ(cache.lastDate(), "2026-11-02");
    ASSERT_EQ(cache.read("2026-11-02", read), CacheRead::Found);
    EXPECT_EQ(read.date, "2026-11-03");

    // Another user's or server's weeks are their own.
    WeekCache other(folder, "demo", "http://127.0.0.1:8080/");
    EXPECT_EQ(other.read("2026-12-16", read), CacheRead::Missing);
    ASSERT_TRUE(other.store(sampleWeek("2026-12-16")));
    EXPECT_EQ(cache.files().size(), 8u);

    // Megabytes: three big weeks leave room for the newest two only; one past the bound is not
    // kept at all.
    for (const char* date : {"2027-01-06", "2027-01-13", "2027-01-20"}) {
        ASSERT_TRUE(cache.store(sampleWeek(date, 4 * 1024 * 1024)));
    }
    EXPECT_EQ(keptWeeks(cache), (std::vector<std::string>{"2027-01-18", "2027-01-11"}));
    // A single week of 11 MiB cannot fit even in an empty cache. So store returns false, writes
    // nothing, and leaves the two kept weeks alone.
    EXPECT_FALSE(cache.store(sampleWeek("2027-01-27", 11 * 1024 * 1024)));
    EXPECT_EQ(cache.read("2027-01-27", read), CacheRead::Missing);
    EXPECT_EQ(keptWeeks(cache), (std::vector<std::string>{"2027-01-18", "2027-01-11"}));
    // Dropping jan's weeks did not touch the other user's one week.
    EXPECT_EQ(other.files().size(), 1u);
}

TEST(WeekCache, DamagedOrForeignWeeksAreSetAside) {
    hltest::TempDir home;
    WeekCache cache(home.path(), "jan", "s");
    ASSERT_TRUE(cache.store(sampleWeek("2026-12-16")));
    const std::string path = cache.fileFor("2026-12-16");
    CachedWeek foreign = sampleWeek("2026-12-16");
    foreign.server = "s";
    foreign.user = "demo";
    CachedWeek otherWeek = sampleWeek("2026-12-23");
    otherWeek.user = "jan";
    otherWeek.server = "s";
    // Each case is written over the file of 2026-12-16: a header cut short, a whole week of
    // another user, and a whole week of jan for 2026-12-23. The last two are well-formed weeks
    // that do not belong in that file.
    const std::string cases[] = {"Horalux week cache 1\nuser\tjan\n", printCachedWeek(foreign),
                                 printCachedWeek(otherWeek)};
    // n numbers the cases from 1. The set-aside copies are expected to take the suffixes 1, 2 and
    // 3 in turn, so a later copy does not overwrite an earlier one.
    int n = 0;
    for (const std::string& bytes : cases) {
        ++n;
        ASSERT_TRUE(hltest::writeFile(path, bytes));
        CachedWeek read;
        // The read refuses the file and moves it aside byte for byte, so the next read of that
        // week finds nothing.
        EXPECT_EQ(cache.read("2026-12-16", read), CacheRead::SetAside);
        EXPECT_EQ(hltest::readFile(path + ".damaged-" + std::to_string(n)), bytes);
        EXPECT_EQ(cache.read("2026-12-16", read), CacheRead::Missing);
        EXPECT_TRUE(cache.files().empty()); // set-aside files are not weeks
    }
}

} // namespace

namespace {

// A start whose login found no server goes to the week panel only with a week of this user and
// server kept; a refused login, a fault or a foreign cache keep the Settings panel.
TEST(WeekCache, OfflineStartNeedsAKeptWeekAndAServerOutOfReach) {
    hltest::TempDir home;
    WeekCache cache(home.path(), "jan", "s");
    // The kept week is jan's, on server "s", with userId 2. An offline start answers with that id
    // when it is allowed, and with 0 when it is not.
    ASSERT_TRUE(cache.store(sampleWeek("2026-12-16")));
    using D = CallDelivery;
    const struct {
        CallResult login;
        D delivery;
        int status;
        const char* user;
        const char* folder;
        int userId;
    } cases[] = {
        {CallResult::ConnectionFailed, D::NoConnection, 0, "jan", "home", 2},
        {CallResult::ConnectionFailed, D::AnswerLost, 0, "jan", "home", 2},
        {CallResult::ConnectionFailed, D::Answered, 503, "jan", "home", 2},
        {CallResult::InvalidCredentials, D::Answered, 401, "jan", "home", 0},
        {CallResult::ServiceError, D::Answered, 500, "jan", "home", 0},
        {CallResult::InvalidCertificate, D::CertificateRejected, 0, "jan", "home", 0},
        {CallResult::ConnectionFailed, D::NoConnection, 0, "demo", "home", 0},
        {CallResult::ConnectionFailed, D::NoConnection, 0, "jan", "", 0},
    };
    // A connection failure counts as the server being out of reach whatever the delivery, even
    // with an HTTP 503 answer. A refused login, a service error or a rejected certificate give 0,
    // and so do another user's name and an empty data folder.
    for (const auto& c : cases) {
        // "home" in the table stands for the scratch folder, and anything else for an empty folder
        // path.
        const std::string folder = std::string(c.folder) == "home" ? home.path() : "";
        EXPECT_EQ(offlineStartUserId(c.login, c.delivery, c.status, folder, c.user, "s"), c.userId)
            << static_cast<int>(c.login) << " " << c.user;
    }
}

} // namespace
