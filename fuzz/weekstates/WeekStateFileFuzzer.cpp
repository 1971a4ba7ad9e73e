// Any bytes as a week-state file: the reader never fails hard, and the records it kept print and
// read back whole and the same (so a save after reading a damaged file keeps every sound record).
#include "weekstates/WeekStateFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string print(const std::vector<EmployeeWeekstate>& records) {
    std::vector<const EmployeeWeekstate*> pointers;
    for (const EmployeeWeekstate& record : records) {
        pointers.push_back(&record);
    }
    return printWeekStateFile(pointers);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WeekStateFileContents first = parseWeekStateFile(bytes);
    std::string printed = print(first.records);
    WeekStateFileContents second = parseWeekStateFile(printed);
    if (second.result != WeekStateFileResult::Ok || second.records.size() != first.records.size() ||
        print(second.records) != printed) {
        std::abort();
    }
    for (size_t i = 0; i < first.records.size(); ++i) {
        const EmployeeWeekstate& a = first.records[i];
        const EmployeeWeekstate& b = second.records[i];
        if (a.DATUM != b.DATUM || a.STATUS != b.STATUS || a.OPMERKING != b.OPMERKING ||
            a.LASTMUTATION != b.LASTMUTATION || a.MEDEWERKERID != b.MEDEWERKERID ||
            a.BEHEERDERID != b.BEHEERDERID || a.PROJECTID != b.PROJECTID || a.NAAM != b.NAAM) {
            std::abort();
        }
    }
    return 0;
}
