/*
 * Runs the window tests against a freshly started demo service: SetUp logs in and prepares
 * settings and the clock, then open builds the week panel in a test frame over either the
 * journaled service or the vanishing wrapper. VanishingService counts insert, update and delete
 * calls and, once the count reaches failAfter_, points the shared Webservice at an unused loopback
 * port until comeBack restores the live address. The GUI helpers scroll, click and type, then wait
 * on visible state rather than fixed delays. entriesOn reads the stored entries back through a
 * separate Webservice, so checks do not depend on the panel's connection.
 */
#include "HoursWindowFixture.h"

#include "l10n/Translations.h"
#include "support/ShippedTexts.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Textbox.h"

#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>

namespace hourstest {

namespace {
// Progress on stderr with the seconds since the program started, to see where a slow run spends
// its time.
void note(const char* what) {
    // Set on the first call, so times count from the first note.
    static const auto start = std::chrono::steady_clock::now();
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "[%7.2f] %s\n", s, what);
}
} // namespace

void VanishingService::countChange() {
    // The post-increment compares the count before this call, so with failAfter_ 1 the first
    // change goes through and the second fails; -1 never matches because changes_ starts at 0.
    if (changes_++ == failAfter_) {
        vanish();
    }
}

void VanishingService::vanish() {
    // WebserviceHours holds the same Webservice by reference, so this redirect also reaches the
    // forwarded calls.
    service_.setServer("http://127.0.0.1:" + std::to_string(hltest::freeLoopbackPort()) + "/");
}

void VanishingService::comeBack() {
    // Reset first so later changes do not vanish again.
    failAfter_ = -1;
    service_.setServer(live_);
}

CallResult VanishingService::insertUur(const HourEntry& entry, InsertResult& result) {
    countChange();
    return WebserviceHours::insertUur(entry, result);
}

CallResult VanishingService::updateUur(const UpdateHourRequest& request, ChangeResult& result) {
    countChange();
    return WebserviceHours::updateUur(request, result);
}

CallResult VanishingService::deleteUur(int id, ChangeResult& result) {
    countChange();
    return WebserviceHours::deleteUur(id, result);
}

HoursWindowTest::HoursWindowTest() : demo_("2026-12-17") {}

HoursWindowTest::HoursWindowTest(const std::vector<std::string>& options, std::string user)
    : user_(std::move(user)), demo_("2026-12-17", options) {}

void HoursWindowTest::SetUp() {
    note("service started");
    ASSERT_TRUE(demo_.ok()) << demo_.log();
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    const std::string address = "http://127.0.0.1:" + std::to_string(demo_.port()) + "/";
    service_.setServer(address);
    service_.userName = user_;
    service_.userPassword = user_;
    LoginRequest login{};
    login.userName = user_;
    login.password = user_;
    int userId = 0;
    ASSERT_EQ(service_.login(login, userId), CallResult::Ok);
    userId_ = userId;
    // hours_ keeps a reference to service_, which is declared before it and so outlives it.
    hours_ = std::make_unique<VanishingService>(service_, address);
    settings_.setInt("userid", userId);
    settings_.setInt("size_mf_barheight", 46);
    settings_.setString("server", address);
    settings_.setString("username", user_);
    // Noon on the seeded Thursday, so the panel opens on the seeded week.
    clock_.now_ = localNoon(2026, 12, 17);
}

void HoursWindowTest::TearDown() {
    close();
}

void HoursWindowTest::open() {
    frame_ = new TestFrame;
    const wxSize client = frame_->GetClientSize();
    // The cast gives both branches of the conditional the same type.
    HoursService& service = journaled_ ? static_cast<HoursService&>(*journaled_) : *hours_;
    HoursDeps deps{service, settings_, hltest::shippedEnglishTexts(), clock_, timers_, images_};
    // Null when no journaled service is set.
    deps.typedInput = journaled_.get();
    list_ = new WeekPanel(frame_, deps, client.x, client.y);
    note("panel made");
    gui::showAt(frame_, wxPoint(0, 0));
    note("panel shown");
}

void HoursWindowTest::close() {
    if (frame_) {
        gui::destroyAndWait(frame_);
        frame_ = nullptr;
        list_ = nullptr;
    }
}

ProjectRow* HoursWindowTest::row(int bookingId) const {
    for (const auto& r : view()->rows()) {
        if (r->bookingId() == bookingId) {
            return r.get();
        }
    }
    return nullptr;
}

int HoursWindowTest::listWidth() const {
    return view()->listArea()->GetClientSize().x;
}

wxPoint HoursWindowTest::rowPoint(int bookingId, int x, int y) {
    ProjectRow* r = row(bookingId);
    EXPECT_TRUE(r) << bookingId;
    const int top = view()->rowTop(*r);
    EXPECT_GE(top, 0) << "row " << bookingId << " is not visible";
    BaseScrolledWindow* area = view()->listArea();
    // Scroll takes scroll units; dividing by 12 turns the pixel offset into those units and leaves
    // about 30 pixels above the row.
    area->Scroll(0, std::max(0, top - 30) / 12);
    gui::pump();
    // A negative x counts from the right edge: x = -20 on a 400-pixel list gives 380.
    const int listX = x < 0 ? listWidth() + x : x;
    // Turns the logical list position into window coordinates after scrolling.
    return area->CalcScrolledPosition(wxPoint(listX, top + y));
}

void HoursWindowTest::clickRow(int bookingId, int x, int y) {
    gui::clickOn(view()->listArea(), rowPoint(bookingId, x, y));
    gui::settle(100);
}

void HoursWindowTest::typeInto(wxWindow* field, const char* text) {
    note("typing");
    gui::clickOn(field);
    gui::waitForFocus(field);
    if (auto* box = dynamic_cast<wxTextCtrl*>(field)) {
        // Selecting first makes the typed text replace the old value.
        box->SelectAll();
    }
    gui::typeText(field, text);
    gui::waitFor("typed text", [&] {
        auto* box = dynamic_cast<wxTextCtrl*>(field);
        // Done once the last typed character shows up; a field that is not a text box counts as
        // done at once.
        return !box || box->GetValue().Contains(wxString::FromUTF8(text).Right(1));
    });
}

void HoursWindowTest::save() {
    note("saving");
    // Clearing the status lets the wait below see the status this save sets.
    list_->setStatus(StatusKind::None, "");
    gui::clickOn(list_->saveButton());
    gui::waitFor("the save", [&] { return list_->statusKind() != StatusKind::None; });
    note("saved");
}

void HoursWindowTest::submitWeek() {
    gui::clickOn(list_->submitBox());
    gui::waitFor("the submission", [&] { return view()->weekState() == WeekState::Submitted; });
}

std::vector<HourEntry> HoursWindowTest::entriesOn(int bookingId, const std::string& date) {
    Webservice reader;
    reader.setServer("http://127.0.0.1:" + std::to_string(demo_.port()) + "/");
    reader.userName = user_;
    reader.userPassword = user_;
    ProjectdataRequest request;
    request.MEDEWERKERID = userId_;
    request.DATUM = date;
    request.DAGEN = 1;
    ProjectdataResult result;
    std::vector<HourEntry> found;
    EXPECT_EQ(reader.getUrenschrijvenProjectdata(request, result), CallResult::Ok);
    // A std::function lets the lambda call itself to walk nested DATA; only rows with an empty
    // TYPE and the booking's ID contribute entries.
    std::function<void(const RecordList<ProjectData>&)> walk = [&](const auto& rows) {
        for (const auto& p : rows) {
            if (p->TYPE.empty() && p->ID == bookingId) {
                for (const auto& e : p->UURDATA) {
                    if (e->DATUM == date) {
                        found.push_back(*e);
                    }
                }
            }
            walk(p->DATA);
        }
    };
    walk(result.rows);
    return found;
}

std::string extraValue(const HourEntry& entry, const std::string& name) {
    for (const auto& [n, v] : entry.extraFields) {
        if (n == name) {
            return v;
        }
    }
    return "(none)";
}

} // namespace hourstest
