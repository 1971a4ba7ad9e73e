#pragma once
// The records the program exchanges with the hours-registration service. Fields carry the
// service's element names. Texts are byte strings, carried unchanged in both directions.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An ordered list of (name, text) pairs: extra fields of an hour entry, options of a field.
using TextPairs = std::vector<std::pair<std::string, std::string>>;

// A list that owns its records, each on the heap, released with the list.
template <typename T> using RecordList = std::vector<std::unique_ptr<T>>;

struct FieldInfo {
    std::string NAAM;
    std::string DESC;
    std::string ABBRV;
    std::string TYPE;
    std::optional<TextPairs> options; // present exactly when the definition had a SELECT
    int VERPLICHT = 0;
};

struct HourEntry {
    int ID = 0;
    int RESOURCEID = 0;
    std::string DATUM;
    double UREN = 0;
    double UREN_DREMPEL = 0;
    double UREN_GESCHREVEN = 0;
    int EENHEDEN = 0;
    int FACTUURNR = 0; // read, never written
    TextPairs extraFields;
};

struct ProjectData {
    int ID = 0;
    int bookingId = 0; // kept by the views, never read or written by the serializer
    int PAR = 0;
    std::string NAAM;
    std::string CODE;
    std::string TYPE;
    std::string ATTRIBS;
    std::string STATUS;
    double viewDecimal = 0; // kept by the views, never read or written by the serializer
    RecordList<ProjectData> DATA;
    RecordList<FieldInfo> FIELDS;
    RecordList<HourEntry> UURDATA;

    ProjectData() = default;
    // A copy takes the values, the view values included, and starts with empty lists.
    ProjectData(const ProjectData& other);
    ProjectData& operator=(const ProjectData& other);
    ProjectData(ProjectData&&) = default;
    ProjectData& operator=(ProjectData&&) = default;

    // Move the other row's field definitions (hour entries) to the end of this row's list.
    void takeFields(ProjectData& from);
    void takeHourEntries(ProjectData& from);
};

struct SearchItem {
    int ID = 0;
    int PAR = 0;
    std::string NAAMPAD;
};

struct Weekstate {
    int MEDEWERKERID = 0;
    std::string DATUM;
    int PROJECTID = 0;
    std::string STATUS;
    std::string OPMERKING;
    int BEHEERDERID = 0;
    std::string LASTMUTATION;
    int RUSER = 0;
    std::string RTIME;
    int GUSER = 0;
    std::string GTIME;
};

struct EmployeeWeekstate {
    std::string DATUM;
    std::string STATUS;
    std::string OPMERKING;
    std::string LASTMUTATION;
    int MEDEWERKERID = 0;
    int BEHEERDERID = 0;
    int PROJECTID = 0;
    std::string NAAM;
};

// Requests.

struct LoginRequest {
    std::string userName; // USERNAME
    std::string password; // PASSWORD
    virtual ~LoginRequest() = default;
    virtual std::string describe() const { return {}; }
};

struct GetWeekstateRequest {
    int MEDEWERKERID = 0;
    std::string DATUM;
    int PROJECTID = 0;
    virtual ~GetWeekstateRequest() = default;
    virtual std::string describe() const { return {}; }
};

struct ProjectdataRequest {
    int MEDEWERKERID = 0;
    std::string DATUM;
    int DAGEN = 0;
    int ALLEENGESCHREVEN = 0;
};

struct SearchRequest {
    std::string QUERY;
    int MEDEWERKERID = 0;
    std::string DATUM;
    int DAGEN = 0;
    int PARENT = 0;
    int DEPTH = 0;
    int ALLEENGESCHREVEN = 0;
};

struct SetWeekstateRequest {
    int MEDEWERKERID = 0;
    std::string DATUM;
    int PROJECTID = 0;
    std::string STATUS;
    Weekstate RECORD;
};

struct UpdateHourRequest {
    int ID = 0;
    HourEntry RECORD;
};

// Results.

struct ProjectdataResult {
    RecordList<ProjectData> rows;
    std::vector<std::string> warnings;
};

struct SearchResult {
    RecordList<SearchItem> items;
    std::vector<std::string> warnings;
};

struct ChangeResult {
    int RESULT = 0;
    std::vector<std::string> warnings;
};

struct InsertResult {
    int ID = 0;
    std::vector<std::string> warnings;
};

// The four parts of a SOAP fault.
struct SoapFault {
    std::string faultcode;
    std::string faultstring;
    std::string faultactor;
    std::string detail;
};
