// The journal of unsent work: its format (a table of damaged files refused whole), the record
// line escapes for every byte, week arithmetic, the file's frames (a crash cutting the last one
// short at any byte, bad checks, an unframed file of the earlier version), and a real file in a
// scratch data folder: mode, one file per user and server, the bounds, damaged and foreign files
// set aside, a folder in the way left alone, appends and the file written afresh.
#include "hours/core/Journal.h"
#include "hours/core/RecordLines.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

HourEntry entry(int id, double hours, TextPairs fields = {}) {
    HourEntry e;
    e.ID = id;
    e.RESOURCEID = 5004;
    e.DATUM = "2026-12-14";
    e.UREN = hours;
    e.UREN_DREMPEL = 8;
    e.EENHEDEN = 2;
    e.extraFields = std::move(fields);
    return e;
}

JournalContents sample() {
    JournalContents contents;
    contents.user = "jan";
    contents.server = "http://127.0.0.1:8080/";
    JournalInput input;
    input.bookingId = 5004;
    input.date = "2026-12-14";
    input.pageEntryIds = {11, 0};
    input.input.hasDayField = true;
    input.input.dayText = "7,5";
    input.input.pages = {
        {"2.25", {{"Opmerking", false, "line 1\nline\t2 \\ end", -1}, {"Soort", true, "", 2}}},
        {"0.00", {}}};
    contents.inputs.push_back(input);
    JournalCall insert;
    insert.id = 1;
    insert.kind = SaveOpKind::Insert;
    insert.bookingId = 5004;
    insert.date = "2026-12-14";
    insert.sent = entry(0, 1.5, {{"Opmerking", "new"}});
    insert.before = {entry(11, 2.25, {{"Opmerking", "old"}})};
    JournalCall update = insert;
    update.id = 2;
    update.state = JournalCallState::Sending;
    update.kind = SaveOpKind::Update;
    update.entryId = 11;
    update.sent = entry(11, 3, {{"Opmerking", ""}});
    JournalCall remove = update;
    remove.id = 7;
    remove.kind = SaveOpKind::Delete;
    remove.sent = HourEntry();
    remove.date = "2026-12-22"; // the next week
    remove.before.clear();
    contents.calls = {insert, update, remove};
    return contents;
}

void expectSameEntry(const HourEntry& a, const HourEntry& b) {
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.RESOURCEID, b.RESOURCEID);
    EXPECT_EQ(a.DATUM, b.DATUM);
    EXPECT_EQ(a.UREN, b.UREN);
    EXPECT_EQ(a.UREN_DREMPEL, b.UREN_DREMPEL);
    EXPECT_EQ(a.EENHEDEN, b.EENHEDEN);
    EXPECT_EQ(a.extraFields, b.extraFields);
}

TEST(RecordLines, EveryByteSurvivesAndBadLinesAreRefused) {
    std::string all;
    for (int c = 0; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    const std::string line = printRecordLine({all, "", "a\tb"});
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    std::vector<RecordLine> lines;
    ASSERT_TRUE(readRecordLines(line + line, 10, lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], (RecordLine{all, "", "a\tb"}));
    for (const std::string& bad :
         {std::string("cut"), std::string("a\\x\n"), std::string("a\\"), std::string("a\rb\n")}) {
        EXPECT_FALSE(readRecordLines(bad, 10, lines)) << bad;
    }
    EXPECT_FALSE(readRecordLines("a\nb\nc\n", 2, lines));

    const double hours = 7.1;
    double back = 0;
    ASSERT_TRUE(readRealField(realField(hours), back));
    EXPECT_EQ(back, hours);
    long long n = 0;
    for (const char* bad : {"", "+1", "1 ", "0x10", "9223372036854775808", "nan"}) {
        EXPECT_FALSE(readIntField(bad, INT64_MIN, INT64_MAX, n)) << bad;
    }
    for (const char* bad : {"", "inf", "nan", "1e999", "+2"}) {
        EXPECT_FALSE(readRealField(bad, back)) << bad;
    }
}

TEST(Journal, FormatReadsBackWhole) {
    const JournalContents contents = sample();
    const std::string text = printJournal(contents);
    const auto back = parseJournal(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(printJournal(*back), text);
    EXPECT_EQ(back->user, "jan");
    EXPECT_EQ(back->server, "http://127.0.0.1:8080/");
    ASSERT_EQ(back->inputs.size(), 1u);
    const JournalInput& input = back->inputs[0];
    EXPECT_EQ(input.pageEntryIds, (std::vector<int>{11, 0}));
    EXPECT_EQ(input.input.dayText, "7,5");
    ASSERT_EQ(input.input.pages.size(), 2u);
    ASSERT_EQ(input.input.pages[0].controls.size(), 2u);
    EXPECT_EQ(input.input.pages[0].controls[0].text, "line 1\nline\t2 \\ end");
    EXPECT_TRUE(input.input.pages[0].controls[1].isChoice);
    EXPECT_EQ(input.input.pages[0].controls[1].selection, 2);
    ASSERT_EQ(back->calls.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const JournalCall& a = contents.calls[i];
        const JournalCall& b = back->calls[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.state, b.state);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.entryId, b.entryId);
        EXPECT_EQ(a.date, b.date);
        expectSameEntry(a.sent, b.sent);
        ASSERT_EQ(a.before.size(), b.before.size());
        for (std::size_t k = 0; k < a.before.size(); ++k) {
            expectSameEntry(a.before[k], b.before[k]);
        }
    }
    EXPECT_EQ(back->weeks(), (std::vector<std::string>{"2026-12-14", "2026-12-21"}));
    EXPECT_TRUE(back->holdsWeek("2026-12-20"));
    EXPECT_FALSE(back->holdsWeek("2026-12-28"));
    EXPECT_EQ(back->nextCallId(), 8u);

    JournalContents odd = contents;
    odd.user = "j\nan\\";
    const auto oddBack = parseJournal(printJournal(odd));
    ASSERT_TRUE(oddBack);
    EXPECT_EQ(oddBack->user, "j\nan\\");
}

TEST(Journal, DamagedFilesAreRefusedWhole) {
    const std::string good = printJournal(sample());
    const std::string head = "Horalux journal 1\nuser\tjan\nserver\ts\n";
    const std::string insertCall = "call\t1\t0\t2\t5004\t2026-12-14\t0\n"
                                   "sent\t0\t5004\t2026-12-14\t1\t0\t0\t0\t0\n";
    ASSERT_TRUE(parseJournal(head + "end\n"));
    ASSERT_TRUE(parseJournal(head + insertCall + "end\n"));
    std::string manyWeeks = head; // nine weeks, one more than a journal holds
    for (const char* day : {"2026-10-19", "2026-10-27", "2026-11-04", "2026-11-12", "2026-11-20",
                            "2026-11-28", "2026-12-06", "2026-12-08", "2026-12-16"}) {
        manyWeeks += "input\t5004\t" + std::string(day) + "\t1\t8\n";
    }
    ASSERT_FALSE(parseJournal(manyWeeks + "end\n"));
    ASSERT_TRUE(parseJournal(manyWeeks.substr(0, manyWeeks.rfind("input")) + "end\n"));
    const std::string cases[] = {
        "",
        good.substr(0, good.size() - 1), // cut before the last line feed
        good.substr(0, good.size() - 4), // "end" missing
        good + "end\n",                  // something after the end
        "Horalux journal 2\nuser\tjan\nserver\ts\nend\n",
        "Horalux journal 1\nserver\ts\nuser\tjan\nend\n",
        head + "input\t0\t2026-12-14\t1\t8\nend\n",                                   // no booking
        head + "input\t5004\t2026-12-32\t1\t8\nend\n",                                // no date
        head + "input\t5004\t2026-12-14\t2\t8\nend\n",                                // not a flag
        head + "input\t5004\t2026-12-14\t1\t8\ninput\t5004\t2026-12-14\t1\t9\nend\n", // twice
        head + "page\t0\t8\nend\n", // a page without its row
        head + "input\t5004\t2026-12-14\t1\t8\ncontrol\tA\t0\tx\t-1\nend\n", // no page
        head + "input\t5004\t2026-12-14\t1\t8\npage\t0\t8\ncontrol\tA\t0\tx\t-2\nend\n",
        head + insertCall + insertCall + "end\n",           // the same call id twice
        head + "call\t1\t0\t2\t5004\t2026-12-14\t0\nend\n", // an insert without its entry
        head + "call\t1\t0\t2\t5004\t2026-12-14\t0\n",      // cut there
        head +
            "call\t1\t0\t1\t5004\t2026-12-14\t0\nsent\t0\t5004\t2026-12-14\t1\t0\t0\t0\t0\nend\n",
        head + "call\t1\t0\t0\t5004\t2026-12-14\t0\nend\n", // a delete of no entry
        head + "call\t1\t2\t0\t5004\t2026-12-14\t3\nend\n", // no such state
        head + "call\t1\t0\t3\t5004\t2026-12-14\t3\nend\n", // no such kind
        head + "call\t0\t0\t0\t5004\t2026-12-14\t3\nend\n", // call id 0
        head + "call\t1\t0\t0\t5004\t2026-12-14\t3\nbefore\t3\t5004\t2026-12-14\t1\t0\t0\t0\t0\tA\n"
               "end\n", // a field name without its value
        head + "before\t3\t5004\t2026-12-14\t1\t0\t0\t0\t0\nend\n", // before no call
        head + "note\tx\nend\n",
        manyWeeks + "end\n",
    };
    for (const std::string& damaged : cases) {
        EXPECT_FALSE(parseJournal(damaged)) << damaged;
    }
}

// Journals that differ in one call's hours, so that each change is a frame of its own.
JournalContents withHours(double hours) {
    JournalContents contents = sample();
    contents.calls[0].sent.UREN = hours;
    return contents;
}

TEST(Journal, FileFramesLastWholeOneHoldsWhereverACrashCutTheNext) {
    const std::string first = printJournal(withHours(1));
    const std::string second = printJournal(withHours(2));
    const std::string file = journalFrame(first) + journalFrame(second);
    const auto whole = parseJournalFile(file);
    ASSERT_TRUE(whole);
    EXPECT_EQ(printJournal(*whole), second);
    // A crash while the second frame was appended (before its flush returned, so its call never
    // went) leaves any prefix of it: the first frame holds.
    const std::size_t cutFrom = journalFrame(first).size();
    for (std::size_t cut = cutFrom; cut < file.size(); ++cut) {
        const auto read = parseJournalFile(file.substr(0, cut));
        ASSERT_TRUE(read) << cut;
        EXPECT_EQ(printJournal(*read), first) << cut;
    }
    // A file of the earlier version, the journal without frames, reads as before.
    ASSERT_TRUE(parseJournalFile(first));
    EXPECT_EQ(printJournal(*parseJournalFile(first)), first);

    std::string badCheck = journalFrame(first);
    badCheck[badCheck.find('\n') - 1] ^= 1;
    std::string flipped = journalFrame(first);
    flipped[flipped.size() / 2] ^= 0x20;
    const std::string cases[] = {
        journalFrame(first).substr(0, cutFrom - 1), // no whole frame
        badCheck,
        flipped,
        "frame 3 0000000000000000\nabc",
        "frame  " + journalFrame(first).substr(6),
        journalFrame("Horalux journal 1\nuser\tjan\n"), // a whole frame of no whole journal
        "frame 99999999999 " + journalFrame(first).substr(journalFrame(first).find(' ', 6) + 1),
    };
    for (const std::string& damaged : cases) {
        EXPECT_FALSE(parseJournalFile(damaged)) << damaged;
    }
}

// The frames of a journal's file, without the room of zero bytes after them.
std::string framesIn(const std::string& path) {
    std::string bytes = hltest::readFile(path);
    bytes.erase(bytes.find_last_not_of('\0') + 1);
    return bytes;
}

std::string modeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return "missing";
    }
    char text[8];
    std::snprintf(text, sizeof text, "%o", info.st_mode & 0777);
    return text;
}

TEST(Journal, RealFileKeptPerUserAndServerWithItsBounds) {
    hltest::TempDir home;
    const std::string folder = home.file("share/Horalux");
    Journal journal(folder, "jan", "http://127.0.0.1:8080/");
    EXPECT_EQ(journal.load(), JournalLoad::Empty);
    EXPECT_TRUE(journal.contents().empty());
    JournalContents contents = sample();
    contents.user = "someone else"; // the journal's own user and server are written
    ASSERT_EQ(journal.replace(contents), JournalWrite::Written);
    EXPECT_EQ(modeOf(folder), "700");
    EXPECT_EQ(modeOf(journal.path()), "600");
    EXPECT_EQ(journal.path(), folder + "/" + journalFileName("jan", "http://127.0.0.1:8080/"));

    Journal again(folder, "jan", "http://127.0.0.1:8080/");
    ASSERT_EQ(again.load(), JournalLoad::Loaded);
    EXPECT_EQ(again.contents().user, "jan");
    EXPECT_EQ(printJournal(again.contents()), printJournal(journal.contents()));
    for (const auto& [user, server] :
         {std::pair<std::string, std::string>{"demo", "http://127.0.0.1:8080/"},
          {"jan", "http://127.0.0.1:8081/"}}) {
        Journal other(folder, user, server);
        EXPECT_NE(other.path(), journal.path());
        EXPECT_EQ(other.load(), JournalLoad::Empty) << user << server;
    }

    // Each change is one frame written into the room after the last, the file's size unchanged;
    // the file is written afresh when the room is used up, and it always reads back as the last
    // change.
    std::string frames = framesIn(journal.path());
    ASSERT_EQ(frames, journalFrame(printJournal(journal.contents())));
    const std::size_t size = hltest::readFile(journal.path()).size();
    EXPECT_GE(size, kJournalRoomBytes);
    for (int change = 1; change <= 3; ++change) {
        ASSERT_EQ(journal.replace(withHours(change)), JournalWrite::Written);
        frames += journalFrame(printJournal(journal.contents()));
    }
    EXPECT_EQ(framesIn(journal.path()), frames);
    EXPECT_EQ(hltest::readFile(journal.path()).size(), size);
    // A change left to follow is not in the file until flush(), which appends it as a frame; the
    // next change that counts comes after it.
    ASSERT_EQ(journal.replace(withHours(7), false), JournalWrite::Written);
    EXPECT_EQ(framesIn(journal.path()), frames);
    ASSERT_TRUE(journal.flush());
    frames += journalFrame(printJournal(journal.contents()));
    EXPECT_EQ(framesIn(journal.path()), frames);
    ASSERT_TRUE(journal.flush()); // nothing left: nothing written
    ASSERT_EQ(journal.replace(withHours(3)), JournalWrite::Written);
    frames += journalFrame(printJournal(journal.contents()));
    EXPECT_EQ(framesIn(journal.path()), frames);
    bool writtenAfresh = false;
    for (int change = 4; !writtenAfresh && change < 100; ++change) {
        JournalContents large = withHours(change); // 16 KiB a frame: the bound comes soon
        large.inputs[0].input.dayText.assign(16 * 1024, 'x');
        ASSERT_EQ(journal.replace(large), JournalWrite::Written);
        const std::string now = hltest::readFile(journal.path());
        ASSERT_LE(now.size(), kJournalAppendBytes);
        writtenAfresh = framesIn(journal.path()) == journalFrame(printJournal(journal.contents()));
        Journal reader(folder, "jan", "http://127.0.0.1:8080/");
        ASSERT_EQ(reader.load(), JournalLoad::Loaded);
        ASSERT_EQ(reader.contents().calls[0].sent.UREN, change);
    }
    EXPECT_TRUE(writtenAfresh);

    // Work of a ninth week is refused whole, and nothing of the file changes.
    JournalContents full;
    const char* mondays[] = {"2026-10-26", "2026-11-02", "2026-11-09", "2026-11-16",
                             "2026-11-23", "2026-11-30", "2026-12-07", "2026-12-14"};
    for (const char* monday : mondays) {
        JournalInput input;
        input.bookingId = 5004;
        input.date = monday;
        full.inputs.push_back(input);
    }
    ASSERT_EQ(journal.replace(full), JournalWrite::Written);
    const std::string eight = hltest::readFile(journal.path());
    JournalContents nine = full;
    nine.inputs.back().date = "2026-12-21";
    nine.inputs.push_back(full.inputs.back());
    EXPECT_EQ(journal.replace(nine), JournalWrite::TooLarge);
    EXPECT_EQ(hltest::readFile(journal.path()), eight);
    EXPECT_EQ(journal.contents().inputs.size(), 8u);
    JournalContents huge = full;
    huge.inputs[0].input.dayText.assign(kJournalMaxBytes, 'x');
    EXPECT_EQ(journal.replace(huge), JournalWrite::TooLarge);
    EXPECT_EQ(hltest::readFile(journal.path()), eight);
}

TEST(Journal, DamagedOrForeignFilesAreSetAsideNeverUsed) {
    hltest::TempDir home;
    const std::string folder = home.path();
    Journal journal(folder, "jan", "s");
    const std::string cut = printJournal(sample()).substr(0, 200);
    JournalContents foreign = sample();
    foreign.server = "s";
    foreign.user = "demo"; // a file of another user under jan's name
    const std::string cases[] = {cut, printJournal(foreign),
                                 std::string(kJournalMaxBytes + 1, 'x')};
    int n = 0;
    for (const std::string& bytes : cases) {
        ++n;
        ASSERT_TRUE(hltest::writeFile(journal.path(), bytes));
        EXPECT_EQ(journal.load(), JournalLoad::SetAside);
        EXPECT_EQ(journal.setAsidePath(), journal.path() + ".damaged-" + std::to_string(n));
        EXPECT_EQ(hltest::readFile(journal.setAsidePath()), bytes); // kept, not overwritten
        EXPECT_EQ(modeOf(journal.path()), "missing");
        EXPECT_TRUE(journal.contents().empty());
        EXPECT_EQ(journal.contents().user, "jan");
    }
    // The journal goes on in a fresh file.
    EXPECT_EQ(journal.replace(sample()), JournalWrite::Written);
    EXPECT_EQ(journal.load(), JournalLoad::Loaded);
    // A file whose first frame is whole and whose next was cut short reads, and the first change
    // afterwards writes it afresh: nothing is appended behind the cut frame.
    auto ofJan = [](double hours) {
        JournalContents contents = withHours(hours);
        contents.server = "s";
        return contents;
    };
    const std::string cutFrame =
        journalFrame(printJournal(ofJan(1))) + journalFrame(printJournal(ofJan(2))).substr(0, 40);
    ASSERT_TRUE(hltest::writeFile(journal.path(), cutFrame));
    ASSERT_EQ(journal.load(), JournalLoad::Loaded);
    EXPECT_EQ(journal.contents().calls[0].sent.UREN, 1);
    ASSERT_EQ(journal.replace(ofJan(3)), JournalWrite::Written);
    EXPECT_EQ(framesIn(journal.path()), journalFrame(printJournal(ofJan(3))));

    // Something that is no file in its place is left alone and never written over.
    Journal blocked(home.file("other"), "jan", "s");
    for (const std::string& name : {home.file("other"), blocked.path()}) {
        const std::filesystem::path made = std::filesystem::u8path(name);
        ASSERT_TRUE(std::filesystem::create_directory(made));
        std::filesystem::permissions(made, std::filesystem::perms::owner_all);
    }
    EXPECT_EQ(blocked.load(), JournalLoad::Unreadable);
    EXPECT_EQ(blocked.replace(sample()), JournalWrite::Failed);
    EXPECT_EQ(modeOf(blocked.path()), "700");
}

} // namespace
