// Answers nested deep enough to overflow the stack are refused before TinyXML parses them, and
// the depth measured on the raw bytes is never below the depth TinyXML builds.
#include "service/ResponseReader.h"
#include "service/XmlReading.h"
#include "support/TestSupport.h"
#include "tests/service/XmlTreeDepth.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <utility>
#include <vector>

using hltest::repeat;
using svctest::treeDepth;

namespace {

std::size_t parsedDepth(const std::string& bytes) {
    TiXmlDocument document;
    document.Parse(bytes.c_str());
    return treeDepth(document);
}

const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Documents where a "</a>" is part of something else for TinyXML: each piece opens one element
// that TinyXML keeps open, whatever the bytes seem to close.
struct HiddenClose {
    const char* what;
    std::string head;
    std::string piece;
} const kHiddenCloses[] = {
    {"inside a UTF-8 character", kUtf8Declaration + "<r>", "<a>\xF0</a>"},
    {"inside a UTF-8 character after a byte-order mark", "\xEF\xBB\xBF<r>", "<a>\xE2</a>"},
    {"inside a declaration without an encoding", "<?xml version=\"1.0\"?><r>", "<a>\xC3</a>"},
    {"inside a hexadecimal character reference", "<r>", "<a>&#x</a>x1;"},
    {"inside a decimal character reference", "<r>", "<a>&#</a>#1;"},
    {"inside an attribute value", "<r>", "<a v=\"</a>\" w='</a>'>"},
    {"inside a UTF-8 character of an attribute value", kUtf8Declaration + "<r>",
     "<a v=\"\xF0\">x\">"},
    {"inside a comment", "<r>", "<a><!-- </a> -->"},
    {"inside a CDATA section", "<r>", "<a><![CDATA[</a>]]>"},
    {"inside a nested declaration", "<r>", "<a><?xml version='</a>' ?>"},
    // TinyXML drops an "&" that starts no reference, so this names UTF-8.
    {"inside a UTF-8 character after an encoding name with a stray ampersand",
     "<?xml version=\"1.0\" encoding=\"UTF&-8\xD6<?xml veArsion=\"1.0\" eAn^oding=\"UTF-8\"?><r>",
     "<a>\xF0</a>"},
    // A NUL reference ends the name, and an empty name means UTF-8.
    {"inside a UTF-8 character after an encoding name ended by a NUL reference",
     "<?xml version=\"1.0\" encoding=\"&#0;ISO-8859-1\"?><r>", "<a>\xF0</a>"},
    // In UTF-8 a byte-order mark counts as white space before the element name.
    {"after a byte-order mark between \"<\" and the element name", kUtf8Declaration + "<r>",
     "<\xEF\xBB\xBF\r\na v='</a>'>"},
};

} // namespace

TEST(XmlDepth, MeasuredDepthIsNeverBelowTinyXmlsDepth) {
    for (const auto& c : kHiddenCloses) {
        std::string bytes = c.head + repeat(c.piece, 200);
        std::size_t built = parsedDepth(bytes);
        EXPECT_GE(built, 200u) << c.what << ": the piece no longer hides a close";
        EXPECT_GE(xmlNestingDepth(bytes, 100000), built) << c.what;
    }
}

TEST(XmlDepth, ABrokenStartTagStillCounts) {
    // TinyXML keeps the element whose start tag fails (here on a repeated attribute).
    std::string bytes = "<r><a b='1' b='2'>";
    ASSERT_EQ(parsedDepth(bytes), 2u);
    EXPECT_GE(xmlNestingDepth(bytes), 2u);
}

TEST(XmlDepth, SingleByteEncodingsCloseWhereTheBytesSay) {
    // In a Latin-1 answer "Caf\xe9</NAAM>" closes NAAM; the depth must not be overstated there.
    std::string bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>" +
                        repeat("<NAAM>Caf\xe9</NAAM>", 1000) + "</r>";
    EXPECT_EQ(parsedDepth(bytes), 2u);
    EXPECT_EQ(xmlNestingDepth(bytes), 2u);
}

TEST(XmlDepth, HostileNestingIsRefusedByEveryReader) {
    std::vector<std::string> hostile = {
        repeat("<a>", 200000),
        "<SOAP-ENV:Envelope><SOAP-ENV:Body><ns1:getUrenschrijvenProjectdataResponse><DATA>" +
            repeat("<item><ID>1</ID><PAR>0</PAR><DATA>", 50000),
    };
    for (const auto& c : kHiddenCloses) {
        hostile.push_back(c.head + repeat(c.piece, 100000));
    }

    for (const std::string& bytes : hostile) {
        EXPECT_GT(xmlNestingDepth(bytes), kMaxXmlDepth);
        TiXmlDocument document;
        EXPECT_FALSE(parseXml(bytes, document));
        EXPECT_EQ(document.FirstChild(), nullptr);

        KeptFault kept;
        int id = 3;
        ProjectdataResult projects;
        SearchResult search;
        RecordList<EmployeeWeekstate> states;
        std::vector<std::string> tags;
        EXPECT_FALSE(readLoginResponse(bytes, id, kept));
        EXPECT_FALSE(readGetUrenschrijvenProjectdataResponse(bytes, projects, kept));
        EXPECT_FALSE(readSearchUrenschrijvenProjectdataResponse(bytes, search, kept));
        EXPECT_FALSE(readGetMedewerkersWeekstatussenResponse(bytes, states, kept));
        EXPECT_FALSE(readServiceDescription(bytes, tags));
        EXPECT_EQ(id, 3);
        EXPECT_TRUE(projects.rows.empty());
    }
}

TEST(XmlDepth, DeepButSaneProjectTreeIsReadWhole) {
    // 200 project levels: four envelope levels plus two per level stay below the limit.
    const int levels = 200;
    std::string body = "<SOAP-ENV:Envelope><SOAP-ENV:Body><ns1:getUrenschrijvenProjectdataResponse>"
                       "<DATA>";
    for (int i = 1; i <= levels; ++i) {
        body += "<item><ID>" + std::to_string(i) + "</ID><PAR>" + std::to_string(i - 1) +
                "</PAR><TYPE>P</TYPE><DATA>";
    }
    for (int i = 1; i <= levels; ++i) {
        body += "</DATA></item>";
    }
    body += "</DATA></ns1:getUrenschrijvenProjectdataResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    ASSERT_LE(xmlNestingDepth(body), kMaxXmlDepth);

    KeptFault kept;
    ProjectdataResult result;
    ASSERT_TRUE(readGetUrenschrijvenProjectdataResponse(body, result, kept));
    int depth = 0;
    for (const ProjectData* row = result.rows.empty() ? nullptr : result.rows[0].get(); row;
         row = row->DATA.empty() ? nullptr : row->DATA[0].get()) {
        EXPECT_EQ(row->ID, ++depth);
    }
    EXPECT_EQ(depth, levels);
}

TEST(XmlDepth, BytesAfterANulAreNotRead) {
    // After the lead byte TinyXML steps over the NUL; what follows it must not be parsed.
    std::string bytes = std::string("\xEF\xBB\xBF<r>\xF0") + '\0' + "\x80\x80" + repeat("<a>", 10);
    EXPECT_EQ(xmlNestingDepth(bytes), 1u);
    TiXmlDocument document;
    EXPECT_TRUE(parseXml(bytes, document));
    EXPECT_EQ(treeDepth(document), 1u);
}
