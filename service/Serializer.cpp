/*
 * Converts between the service's XML elements and the records, and holds the ProjectData copy and
 * move helpers. Each Serializer keeps one field table per record kind and a row of text slots.
 * readFields fills the slots from an element's children in table order, and each read method
 * converts the slots into its record before any nested read reuses them. readList and the
 * readRecordList overloads run one read method over the children of a container element. The write
 * side builds elements with addTextElement and its number forms, in a fixed order.
 */
#include "service/Serializer.h"

#include "platform/CLocale.h"

#include <tinyxml.h>

#include <charconv>
#include <climits>

// Copies the scalar fields only, the view values included; DATA, FIELDS and UURDATA start empty
// and the owned records stay with the original.
ProjectData::ProjectData(const ProjectData& other)
    : ID(other.ID), bookingId(other.bookingId), PAR(other.PAR), NAAM(other.NAAM), CODE(other.CODE),
      TYPE(other.TYPE), ATTRIBS(other.ATTRIBS), STATUS(other.STATUS),
      viewDecimal(other.viewDecimal) {}

ProjectData& ProjectData::operator=(const ProjectData& other) {
    if (this != &other) {
        // Copy first, then move into place: the move assignment releases this row's own lists, so
        // the assigned row also ends with empty lists.
        ProjectData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

namespace {
template <typename T> void moveAppend(RecordList<T>& to, RecordList<T>& from) {
    // The pointers are moved in order to the end of `to`, and clearing `from` then drops the null
    // pointers left behind, so it ends empty.
    for (auto& record : from) {
        to.push_back(std::move(record));
    }
    from.clear();
}
} // namespace

void ProjectData::takeFields(ProjectData& from) {
    moveAppend(FIELDS, from.FIELDS);
}
void ProjectData::takeHourEntries(ProjectData& from) {
    moveAppend(UURDATA, from.UURDATA);
}

namespace Models {

namespace {
// White space as the C locale knows it, whatever locale the program runs in.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

// Reads a decimal integer as the C library does: leading blanks are skipped, one sign is taken,
// and digits are read up to the first non-digit, with the rest ignored. No digits give 0, so ""
// and "abc" are 0 and "12kb" is 12.
int textToNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at INT_MAX + 1 keeps the sum from overflowing and lets both ends
        // saturate. With a 32-bit int, "99999999999" stays at 2147483648 and returns INT_MAX,
        // while "-99999999999" becomes -2147483648, which is INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1; // held, the rest of the digits ignored
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

double textToDecimal(const std::string& text) {
    // The C library's own conversion (out of range gives HUGE_VAL, as there), in the C locale so
    // that "." is the separator whatever locale the program runs in.
    return strtodInCLocale(text);
}

std::string numberToText(int number) {
    // Sixteen bytes hold the longest 32-bit int text, "-2147483648", which is eleven characters.
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string decimalToText(double decimal) {
    char buffer[64];
    // General format with six significant digits, like printf's %g: 7.5 gives "7.5", 8 gives "8"
    // and 1234567 gives "1.23457e+06". to_chars does not depend on the program's locale.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, decimal, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string elementText(const TiXmlNode* element) {
    // Only a text node as the first child counts: an absent element, an empty one, or one that
    // starts with a comment or a child element gives an empty text.
    const TiXmlNode* first = element ? element->FirstChild() : nullptr;
    const TiXmlText* text = first ? first->ToText() : nullptr;
    return text ? text->ValueStr() : std::string();
}

Serializer::Serializer()
    : fieldInfoTable_{{"NAAM", true},
                      {"DESC", true},
                      {"ABBRV", false},
                      {"TYPE", true},
                      {"VERPLICHT", true}},
      hourEntryTable_{{"ID", true},        {"RESOURCEID", true},   {"DATUM", true},
                      {"UREN", true},      {"UREN_DREMPEL", true}, {"UREN_GESCHREVEN", true},
                      {"EENHEDEN", false}, {"FACTUURNR", false}},
      projectDataTable_{{"ID", true},    {"PAR", true},      {"NAAM", false},  {"CODE", false},
                        {"TYPE", false}, {"ATTRIBS", false}, {"STATUS", false}},
      searchItemTable_{{"ID", true}, {"PAR", true}, {"NAAMPAD", true}},
      weekstateTable_{{"MEDEWERKERID", true},  {"DATUM", true},     {"PROJECTID", true},
                      {"STATUS", true},        {"OPMERKING", true}, {"BEHEERDERID", true},
                      {"LASTMUTATION", false}, {"RUSER", false},    {"RTIME", false},
                      {"GUSER", false},        {"GTIME", false}},
      employeeWeekstateTable_{{"DATUM", true},        {"STATUS", true},       {"OPMERKING", false},
                              {"LASTMUTATION", true}, {"MEDEWERKERID", true}, {"BEHEERDERID", true},
                              {"PROJECTID", true},    {"NAAM", true}} {}

Serializer::~Serializer() = default;

bool Serializer::readFields(const FieldTable& table, const TiXmlElement* element) {
    // Slot i belongs to table entry i, and table entries beyond kSlotCount are not read at all.
    for (std::size_t i = 0; i < table.size() && i < kSlotCount; ++i) {
        const TiXmlElement* child = element->FirstChildElement(table[i].name);
        if (!child) {
            // A missing element empties its slot, so an optional one reads as "" and converts to
            // 0. A required one stops the loop at once, and the later slots keep whatever an
            // earlier read put there.
            slots_[i].clear();
            if (table[i].required) {
                return false;
            }
            continue;
        }
        slots_[i] = elementText(child);
    }
    return true;
}

bool Serializer::readFieldInfo(const TiXmlElement* element, FieldInfo& field) {
    if (!readFields(fieldInfoTable_, element)) {
        return false;
    }
    field.NAAM = slots_[0];
    field.DESC = slots_[1];
    field.ABBRV = slots_[2];
    field.TYPE = slots_[3];
    field.VERPLICHT = textToNumber(slots_[4]);
    // Options are read only from the first SELECT child; without one, `options` stays as it was.
    if (const TiXmlElement* select = element->FirstChildElement("SELECT")) {
        readOptions(select, field);
    }
    return true;
}

void Serializer::readOptions(const TiXmlElement* select, FieldInfo& field) {
    // Marks the options as present, and resets any earlier list, before anything is checked, so a
    // SELECT with no OPTION gives an empty list rather than none.
    field.options.emplace();
    const TiXmlNode* option = select->FirstChild("OPTION");
    if (!option) {
        return;
    }
    // Each child element of the first OPTION node is one option. It is kept only when it has both
    // NAME and VALUE, as the pair (NAME text, VALUE text), in document order.
    for (const TiXmlElement* item = option->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        const TiXmlElement* name = item->FirstChildElement("NAME");
        const TiXmlElement* value = item->FirstChildElement("VALUE");
        if (name && value) {
            field.options->emplace_back(elementText(name), elementText(value));
        }
    }
}

bool Serializer::readHourEntry(const TiXmlElement* element, HourEntry& entry) {
    if (!readFields(hourEntryTable_, element)) {
        return false;
    }
    entry.ID = textToNumber(slots_[0]);
    entry.RESOURCEID = textToNumber(slots_[1]);
    entry.DATUM = slots_[2];
    // Decimals go through the C-locale conversion, so "7.5" reads as 7.5 even where the program's
    // locale uses a comma.
    entry.UREN = textToDecimal(slots_[3]);
    entry.UREN_DREMPEL = textToDecimal(slots_[4]);
    entry.UREN_GESCHREVEN = textToDecimal(slots_[5]);
    entry.EENHEDEN = textToNumber(slots_[6]);
    entry.FACTUURNR = textToNumber(slots_[7]);
    // Everything after UREN is an extra field of the entry, whatever its name.
    if (const TiXmlNode* hours = element->FirstChild("UREN")) {
        for (const TiXmlElement* extra = hours->NextSiblingElement(); extra;
             extra = extra->NextSiblingElement()) {
            entry.extraFields.emplace_back(extra->ValueStr(), elementText(extra));
        }
    }
    return true;
}

bool Serializer::readProjectData(const TiXmlElement* element, ProjectData& row) {
    if (!readFields(projectDataTable_, element)) {
        return false;
    }
    // Copied out before the nested reads below reuse the slots.
    row.ID = textToNumber(slots_[0]);
    row.PAR = textToNumber(slots_[1]);
    row.NAAM = slots_[2];
    row.CODE = slots_[3];
    row.TYPE = slots_[4];
    row.ATTRIBS = slots_[5];
    row.STATUS = slots_[6];
    // A nested list is read only when its container is present, so a missing one leaves that list
    // empty. DATA holds child rows read by this same method, so the nesting is followed as deep as
    // the document goes.
    readRecordList(element, "FIELDS", row.FIELDS);
    readRecordList(element, "UURDATA", row.UURDATA);
    readRecordList(element, "DATA", row.DATA);
    return true;
}

bool Serializer::readSearchItem(const TiXmlElement* element, SearchItem& item) {
    if (!readFields(searchItemTable_, element)) {
        return false;
    }
    item.ID = textToNumber(slots_[0]);
    item.PAR = textToNumber(slots_[1]);
    item.NAAMPAD = slots_[2];
    return true;
}

bool Serializer::readWeekstate(const TiXmlElement* element, Weekstate& state) {
    if (!readFields(weekstateTable_, element)) {
        return false;
    }
    state.MEDEWERKERID = textToNumber(slots_[0]);
    state.DATUM = slots_[1];
    state.PROJECTID = textToNumber(slots_[2]);
    state.STATUS = slots_[3];
    state.OPMERKING = slots_[4];
    state.BEHEERDERID = textToNumber(slots_[5]);
    state.LASTMUTATION = slots_[6];
    state.RUSER = textToNumber(slots_[7]);
    state.RTIME = slots_[8];
    state.GUSER = textToNumber(slots_[9]);
    state.GTIME = slots_[10];
    return true;
}

bool Serializer::readEmployeeWeekstate(const TiXmlElement* element, EmployeeWeekstate& state) {
    if (!readFields(employeeWeekstateTable_, element)) {
        return false;
    }
    state.DATUM = slots_[0];
    state.STATUS = slots_[1];
    state.OPMERKING = slots_[2];
    state.LASTMUTATION = slots_[3];
    state.MEDEWERKERID = textToNumber(slots_[4]);
    state.BEHEERDERID = textToNumber(slots_[5]);
    state.PROJECTID = textToNumber(slots_[6]);
    state.NAAM = slots_[7];
    return true;
}

template <typename Record, typename ReadOne>
bool Serializer::readList(const TiXmlNode* parent, const char* container, RecordList<Record>& list,
                          ReadOne readOne) {
    // Returns false only when the container is missing; records whose read fails are dropped one
    // by one, and the rest are appended in order.
    const TiXmlNode* holder = parent->FirstChild(container);
    if (!holder) {
        return false;
    }
    for (const TiXmlElement* item = holder->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        // A fresh record for each item, so a failed read leaves nothing half-filled in the list.
        auto record = std::make_unique<Record>();
        if ((this->*readOne)(item, *record)) {
            list.push_back(std::move(record));
        }
    }
    return true;
}

bool Serializer::readRecordList(const TiXmlNode* parent, const char* container,
                                RecordList<ProjectData>& list) {
    return readList(parent, container, list, &Serializer::readProjectData);
}
bool Serializer::readRecordList(const TiXmlNode* parent, const char* container,
                                RecordList<FieldInfo>& list) {
    return readList(parent, container, list, &Serializer::readFieldInfo);
}
bool Serializer::readRecordList(const TiXmlNode* parent, const char* container,
                                RecordList<HourEntry>& list) {
    return readList(parent, container, list, &Serializer::readHourEntry);
}
bool Serializer::readRecordList(const TiXmlNode* parent, const char* container,
                                RecordList<SearchItem>& list) {
    return readList(parent, container, list, &Serializer::readSearchItem);
}
bool Serializer::readRecordList(const TiXmlNode* parent, const char* container,
                                RecordList<EmployeeWeekstate>& list) {
    return readList(parent, container, list, &Serializer::readEmployeeWeekstate);
}

void Serializer::readWarnings(const TiXmlNode* response, std::vector<std::string>& warnings) {
    // Each child element of the first WARNING node is one warning text, appended to `warnings` in
    // order.
    const TiXmlNode* holder = response->FirstChild("WARNING");
    if (!holder) {
        return;
    }
    for (const TiXmlElement* warning = holder->FirstChildElement(); warning;
         warning = warning->NextSiblingElement()) {
        warnings.push_back(elementText(warning));
    }
}

void Serializer::addTextElement(TiXmlNode* parent, const char* name, const std::string& text) {
    // Once linked, the new element is owned by `parent` and freed with its document.
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(element);
}

void Serializer::addNumberElement(TiXmlNode* parent, const char* name, int number) {
    addTextElement(parent, name, numberToText(number));
}

void Serializer::addDecimalElement(TiXmlNode* parent, const char* name, double decimal) {
    addTextElement(parent, name, decimalToText(decimal));
}

// FACTUURNR is left out; the extra fields follow EENHEDEN in their stored order, each as an
// element named after its pair's name.
void Serializer::writeHourEntry(TiXmlNode* parent, const HourEntry& entry) {
    auto* record = new TiXmlElement("RECORD");
    addNumberElement(record, "ID", entry.ID);
    addNumberElement(record, "RESOURCEID", entry.RESOURCEID);
    addTextElement(record, "DATUM", entry.DATUM);
    // The hour decimals are printed with six significant digits, so 7.25 travels as "7.25" but
    // 1234.5678 as "1234.57".
    addDecimalElement(record, "UREN", entry.UREN);
    addDecimalElement(record, "UREN_DREMPEL", entry.UREN_DREMPEL);
    addDecimalElement(record, "UREN_GESCHREVEN", entry.UREN_GESCHREVEN);
    addNumberElement(record, "EENHEDEN", entry.EENHEDEN);
    for (const auto& [name, text] : entry.extraFields) {
        addTextElement(record, name.c_str(), text);
    }
    parent->LinkEndChild(record);
}

void Serializer::writeWeekstate(TiXmlNode* parent, const Weekstate& state) {
    // All eleven week-status fields are written, the optional ones too, as an empty text or 0 when
    // unset.
    auto* record = new TiXmlElement("RECORD");
    addNumberElement(record, "MEDEWERKERID", state.MEDEWERKERID);
    addTextElement(record, "DATUM", state.DATUM);
    addNumberElement(record, "PROJECTID", state.PROJECTID);
    addTextElement(record, "STATUS", state.STATUS);
    addTextElement(record, "OPMERKING", state.OPMERKING);
    addNumberElement(record, "BEHEERDERID", state.BEHEERDERID);
    addTextElement(record, "LASTMUTATION", state.LASTMUTATION);
    addNumberElement(record, "RUSER", state.RUSER);
    addTextElement(record, "RTIME", state.RTIME);
    addNumberElement(record, "GUSER", state.GUSER);
    addTextElement(record, "GTIME", state.GTIME);
    parent->LinkEndChild(record);
}

} // namespace Models
