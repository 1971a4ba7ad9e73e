// Answers built to cost the reader more than any real one: each is refused (ServiceError, the
// result untouched) within the bounds of its case, while the largest real answer, a 5,000-project
// week in the service's wire form, is still read. Every answer comes gzip-coded from a loopback
// server, as from the service.
#include "service/Webservice.h"
#include "service/XmlReading.h"
#include "support/ScriptedServer.h"
#include "support/TestSupport.h"

#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using hltest::repeat;
using hltest::ScriptedExchange;
using hltest::ScriptedServer;
using Clock = std::chrono::steady_clock;

// One mebibyte, 1,048,576 bytes.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Start and end of a project-data response envelope; inEnvelope and largestRealAnswer put their
// content between them.
const std::string kEnvelopeHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:hlwsdl\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
    "<ns1:getUrenschrijvenProjectdataResponse>";
const std::string kEnvelopeTail =
    "</ns1:getUrenschrijvenProjectdataResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

// Writes elements the way the service does: an xsi:type on every element.
struct WireWriter {
    // The document built so far; open, value and close append to it in call order, so the caller
    // keeps the tags balanced.
    std::string out;
    // Writes an opening tag with xsi:type, preceded by SOAP-ENC:arrayType when one is given:
    // open("DATA", "ns1:ProjectDataArray", "ns1:ProjectData[100]") gives <DATA
    // SOAP-ENC:arrayType="ns1:ProjectData[100]" xsi:type="ns1:ProjectDataArray">.
    void open(const char* name, const char* type, const std::string& arrayType = "") {
        out += '<';
        out += name;
        if (!arrayType.empty()) {
            out += " SOAP-ENC:arrayType=\"" + arrayType + '"';
        }
        out += " xsi:type=\"";
        out += type;
        out += "\">";
    }
    void close(const char* name) {
        out += "</";
        out += name;
        out += '>';
    }
    void value(const char* name, const char* type, const std::string& text) {
        open(name, type);
        out += text;
        close(name);
    }
    // One field definition; the abbreviation is the name's first three characters, and withOptions
    // adds a choice list of three options.
    void field(const std::string& name, const std::string& type, bool withOptions) {
        open("item", "ns1:FieldInfo");
        value("NAAM", "xsd:string", name);
        value("DESC", "xsd:string", name + " description");
        value("ABBRV", "xsd:string", name.substr(0, 3));
        value("TYPE", "xsd:string", type);
        if (withOptions) {
            open("SELECT", "ns1:FieldSelect");
            open("OPTION", "ns1:FieldOptionArray", "ns1:FieldOption[3]");
            for (const char* option : {"Analyse", "Bouw", "Test"}) {
                open("item", "ns1:FieldOption");
                value("NAME", "xsd:string", option);
                // std::to_string has no char overload, so option[0] is promoted to int and VALUE
                // holds the character's code as a number.
                value("VALUE", "xsd:string", std::to_string(option[0]));
                close("item");
            }
            close("OPTION");
            close("SELECT");
        }
        value("VERPLICHT", "xsd:int", "0");
        close("item");
    }
    // Writes the seven scalar members of a project element; the caller opens and closes the
    // surrounding item.
    void project(int id, int parent, const std::string& name, const char* type) {
        value("ID", "xsd:int", std::to_string(id));
        value("PAR", "xsd:int", std::to_string(parent));
        value("NAAM", "xsd:string", name);
        value("CODE", "xsd:string", "P" + std::to_string(id));
        value("TYPE", "xsd:string", type);
        value("ATTRIBS", "xsd:string", "");
        value("STATUS", "xsd:string", "A");
    }
};

// The largest real answer: a week of 5,000 projects (100 customers of 50), each with its booking
// line, three field definitions (one a choice of three) and an hour entry on every day.
std::string largestRealAnswer() {
    WireWriter w;
    w.out = kEnvelopeHead;
    w.open("DATA", "ns1:ProjectDataArray", "ns1:ProjectData[100]");
    // Ids run through customers and projects alike: customer 0 is 1 with projects 2 to 51,
    // customer 1 is 52, and so on up to 5,100.
    int id = 1;
    for (int customer = 0; customer < 100; ++customer) {
        const int customerId = id++;
        w.open("item", "ns1:ProjectData");
        w.project(customerId, 0, "Customer " + std::to_string(customer), "K");
        w.open("DATA", "ns1:ProjectDataArray", "ns1:ProjectData[50]");
        for (int p = 0; p < 50; ++p) {
            const int projectId = id++;
            // Booking ids sit above every project id; project 2, for example, books under 100002.
            const int booking = 100000 + projectId;
            w.open("item", "ns1:ProjectData");
            w.project(projectId, customerId, "Project " + std::to_string(p), "P");
            w.open("DATA", "ns1:ProjectDataArray", "ns1:ProjectData[1]");
            w.open("item", "ns1:ProjectData");
            // The booking line is a project element of its own, one level below its project, with
            // an empty type.
            w.project(booking, projectId, "Project " + std::to_string(p), "");
            w.open("FIELDS", "ns1:FieldInfoArray", "ns1:FieldInfo[3]");
            w.field("KM", "int(4)", false);
            w.field("ACTIVITEIT", "int(2)", true);
            w.field("OPMERKING", "text", false);
            w.close("FIELDS");
            w.open("UURDATA", "ns1:HourEntryArray", "xsd:ur-type[7]");
            for (int day = 0; day < 7; ++day) {
                w.open("item", "SOAP-ENC:Struct");
                // Eight id slots per booking with seven days used, so entries of neighbouring
                // bookings never share an id: booking 100002 gives 800016 to 800022, and booking
                // 100003 starts at 800024.
                w.value("ID", "xsd:int", std::to_string(booking * 8 + day));
                w.value("RESOURCEID", "xsd:int", std::to_string(booking));
                w.value("DATUM", "xsd:string", "2026-12-" + std::to_string(14 + day));
                w.value("UREN_DREMPEL", "xsd:float", "40");
                w.value("UREN_GESCHREVEN", "xsd:float", "12.5");
                w.value("EENHEDEN", "xsd:int", "0");
                w.value("FACTUURNR", "xsd:int", "0");
                w.value("UREN", "xsd:float", "2.25");
                w.value("KM", "xsd:string", "12");
                w.value("ACTIVITEIT", "xsd:string", "2");
                w.value("OPMERKING", "xsd:string", "Review van de API en de tests");
                w.close("item");
            }
            w.close("UURDATA");
            w.close("item");
            w.close("DATA");
            w.close("item");
        }
        w.close("DATA");
        w.close("item");
    }
    w.close("DATA");
    // The top-level DATA holds the 100 customers, which is the row count the read must report.
    return w.out + kEnvelopeTail;
}

std::string inEnvelope(const std::string& content) {
    // Wraps content in one DATA element inside the envelope, without any xsi:type.
    return kEnvelopeHead + "<DATA>" + content + "</DATA>" + kEnvelopeTail;
}

// The body is gzip-coded and Content-Length gives the coded size, since that is what goes on the
// wire.
std::string gzipAnswer(const std::string& body) {
    const std::string coded = hltest::gzipCompress(body);
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: "
           "gzip\r\nContent-Length: " +
           std::to_string(coded.size()) + "\r\n\r\n" + coded;
}

// peakGrowth is checked only when peakKnown is true; time and result are always recorded.
struct Outcome {
    CallResult result = CallResult::Ok;
    std::size_t rows = 0;
    double seconds = 0;
    std::size_t peakGrowth = 0;
    bool peakKnown = false;
};

// One project-data call against a server answering `answer`, measured.
Outcome call(const std::string& answer) {
    ScriptedServer server(ScriptedExchange::replyWith(answer));
    Webservice service;
    service.setServer("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    Outcome outcome;
#ifndef HL_HAS_ADDRESS_SANITIZER
    outcome.peakKnown = hltest::resetPeakMemory();
#endif
    const std::size_t before = hltest::peakResidentBytes();
    const Clock::time_point start = Clock::now();
    {
        ProjectdataResult result;
        outcome.result = service.getUrenschrijvenProjectdata(ProjectdataRequest{}, result);
        outcome.rows = result.rows.size();
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t after = hltest::peakResidentBytes();
    // Clamped at zero: the sizes are unsigned, and after not above before would otherwise wrap to
    // a huge growth.
    outcome.peakGrowth = after > before ? after - before : 0;
    return outcome;
}

struct HostileCase {
    const char* name;
    std::function<std::string()> body;
    double maxSeconds;      // generous: the unbounded reader took minutes or ran out of memory
    std::size_t maxPeakMiB; // growth of the process's peak resident memory
};

// googletest calls this to show the parameter, so failure output names the case instead of dumping
// its bytes.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileAnswerTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileAnswerTest, IsRefusedWithinItsBounds) {
    const HostileCase& c = GetParam();
    // Built before call resets and reads the peak, so building the body does not count toward the
    // growth.
    const std::string body = c.body();
    const std::string answer = gzipAnswer(body);
    // These bodies are highly repetitive and compress to little, so the wire stays small while the
    // decoded size reaches the bounds.
    ASSERT_LT(answer.size(), 2 * kMiB) << "a small answer on the wire";
    Outcome outcome = call(answer);
    EXPECT_EQ(outcome.result, CallResult::ServiceError);
    EXPECT_EQ(outcome.rows, 0u);
    RecordProperty("seconds", std::to_string(outcome.seconds));
    EXPECT_LT(outcome.seconds, c.maxSeconds);
    if (outcome.peakKnown) {
        RecordProperty("peakGrowthMiB", std::to_string(outcome.peakGrowth / kMiB));
        EXPECT_LT(outcome.peakGrowth, c.maxPeakMiB * kMiB) << outcome.peakGrowth / kMiB << " MiB";
    }
}

// The decoded bytes are held twice at most (receive buffer and decoded body) and never parsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileAnswerTest,
    testing::Values(
        // 12 million elements in 48 MiB: some 2.7 GB of tree, refused by the node bound.
        HostileCase{
            "TinyElementsUnderTheByteCap",
            [] { return inEnvelope(repeat("<a/>", (kServiceXmlBounds.maxBytes - 4096) / 4)); }, 30,
            160},
        HostileCase{
            "TextsAndCommentsUnderTheByteCap",
            [] { return inEnvelope(repeat("x<!---->", (kServiceXmlBounds.maxBytes - 4096) / 8)); },
            30, 160},
        HostileCase{"JustOverTheByteCap",
                    [] { return inEnvelope(std::string(kServiceXmlBounds.maxBytes, ' ')); }, 30,
                    160},
        // TinyXML checks each attribute against all before it: quadratic without a bound.
        HostileCase{"ManyAttributesOnOneElement",
                    [] {
                        // 200,000 attributes with distinct names, a0 to a199999, all on one item
                        // element.
                        std::string attributes;
                        for (int i = 0; i < 200000; ++i) {
                            attributes += " a" + std::to_string(i) + "=''";
                        }
                        return inEnvelope("<item" + attributes + "/>");
                    },
                    30, 160},
        HostileCase{"NestedBeyondTheDepthBound", [] { return inEnvelope(repeat("<a>", 1000000)); },
                    30, 160}),
    [](const testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.name); });

TEST(HostileAnswerTest, TheLargestRealAnswerIsReadWithinTheBounds) {
    const std::string body = largestRealAnswer();
    // The shape is measured under the same bounds the service reads with.
    const XmlShape shape = measureXml(body, kServiceXmlBounds);
    RecordProperty("bytes", std::to_string(body.size()));
    RecordProperty("nodes", std::to_string(shape.nodes));
    // Both bytes and nodes must stay below two thirds of their cap, so a somewhat larger real week
    // still fits.
    EXPECT_LT(body.size(), kServiceXmlBounds.maxBytes * 2 / 3) << "room to spare";
    EXPECT_LT(shape.nodes, kServiceXmlBounds.maxNodes * 2 / 3) << "room to spare";
    Outcome outcome = call(gzipAnswer(body));
    EXPECT_EQ(outcome.result, CallResult::Ok);
    // 100 rows: the top-level customers, not the 5,000 projects under them.
    EXPECT_EQ(outcome.rows, 100u);
}

TEST(HostileAnswerTest, EachBoundRefusesOnlyWhatPassesIt) {
    // The cases step one past each bound: the first markup is 30 bytes, so 35 blanks make 65
    // against 64; nine elements against 8; four levels against 3; three attributes against 2.
    const XmlBounds small{64, 8, 3, 2};
    struct Case {
        const char* name;
        std::string bytes;
        bool parsed;
    };
    for (const Case& c : {
             Case{"within every bound", "<a x='1' y='2'><b><c/></b></a>", true},
             Case{"one byte too many", "<a x='1' y='2'><b><c/></b></a>" + std::string(35, ' '),
                  false},
             Case{"one node too many", "<a><b/><b/><b/><b/><b/><b/><b/><b/></a>", false},
             Case{"one level too deep", "<a><b><c><d/></c></b></a>", false},
             Case{"one attribute too many", "<a x='1' y='2' z='3'/>", false},
         }) {
        TiXmlDocument document;
        EXPECT_EQ(parseXml(c.bytes, document, small), c.parsed) << c.name;
        // A refused parse must leave the document without any child, not a partial tree.
        EXPECT_EQ(document.FirstChild() != nullptr, c.parsed) << c.name;
    }
}

} // namespace
