// Reading answers: envelope, faults, each call's response element and the service description.
#include "service/ResponseReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Elements are joined with no whitespace between them. The prefix parameter binds the same
// envelope URI to a different prefix, which lets a case check that the reader matches the prefix
// text literally rather than by namespace.
std::string envelope(const std::string& body, const std::string& prefix = "SOAP-ENV") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + prefix + ":Envelope xmlns:" + prefix +
           "=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"urn:hlwsdl\"><" +
           prefix + ":Body>" + body + "</" + prefix + ":Body></" + prefix + ":Envelope>";
}

// Wraps the content in "<prefix:operationResponse>", with ns1 as the default prefix, the one the
// envelope declares.
std::string response(const std::string& operation, const std::string& content,
                     const std::string& prefix = "ns1") {
    return envelope("<" + prefix + ":" + operation + "Response>" + content + "</" + prefix + ":" +
                    operation + "Response>");
}

// The fault's children are passed in as raw text, so a case can leave any of them out.
std::string fault(const std::string& parts) {
    return envelope("<SOAP-ENV:Fault>" + parts + "</SOAP-ENV:Fault>");
}

// A kept fault needs all four of these children. Each value is checked field by field below.
const std::string kAllFourParts = "<faultcode>SOAP-ENV:Server</faultcode>"
                                  "<faultstring>Week is locked</faultstring>"
                                  "<faultactor>hlwsdl</faultactor><detail>week 10</detail>";

} // namespace

// The name of the response element must match the call being read, and RESULT is required. On any
// failure, userId is left unchanged and no fault is recorded.
TEST(ResponseReader, LoginReadsResultAndChecksPrefixesLiterally) {
    KeptFault kept;
    int userId = -1;
    EXPECT_TRUE(readLoginResponse(response("login", "<RESULT>42</RESULT>"), userId, kept));
    EXPECT_EQ(userId, 42);

    struct Case {
        const char* why;
        std::string body;
    } failing[] = {
        {"another envelope prefix",
         envelope("<ns1:loginResponse><RESULT>1</RESULT></ns1:loginResponse>", "soap")},
        {"another response prefix", response("login", "<RESULT>1</RESULT>", "tns")},
        {"no RESULT", response("login", "<USERID>1</USERID>")},
        {"the answer of another call", response("deleteUur", "<RESULT>1</RESULT>")},
        {"not XML", "Internal Server Error"},
        {"empty", ""},
        {"no body", "<SOAP-ENV:Envelope><ns1:loginResponse/></SOAP-ENV:Envelope>"},
    };
    // id starts at 7 in each case, so a reader that wrote to it before failing would be caught.
    // kept is shared across all cases, and none of them may set faultPresent.
    for (const auto& c : failing) {
        int id = 7;
        EXPECT_FALSE(readLoginResponse(c.body, id, kept)) << c.why;
        EXPECT_EQ(id, 7) << c.why;
        EXPECT_FALSE(kept.faultPresent) << c.why;
    }
}

TEST(ResponseReader, FaultIsKeptOnlyWithAllFourParts) {
    KeptFault kept;
    int id = 0;
    // A fault makes the call return false, but its parts are still copied into kept.
    EXPECT_FALSE(readLoginResponse(fault(kAllFourParts), id, kept));
    ASSERT_TRUE(kept.faultPresent);
    EXPECT_EQ(kept.fault.faultcode, "SOAP-ENV:Server");
    EXPECT_EQ(kept.fault.faultstring, "Week is locked");
    EXPECT_EQ(kept.fault.faultactor, "hlwsdl");
    EXPECT_EQ(kept.fault.detail, "week 10");

    // With only two of the four parts, nothing is kept: faultPresent stays false and faultstring
    // stays empty, so no part is copied on its own.
    KeptFault partial;
    EXPECT_FALSE(readLoginResponse(fault("<faultcode>c</faultcode><faultstring>s</faultstring>"),
                                   id, partial));
    EXPECT_FALSE(partial.faultPresent);
    EXPECT_EQ(partial.fault.faultstring, "");

    // A fault beside a proper response still fails the call.
    KeptFault beside;
    // The fault comes before a valid loginResponse, and its presence alone fails the call.
    EXPECT_FALSE(readLoginResponse(
        envelope("<SOAP-ENV:Fault>" + kAllFourParts +
                 "</SOAP-ENV:Fault><ns1:loginResponse><RESULT>1</RESULT></ns1:loginResponse>"),
        id, beside));
    EXPECT_TRUE(beside.faultPresent);

    // A detail that holds elements reads as an empty detail.
    KeptFault nested;
    // detail is read as text only. Because its first child is an element, it comes out as an empty
    // string.
    EXPECT_FALSE(readLoginResponse(
        fault("<faultcode>c</faultcode><faultstring>s</faultstring><faultactor>a</faultactor>"
              "<detail><reason>r</reason></detail>"),
        id, nested));
    ASSERT_TRUE(nested.faultPresent);
    EXPECT_EQ(nested.fault.detail, "");
}

TEST(ResponseReader, ChangeAnswersReadResultAndWarningsInOrder) {
    using Reader = std::function<bool(const std::string&, ChangeResult&, KeptFault&)>;
    struct Case {
        const char* operation;
        Reader read;
    } cases[] = {
        {"deleteUur", readDeleteUurResponse},
        {"updateUur", readUpdateUurResponse},
        {"setWeekstatus", readSetWeekstatusResponse},
    };
    for (const auto& c : cases) {
        KeptFault kept;
        ChangeResult result;
        // The warning items keep their document order: "over 24 hours" comes first, then
        // "threshold".
        EXPECT_TRUE(c.read(response(c.operation, "<RESULT>1</RESULT><WARNING><item>over 24 hours"
                                                 "</item><item>threshold</item></WARNING>"),
                           result, kept))
            << c.operation;
        EXPECT_EQ(result.RESULT, 1);
        EXPECT_EQ(result.warnings, (std::vector<std::string>{"over 24 hours", "threshold"}));

        // A missing RESULT fails the call. RESULT stays at 5 and the warnings in the body are not
        // appended, so a failed read writes nothing.
        ChangeResult untouched;
        untouched.RESULT = 5;
        EXPECT_FALSE(
            c.read(response(c.operation, "<WARNING><item>w</item></WARNING>"), untouched, kept))
            << c.operation;
        EXPECT_EQ(untouched.RESULT, 5);
        EXPECT_TRUE(untouched.warnings.empty());
    }
    // The week-status update answers under its body element's name, not its action's.
    KeptFault kept;
    ChangeResult result;
    // readSetWeekstatusResponse accepts only setWeekstatusResponse and rejects an
    // updateWeekstatusResponse element.
    EXPECT_FALSE(readSetWeekstatusResponse(response("updateWeekstatus", "<RESULT>1</RESULT>"),
                                           result, kept));
}

TEST(ResponseReader, InsertReadsIdAndWarnings) {
    KeptFault kept;
    InsertResult result;
    // The WARNING children here are named a and b rather than item, and they are still read, so
    // the names of the children are not checked.
    ASSERT_TRUE(readInsertUurResponse(
        response("insertUur", "<ID>501</ID><WARNING><a>one</a><b>two</b></WARNING>"), result,
        kept));
    EXPECT_EQ(result.ID, 501);
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"one", "two"}));
    InsertResult missing;
    // ID is required. Having RESULT in its place is not enough.
    EXPECT_FALSE(readInsertUurResponse(response("insertUur", "<RESULT>1</RESULT>"), missing, kept));
}

TEST(ResponseReader, WeekstatusTakesTheFirstRecord) {
    const std::string record = "<MEDEWERKERID>3</MEDEWERKERID><DATUM>2024-03-04</DATUM>"
                               "<PROJECTID>0</PROJECTID><OPMERKING></OPMERKING>"
                               "<BEHEERDERID>9</BEHEERDERID>";
    KeptFault kept;
    Weekstate state;
    // Two RECORDs are given with different statuses, and the R from the first one is taken.
    ASSERT_TRUE(readGetWeekstatusResponse(
        response("getWeekstatus", "<RECORD>" + record + "<STATUS>R</STATUS></RECORD><RECORD>" +
                                      record + "<STATUS>G</STATUS></RECORD>"),
        state, kept));
    EXPECT_EQ(state.STATUS, "R");

    Weekstate failed;
    // No RECORD at all fails the call, and so does a record without STATUS.
    EXPECT_FALSE(readGetWeekstatusResponse(response("getWeekstatus", ""), failed, kept));
    EXPECT_FALSE(readGetWeekstatusResponse(
        response("getWeekstatus", "<RECORD>" + record + "</RECORD>"), failed, kept))
        << "STATUS is required";
}

TEST(ResponseReader, ListsWithoutDataAreEmptyAndListsAreAppendedTo) {
    KeptFault kept;
    RecordList<EmployeeWeekstate> states;
    // An empty response still succeeds and yields an empty list.
    EXPECT_TRUE(readGetMedewerkersWeekstatussenResponse(response("getMedewerkersWeekstatussen", ""),
                                                        states, kept));
    EXPECT_TRUE(states.empty());

    SearchResult search;
    // The item already in the list is kept, so the two read items are appended after it. Index 1
    // is therefore the first item from the response. The second item has no NAAMPAD and is still
    // accepted.
    search.items.push_back(std::make_unique<SearchItem>());
    ASSERT_TRUE(readSearchUrenschrijvenProjectdataResponse(
        response("searchUrenschrijvenProjectdata",
                 "<DATA><item><ID>7</ID><PAR>2</PAR><NAAMPAD>Acme / Web / Build</NAAMPAD></item>"
                 "<item><ID>8</ID><PAR>2</PAR></item></DATA>"
                 "<WARNING><item>w</item></WARNING>"),
        search, kept));
    ASSERT_EQ(search.items.size(), 2u);
    EXPECT_EQ(search.items[1]->NAAMPAD, "Acme / Web / Build");
    EXPECT_EQ(search.warnings, std::vector<std::string>{"w"});

    ProjectdataResult projects;
    ASSERT_TRUE(readGetUrenschrijvenProjectdataResponse(
        response("getUrenschrijvenProjectdata",
                 "<DATA><item><ID>1</ID><PAR>0</PAR><TYPE>K</TYPE></item></DATA>"),
        projects, kept));
    ASSERT_EQ(projects.rows.size(), 1u);
    EXPECT_EQ(projects.rows[0]->TYPE, "K");
}

TEST(ResponseReader, ServiceDescriptionCapabilities) {
    // The root element must be named literally "definitions". A prefixed root such as
    // "wsdl:definitions" makes the whole read fail.
    auto description = [](const std::string& root, const std::string& messages) {
        return "<?xml version=\"1.0\"?><" + root + " name=\"hlwsdl\">" + messages + "</" + root +
               ">";
    };
    const std::string search = "<message name=\"searchUrenschrijvenProjectdataRequest\">"
                               "<part name=\"QUERY\" type=\"xsd:string\"/></message>";
    const std::string fields = "<message name=\"getUrenschrijvenVelddataRequest\"/>";
    struct Case {
        const char* why;
        std::string body;
        bool ok;
        std::vector<std::string> tags;
    } cases[] = {
        {"with GEENVELDINFO",
         description("definitions", "<message name=\"getUrenschrijvenProjectdataRequest\">"
                                    "<part name=\"MEDEWERKERID\"/><part name=\"GEENVELDINFO\"/>"
                                    "</message>" +
                                        search + fields + "<message/>"),
         true,
         {"hpd_get2", "hpd_search1", "hfd_get"}},
        {"without GEENVELDINFO",
         description("definitions", "<message name=\"loginRequest\"/>"
                                    "<message name=\"getUrenschrijvenProjectdataRequest\">"
                                    "<part name=\"MEDEWERKERID\"/></message>"),
         true,
         {"hpd_get1"}},
        {"no tags", description("definitions", "<types/>"), true, {}},
        {"prefixed root", description("wsdl:definitions", search), false, {}},
        {"not XML", "<html>502 Bad Gateway", false, {}},
    };
    // tags starts empty for each case. A failed read must also add no tags, even when the prefixed
    // root contains a search message.
    for (const auto& c : cases) {
        std::vector<std::string> tags;
        EXPECT_EQ(readServiceDescription(c.body, tags), c.ok) << c.why;
        EXPECT_EQ(tags, c.tags) << c.why;
    }
}
