// The week-state monitor against the real demo service: the manager's first check is silent,
// one submission by an employee gives one notice naming him and the week, three give one summary,
// a week sent back with its remark unchanged is announced, a change made while the program was not
// running is announced at the next start, and a restart repeats nothing.
// The service is seeded for Thursday 2026-12-17 (week 51 starts on Monday 2026-12-14).
#include "weekstates/WeekStateMonitor.h"

#include "config/ValueTable.h"
#include "service/Webservice.h"
#include "support/DemoService.h"
#include "support/DemoWeeks.h"
#include "support/ScratchHome.h"
#include "support/ShippedTexts.h"
#include "weekstates/WeekStateFile.h"

#include <gtest/gtest.h>

namespace {

class RecordingSink : public NoticeSink {
public:
    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override {
        titles.push_back(title);
        messages.push_back(message);
        goUrls.push_back(goUrl);
    }
    std::vector<std::string> titles, messages, goUrls;
};

class WeekStateDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo.ok()) << demo.log();
        ASSERT_TRUE(hltest::useShippedEnglishTexts());
        int managerId = 0;
        logIn(manager, "manager", managerId);
        EXPECT_EQ(managerId, 3);
        values.setInt("userid", managerId);
        values.setString("server", server());
    }
    std::string server() const { return "http://127.0.0.1:" + std::to_string(demo.port()) + "/"; }
    void logIn(Webservice& client, const std::string& name, int& userId) {
        client.setServer(server());
        client.userName = name;
        client.userPassword = name;
        LoginRequest request;
        request.userName = name;
        request.password = name;
        ASSERT_EQ(client.login(request, userId), CallResult::Ok) << name;
    }
    // `who` (logged in as `name`) sets the state of employee `employee`'s week.
    void setWeek(const std::string& name, int employee, const std::string& monday,
                 const std::string& status, const std::string& remark = "") {
        ASSERT_EQ(hltest::setDemoWeek(server(), name, employee, monday, status, remark),
                  CallResult::Ok)
            << name << " " << monday << " " << status;
    }
    RecordingSink check(WeekStateMonitor& monitor) {
        WebserviceWeekStates source(manager);
        RecordingSink sink;
        monitor.checkWeekStates(source, values, sink);
        return sink;
    }
    std::string file() const { return home.root() + "/data/Horalux/weekstates.txt"; }
    std::unique_ptr<WeekStateMonitor> start() {
        return std::make_unique<WeekStateMonitor>(
            WeekStateMonitor::filePathIn(home.root() + "/data/Horalux"),
            hltest::shippedEnglishTexts());
    }

    ScratchHome home;
    hltest::DemoService demo;
    Webservice manager;
    ValueTable values;
};

TEST_F(WeekStateDemoTest, AnnouncesSubmissionsOfTheManagersEmployees) {
    auto monitor = start();
    EXPECT_TRUE(check(*monitor).messages.empty()) << "the first check is silent";
    WeekStateFileContents saved = parseWeekStateFile(hltest::readFile(file()));
    EXPECT_EQ(saved.result, WeekStateFileResult::Ok);
    EXPECT_EQ(saved.records.size(), 4u) << "the seeded states of demo and jan";
    EXPECT_TRUE(check(*monitor).messages.empty()) << "nothing changed";

    setWeek("jan", 2, "2026-12-14", "R", "Klaar voor de kerst");
    RecordingSink one = check(*monitor);
    ASSERT_EQ(one.messages.size(), 1u);
    EXPECT_EQ(one.titles[0], "Horalux - Week overviews");
    EXPECT_EQ(one.messages[0], "Employee 'Jan Jansen' has submitted or changed the week overview "
                               "for the week of 2026-12-14.");
    EXPECT_EQ(one.goUrls[0], server() + "main.php?path=urenmanagement/weekoverzichten");

    setWeek("demo", 1, "2026-12-14", "R");
    setWeek("demo", 1, "2026-11-16", "R");
    setWeek("jan", 2, "2026-11-30", "R");
    RecordingSink three = check(*monitor);
    ASSERT_EQ(three.messages.size(), 1u) << "one summary for three submissions";
    EXPECT_EQ(three.messages[0],
              "Several of your employees have submitted or changed their week overviews.");
    EXPECT_TRUE(check(*monitor).messages.empty());
}

TEST_F(WeekStateDemoTest, AWeekSentBackWithItsRemarkIsAnnouncedAndARestartRepeatsNothing) {
    {
        auto monitor = start();
        check(*monitor);
        // The manager sends jan's submitted week back, keeping the remark "Week compleet".
        setWeek("manager", 2, "2026-12-07", "W", "Week compleet");
        RecordingSink sentBack = check(*monitor);
        ASSERT_EQ(sentBack.messages.size(), 1u);
        EXPECT_NE(sentBack.messages[0].find("'Jan Jansen'"), std::string::npos);
        EXPECT_NE(sentBack.messages[0].find("2026-12-07"), std::string::npos);
    }
    // The manager reopens demo's rejected week while the program is not running.
    setWeek("manager", 1, "2026-11-23", "O", "Reistijd ontbreekt, graag aanvullen");
    {
        auto monitor = start();
        EXPECT_EQ(check(*monitor).messages.size(), 1u) << "the week reopened while not running";
    }
    auto restarted = start();
    EXPECT_FALSE(restarted->firstRun());
    EXPECT_TRUE(check(*restarted).messages.empty()) << "everything was seen before the restart";
}

} // namespace
