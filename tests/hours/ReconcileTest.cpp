// Settling calls whose answer was lost, against the server's entries as they are read again: an
// insert that the server holds is done once and never sent twice, an update whose values stand
// and a delete whose entry is gone are done, a server entry changed meanwhile is a conflict.
// And what counts as offline, with the real client against scripted loopback servers that cut,
// refuse or answer.
#include "hours/core/Reconcile.h"
#include "http/HttpConnection.h"

#include "support/ScriptedServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using hltest::ScriptedExchange;
using hltest::ScriptedServer;

namespace {

// Every entry built here lies on booking 5004 and the same day as the journal calls from call(). A
// case that wants an entry outside the call's booking or day must change it afterwards.
HourEntry entry(int id, double hours, TextPairs fields = {}) {
    HourEntry e;
    e.ID = id;
    e.RESOURCEID = 5004;
    e.DATUM = "2026-12-14";
    e.UREN = hours;
    e.extraFields = std::move(fields);
    return e;
}

// Before every call: entry 11 with 2 hours and the remark "a".
const HourEntry kBefore = entry(11, 2, {{"Opmerking", "a"}, {"Soort", "2"}});

// Inserts carry entry id 0 because the server has not yet given one; updates and deletes aim at
// entry 11. The before list always holds kBefore, the server's state before the call, and
// settleCall uses it to tell a new entry from an old one and an unchanged entry from a changed
// one.
JournalCall call(SaveOpKind kind, HourEntry sent) {
    JournalCall c;
    c.kind = kind;
    c.bookingId = 5004;
    c.date = "2026-12-14";
    c.entryId = kind == SaveOpKind::Insert ? 0 : 11;
    c.sent = std::move(sent);
    c.before = {kBefore};
    return c;
}

// Each row gives the server's entries as read again, plus the verdict and entry id that settleCall
// must return. Send with id 0 means the insert is still to be sent. An update whose entry is gone
// is a conflict with id 0, while other updates and deletes keep id 11.
TEST(Reconcile, EachKindOfCallAgainstTheServerAsItIsNow) {
    const JournalCall insert = call(SaveOpKind::Insert, entry(0, 1.5, {{"Opmerking", "b"}}));
    const JournalCall update = call(SaveOpKind::Update, entry(11, 3, {{"Opmerking", "a"}}));
    const JournalCall remove = call(SaveOpKind::Delete, HourEntry());
    const HourEntry inserted = entry(20, 1.5, {{"Opmerking", "b"}, {"Soort", "1"}});
    // The struct is const and unnamed, so each case is built once from the shared calls above and
    // never changed by the loop.
    const struct {
        const char* what;
        JournalCall call;
        std::vector<HourEntry> server;
        Settled settled;
        int entryId;
    } cases[] = {
        {"insert not applied", insert, {kBefore}, Settled::Send, 0},
        {"insert applied", insert, {kBefore, inserted}, Settled::Done, 20},
        {"insert applied, hours read back as 1.4999999",
         insert,
         {kBefore, entry(20, 1.4999999, {{"Opmerking", "b"}})},
         Settled::Done,
         20},
        {"another new entry is not ours",
         insert,
         {kBefore, entry(20, 1.5, {{"Opmerking", "other"}})},
         Settled::Send,
         0},
        {"other hours are not ours",
         insert,
         {kBefore, entry(20, 2.5, {{"Opmerking", "b"}})},
         Settled::Send,
         0},
        {"an entry there before is not ours though it matches",
         call(SaveOpKind::Insert, entry(0, 2, {{"Opmerking", "a"}})),
         {kBefore},
         Settled::Send,
         0},
        {"another booking is not ours",
         insert,
         {kBefore,
          [] {
              // The entry matches the inserted one in everything but its booking, so booking 5001
              // is the only reason it is not ours.
              HourEntry e = entry(20, 1.5, {{"Opmerking", "b"}});
              e.RESOURCEID = 5001;
              return e;
          }()},
         Settled::Send,
         0},
        {"whole numbers compare as numbers",
         call(SaveOpKind::Insert, entry(0, 1.5, {{"Soort", "02"}})),
         {kBefore, entry(21, 1.5, {{"Soort", "2"}})},
         Settled::Done,
         21},
        {"a field the server lacks is empty",
         call(SaveOpKind::Insert, entry(0, 1.5, {{"Opmerking", ""}})),
         {kBefore, entry(21, 1.5)},
         Settled::Done,
         21},
        {"update applied",
         update,
         {entry(11, 3, {{"Opmerking", "a"}, {"Soort", "2"}})},
         Settled::Done,
         11},
        {"update not applied", update, {kBefore}, Settled::Send, 11},
        {"update: hours changed on the server",
         update,
         {entry(11, 5, {{"Opmerking", "a"}, {"Soort", "2"}})},
         Settled::Conflict,
         11},
        {"update: a field changed on the server",
         update,
         {entry(11, 2, {{"Opmerking", "a"}, {"Soort", "3"}})},
         Settled::Conflict,
         11},
        {"update: deleted on the server", update, {}, Settled::Conflict, 0},
        {"delete applied", remove, {inserted}, Settled::Done, 11},
        {"delete not applied", remove, {kBefore}, Settled::Send, 11},
        {"delete: changed on the server",
         remove,
         {entry(11, 4, {{"Opmerking", "a"}, {"Soort", "2"}})},
         Settled::Conflict,
         11},
    };
    // A fresh claimed set for each case keeps an entry matched in one case from being taken away
    // from the next.
    for (const auto& c : cases) {
        std::set<int> claimed;
        const Settlement settlement = settleCall(c.call, c.server, claimed);
        EXPECT_EQ(settlement.settled, c.settled) << c.what;
        EXPECT_EQ(settlement.entryId, c.entryId) << c.what;
    }
}

// Both calls are identical inserts sharing one claimed set, so only the order of settling decides
// which server entry each one gets.
TEST(Reconcile, TwoLikeInsertsEachClaimTheirOwnEntry) {
    const JournalCall first = call(SaveOpKind::Insert, entry(0, 1, {{"Opmerking", "x"}}));
    JournalCall second = first;
    second.id = 2;
    const std::vector<HourEntry> server = {kBefore, entry(30, 1, {{"Opmerking", "x"}})};
    std::set<int> claimed;
    // The first call claims entry 30, which puts 30 into claimed.
    EXPECT_EQ(settleCall(first, server, claimed).entryId, 30);
    // Only one arrived: the second is still to be sent, never matched to the first's entry.
    EXPECT_EQ(settleCall(second, server, claimed).settled, Settled::Send);
    // A second round starts with an empty set, now against a server where both inserts arrived.
    std::set<int> again;
    const std::vector<HourEntry> both = {kBefore, entry(30, 1, {{"Opmerking", "x"}}),
                                         entry(31, 1, {{"Opmerking", "x"}})};
    // In the second round the first call again takes entry 30.
    EXPECT_EQ(settleCall(first, both, again).entryId, 30);
    // The second call passes over the claimed 30 and takes 31.
    EXPECT_EQ(settleCall(second, both, again).entryId, 31);
}

// keepMine turns a conflict into the call that puts my values back over the server's.
TEST(Reconcile, KeepingMineAfterAConflict) {
    const JournalCall update = call(SaveOpKind::Update, entry(11, 3, {{"Opmerking", "mine"}}));
    const JournalCall remove = call(SaveOpKind::Delete, HourEntry());
    const std::vector<HourEntry> changed = {entry(11, 5, {{"Opmerking", "theirs"}})};

    // The server changed both the hours and the remark, yet the update is resent against entry 11
    // with my hours (3) and only my own fields.
    auto op = keepMine(update, changed);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->kind, SaveOpKind::Update);
    EXPECT_EQ(op->entryId, 11);
    EXPECT_EQ(op->entry.UREN, 3);
    EXPECT_EQ(op->entry.extraFields, (TextPairs{{"Opmerking", "mine"}}));
    op = keepMine(update, {}); // gone on the server: mine comes back as a new entry
    ASSERT_TRUE(op);
    EXPECT_EQ(op->kind, SaveOpKind::Insert);
    EXPECT_EQ(op->entry.ID, 0);
    EXPECT_EQ(op->entry.UREN, 3);
    // A delete against a changed entry still deletes it.
    op = keepMine(remove, changed);
    ASSERT_TRUE(op);
    EXPECT_EQ(op->kind, SaveOpKind::Delete);
    EXPECT_EQ(op->entryId, 11);
    // A delete whose entry is already gone has nothing left to do, so keepMine returns nothing.
    EXPECT_FALSE(keepMine(remove, {}));
}

// isOffline and isUncertain judge a call from its result, its delivery and its HTTP status. A
// ConnectionFailed with NoConnection is offline but certain, because nothing reached a server. A
// lost answer or a 503 or 504 is offline and uncertain, since the call may have been applied. A
// 401 or 404 answer and a rejected certificate are not offline.
TEST(Offline, OutcomesTable) {
    using D = CallDelivery;
    const struct {
        CallResult result;
        D delivery;
        int status;
        bool offline;
        bool uncertain;
    } cases[] = {
        {CallResult::ConnectionFailed, D::NoConnection, 0, true, false},
        {CallResult::ConnectionFailed, D::AnswerLost, 0, true, true},
        {CallResult::ConnectionFailed, D::Answered, 503, true, true},
        {CallResult::ConnectionFailed, D::Answered, 504, true, true},
        {CallResult::ConnectionFailed, D::Answered, 401, false, false},
        {CallResult::ConnectionFailed, D::Answered, 404, false, false},
        {CallResult::ConnectionFailed, D::CertificateRejected, 0, false, false},
        {CallResult::InvalidCredentials, D::Answered, 401, false, false},
        {CallResult::InvalidCertificate, D::CertificateRejected, 0, false, false},
        {CallResult::ServiceError, D::Answered, 500, false, false},
        {CallResult::Ok, D::Answered, 200, false, false},
    };
    // The result and status go into each failure message so a failing row can be found.
    for (const auto& c : cases) {
        const CallOutcome outcome{c.result, c.delivery, c.status};
        EXPECT_EQ(isOffline(outcome), c.offline) << int(c.result) << " " << c.status;
        EXPECT_EQ(isUncertain(outcome), c.uncertain) << int(c.result) << " " << c.status;
    }
}

// The Content-Length comes from the body's real size, so the client reads the whole answer; an
// empty body gives "Content-Length: 0".
std::string httpAnswer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// The real client: where its call failed decides offline and uncertain.
TEST(Offline, RealClientAgainstServersThatCutRefuseOrAnswer) {
    // A complete SOAP fault sent with status 500: the server did answer, so the case expects
    // neither offline nor uncertain.
    const std::string fault =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:Fault><faultcode>c</faultcode><faultstring>Week locked</faultstring>"
        "<faultactor>a</faultactor><detail></detail></SOAP-ENV:Fault></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>";
    // The header promises 500 bytes of body but only the XML declaration follows, so the client
    // sees an answer cut short.
    ScriptedExchange cutBody = ScriptedExchange::replyWith(
        "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<?xml version=\"1.0\"?>");
    const struct {
        const char* what;
        ScriptedExchange exchange;
        bool offline;
        bool uncertain;
    } cases[] = {
        {"closed without an answer", ScriptedExchange::closeWithoutAnswer(), true, true},
        {"reset", ScriptedExchange::reset(), true, true},
        {"answer cut short", cutBody, true, true},
        {"silent past the time-out", ScriptedExchange::staySilent(), true, true},
        {"gateway: server unavailable",
         ScriptedExchange::replyWith(httpAnswer("503 Service Unavailable", "")), true, true},
        {"wrong password", ScriptedExchange::replyWith(httpAnswer("401 Unauthorized", "")), false,
         false},
        {"SOAP fault", ScriptedExchange::replyWith(httpAnswer("500 Internal Server Error", fault)),
         false, false},
    };
    // Each case gets its own scripted server and client, so the delivery and status read
    // afterwards belong to this call alone.
    for (const auto& c : cases) {
        ScriptedServer server(c.exchange);
        ASSERT_TRUE(server.ok());
        Webservice service;
        service.setServer("http://127.0.0.1:" + std::to_string(server.port()) + "/");
        // A 300 ms receive limit makes the silent server end as a time-out quickly instead of
        // holding up the test.
        service.connection().setReceiveTimeout(std::chrono::milliseconds(300));
        InsertResult result;
        const CallResult r = service.insertUur(entry(0, 1), result);
        const CallOutcome outcome{r, service.lastDelivery(), service.lastStatus()};
        EXPECT_NE(r, CallResult::Ok) << c.what;
        EXPECT_EQ(isOffline(outcome), c.offline) << c.what;
        EXPECT_EQ(isUncertain(outcome), c.uncertain) << c.what;
        // Exactly one connection per case shows that a failed insert is not tried again on a new
        // connection within the same call.
        EXPECT_EQ(server.connectionCount(), 1u) << c.what;
    }
    // Nobody listening: offline, and certainly not applied.
    const int port = hltest::freeLoopbackPort();
    Webservice service;
    service.setServer("http://127.0.0.1:" + std::to_string(port) + "/");
    InsertResult result;
    const CallResult r = service.insertUur(entry(0, 1), result);
    const CallOutcome outcome{r, service.lastDelivery(), service.lastStatus()};
    // NoConnection means the insert reached no server, so it is offline but not uncertain.
    EXPECT_EQ(service.lastDelivery(), CallDelivery::NoConnection);
    EXPECT_TRUE(isOffline(outcome));
    EXPECT_FALSE(isUncertain(outcome));
}

} // namespace
