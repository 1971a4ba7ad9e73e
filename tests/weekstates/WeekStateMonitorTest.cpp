// The week-state monitor without a server: merging answers, what is announced and when, the
// notice texts, and the file it keeps (first-run silence, restarts, failures).
#include "weekstates/WeekStateMonitor.h"

#include "config/ValueTable.h"
#include "support/ScratchHome.h"
#include "support/ShippedTexts.h"
#include "support/TestSupport.h"
#include "weekstates/WeekStateFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

namespace {

// Builds one answer record. BEHEERDERID is fixed at 3, the same user id SetUp puts in the values,
// and the name has a default, so each case spells out only the fields it is about.
EmployeeWeekstate state(int employee, const std::string& date, const std::string& status,
                        const std::string& remark, const std::string& changedAt,
                        const std::string& name = "Jan Jansen") {
    EmployeeWeekstate s;
    s.DATUM = date;
    s.STATUS = status;
    s.OPMERKING = remark;
    s.LASTMUTATION = changedAt;
    s.MEDEWERKERID = employee;
    s.BEHEERDERID = 3;
    s.NAAM = name;
    return s;
}

// Answers with the states it is given, or with a failure.
class FakeSource : public WeekStateSource {
public:
    // Every requested manager id is recorded, even when the call fails, so a test can check which
    // id the monitor asked for. On a failure nothing is appended to states.
    CallResult employeeWeekStates(int managerId, RecordList<EmployeeWeekstate>& states) override {
        askedFor.push_back(managerId);
        if (result != CallResult::Ok) {
            return result;
        }
        // Each record is copied into a new heap object, so a test may change answer between checks
        // without touching what an earlier call handed back.
        for (const EmployeeWeekstate& s : answer) {
            states.push_back(std::make_unique<EmployeeWeekstate>(s));
        }
        return result;
    }
    std::vector<EmployeeWeekstate> answer;
    CallResult result = CallResult::Ok;
    std::vector<int> askedFor;
};

struct Shown {
    std::string title, message, goUrl;
};

// Keeps every notice in the order it was shown instead of displaying it, so a test can check both
// the count and the exact texts.
class RecordingSink : public NoticeSink {
public:
    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override {
        shown.push_back({title, message, goUrl});
    }
    std::vector<Shown> shown;
};

class WeekStateMonitorTest : public ::testing::Test {
protected:
    // Every expected message is shipped English text, so the test stops if those texts cannot be
    // loaded. User id 3 is the manager id the fake is expected to be asked for, and the server
    // value is the start of kOverviews.
    void SetUp() override {
        ASSERT_TRUE(hltest::useShippedEnglishTexts());
        values.setInt("userid", 3);
        values.setString("server", "https://hours.example.com/");
    }
    std::string folder() const { return home.root() + "/data/Horalux"; }
    std::string file() const { return folder() + "/weekstates.txt"; }
    // A monitor as a start of the program makes it.
    std::unique_ptr<WeekStateMonitor> start() {
        // filePathIn gives an empty path when the folder cannot be made, and the monitor then
        // keeps its states in memory only.
        return std::make_unique<WeekStateMonitor>(WeekStateMonitor::filePathIn(folder()),
                                                  hltest::shippedEnglishTexts());
    }
    // A fresh sink per call means the returned list holds only the notices of this one check.
    std::vector<Shown> check(WeekStateMonitor& monitor) {
        RecordingSink sink;
        monitor.checkWeekStates(source, values, sink);
        return sink.shown;
    }

    ScratchHome home;
    ValueTable values;
    FakeSource source;
};

// Two fixed states of different employees and weeks, used as the baseline answer in most tests.
const EmployeeWeekstate kJanWeek50 =
    state(2, "2026-12-07", "R", "Week compleet", "2026-12-11 17:02");
const EmployeeWeekstate kDemoWeek49 =
    state(1, "2026-11-30", "G", "Akkoord", "2026-12-04 09:00", "Demo Gebruiker");

struct MergeCase {
    const char* name;
    EmployeeWeekstate incoming;
    bool announced;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const MergeCase& c) {
    return out << c.name;
}

class WeekStateMerge : public ::testing::TestWithParam<MergeCase> {};

// A known entry (kJanWeek50, already announced) meets the next answer's record.
TEST_P(WeekStateMerge, AnnouncesNewAndChangedStates) {
    const MergeCase& c = GetParam();
    // An empty path gives a monitor without a file, so merge and takeNotice are tested in memory
    // alone.
    WeekStateMonitor monitor("", hltest::shippedEnglishTexts());
    monitor.merge(kJanWeek50);
    WeekStateNotice ignored;
    // The first takeNotice announces nothing and ends the first run, so kJanWeek50 counts as
    // already announced before the incoming record is merged.
    monitor.takeNotice("", ignored); // ends the first run
    monitor.merge(c.incoming);
    WeekStateNotice notice;
    EXPECT_EQ(monitor.takeNotice("", notice), c.announced);
    // Whatever is announced, the entry of the pair holds the new fields.
    const KnownWeekState* found = nullptr;
    // Entries are keyed by employee and week. The last match wins, and the ASSERT below catches an
    // entry that is missing.
    for (const KnownWeekState& entry : monitor.entries()) {
        if (entry.state.MEDEWERKERID == c.incoming.MEDEWERKERID &&
            entry.state.DATUM == c.incoming.DATUM) {
            found = &entry;
        }
    }
    ASSERT_NE(found, nullptr);
    // After takeNotice the entry is expected to be marked seen and no longer changed, whether or
    // not it was announced.
    EXPECT_TRUE(found->seen);
    EXPECT_FALSE(found->changed);
    EXPECT_EQ(found->state.STATUS, c.incoming.STATUS);
    EXPECT_EQ(found->state.OPMERKING, c.incoming.OPMERKING);
    EXPECT_EQ(found->state.LASTMUTATION, c.incoming.LASTMUTATION);
}

// The expected results give the rules. A new employee-and-week pair is announced, and so is a new
// status. A new remark is announced only together with a new change time. A change in the remark
// alone, the change time alone or the name alone is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeekStateMerge,
    ::testing::Values(
        MergeCase{"Unchanged", kJanWeek50, false},
        MergeCase{"NewWeekOfAKnownEmployee",
                  state(2, "2026-12-14", "R", "Week compleet", "2026-12-11 17:02"), true},
        MergeCase{"SameWeekOfAnotherEmployee",
                  state(1, "2026-12-07", "R", "Week compleet", "2026-12-11 17:02"), true},
        MergeCase{"OnlyTheChangeTime", state(2, "2026-12-07", "R", "Week compleet", "2026-12-12"),
                  false},
        MergeCase{"OnlyTheRemark", state(2, "2026-12-07", "R", "Klaar", "2026-12-11 17:02"), false},
        MergeCase{"RemarkAndChangeTime", state(2, "2026-12-07", "R", "Klaar", "2026-12-12"), true},
        MergeCase{"StatusWithTheSameRemark",
                  state(2, "2026-12-07", "W", "Week compleet", "2026-12-12"), true},
        MergeCase{"OnlyTheStatus", state(2, "2026-12-07", "G", "Week compleet", "2026-12-11 17:02"),
                  true},
        MergeCase{"OnlyTheName",
                  state(2, "2026-12-07", "R", "Week compleet", "2026-12-11 17:02", "J. Jansen"),
                  false}),
    [](const auto& p) { return std::string(p.param.name); });

const char kSingleTitle[] = "Horalux - Week overviews";
// The notice link is the server value followed by the week-overviews page.
const char kOverviews[] = "https://hours.example.com/main.php?path=urenmanagement/weekoverzichten";

TEST_F(WeekStateMonitorTest, FirstRunIsSilentThenOneChangeGivesOneNoticeAndSeveralASummary) {
    auto monitor = start();
    EXPECT_TRUE(monitor->firstRun());
    source.answer = {kJanWeek50, kDemoWeek49};
    // The first run stores what it sees without announcing it: the file already holds both
    // records.
    EXPECT_TRUE(check(*monitor).empty());
    EXPECT_FALSE(monitor->firstRun());
    // Exactly one call, for the manager id taken from userid.
    EXPECT_EQ(source.askedFor, std::vector<int>{3});
    EXPECT_EQ(parseWeekStateFile(hltest::readFile(file())).records.size(), 2u);

    EXPECT_TRUE(check(*monitor).empty()) << "nothing new";

    // One new pair gives one notice that names the employee and the week's date.
    source.answer.push_back(state(1, "2026-12-14", "R", "", "2026-12-18 16:00", "Demo Gebruiker"));
    std::vector<Shown> shown = check(*monitor);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, kSingleTitle);
    EXPECT_EQ(shown[0].message, "Employee 'Demo Gebruiker' has submitted or changed the week "
                                "overview for the week of 2026-12-14.");
    EXPECT_EQ(shown[0].goUrl, kOverviews);

    // Three new weeks in one answer, in no particular date order, give a single summary notice
    // instead of three.
    for (const char* date : {"2026-11-16", "2026-11-23", "2026-11-09"}) {
        source.answer.push_back(state(2, date, "R", "", "2026-12-18 16:10"));
    }
    shown = check(*monitor);
    ASSERT_EQ(shown.size(), 1u) << "one summary, not three notices";
    EXPECT_EQ(shown[0].title, kSingleTitle);
    EXPECT_EQ(shown[0].message,
              "Several of your employees have submitted or changed their week overviews.");
    EXPECT_EQ(shown[0].goUrl, kOverviews);
    // Once announced, the same answer stays silent.
    EXPECT_TRUE(check(*monitor).empty());
}

TEST_F(WeekStateMonitorTest, AFailedCallChangesNothing) {
    auto monitor = start();
    source.answer = {kJanWeek50};
    source.result = CallResult::ConnectionFailed;
    EXPECT_TRUE(check(*monitor).empty());
    // A failed call does not end the first run, so the first successful check is still the silent
    // one.
    EXPECT_TRUE(monitor->firstRun()) << "the first successful check is still the silent one";
    EXPECT_TRUE(monitor->entries().empty());
    // A nonzero result from stat means the file does not exist.
    struct stat info {};
    EXPECT_NE(::stat(file().c_str(), &info), 0) << "no file written";

    source.result = CallResult::Ok;
    // This first successful check is silent and writes the file that the failed call below must
    // leave alone.
    EXPECT_TRUE(check(*monitor).empty());
    source.answer.push_back(kDemoWeek49);
    source.result = CallResult::ServiceError;
    // A ServiceError must leave the file byte for byte as it was, and kDemoWeek49 must still count
    // as new at the next successful check.
    std::string before = hltest::readFile(file());
    EXPECT_TRUE(check(*monitor).empty());
    EXPECT_EQ(hltest::readFile(file()), before);
    source.result = CallResult::Ok;
    EXPECT_EQ(check(*monitor).size(), 1u) << "announced by the next successful check";
}

TEST_F(WeekStateMonitorTest, ARestartRemembersWhatWasSeenRemarksOfSeveralLinesIncluded) {
    // A remark with a line break inside checks that the file keeps remarks of several lines whole.
    EmployeeWeekstate sentBack = state(1, "2026-11-23", "W", "Reistijd ontbreekt,\ngraag aanvullen",
                                       "2026-12-01 10:00", "Demo Gebruiker");
    source.answer = {kJanWeek50, sentBack};
    {
        auto first = start();
        EXPECT_TRUE(check(*first).empty());
    }
    auto second = start();
    // On failure the file's contents are printed to show what was read.
    EXPECT_FALSE(second->firstRun()) << hltest::readFile(file());
    ASSERT_EQ(second->entries().size(), 2u);
    // Index 1 expects the answer's order to survive the file.
    EXPECT_EQ(second->entries()[1].state.OPMERKING, "Reistijd ontbreekt,\ngraag aanvullen");
    EXPECT_TRUE(check(*second).empty()) << "states seen before the restart are not announced";

    // A new status with the same remark and a new change time is announced, as in the
    // StatusWithTheSameRemark case.
    source.answer[1].STATUS = "R"; // submitted again, same remark
    source.answer[1].LASTMUTATION = "2026-12-18 09:00";
    std::vector<Shown> shown = check(*second);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].message.find("'Demo Gebruiker'"), std::string::npos);
    EXPECT_NE(shown[0].message.find("2026-11-23"), std::string::npos);
}

TEST_F(WeekStateMonitorTest, StatesNoLongerAnsweredAreForgottenAtTheNextSave) {
    source.answer = {kJanWeek50, kDemoWeek49};
    {
        auto first = start();
        check(*first);
    }
    auto second = start();
    source.answer = {kDemoWeek49};
    EXPECT_TRUE(check(*second).empty());
    // The state no longer in the answer stays in memory, but the file is written from this answer
    // alone, so it keeps only employee 1.
    EXPECT_EQ(second->entries().size(), 2u) << "kept in memory during the run";
    WeekStateFileContents saved = parseWeekStateFile(hltest::readFile(file()));
    ASSERT_EQ(saved.records.size(), 1u);
    EXPECT_EQ(saved.records[0].MEDEWERKERID, 1);
}

TEST_F(WeekStateMonitorTest, AnEmptyAnswerWritesTheEndMarkerAlone) {
    auto monitor = start();
    EXPECT_TRUE(check(*monitor).empty());
    // An empty answer gives a file of the end marker with no line end. The damaged-file cases show
    // that the marker followed by a line end counts as unreadable.
    EXPECT_EQ(hltest::readFile(file()), "=-=");
    EXPECT_TRUE(check(*monitor).empty());
    EXPECT_EQ(hltest::readFile(file()), "=-=");
}

struct DamagedFileCase {
    const char* name;
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const DamagedFileCase& c) {
    return out << c.name;
}

class WeekStateDamagedFile : public WeekStateMonitorTest,
                             public ::testing::WithParamInterface<DamagedFileCase> {};

// A file that cannot be read whole makes the first check silent, even for states it lacks, and
// is then written afresh.
TEST_P(WeekStateDamagedFile, StartsAsAFirstRun) {
    // The bytes are written before start, so the constructor reads the damaged file.
    ScratchHome::writeFile(file(), GetParam().bytes);
    auto monitor = start();
    EXPECT_TRUE(monitor->firstRun());
    source.answer = {kJanWeek50, kDemoWeek49};
    EXPECT_TRUE(check(*monitor).empty());
    WeekStateFileContents saved = parseWeekStateFile(hltest::readFile(file()));
    EXPECT_EQ(saved.result, WeekStateFileResult::Ok);
    EXPECT_EQ(saved.records.size(), 2u);
}

// The cases are a line end after the end marker, an empty file, a file cut off inside a record,
// and foreign content.
INSTANTIATE_TEST_SUITE_P(Cases, WeekStateDamagedFile,
                         ::testing::Values(DamagedFileCase{"LineEndAfterTheEndMarker", "=-=\n"},
                                           DamagedFileCase{"Empty", ""},
                                           DamagedFileCase{"CutShort", "=+=\n2026-12-07\nR\n"},
                                           DamagedFileCase{"NotOurs", "<html>\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WeekStateMonitorTest, TheFileIsTheUsersAloneAndReplacedWhole) {
    auto monitor = start();
    source.answer = {kJanWeek50};
    check(*monitor);
    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0) << "the data folder is made when missing";
    // Only the owner may use the folder (0700) or read and write the file (0600).
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A file renamed over the old one has a new inode number, while rewriting in place would keep
    // the old one.
    ino_t before = info.st_ino;
    source.answer.push_back(kDemoWeek49);
    check(*monitor);
    ASSERT_EQ(::stat(file().c_str(), &info), 0);
    EXPECT_NE(info.st_ino, before) << "a new file renamed over the old one, not rewritten in place";
}

TEST_F(WeekStateMonitorTest, WithoutADataFolderItWorksInMemory) {
    // A plain file where the data folder should be: the folder cannot be made.
    ScratchHome::writeFile(home.root() + "/data", "not a folder");
    // filePathIn gives an empty path both when the folder cannot be made and when no folder is
    // given.
    EXPECT_EQ(WeekStateMonitor::filePathIn(folder()), "");
    EXPECT_EQ(WeekStateMonitor::filePathIn(""), "");
    auto monitor = start();
    EXPECT_TRUE(monitor->firstRun());
    source.answer = {kJanWeek50};
    EXPECT_TRUE(check(*monitor).empty());
    source.answer.push_back(kDemoWeek49);
    // Without a file the monitor still merges and announces in memory.
    EXPECT_EQ(check(*monitor).size(), 1u);
    // With no path, save reports failure.
    EXPECT_FALSE(monitor->save());
}

TEST_F(WeekStateMonitorTest, AnUnwritableFileCostsOnlyTheFile) {
    auto monitor = start();
    source.answer = {kJanWeek50};
    check(*monitor);
    std::string before = hltest::readFile(file());
    // Mode 0500 lets the owner read and enter the folder but not create files in it, so the
    // replacement file cannot be made.
    ASSERT_EQ(::chmod(folder().c_str(), 0500), 0);
    source.answer.push_back(kDemoWeek49);
    bool writable = monitor->save(); // root may write anyway
    // A failed save does not block the notice.
    EXPECT_EQ(check(*monitor).size(), 1u);
    ::chmod(folder().c_str(), 0700);
    // The byte comparison runs only when save really failed, since root can write despite the
    // mode.
    if (!writable) {
        EXPECT_EQ(hltest::readFile(file()), before) << "the old file stays whole";
    }
}

TEST_F(WeekStateMonitorTest, WithoutAUserIdItAsksForManagerZero) {
    ValueTable empty;
    auto monitor = start();
    RecordingSink sink;
    // An empty ValueTable has no userid, and the monitor then asks for manager 0.
    monitor->checkWeekStates(source, empty, sink);
    EXPECT_EQ(source.askedFor, std::vector<int>{0});
}

} // namespace
