// The exact bytes of every request body.
#include "service/RequestBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
    "    <SOAP-ENV:Body>\n";
const std::string kTail = "    </SOAP-ENV:Body>\n"
                          "</SOAP-ENV:Envelope>\n";

// The whole body around an operation element whose lines are given without indentation; each
// parameter line is indented three levels, RECORD children four.
std::string expectedBody(const std::string& operation, const std::vector<std::string>& lines) {
    // The operation element sits at eight spaces, and every line, the last included, ends in a
    // newline. The comparison is byte for byte, so the indentation and the final newline are part
    // of what is tested.
    std::string text = kHead + "        <" + operation + ">\n";
    for (const std::string& line : lines) {
        // rfind with position 0 only checks for a prefix. For "  <ID>0</ID>" the two blanks are
        // stripped and sixteen spaces are added, giving 16 spaces + "<ID>0</ID>". "<RECORD>" and
        // "</RECORD>" have no blanks, so they get twelve spaces like any other parameter.
        bool recordChild = line.rfind("  ", 0) == 0; // marked by two leading blanks
        text += std::string(recordChild ? 16 : 12, ' ') + line.substr(recordChild ? 2 : 0) + "\n";
    }
    return text + "        </" + operation + ">\n" + kTail;
}

// insertUur and updateUur share this entry. FACTUURNR is set to 4711, yet kSampleRecord has no
// FACTUURNR line, so the builder is expected to leave it out of the record.
HourEntry sampleEntry() {
    HourEntry entry;
    entry.ID = 0;
    entry.RESOURCEID = 812;
    entry.DATUM = "2024-03-04";
    entry.UREN = 7.5;
    entry.UREN_DREMPEL = 0;
    entry.UREN_GESCHREVEN = 0;
    entry.EENHEDEN = 2;
    entry.FACTUURNR = 4711;
    // The extra fields follow EENHEDEN in the order they are given. The newline inside OPMERKING
    // checks that escaping also applies within record children.
    entry.extraFields = {{"KM", "25"}, {"OPMERKING", "line one\nline two"}};
    return entry;
}

const std::vector<std::string> kSampleRecord = {
    "<RECORD>",
    "  <ID>0</ID>",
    "  <RESOURCEID>812</RESOURCEID>",
    "  <DATUM>2024-03-04</DATUM>",
    "  <UREN>7.5</UREN>",
    "  <UREN_DREMPEL>0</UREN_DREMPEL>",
    "  <UREN_GESCHREVEN>0</UREN_GESCHREVEN>",
    "  <EENHEDEN>2</EENHEDEN>",
    "  <KM>25</KM>",
    "  <OPMERKING>line one&#x0A;line two</OPMERKING>",
    "</RECORD>",
};

// head is taken by value so the caller's list stays as it is; the record lines are appended after
// it. updateUur needs this because its ID comes before the record.
std::vector<std::string> withRecord(std::vector<std::string> head,
                                    const std::vector<std::string>& record) {
    head.insert(head.end(), record.begin(), record.end());
    return head;
}

} // namespace

// The expected text is spelled out in full rather than built from kHead and kTail, so the helpers
// themselves are checked against independent text. That text is nine lines: the declaration, the
// envelope, the body, the operation, two parameters and three closing tags.
TEST(RequestBuilder, LoginIsNineLines) {
    LoginRequest request;
    request.userName = "A";
    request.password = "B";
    EXPECT_EQ(buildLogin(request),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
              "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">\n"
              "    <SOAP-ENV:Body>\n"
              "        <hl:login>\n"
              "            <USERNAME>A</USERNAME>\n"
              "            <PASSWORD>B</PASSWORD>\n"
              "        </hl:login>\n"
              "    </SOAP-ENV:Body>\n"
              "</SOAP-ENV:Envelope>\n");
}

// The lambdas that read these locals capture by reference, so each body is built only when the
// loop runs, after every field has been set.
TEST(RequestBuilder, EveryOperationByteForByte) {
    ProjectdataRequest projects;
    projects.MEDEWERKERID = 3;
    projects.DATUM = "2024-02-26";
    projects.DAGEN = 8;
    projects.ALLEENGESCHREVEN = 1;

    GetWeekstateRequest week;
    week.MEDEWERKERID = 3;
    week.DATUM = "2024-03-04";
    week.PROJECTID = 0;

    // QUERY, PARENT, DEPTH and ALLEENGESCHREVEN are never set here. The expected body still holds
    // an empty QUERY and zeros for the other three, so unset fields are written with their
    // defaults.
    SearchRequest search;
    search.MEDEWERKERID = 3;
    search.DATUM = "2024-03-04";
    search.DAGEN = 1;

    // Only some record fields are set. The expected body still lists all eleven children: the
    // unset texts (LASTMUTATION, RTIME, GTIME) as empty elements, and the unset numbers
    // (PROJECTID, GUSER) as 0.
    SetWeekstateRequest submit;
    submit.MEDEWERKERID = 3;
    submit.DATUM = "2024-03-04";
    submit.PROJECTID = 0;
    submit.STATUS = "R";
    submit.RECORD.MEDEWERKERID = 3;
    submit.RECORD.DATUM = "2024-03-04";
    submit.RECORD.STATUS = "R";
    submit.RECORD.OPMERKING = "done";
    submit.RECORD.BEHEERDERID = 9;
    // A negative value must come out with its sign: -1 is written as "-1".
    submit.RECORD.RUSER = -1;

    UpdateHourRequest update;
    update.ID = 77;
    update.RECORD = sampleEntry();

    // The name is streamed into the failure message. Because build is a deferred std::function, a
    // single loop can run operations with different request types.
    struct Case {
        const char* name;
        std::function<std::string()> build;
        std::string expected;
    } cases[] = {
        {"deleteUur", [] { return buildDeleteUur(-12); },
         expectedBody("hl:deleteUur", {"<ID>-12</ID>"})},
        {"getMedewerkersWeekstatussen", [] { return buildGetMedewerkersWeekstatussen(9); },
         expectedBody("hl:getMedewerkersWeekstatussen", {"<BEHEERDERID>9</BEHEERDERID>"})},
        {"getUrenschrijvenProjectdata", [&] { return buildGetUrenschrijvenProjectdata(projects); },
         expectedBody("hl:getUrenschrijvenProjectdata",
                      {"<MEDEWERKERID>3</MEDEWERKERID>", "<DATUM>2024-02-26</DATUM>",
                       "<DAGEN>8</DAGEN>", "<ALLEENGESCHREVEN>1</ALLEENGESCHREVEN>"})},
        {"getWeekstatus", [&] { return buildGetWeekstatus(week); },
         expectedBody("hl:getWeekstatus",
                      {"<MEDEWERKERID>3</MEDEWERKERID>", "<DATUM>2024-03-04</DATUM>",
                       "<PROJECTID>0</PROJECTID>"})},
        {"insertUur", [] { return buildInsertUur(sampleEntry()); },
         expectedBody("hl:insertUur", kSampleRecord)},
        {"searchUrenschrijvenProjectdata (empty query)",
         [&] { return buildSearchUrenschrijvenProjectdata(search); },
         expectedBody("hl:searchUrenschrijvenProjectdata",
                      {"<QUERY></QUERY>", "<MEDEWERKERID>3</MEDEWERKERID>",
                       "<DATUM>2024-03-04</DATUM>", "<DAGEN>1</DAGEN>", "<PARENT>0</PARENT>",
                       "<DEPTH>0</DEPTH>", "<ALLEENGESCHREVEN>0</ALLEENGESCHREVEN>"})},
        {"setWeekstatus (all eleven record children)", [&] { return buildSetWeekstatus(submit); },
         expectedBody("hl:setWeekstatus",
                      {"<MEDEWERKERID>3</MEDEWERKERID>", "<DATUM>2024-03-04</DATUM>",
                       "<PROJECTID>0</PROJECTID>", "<STATUS>R</STATUS>", "<RECORD>",
                       "  <MEDEWERKERID>3</MEDEWERKERID>", "  <DATUM>2024-03-04</DATUM>",
                       "  <PROJECTID>0</PROJECTID>", "  <STATUS>R</STATUS>",
                       "  <OPMERKING>done</OPMERKING>", "  <BEHEERDERID>9</BEHEERDERID>",
                       "  <LASTMUTATION></LASTMUTATION>", "  <RUSER>-1</RUSER>",
                       "  <RTIME></RTIME>", "  <GUSER>0</GUSER>", "  <GTIME></GTIME>",
                       "</RECORD>"})},
        {"updateUur", [&] { return buildUpdateUur(update); },
         expectedBody("hl:updateUur", withRecord({"<ID>77</ID>"}, kSampleRecord))},
    };
    // EXPECT rather than ASSERT lets every operation be reported, even after an earlier one fails.
    for (const auto& c : cases) {
        EXPECT_EQ(c.build(), c.expected) << c.name;
    }
}

// The five markup characters become named entities, and LF, CR and tab become hex character
// references. Multi-byte sequences and stray high bytes pass through unchanged.
TEST(RequestBuilder, TextsAreEscapedAndOtherwiseSentAsTyped) {
    struct Case {
        std::string typed;
        std::string written;
    } cases[] = {
        {"Tom & Jerry <b>", "Tom &amp; Jerry &lt;b&gt;"},
        {"\"quoted\" 'single'", "&quot;quoted&quot; &apos;single&apos;"},
        {"two\nlines\r\tand a tab", "two&#x0A;lines&#x0D;&#x09;and a tab"},
        // A typed character reference reaches the server as typed, not as the character.
        {"&#x41;", "&amp;#x41;"},
        {"caf\xc3\xa9 \xff", "caf\xc3\xa9 \xff"},
    };
    for (const auto& c : cases) {
        LoginRequest request;
        request.userName = c.typed;
        // An empty text must give an open and close pair, not a self-closing element.
        request.password = "";
        std::string body = buildLogin(request);
        // find is used instead of comparing the whole body, because only the username line varies.
        // The body is printed when the check fails.
        EXPECT_NE(body.find("<USERNAME>" + c.written + "</USERNAME>\n"), std::string::npos) << body;
        EXPECT_NE(body.find("<PASSWORD></PASSWORD>\n"), std::string::npos);
    }
}
