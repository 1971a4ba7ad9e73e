#pragma once
// Reads the service's records from the elements of a response and writes the two records that
// requests carry. Reading is table driven: a table lists the child elements of a record, each
// required or optional, and every table shares the same eleven text slots.

#include "service/Records.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace Models {

struct FieldEntry {
    const char* name;
    bool required;
};
// Entry i of a table is read into slot i.
using FieldTable = std::vector<FieldEntry>;

class Serializer {
public:
    static constexpr std::size_t kSlotCount = 11;

    Serializer();
    virtual ~Serializer();
    Serializer(const Serializer&) = delete;
    Serializer& operator=(const Serializer&) = delete;

    // Reads every entry of the table under `element` into the slots, in order; false at the first
    // missing required entry. An absent optional entry leaves an empty slot.
    bool readFields(const FieldTable& table, const TiXmlElement* element);
    const std::string& slot(std::size_t index) const { return slots_[index]; }

    bool readFieldInfo(const TiXmlElement* element, FieldInfo& field);
    bool readHourEntry(const TiXmlElement* element, HourEntry& entry);
    bool readProjectData(const TiXmlElement* element, ProjectData& row);
    bool readSearchItem(const TiXmlElement* element, SearchItem& item);
    bool readWeekstate(const TiXmlElement* element, Weekstate& state);
    bool readEmployeeWeekstate(const TiXmlElement* element, EmployeeWeekstate& state);

    // Every element child of the first child of `parent` named `container` is read as one record
    // and appended when it reads; records that do not read are dropped. False only when the
    // container is missing.
    bool readRecordList(const TiXmlNode* parent, const char* container,
                        RecordList<ProjectData>& list);
    bool readRecordList(const TiXmlNode* parent, const char* container,
                        RecordList<FieldInfo>& list);
    bool readRecordList(const TiXmlNode* parent, const char* container,
                        RecordList<HourEntry>& list);
    bool readRecordList(const TiXmlNode* parent, const char* container,
                        RecordList<SearchItem>& list);
    bool readRecordList(const TiXmlNode* parent, const char* container,
                        RecordList<EmployeeWeekstate>& list);

    void readOptions(const TiXmlElement* select, FieldInfo& field);
    void readWarnings(const TiXmlNode* response, std::vector<std::string>& warnings);

    // Each appends one RECORD element to `parent`.
    void writeHourEntry(TiXmlNode* parent, const HourEntry& entry);
    void writeWeekstate(TiXmlNode* parent, const Weekstate& state);

    // Each appends one element with a text child (empty text included).
    static void addTextElement(TiXmlNode* parent, const char* name, const std::string& text);
    static void addNumberElement(TiXmlNode* parent, const char* name, int number);
    static void addDecimalElement(TiXmlNode* parent, const char* name, double decimal);

private:
    template <typename Record, typename ReadOne>
    bool readList(const TiXmlNode* parent, const char* container, RecordList<Record>& list,
                  ReadOne readOne);

    std::array<std::string, kSlotCount> slots_;
    FieldTable fieldInfoTable_;
    FieldTable hourEntryTable_;
    FieldTable projectDataTable_;
    FieldTable searchItemTable_;
    FieldTable weekstateTable_;
    FieldTable employeeWeekstateTable_;
};

// Conversions of slot texts and of written values, independent of the C locale.
// Leading white space, sign and digits; the first other character ends the number; no digits
// give 0. Values beyond 32 bits are held at the nearest limit.
int textToNumber(const std::string& text);
// As the C library converts a decimal, with "." as separator; no number gives 0.
double textToDecimal(const std::string& text);
std::string numberToText(int number);
// The general form with six significant digits: 7.5, 8, 0.666667.
std::string decimalToText(double decimal);

// The text of an element: its first child when that is a text node, otherwise empty.
std::string elementText(const TiXmlNode* element);

} // namespace Models
