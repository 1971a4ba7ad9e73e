#pragma once
// The week panel in a small test frame, against the real demo service (seeded for Thursday
// 2026-12-17; week 51 starts on Monday 2026-12-14), with a clock the test sets.
#include "../service/ServiceTestFixtures.h"
#include "harness/GuiHarness.h"

#include "config/ValueTable.h"
#include "hours/core/JournaledHours.h"
#include "hours/panel/ProjectListView.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WeekPanel.h"
#include "service/Webservice.h"
#include "ui/BaseFrame.h"

#include "support/LocalTime.h"

#include <gtest/gtest.h>
#include <optional>

#include <ctime>
#include <memory>
#include <string>

namespace hourstest {

class TestClock : public Clock {
public:
    std::int64_t now() const override { return now_; }
    std::uint64_t monotonicMs() const override { return ms_; }
    std::int64_t now_ = 0;
    std::uint64_t ms_ = 5000000;
};

// What the week panel needs of its main window: the title and a panel switch.
class TestFrame : public BaseFrame {
public:
    TestFrame() : BaseFrame("Horalux Desktop") {}
    void switchPanel(PanelKind kind) override { switched_ = kind; }
    std::optional<PanelKind> switched_;
};

// A service that forwards to the real one and, after `failAfter_` changes went through, sends
// the rest to a port where nothing listens: the service goes away in the middle of a save.
class VanishingService : public WebserviceHours {
public:
    VanishingService(Webservice& service, std::string liveAddress)
        : WebserviceHours(service), service_(service), live_(std::move(liveAddress)) {}
    int failAfter_ = -1;
    int changes_ = 0;
    void comeBack();
    // From now on every call goes to a port where nothing listens.
    void vanish();
    CallResult insertUur(const HourEntry& entry, InsertResult& result) override;
    CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result) override;
    CallResult deleteUur(int id, ChangeResult& result) override;

private:
    void countChange();
    Webservice& service_;
    std::string live_;
};

class HoursWindowTest : public ::testing::Test {
protected:
    HoursWindowTest();
    // The demo service started with further options, logged in as `user` (password the same).
    HoursWindowTest(const std::vector<std::string>& options, std::string user);
    void SetUp() override;
    void TearDown() override;

    // Creates the frame with the week panel and shows it.
    void open();
    void close();

    ProjectRow* row(int bookingId) const;
    // Scrolls the row into view and clicks at (x, y) relative to its top-left corner, or to
    // its right edge when x is negative.
    void clickRow(int bookingId, int x, int y);
    wxPoint rowPoint(int bookingId, int x, int y);
    void typeInto(wxWindow* field, const char* text);
    void save();
    // Ticks the submit box and waits until the week is submitted (the questions on the way are
    // the caller's wxTEST_DIALOG's).
    void submitWeek();
    // The entries of a booking on a date as the service holds them.
    std::vector<HourEntry> entriesOn(int bookingId, const std::string& date);
    int listWidth() const;

    std::string user_ = "demo";
    int userId_ = 0;
    svctest::DemoService demo_;
    Webservice service_;
    std::unique_ptr<VanishingService> hours_;
    // When set, the panel's service and the keeper of its typed input (the program's way).
    std::unique_ptr<JournaledHours> journaled_;
    ValueTable settings_;
    TestClock clock_;
    ProjectTimers timers_;
    ResourceHolder images_;
    TestFrame* frame_ = nullptr;
    WeekPanel* list_ = nullptr;
    ProjectListView* view() const { return list_->view(); }
};

std::string extraValue(const HourEntry& entry, const std::string& name);

} // namespace hourstest
