// Reading and writing the service's records.
#include "service/Serializer.h"
#include "service/RequestBuilder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

using Models::Serializer;

namespace {

// The root element of `xml`, kept alive by the test's document.
struct Parsed {
    // The parse result is ignored, so a malformed string gives a null root(). document owns every
    // node, so the pointer from root() is valid only while the Parsed object lives.
    explicit Parsed(const std::string& xml) { document.Parse(xml.c_str()); }
    const TiXmlElement* root() const { return document.RootElement(); }
    TiXmlDocument document;
};

// The empty indent and line break put the whole element on one line, which lets tests compare
// exact strings.
std::string print(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    element.Accept(&printer);
    return printer.Str();
}

// Holds every fixed hour field plus one extra, KM, which comes after them.
const char* kHourEntry = "<E><ID>11</ID><RESOURCEID>22</RESOURCEID><DATUM>2024-03-04</DATUM>"
                         "<UREN>7.5</UREN><UREN_DREMPEL>8</UREN_DREMPEL>"
                         "<UREN_GESCHREVEN>1.25</UREN_GESCHREVEN><EENHEDEN>3</EENHEDEN>"
                         "<FACTUURNR>99</FACTUURNR><KM>12</KM></E>";

} // namespace

// Leading whitespace and a sign are accepted, and reading stops at the first non-digit. Text with
// no leading number gives 0. Out-of-range text is clamped: "99999999999" becomes 2147483647 and
// its negative becomes -2147483648.
TEST(SerializerConversions, NumbersAndDecimalsReadLikeTheCLibrary) {
    struct Case {
        const char* text;
        int number;
    } numbers[] = {{"12abc", 12},
                   {"", 0},
                   {"  -7", -7},
                   {"+5", 5},
                   {"x1", 0},
                   {"99999999999", 2147483647},
                   {"-99999999999", -2147483647 - 1}};
    for (const auto& c : numbers) {
        EXPECT_EQ(Models::textToNumber(c.text), c.number) << c.text;
    }

    struct DecimalCase {
        const char* text;
        double value;
    } decimals[] = {
        {"7.5", 7.5}, {"", 0},    {" 2.25h", 2.25}, {"-0.5", -0.5},      {"+3", 3},
        {"abc", 0},   {"7,5", 7}, {"1e3x", 1000},   {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL},
        {"0x10", 16}};
    for (const auto& c : decimals) {
        EXPECT_DOUBLE_EQ(Models::textToDecimal(c.text), c.value) << c.text;
    }
}

// Six significant digits, with trailing zeros dropped: 8 becomes "8", 2/3 becomes "0.666667" and
// 1234567 becomes "1.23457e+06".
TEST(SerializerConversions, DecimalsAreWrittenWithSixSignificantDigits) {
    EXPECT_EQ(Models::decimalToText(7.5), "7.5");
    EXPECT_EQ(Models::decimalToText(8), "8");
    EXPECT_EQ(Models::decimalToText(2.0 / 3.0), "0.666667");
    EXPECT_EQ(Models::decimalToText(-0.25), "-0.25");
    EXPECT_EQ(Models::decimalToText(1234567), "1.23457e+06");
    EXPECT_EQ(Models::numberToText(-42), "-42");
}

// Slots are filled in table order. B is optional and absent, so its slot is empty. C exists, but
// its first child is an element, so its text is empty. D is an empty element; it satisfies the
// required flag and gives "".
TEST(SerializerReadFields, FirstMissingRequiredEntryFailsAndOptionalOnesStayEmpty) {
    Serializer serializer;
    Parsed xml("<R><A>1</A><C><X/></C><D></D></R>");
    Models::FieldTable table{{"A", true}, {"B", false}, {"C", true}, {"D", true}};
    ASSERT_TRUE(serializer.readFields(table, xml.root()));
    EXPECT_EQ(serializer.slot(0), "1");
    EXPECT_EQ(serializer.slot(1), "");
    EXPECT_EQ(serializer.slot(2), "") << "an element whose first child is an element";
    EXPECT_EQ(serializer.slot(3), "");

    // Q is required and absent, so readFields returns false.
    Models::FieldTable missing{{"A", true}, {"Q", true}};
    EXPECT_FALSE(serializer.readFields(missing, xml.root()));
}

// Every element after UREN is copied into extraFields as raw text, in document order. That
// includes the fixed fields, which are also parsed into their typed members.
TEST(SerializerHourEntry, ReadsValuesAndTheFieldsAfterUren) {
    Serializer serializer;
    Parsed xml(kHourEntry);
    HourEntry entry;
    ASSERT_TRUE(serializer.readHourEntry(xml.root(), entry));
    EXPECT_EQ(entry.ID, 11);
    EXPECT_EQ(entry.RESOURCEID, 22);
    EXPECT_EQ(entry.DATUM, "2024-03-04");
    EXPECT_DOUBLE_EQ(entry.UREN, 7.5);
    EXPECT_DOUBLE_EQ(entry.UREN_DREMPEL, 8);
    EXPECT_DOUBLE_EQ(entry.UREN_GESCHREVEN, 1.25);
    EXPECT_EQ(entry.EENHEDEN, 3);
    EXPECT_EQ(entry.FACTUURNR, 99);
    // Everything after UREN is an extra field, the fixed ones included.
    TextPairs expected{{"UREN_DREMPEL", "8"},
                       {"UREN_GESCHREVEN", "1.25"},
                       {"EENHEDEN", "3"},
                       {"FACTUURNR", "99"},
                       {"KM", "12"}};
    EXPECT_EQ(entry.extraFields, expected);
}

TEST(SerializerHourEntry, ExtraFieldsDependOnWhereUrenStands) {
    Serializer serializer;
    struct Case {
        const char* xml;
        TextPairs extras;
    } cases[] = {
        {"<E><ID>1</ID><RESOURCEID>2</RESOURCEID><DATUM>d</DATUM><UREN_DREMPEL>0</UREN_DREMPEL>"
         "<UREN_GESCHREVEN>0</UREN_GESCHREVEN><UREN>1</UREN></E>",
         {}},
        {"<E><ID>1</ID><RESOURCEID>2</RESOURCEID><DATUM>d</DATUM><UREN_DREMPEL>0</UREN_DREMPEL>"
         "<UREN_GESCHREVEN>0</UREN_GESCHREVEN><UREN>1</UREN><KM>40</KM><!-- c --></E>",
         {{"KM", "40"}}},
    };
    for (const auto& c : cases) {
        Parsed xml(c.xml);
        HourEntry entry;
        ASSERT_TRUE(serializer.readHourEntry(xml.root(), entry)) << c.xml;
        EXPECT_EQ(entry.extraFields, c.extras) << c.xml;
    }
    // UREN_DREMPEL is required. Without it the read fails and ID keeps 77, so nothing is assigned
    // before every required field has been found.
    Parsed withoutDrempel("<E><ID>1</ID><RESOURCEID>2</RESOURCEID><DATUM>d</DATUM><UREN>1</UREN>"
                          "<UREN_GESCHREVEN>0</UREN_GESCHREVEN></E>");
    HourEntry untouched;
    untouched.ID = 77;
    EXPECT_FALSE(serializer.readHourEntry(withoutDrempel.root(), untouched));
    EXPECT_EQ(untouched.ID, 77);
}

// options stays nullopt when there is no SELECT, and an empty SELECT gives an empty list. OPTION
// children of any name are read, with NAME and VALUE in either order. A child without VALUE is
// dropped: the one named b below.
TEST(SerializerFieldInfo, OptionsExistExactlyWithSelect) {
    Serializer serializer;
    const char* head = "<F><NAAM>n</NAAM><DESC>d</DESC><TYPE>t</TYPE><VERPLICHT>1</VERPLICHT>";
    struct Case {
        std::string tail;
        std::optional<TextPairs> options;
    } cases[] = {
        {"</F>", std::nullopt},
        {"<SELECT/></F>", TextPairs{}},
        {"<SELECT><OPTION><item><NAME>a</NAME><VALUE>1</VALUE></item>"
         "<item><NAME>b</NAME></item><x><VALUE>3</VALUE><NAME>c</NAME></x></OPTION></SELECT></F>",
         TextPairs{{"a", "1"}, {"c", "3"}}},
    };
    for (const auto& c : cases) {
        Parsed xml(head + c.tail);
        FieldInfo field;
        ASSERT_TRUE(serializer.readFieldInfo(xml.root(), field)) << c.tail;
        EXPECT_EQ(field.NAAM, "n");
        EXPECT_EQ(field.VERPLICHT, 1);
        EXPECT_EQ(field.options, c.options) << c.tail;
    }
    // DESC is required, so leaving it out fails the read.
    Parsed noDesc("<F><NAAM>n</NAAM><TYPE>t</TYPE><VERPLICHT>1</VERPLICHT></F>");
    FieldInfo field;
    EXPECT_FALSE(serializer.readFieldInfo(noDesc.root(), field));
}

// DATA is read recursively down the tree. FIELDS and UURDATA children are read whatever their
// names (f, u here). An item without PAR is dropped rather than failing the parent.
TEST(SerializerProjectData, ReadsTheTreeAndDropsRowsWithoutPar) {
    Serializer serializer;
    std::string leaf = "<item><ID>4</ID><PAR>3</PAR><TYPE></TYPE>"
                       "<FIELDS><f><NAAM>KM</NAAM><DESC>km</DESC><TYPE>int(5)</TYPE>"
                       "<VERPLICHT>0</VERPLICHT></f></FIELDS>"
                       "<UURDATA><u><ID>9</ID><RESOURCEID>4</RESOURCEID><DATUM>2024-03-04</DATUM>"
                       "<UREN>2</UREN><UREN_DREMPEL>0</UREN_DREMPEL>"
                       "<UREN_GESCHREVEN>2</UREN_GESCHREVEN></u></UURDATA></item>";
    Parsed xml("<R><ID>1</ID><PAR>0</PAR><NAAM>Customer</NAAM><CODE>C1</CODE><TYPE>K</TYPE>"
               "<ATTRIBS>a</ATTRIBS><STATUS>s</STATUS><DATA>"
               "<item><ID>2</ID><NAAM>no parent</NAAM></item>"
               "<item><ID>3</ID><PAR>1</PAR><TYPE>P</TYPE><DATA>" +
               leaf + "</DATA></item></DATA></R>");
    ProjectData row;
    ASSERT_TRUE(serializer.readProjectData(xml.root(), row));
    EXPECT_EQ(row.NAAM, "Customer");
    EXPECT_EQ(row.CODE, "C1");
    EXPECT_EQ(row.TYPE, "K");
    EXPECT_EQ(row.ATTRIBS, "a");
    EXPECT_EQ(row.STATUS, "s");
    ASSERT_EQ(row.DATA.size(), 1u) << "the entry without PAR is dropped";
    const ProjectData& project = *row.DATA[0];
    EXPECT_EQ(project.ID, 3);
    ASSERT_EQ(project.DATA.size(), 1u);
    const ProjectData& bookable = *project.DATA[0];
    EXPECT_EQ(bookable.ID, 4);
    EXPECT_EQ(bookable.PAR, 3);
    ASSERT_EQ(bookable.FIELDS.size(), 1u);
    EXPECT_EQ(bookable.FIELDS[0]->TYPE, "int(5)");
    ASSERT_EQ(bookable.UURDATA.size(), 1u);
    EXPECT_DOUBLE_EQ(bookable.UURDATA[0]->UREN, 2);
}

// Copying keeps every scalar value, including bookingId and viewDecimal, but starts with empty
// FIELDS, UURDATA and DATA.
TEST(SerializerProjectData, CopyKeepsValuesWithoutListsAndTakeMovesRecords) {
    ProjectData row;
    row.ID = 5;
    row.bookingId = 6;
    row.viewDecimal = 1.5;
    row.NAAM = "x";
    row.FIELDS.push_back(std::make_unique<FieldInfo>());
    row.UURDATA.push_back(std::make_unique<HourEntry>());
    row.DATA.push_back(std::make_unique<ProjectData>());

    ProjectData copy(row);
    EXPECT_EQ(copy.ID, 5);
    EXPECT_EQ(copy.bookingId, 6);
    EXPECT_EQ(copy.viewDecimal, 1.5);
    EXPECT_EQ(copy.NAAM, "x");
    EXPECT_TRUE(copy.FIELDS.empty() && copy.UURDATA.empty() && copy.DATA.empty());

    // takeFields and takeHourEntries move the owning pointers themselves, so the address stays the
    // same and the source lists end up empty.
    FieldInfo* moved = row.FIELDS[0].get();
    copy.takeFields(row);
    copy.takeHourEntries(row);
    ASSERT_EQ(copy.FIELDS.size(), 1u);
    EXPECT_EQ(copy.FIELDS[0].get(), moved) << "the record itself moves";
    EXPECT_EQ(copy.UURDATA.size(), 1u);
    EXPECT_TRUE(row.FIELDS.empty() && row.UURDATA.empty());
}

// RUSER and GTIME were set before the read. After it they are 0 and "", so optional values that
// are absent are reset, not kept.
TEST(SerializerWeekstates, RequiredAndOptionalElements) {
    Serializer serializer;
    Parsed minimal("<RECORD><MEDEWERKERID>3</MEDEWERKERID><DATUM>2024-03-04</DATUM>"
                   "<PROJECTID>0</PROJECTID><STATUS>R</STATUS><OPMERKING>ok</OPMERKING>"
                   "<BEHEERDERID>9</BEHEERDERID></RECORD>");
    Weekstate state;
    state.RUSER = 5;
    state.GTIME = "old";
    ASSERT_TRUE(serializer.readWeekstate(minimal.root(), state));
    EXPECT_EQ(state.MEDEWERKERID, 3);
    EXPECT_EQ(state.STATUS, "R");
    EXPECT_EQ(state.BEHEERDERID, 9);
    EXPECT_EQ(state.RUSER, 0);
    EXPECT_EQ(state.GTIME, "");
    EXPECT_EQ(state.LASTMUTATION, "");

    // OPMERKING is required for a plain week state.
    Parsed withoutRemark("<RECORD><MEDEWERKERID>3</MEDEWERKERID><DATUM>d</DATUM>"
                         "<PROJECTID>0</PROJECTID><STATUS>R</STATUS>"
                         "<BEHEERDERID>9</BEHEERDERID></RECORD>");
    Weekstate other;
    EXPECT_FALSE(serializer.readWeekstate(withoutRemark.root(), other));

    // An employee's state may lack a remark, but not its last change.
    Parsed employees("<R><DATA>"
                     "<item><DATUM>d</DATUM><STATUS>G</STATUS><LASTMUTATION>t</LASTMUTATION>"
                     "<MEDEWERKERID>1</MEDEWERKERID><BEHEERDERID>9</BEHEERDERID>"
                     "<PROJECTID>0</PROJECTID><NAAM>Jan</NAAM></item>"
                     "<item><DATUM>d</DATUM><STATUS>G</STATUS><OPMERKING>o</OPMERKING>"
                     "<MEDEWERKERID>2</MEDEWERKERID><BEHEERDERID>9</BEHEERDERID>"
                     "<PROJECTID>0</PROJECTID><NAAM>Demo</NAAM></item></DATA></R>");
    RecordList<EmployeeWeekstate> list;
    EXPECT_TRUE(serializer.readRecordList(employees.root(), "DATA", list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->NAAM, "Jan");
    EXPECT_EQ(list[0]->OPMERKING, "");
    EXPECT_FALSE(serializer.readRecordList(employees.root(), "NODATA", list));
}

// Only the first WARNING is read, and every child counts whatever its name. A child whose first
// child is an element gives "". The results are appended after what the vector already holds.
TEST(SerializerWarnings, EveryChildOfTheFirstWarningWhateverItsName) {
    Serializer serializer;
    Parsed xml("<R><WARNING><a>first</a><b><x/></b><item>third</item></WARNING>"
               "<WARNING><a>ignored</a></WARNING></R>");
    std::vector<std::string> warnings{"kept"};
    serializer.readWarnings(xml.root(), warnings);
    EXPECT_EQ(warnings, (std::vector<std::string>{"kept", "first", "", "third"}));
}

// A RECORD element is appended under parent. FACTUURNR 123 is not written, and UREN_GESCHREVEN is
// written to six significant digits. The extras follow EENHEDEN in order, and an empty one is
// written as an open and close pair.
TEST(SerializerWriting, HourEntryRecordWithExtrasAndWithoutInvoiceNumber) {
    Serializer serializer;
    HourEntry entry;
    entry.ID = 5;
    entry.RESOURCEID = -6;
    entry.DATUM = "2024-03-04";
    entry.UREN = 7.5;
    entry.UREN_DREMPEL = 8;
    entry.UREN_GESCHREVEN = 2.0 / 3.0;
    entry.EENHEDEN = 0;
    entry.FACTUURNR = 123;
    entry.extraFields = {{"KM", "12"}, {"OPMERKING", ""}};
    TiXmlElement parent("P");
    serializer.writeHourEntry(&parent, entry);
    EXPECT_EQ(print(parent), "<P><RECORD><ID>5</ID><RESOURCEID>-6</RESOURCEID>"
                             "<DATUM>2024-03-04</DATUM><UREN>7.5</UREN>"
                             "<UREN_DREMPEL>8</UREN_DREMPEL>"
                             "<UREN_GESCHREVEN>0.666667</UREN_GESCHREVEN><EENHEDEN>0</EENHEDEN>"
                             "<KM>12</KM><OPMERKING></OPMERKING></RECORD></P>");
}
