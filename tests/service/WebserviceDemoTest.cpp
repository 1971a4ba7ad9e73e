// Every Webservice method against the real demo service (PHP SoapServer on SQLite), over plain
// HTTP and over TLS through nginx, with gzip-coded answers. The database is seeded for
// Thursday 2026-12-17 (week 51 starts on Monday 2026-12-14).
#include "ServiceTestFixtures.h"

#include "config/ValueTable.h"
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "l10n/Translations.h"
#include "service/Webservice.h"

#include <gtest/gtest.h>

namespace {

// The service's faults are shown as they come; only the connection's own messages are looked up.
const Translations kNoLanguage;

// This is passed to the demo service as its "today" and compared with the DATUM of seeded and
// newly inserted entries.
const char* kToday = "2026-12-17";
const char* kSubmittedMonday = "2026-12-07"; // demo's week 50, submitted and so locked

// Depth-first, pre-order search: each row is checked before its children in DATA, so the first
// match wins. It returns null when no row at any depth has the id.
const ProjectData* findRow(const RecordList<ProjectData>& rows, int id) {
    for (const auto& row : rows) {
        if (row->ID == id) {
            return row.get();
        }
        if (const ProjectData* found = findRow(row->DATA, id)) {
            return found;
        }
    }
    return nullptr;
}

// Looks only at the hour entries of this one booking, not at those of its children; null when no
// entry has the id.
const HourEntry* findEntry(const ProjectData& booking, int id) {
    for (const auto& entry : booking.UURDATA) {
        if (entry->ID == id) {
            return entry.get();
        }
    }
    return nullptr;
}

// "(missing)" instead of an empty string lets a test tell an absent field from one the service
// sent empty.
std::string extra(const HourEntry& entry, const std::string& name) {
    for (const auto& [field, value] : entry.extraFields) {
        if (field == name) {
            return value;
        }
    }
    return "(missing)";
}

// Each test runs twice: parameter false talks plain HTTP straight to the demo service, and true
// goes over TLS through nginx in front of it. gtest builds a fresh fixture, with its own demo
// service and scratch config folder, for every test.
class DemoServiceTest : public ::testing::TestWithParam<bool> {
protected:
    // A failed ASSERT here skips the test body. For TLS the test CA is trusted by making its
    // folder the working directory, then nginx serves the valid certificate and forwards to the
    // demo port. Logging in last means every test starts with userId_ set.
    void SetUp() override {
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        if (tls()) {
            const hltest::TestCertificates* certificates = &svctest::sharedCertificates();
            ASSERT_TRUE(certificates->ok()) << certificates->error();
            trusted_ = std::make_unique<svctest::TrustedCaFolder>(*certificates);
            hltest::NginxOptions options;
            options.certFile = certificates->valid.cert;
            options.keyFile = certificates->valid.key;
            options.upstreamPort = demo_.port();
            nginx_ = std::make_unique<hltest::NginxServer>(options);
            ASSERT_TRUE(nginx_->ok()) << nginx_->errorLog();
        }
        service_.setServer(baseAddress());
        logInAs("demo");
    }

    bool tls() const { return GetParam(); }
    // The TLS branch dereferences nginx_, which SetUp creates only when tls() is true, so this
    // must not be called before SetUp.
    std::string baseAddress() const {
        return tls() ? "https://127.0.0.1:" + std::to_string(nginx_->port()) + "/"
                     : "http://127.0.0.1:" + std::to_string(demo_.port()) + "/";
    }

    // Header credentials and login body get the same name and password; the demo accounts used
    // here accept their name as password. On failure the assertion prints the service's fault
    // text.
    void logInAs(const std::string& name) {
        service_.userName = name;
        service_.userPassword = name;
        LoginRequest login;
        login.userName = name;
        login.password = name;
        ASSERT_EQ(service_.login(login, userId_), CallResult::Ok)
            << callResultMessage(kNoLanguage, CallResult::ServiceError, service_);
    }

    // EXPECT rather than ASSERT because a fatal assertion cannot be used in a function returning a
    // value. On failure the caller gets a default-constructed result with no rows.
    ProjectdataResult projects(const std::string& from, int days) {
        ProjectdataRequest request;
        request.MEDEWERKERID = userId_;
        request.DATUM = from;
        request.DAGEN = days;
        request.ALLEENGESCHREVEN = 0;
        ProjectdataResult result;
        EXPECT_EQ(service_.getUrenschrijvenProjectdata(request, result), CallResult::Ok);
        return result;
    }

    // This is declared first so XDG_CONFIG_HOME points at the scratch folder before any other
    // member is built, and it is restored only after all the others are destroyed.
    svctest::ScratchConfigHome configHome_;
    svctest::DemoService demo_{kToday};
    std::unique_ptr<svctest::TrustedCaFolder> trusted_;
    std::unique_ptr<hltest::NginxServer> nginx_;
    // Declared before service_, which keeps a reference to it. The redirect test reads the
    // followed server address back from here.
    ValueTable runningSettings_;
    Webservice service_{runningSettings_};
    int userId_ = 0;
};

} // namespace

// Bypasses Webservice and speaks HTTP directly to fetch the description. It checks the server side
// answers with gzip, and that the body, once read, is text holding the definitions element.
TEST_P(DemoServiceTest, AnswersComeGzipCoded) {
    HttpConnection connection;
    ASSERT_EQ(connection.connect(service_.host(), service_.port(), service_.useTls()),
              ConnectionResult::Ok);
    HttpRequest request(service_.host(), HttpRequest::Get, service_.scriptPath() + "?wsdl");
    HttpResponse response;
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    ASSERT_EQ(connection.receive(response), ConnectionResult::Ok);
    connection.disconnect();
    std::string coding;
    EXPECT_TRUE(response.findHeader("Content-Encoding", coding));
    EXPECT_EQ(coding, "gzip");
    EXPECT_NE(response.body().find("<definitions"), std::string_view::npos);
}

// Exercises the read-only calls against the seeded data. The ids, names and counts checked below
// are fixed by the demo database.
TEST_P(DemoServiceTest, ReadingCalls) {
    EXPECT_EQ(userId_, 1);
    EXPECT_EQ(service_.loadWsdl(), WsdlResult::Read);
    EXPECT_TRUE(service_.supports("hpd_search1"));
    EXPECT_TRUE(service_.supports("hpd_get2"));
    EXPECT_TRUE(service_.supports("hfd_get"));

    GetWeekstateRequest weekRequest;
    weekRequest.MEDEWERKERID = userId_;
    weekRequest.DATUM = "2026-11-24"; // week 48: disapproved with a remark
    Weekstate week;
    ASSERT_EQ(service_.getWeekstatus(weekRequest, week), CallResult::Ok);
    EXPECT_EQ(week.STATUS, "W");
    // The answer carries the start of the week, one day before the requested date, not the date
    // that was asked.
    EXPECT_EQ(week.DATUM, "2026-11-23");
    EXPECT_EQ(week.OPMERKING, "Reistijd ontbreekt, graag aanvullen");

    // Eight days from the start date run up to and including today, so seeded entry 9001 on today
    // is in range.
    ProjectdataResult result = projects("2026-12-10", 8);
    const ProjectData* backend = findRow(result.rows, 213);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->NAAM, "Backend");
    ASSERT_FALSE(backend->DATA.empty());
    // Project 213's first child is booking 5004, with an empty TYPE, four fields, and a required
    // third field offering three options.
    const ProjectData& booking = *backend->DATA[0];
    EXPECT_EQ(booking.ID, 5004);
    EXPECT_EQ(booking.TYPE, "");
    ASSERT_EQ(booking.FIELDS.size(), 4u);
    EXPECT_EQ(booking.FIELDS[0]->NAAM, "KM");
    EXPECT_EQ(booking.FIELDS[0]->TYPE, "int(4)");
    const FieldInfo& activity = *booking.FIELDS[2];
    EXPECT_EQ(activity.VERPLICHT, 1);
    ASSERT_TRUE(activity.options.has_value());
    EXPECT_EQ(activity.options->size(), 3u);
    const HourEntry* review = findEntry(booking, 9001);
    ASSERT_NE(review, nullptr);
    EXPECT_DOUBLE_EQ(review->UREN, 3.5);
    EXPECT_EQ(review->DATUM, kToday);
    // Texts keep their white space once a project-data request was built.
    EXPECT_EQ(extra(*review, "OPMERKING"), "Review van de API\nen de tests");

    // 5005 is found only through the recursive search. Its second field is a SELECT without
    // OPTION, which must give a present but empty option list rather than no list.
    const ProjectData* frontend = findRow(result.rows, 5005);
    ASSERT_NE(frontend, nullptr);
    ASSERT_EQ(frontend->FIELDS.size(), 3u);
    ASSERT_TRUE(frontend->FIELDS[1]->options.has_value());
    EXPECT_TRUE(frontend->FIELDS[1]->options->empty()) << "a SELECT without OPTION";
    const HourEntry* doubleBlanks = findEntry(*frontend, 9005);
    ASSERT_NE(doubleBlanks, nullptr);
    EXPECT_EQ(extra(*doubleBlanks, "NOTITIE"), "Formulieren  met  dubbele  spaties");

    // Searching "fase" over today alone must find exactly one seeded item, with its full name
    // path.
    SearchRequest search;
    search.QUERY = "fase";
    search.MEDEWERKERID = userId_;
    search.DATUM = kToday;
    search.DAGEN = 1;
    SearchResult found;
    ASSERT_EQ(service_.searchUrenschrijvenProjectdata(search, found), CallResult::Ok);
    ASSERT_EQ(found.items.size(), 1u);
    EXPECT_EQ(found.items[0]->ID, 5008);
    EXPECT_EQ(found.items[0]->NAAMPAD, "Bakkerij De Vries / Kassasysteem / Fase 2");

    // Logging in again replaces userId_. The manager then lists the weekstates under manager 3,
    // and the first one is the submitted, locked week from the seed.
    logInAs("manager");
    EXPECT_EQ(userId_, 3);
    RecordList<EmployeeWeekstate> employees;
    ASSERT_EQ(service_.getMedewerkersWeekstatussen(3, employees), CallResult::Ok);
    ASSERT_EQ(employees.size(), 4u);
    EXPECT_EQ(employees[0]->DATUM, kSubmittedMonday);
    EXPECT_EQ(employees[0]->STATUS, "R");
}

// Insert, update and delete are each checked by fetching the current week (seven days from its
// Monday) and looking the new id up under booking 5001.
TEST_P(DemoServiceTest, SaveReadBackAndDeleteChangeTheData) {
    HourEntry entry;
    entry.RESOURCEID = 5001;
    entry.DATUM = kToday;
    entry.UREN = 2.5;
    // An entity-looking sequence, a newline, < and & must survive the round trip byte for byte: no
    // character reference is resolved and nothing stays escaped.
    entry.extraFields = {{"OPMERKING", "Nieuw &#x41; werk\nmet < en &"}};
    InsertResult inserted;
    ASSERT_EQ(service_.insertUur(entry, inserted), CallResult::Ok)
        << callResultMessage(kNoLanguage, CallResult::ServiceError, service_);
    // Only a lower bound is checked: the test knows the seeded ids but not the exact id the
    // service assigns next.
    EXPECT_GE(inserted.ID, 9031);

    // An empty optional means the entry is gone, either because booking 5001 is missing or because
    // it has no entry with the new id.
    auto readBack = [&]() -> std::optional<HourEntry> {
        ProjectdataResult result = projects("2026-12-14", 7);
        const ProjectData* booking = findRow(result.rows, 5001);
        const HourEntry* found = booking ? findEntry(*booking, inserted.ID) : nullptr;
        return found ? std::optional<HourEntry>(*found) : std::nullopt;
    };
    std::optional<HourEntry> saved = readBack();
    ASSERT_TRUE(saved.has_value());
    EXPECT_DOUBLE_EQ(saved->UREN, 2.5);
    EXPECT_EQ(extra(*saved, "OPMERKING"), "Nieuw &#x41; werk\nmet < en &") << "as typed";

    UpdateHourRequest update;
    update.ID = inserted.ID;
    // Copying the read-back record keeps every field the service filled in, so only UREN changes.
    update.RECORD = *saved;
    update.RECORD.UREN = 18; // demo's day then passes 24 hours
    ChangeResult changed;
    ASSERT_EQ(service_.updateUur(update, changed), CallResult::Ok)
        << callResultMessage(kNoLanguage, CallResult::ServiceError, service_);
    EXPECT_EQ(changed.RESULT, 1);
    EXPECT_FALSE(changed.warnings.empty()) << "the 24-hour warning";
    saved = readBack();
    ASSERT_TRUE(saved.has_value());
    EXPECT_DOUBLE_EQ(saved->UREN, 18);

    ChangeResult deleted;
    ASSERT_EQ(service_.deleteUur(inserted.ID, deleted), CallResult::Ok);
    EXPECT_EQ(deleted.RESULT, 1);
    EXPECT_FALSE(readBack().has_value());
}

// Inserting into a submitted week must fail with the service's fault, not a connection error, and
// leave the output alone; -5 is a marker no real id takes.
TEST_P(DemoServiceTest, LockedWeekAnswersWithAFault) {
    HourEntry entry;
    entry.RESOURCEID = 5001;
    entry.DATUM = kSubmittedMonday;
    entry.UREN = 1;
    InsertResult inserted;
    inserted.ID = -5;
    ASSERT_EQ(service_.insertUur(entry, inserted), CallResult::ServiceError);
    ASSERT_TRUE(service_.faultPresent());
    EXPECT_EQ(service_.fault().faultstring, "Week locked");
    EXPECT_EQ(callResultMessage(kNoLanguage, CallResult::ServiceError, service_), "Week locked");
    EXPECT_EQ(inserted.ID, -5);

    ChangeResult deleted;
    // Deleting seeded entry 9010 is refused with a service error as well.
    EXPECT_EQ(service_.deleteUur(9010, deleted), CallResult::ServiceError);
}

// Submitting with status R locks the current week. Reading it back gives R, a new entry is
// refused, and the manager's list grows from four rows to five with this week first.
TEST_P(DemoServiceTest, SubmittingAWeekChangesItsStateForTheEmployeeAndTheManager) {
    SetWeekstateRequest submit;
    submit.MEDEWERKERID = userId_;
    submit.DATUM = "2026-12-14";
    submit.STATUS = "R";
    submit.RECORD.MEDEWERKERID = userId_;
    submit.RECORD.DATUM = "2026-12-14";
    submit.RECORD.STATUS = "R";
    submit.RECORD.OPMERKING = "Klaar";
    // Manager id 3 is the manager account logged in at the end, so the submitted week shows up in
    // that manager's list.
    submit.RECORD.BEHEERDERID = 3;
    ChangeResult result;
    ASSERT_EQ(service_.setWeekstatus(submit, result), CallResult::Ok)
        << callResultMessage(kNoLanguage, CallResult::ServiceError, service_);

    GetWeekstateRequest weekRequest;
    weekRequest.MEDEWERKERID = userId_;
    weekRequest.DATUM = kToday;
    Weekstate week;
    ASSERT_EQ(service_.getWeekstatus(weekRequest, week), CallResult::Ok);
    EXPECT_EQ(week.STATUS, "R");

    HourEntry entry;
    entry.RESOURCEID = 5001;
    entry.DATUM = kToday;
    entry.UREN = 1;
    InsertResult inserted;
    EXPECT_EQ(service_.insertUur(entry, inserted), CallResult::ServiceError) << "now locked";

    logInAs("manager");
    RecordList<EmployeeWeekstate> employees;
    ASSERT_EQ(service_.getMedewerkersWeekstatussen(3, employees), CallResult::Ok);
    ASSERT_EQ(employees.size(), 5u);
    EXPECT_EQ(employees[0]->DATUM, "2026-12-14");
    EXPECT_EQ(employees[0]->NAAM, "Demo Gebruiker");
}

// The output id stays 99 in both failures, so login writes it only on success.
TEST_P(DemoServiceTest, LoginFailures) {
    LoginRequest login;
    login.userName = "demo";
    login.password = "wrong";
    service_.userName = "demo";
    service_.userPassword = "wrong";
    int id = 99;
    EXPECT_EQ(service_.login(login, id), CallResult::InvalidCredentials);
    EXPECT_EQ(id, 99);

    // Right credentials in the header, other ones in the body: the service answers a fault.
    service_.userPassword = "demo";
    EXPECT_EQ(service_.login(login, id), CallResult::ServiceError);
    EXPECT_TRUE(service_.faultPresent());
    EXPECT_EQ(id, 99);
}

TEST_P(DemoServiceTest, LoginFollowsTheServersRedirect) {
    // The old address: another demo service (plain HTTP) that sends every "/moved/" request on
    // to this test's service.
    svctest::DemoService old(kToday, {"--redirect-to", baseAddress()});
    ASSERT_TRUE(old.ok()) << old.log();
    // The redirect sends the client on to this test's own service, plain or TLS. That address then
    // becomes the server in both the running settings and the per-user store, with script path and
    // TLS mode taken from it.
    service_.setServer("http://127.0.0.1:" + std::to_string(old.port()) + "/moved/");
    // jan logs in through the old address and is seeded with id 2.
    logInAs("jan");
    EXPECT_EQ(userId_, 2);
    EXPECT_EQ(service_.scriptPath(), "/webservice/hlwsdl.php");
    EXPECT_EQ(service_.useTls(), tls());
    std::string server;
    ASSERT_TRUE(runningSettings_.getString("server", server));
    EXPECT_EQ(server, baseAddress());
    EXPECT_EQ(configHome_.storedServer(), baseAddress());
}

// Names the two instances Plain and Tls, so failures show the transport instead of an index.
INSTANTIATE_TEST_SUITE_P(Transport, DemoServiceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("Tls") : std::string("Plain");
                         });
