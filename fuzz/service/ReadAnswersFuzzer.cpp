// Every response reader on hostile answer bytes. The first byte chooses the reader and whether
// texts are read condensed; the rest is the answer.
#include "service/ResponseReader.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // The high bit chooses the whitespace mode: clear condenses, set keeps it. The setting is a
    // static of TinyXML, so it is set again on every run.
    TiXmlBase::SetCondenseWhiteSpace((data[0] & 0x80) == 0);
    std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    // One fault record is shared by whichever reader runs, and its contents are never checked.
    KeptFault kept;
    // The first byte modulo 9 picks the reader, and 8 falls to the search reader; for example 0x85
    // is 133, and 133 % 9 = 7 gives the project-data reader with whitespace kept.
    switch (data[0] % 9) {
    case 0: {
        int userId = 0;
        readLoginResponse(body, userId, kept);
        break;
    }
    case 1: {
        ChangeResult result;
        readDeleteUurResponse(body, result, kept);
        break;
    }
    case 2: {
        ChangeResult result;
        readUpdateUurResponse(body, result, kept);
        break;
    }
    case 3: {
        ChangeResult result;
        readSetWeekstatusResponse(body, result, kept);
        break;
    }
    case 4: {
        InsertResult result;
        readInsertUurResponse(body, result, kept);
        break;
    }
    case 5: {
        Weekstate state;
        readGetWeekstatusResponse(body, state, kept);
        break;
    }
    case 6: {
        RecordList<EmployeeWeekstate> states;
        readGetMedewerkersWeekstatussenResponse(body, states, kept);
        break;
    }
    case 7: {
        ProjectdataResult result;
        readGetUrenschrijvenProjectdataResponse(body, result, kept);
        break;
    }
    default: {
        SearchResult result;
        readSearchUrenschrijvenProjectdataResponse(body, result, kept);
        break;
    }
    }
    // Results are discarded, so only crashes and sanitizer findings count.
    return 0;
}
