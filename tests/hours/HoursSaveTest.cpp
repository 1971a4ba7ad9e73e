// What a save sends for a given state of the rows, what the client knows afterwards, and the
// status a save leaves.
#include "hours/core/HoursSave.h"

#include "l10n/Translations.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

namespace {

const char* kDate = "2026-12-17";

std::unique_ptr<FieldInfo> field(const std::string& name, const std::string& type,
                                 std::optional<TextPairs> options = std::nullopt) {
    auto f = std::make_unique<FieldInfo>();
    f->NAAM = name;
    f->TYPE = type;
    f->options = std::move(options);
    return f;
}

// Booking 5004 with fields KM int(4), ACTIVITEIT int(2) choice, FASE varchar(10) choice with
// text values, OPMERKING text; entries 9001 (3.5 h) and optionally 9002 (2 h) on the date.
RowRecord record(bool twoEntries, bool plusPage = true) {
    RowRecord r;
    r.project.bookingId = 5004;
    r.project.FIELDS.push_back(field("KM", "int(4)"));
    r.project.FIELDS.push_back(
        field("ACTIVITEIT", "int(2)", TextPairs{{"Analyse", "1"}, {"Bouw", "2"}, {"Test", "3"}}));
    r.project.FIELDS.push_back(
        field("FASE", "varchar(10)", TextPairs{{"Voorbereiding", "VB"}, {"Installatie", "INST"}}));
    r.project.FIELDS.push_back(field("LOCATIE", "varchar(30)", TextPairs{}));
    r.project.FIELDS.push_back(field("OPMERKING", "text"));
    auto e = std::make_unique<HourEntry>();
    e->ID = 9001;
    e->RESOURCEID = 5004;
    e->DATUM = kDate;
    e->UREN = 3.5;
    e->extraFields = {{"KM", "12"}, {"ACTIVITEIT", "2"}, {"FASE", "VB"}, {"OPMERKING", "x"}};
    r.project.UURDATA.push_back(std::move(e));
    r.pageEntryIds.push_back(9001);
    r.dayShown = 3.5;
    if (twoEntries) {
        auto f = std::make_unique<HourEntry>();
        f->ID = 9002;
        f->RESOURCEID = 5004;
        f->DATUM = kDate;
        f->UREN = 2;
        r.project.UURDATA.push_back(std::move(f));
        r.pageEntryIds.push_back(9002);
    }
    if (plusPage) {
        r.pageEntryIds.push_back(0);
    }
    return r;
}

// The page input that shows entry 9001 unchanged.
PageInput unchanged9001() {
    PageInput page;
    page.hoursText = "3.50";
    page.controls = {{"KM", false, "12", -1},
                     {"ACTIVITEIT", true, "", 1},
                     {"FASE", true, "", 0},
                     {"OPMERKING", false, "x", -1}};
    return page;
}

PageInput emptyPlus() {
    PageInput page;
    page.hoursText = "0.00";
    page.controls = {{"KM", false, "", -1},
                     {"ACTIVITEIT", true, "", -1},
                     {"FASE", true, "", -1},
                     {"OPMERKING", false, "", -1}};
    return page;
}

std::string valueOf(const HourEntry& entry, const std::string& name) {
    for (const auto& [n, v] : entry.extraFields) {
        if (n == name) {
            return v;
        }
    }
    return "(none)";
}

TEST(SavePlan, OneEntryRow) {
    struct Case {
        const char* what;
        std::function<void(RowInput&)> edit;
        std::vector<SaveOpKind> kinds;
        double hours; // of the first op, when it sends a record
    } cases[] = {
        {"unchanged", [](RowInput&) {}, {}, 0},
        {"cleared day field deletes although the page shows hours",
         [](RowInput& in) { in.dayText = ""; },
         {SaveOpKind::Delete},
         0},
        {"changed day field updates with its value",
         [](RowInput& in) { in.dayText = "4:30"; },
         {SaveOpKind::Update},
         4.5},
        {"page hours 0 deletes",
         [](RowInput& in) { in.pages[0].hoursText = "0"; },
         {SaveOpKind::Delete},
         0},
        {"page hours changed",
         [](RowInput& in) { in.pages[0].hoursText = "5"; },
         {SaveOpKind::Update},
         5},
        {"text field changed",
         [](RowInput& in) { in.pages[0].controls[0].text = "12a345"; },
         {SaveOpKind::Update},
         3.5},
        {"numeric choice with the same number",
         [](RowInput& in) { in.pages[0].controls[1].selection = 1; },
         {},
         0},
        {"text choice changed",
         [](RowInput& in) { in.pages[0].controls[2].selection = 1; },
         {SaveOpKind::Update},
         3.5},
        {"page + with hours inserts",
         [](RowInput& in) { in.pages[1].hoursText = "1,5"; },
         {SaveOpKind::Insert},
         1.5},
    };
    for (const Case& c : cases) {
        RowRecord r = record(false);
        RowInput in;
        in.hasDayField = true;
        in.dayText = "3.50";
        in.pages = {unchanged9001(), emptyPlus()};
        c.edit(in);
        RowPlan plan = planRow(r, in, kDate);
        ASSERT_EQ(plan.ops.size(), c.kinds.size()) << c.what;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(plan.ops[i].kind, c.kinds[i]) << c.what;
        }
        if (!plan.ops.empty() && plan.ops[0].kind != SaveOpKind::Delete) {
            EXPECT_DOUBLE_EQ(plan.ops[0].entry.UREN, c.hours) << c.what;
        }
    }
}

// The pages of an editor that was never opened are what the entries hold: they match what the
// widgets show, and a save of them sends nothing.
TEST(LoadedPage, ShowsTheEntryAndSendsNothingUntouched) {
    for (bool twoEntries : {false, true}) {
        RowRecord r = record(twoEntries);
        RowInput in;
        in.hasDayField = true;
        in.dayText = twoEntries ? "5.50" : "3.50";
        r.dayShown = twoEntries ? 5.5 : 3.5;
        bool extraData = false;
        for (const auto& entry : r.project.UURDATA) {
            in.pages.push_back(loadedPage(r.project, *entry, extraData));
        }
        in.pages.push_back(loadedPage(r.project, HourEntry{}, extraData));
        EXPECT_TRUE(extraData); // KM and the remark of entry 9001
        const PageInput expected = unchanged9001();
        ASSERT_EQ(in.pages[0].controls.size(), expected.controls.size()); // no LOCATIE
        EXPECT_EQ(in.pages[0].hoursText, expected.hoursText);
        for (std::size_t i = 0; i < expected.controls.size(); ++i) {
            EXPECT_EQ(in.pages[0].controls[i].name, expected.controls[i].name);
            EXPECT_EQ(in.pages[0].controls[i].isChoice, expected.controls[i].isChoice);
            EXPECT_EQ(in.pages[0].controls[i].text, expected.controls[i].text);
            EXPECT_EQ(in.pages[0].controls[i].selection, expected.controls[i].selection);
        }
        EXPECT_EQ(in.pages.back().hoursText, ""); // the hint "0.00" counts as empty
        EXPECT_EQ(in.pages.back().controls[1].selection, -1);
        EXPECT_TRUE(planRow(r, in, kDate).ops.empty()) << twoEntries;
    }
    bool none = false;
    RowRecord bare = record(false);
    bare.project.UURDATA[0]->extraFields = {{"KM", "0.00"}};
    loadedPage(bare.project, *bare.project.UURDATA[0], none);
    EXPECT_FALSE(none);
}

// A remark written elsewhere may be longer than a save sends. It is not a change, and is sent
// back whole when something else of the entry changes; a remark typed too long is cut to whole
// characters.
TEST(SavePlan, LongRemarksAreNeverSentBackCut) {
    std::string stored;
    for (int i = 0; i < 1750; ++i) {
        stored += "\xc3\xa9\xc3\xa9"; // "éé": 3500 characters, 7000 bytes
    }
    RowRecord r = record(false);
    r.project.UURDATA[0]->extraFields.back().second = stored;
    RowInput in{true, "3.50", {unchanged9001(), emptyPlus()}};
    in.pages[0].controls[3].text = stored;
    EXPECT_TRUE(planRow(r, in, kDate).ops.empty()) << "the stored remark as loaded is no change";

    in.pages[0].hoursText = "4";
    RowPlan plan = planRow(r, in, kDate);
    ASSERT_EQ(plan.ops.size(), 1u);
    EXPECT_EQ(valueOf(plan.ops[0].entry, "OPMERKING"), stored);

    in.pages[0].controls[3].text = stored + "x";
    plan = planRow(r, in, kDate);
    ASSERT_EQ(plan.ops.size(), 1u);
    EXPECT_EQ(valueOf(plan.ops[0].entry, "OPMERKING"), stored.substr(0, 2 * kRemarkLength));

    in = RowInput{true, "3.50", {unchanged9001(), emptyPlus()}};
    in.pages[0].controls[3].text = stored;
    in.pages[1].hoursText = "1";
    in.pages[1].controls[3].text = std::string(3001, 'a');
    plan = planRow(r, in, kDate);
    ASSERT_EQ(plan.ops.size(), 1u);
    EXPECT_EQ(valueOf(plan.ops[0].entry, "OPMERKING"), std::string(3000, 'a'));
    EXPECT_EQ(cutRemark("short"), "short");
}

TEST(SavePlan, RecordsSentKeepValuesAndNormaliseFields) {
    RowRecord r = record(false);
    RowInput in{true, "3.50", {unchanged9001(), emptyPlus()}};
    in.pages[0].controls[0].text = "12a345";
    in.pages[0].controls[2].selection = 1;
    in.pages[1].hoursText = "2";
    in.pages[1].controls[0].text = "77";
    in.pages[1].controls[1].selection = 2;
    RowPlan plan = planRow(r, in, kDate);
    ASSERT_EQ(plan.ops.size(), 2u);
    const HourEntry& update = plan.ops[0].entry;
    EXPECT_EQ(plan.ops[0].entryId, 9001);
    EXPECT_EQ(valueOf(update, "KM"), "1234");
    EXPECT_EQ(valueOf(update, "FASE"), "INST");
    EXPECT_EQ(valueOf(update, "OPMERKING"), "x");
    EXPECT_EQ(update.RESOURCEID, 5004);
    const HourEntry& insert = plan.ops[1].entry;
    EXPECT_EQ(insert.ID, 0);
    EXPECT_EQ(insert.RESOURCEID, 5004);
    EXPECT_EQ(insert.DATUM, kDate);
    // Fields in definition order; a choice without a selection and one without options give
    // no value.
    ASSERT_EQ(insert.extraFields.size(), 3u);
    EXPECT_EQ(insert.extraFields[0], (std::pair<std::string, std::string>{"KM", "77"}));
    EXPECT_EQ(insert.extraFields[1], (std::pair<std::string, std::string>{"ACTIVITEIT", "3"}));
    EXPECT_EQ(insert.extraFields[2].first, "OPMERKING");
}

TEST(SavePlan, TwoEntriesAndQuickEntry) {
    // With two entries the day field does not count; a page set to 0 deletes its entry.
    RowRecord two = record(true);
    PageInput second = emptyPlus();
    second.hoursText = "2";
    RowInput in{true, "5.50", {unchanged9001(), second, emptyPlus()}};
    EXPECT_TRUE(planRow(two, in, kDate).ops.empty());
    in.pages[1].hoursText = "";
    RowPlan plan = planRow(two, in, kDate);
    ASSERT_EQ(plan.ops.size(), 1u);
    EXPECT_EQ(plan.ops[0].entryId, 9002);

    // A project without entries on the day: page "+" and day field both become entries.
    RowRecord none;
    none.project.bookingId = 5001;
    none.pageEntryIds = {0};
    RowInput quick{true, "1:45", {emptyPlus()}};
    plan = planRow(none, quick, kDate);
    ASSERT_EQ(plan.ops.size(), 1u);
    EXPECT_EQ(plan.ops[0].page, -1);
    EXPECT_DOUBLE_EQ(plan.ops[0].entry.UREN, 1.75);
    EXPECT_TRUE(plan.writeDayBack);
    EXPECT_EQ(plan.dayWriteBack, "1.75");
    quick.pages[0].hoursText = "2";
    EXPECT_EQ(planRow(none, quick, kDate).ops.size(), 2u);

    // Fields set on the page "+" while it holds no hours (a copied day) go with the day field's
    // entry; fields left empty are not sent; with hours of its own the page stays its own entry.
    RowRecord copied = record(false);
    copied.pageEntryIds = {0};
    RowInput day{true, "6", {emptyPlus()}};
    day.pages[0].hoursText = "";
    day.pages[0].controls[0].text = "12";
    day.pages[0].controls[1].selection = 1;
    plan = planRow(copied, day, kDate);
    ASSERT_EQ(plan.ops.size(), 1u);
    EXPECT_EQ(plan.ops[0].page, -1);
    EXPECT_DOUBLE_EQ(plan.ops[0].entry.UREN, 6);
    EXPECT_EQ(plan.ops[0].entry.extraFields, (TextPairs{{"KM", "12"}, {"ACTIVITEIT", "2"}}));
    day.pages[0].hoursText = "1";
    plan = planRow(copied, day, kDate);
    ASSERT_EQ(plan.ops.size(), 2u);
    EXPECT_EQ(valueOf(plan.ops[0].entry, "KM"), "12");
    EXPECT_TRUE(plan.ops[1].entry.extraFields.empty()) << "the day field's own entry";

    // A row without widgets sends nothing.
    RowRecord bare;
    EXPECT_TRUE(planRow(bare, RowInput{}, kDate).ops.empty());
}

TEST(ChoiceCompare, NumbersAsNumbersOtherwiseText) {
    EXPECT_FALSE(choiceValueChanged("2", "2"));
    EXPECT_FALSE(choiceValueChanged("02", "2"));
    EXPECT_TRUE(choiceValueChanged("1", "2"));
    EXPECT_TRUE(choiceValueChanged("VB", "INST")); // both read as 0 by an integer compare
    EXPECT_FALSE(choiceValueChanged("VB", "VB"));
    EXPECT_TRUE(choiceValueChanged("", "0"));
    EXPECT_TRUE(choiceValueChanged("2a", "2"));
}

// Answers each call in turn from a script; records what was sent.
class ScriptedService : public HoursService {
public:
    std::vector<CallResult> answers; // by call; Ok when the script has run out
    std::vector<std::string> sent;
    std::vector<std::string> warnings{"w"};
    int nextId = 9100;

    CallResult next(const std::string& what) {
        sent.push_back(what);
        return sent.size() <= answers.size() ? answers[sent.size() - 1] : CallResult::Ok;
    }
    CallResult getWeekstatus(const GetWeekstateRequest&, Weekstate&) override {
        return CallResult::Ok;
    }
    bool supports(const std::string&) override { return true; }
    CallResult getUrenschrijvenProjectdata(const ProjectdataRequest&, ProjectdataResult&) override {
        return CallResult::Ok;
    }
    CallResult searchUrenschrijvenProjectdata(const SearchRequest&, SearchResult&) override {
        return CallResult::Ok;
    }
    CallResult insertUur(const HourEntry& entry, InsertResult& result) override {
        CallResult r = next("insert " + std::to_string(entry.UREN));
        if (r == CallResult::Ok) {
            result.ID = nextId++;
            result.warnings = warnings;
        }
        return r;
    }
    CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result) override {
        CallResult r = next("update " + std::to_string(request.ID));
        if (r == CallResult::Ok) {
            result.warnings = warnings;
        }
        return r;
    }
    CallResult deleteUur(int id, ChangeResult&) override {
        return next("delete " + std::to_string(id));
    }
    CallResult setWeekstatus(const SetWeekstateRequest&, ChangeResult&) override {
        return CallResult::Ok;
    }
    bool faultPresent() const override { return false; }
    const SoapFault& fault() const override { return fault_; }
    SoapFault fault_;
};

// Sends a row's plan until the first failure, as the view does.
CallResult sendPlan(HoursService& service, RowRecord& r, const RowInput& in,
                    std::vector<std::string>& warnings) {
    for (const SaveOp& op : planRow(r, in, kDate).ops) {
        CallResult result = sendOp(service, r, op, warnings);
        if (result != CallResult::Ok) {
            return result;
        }
    }
    return CallResult::Ok;
}

TEST(SaveRetry, WhatWentThroughIsNotSentAgain) {
    // Update of 9001, insert from page "+", then the day field... the insert fails first.
    RowRecord r = record(false);
    RowInput in{true, "3.50", {unchanged9001(), emptyPlus()}};
    in.pages[0].hoursText = "6";
    in.pages[1].hoursText = "1";
    ScriptedService service;
    service.answers = {CallResult::Ok, CallResult::ConnectionFailed};
    std::vector<std::string> warnings;
    EXPECT_EQ(sendPlan(service, r, in, warnings), CallResult::ConnectionFailed);
    EXPECT_EQ(service.sent, (std::vector<std::string>{"update 9001", "insert 1.000000"}));

    // The next try sends only the insert; after it went through nothing is left to send.
    service.sent.clear();
    service.answers.clear();
    EXPECT_EQ(sendPlan(service, r, in, warnings), CallResult::Ok);
    EXPECT_EQ(service.sent, (std::vector<std::string>{"insert 1.000000"}));
    EXPECT_EQ(r.pageEntryIds[1], 9100);
    EXPECT_TRUE(planRow(r, in, kDate).ops.empty());
    EXPECT_EQ(warnings.size(), 2u);

    // Deleted entries and quick entries that went through are not sent again either.
    RowRecord none;
    none.project.bookingId = 5001;
    none.pageEntryIds = {0};
    RowInput quick{true, "2", {emptyPlus()}};
    EXPECT_EQ(sendPlan(service, none, quick, warnings), CallResult::Ok);
    EXPECT_TRUE(planRow(none, quick, kDate).ops.empty());
    quick.dayText = "3";
    RowPlan change = planRow(none, quick, kDate);
    ASSERT_EQ(change.ops.size(), 1u);
    EXPECT_EQ(change.ops[0].kind, SaveOpKind::Update);
    EXPECT_EQ(change.ops[0].entryId, 9101);

    RowRecord gone = record(false);
    RowInput cleared{true, "", {unchanged9001(), emptyPlus()}};
    EXPECT_EQ(sendPlan(service, gone, cleared, warnings), CallResult::Ok);
    EXPECT_TRUE(planRow(gone, cleared, kDate).ops.empty());
}

TEST(SaveReport, StatusLineToolTipAndMessageBox) {
    SoapFault fault{"SOAP-ENV:Client", "Week locked", "urn:hlwsdl#insertUur", ""};
    StatusReport r = saveReport(hltest::shippedEnglishTexts(), CallResult::Ok, false, fault, {});
    EXPECT_EQ(r.kind, StatusKind::Ok);
    EXPECT_EQ(r.text, hltest::english("saved"));
    r = saveReport(hltest::shippedEnglishTexts(), CallResult::Ok, false, fault, {"one"});
    EXPECT_EQ(r.kind, StatusKind::Warning);
    EXPECT_EQ(r.text, "one");
    EXPECT_TRUE(r.tooltip.empty());
    r = saveReport(hltest::shippedEnglishTexts(), CallResult::Ok, false, fault, {"one", "two"});
    EXPECT_EQ(r.text, hltest::english("multiple_warnings"));
    EXPECT_EQ(r.tooltip.size(), 2u);
    r = saveReport(hltest::shippedEnglishTexts(), CallResult::ServiceError, true, fault, {});
    EXPECT_EQ(r.kind, StatusKind::Error);
    EXPECT_EQ(r.text, "Week locked");
    EXPECT_FALSE(r.messageBox);
    fault.detail = "Details";
    r = saveReport(hltest::shippedEnglishTexts(), CallResult::ServiceError, true, fault, {});
    EXPECT_TRUE(r.messageBox);
    EXPECT_EQ(r.boxText, "Details");
    EXPECT_EQ(r.text, "");
    r = saveReport(hltest::shippedEnglishTexts(), CallResult::ConnectionFailed, false, fault, {});
    EXPECT_EQ(r.text, hltest::english("e_connection_failed"));

    r = projectsFailureReport(hltest::shippedEnglishTexts(), CallResult::ServiceError, true, fault);
    EXPECT_FALSE(r.setsStatus);
    EXPECT_EQ(r.boxText, "Details");
    r = projectsFailureReport(hltest::shippedEnglishTexts(), CallResult::ServiceError, false,
                              fault);
    EXPECT_EQ(r.text, "Error");
}

} // namespace
