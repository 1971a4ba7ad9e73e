#pragma once
// Reading the service's answers. Names are matched literally, prefixes included: the service
// answers with "SOAP-ENV" for the envelope and "ns1" for its response elements.

#include "service/Records.h"

#include <string>
#include <string_view>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// The SOAP fault of the last call, kept by the client for the callers' messages.
struct KeptFault {
    bool faultPresent = false;
    SoapFault fault;
};

// The body of the envelope, or none. A fault element in the body that carries all four parts is
// stored in `kept` (and a body with a fault element gives none in every case).
const TiXmlElement* openEnvelope(const TiXmlDocument& document, KeptFault& kept);
// False unless `element` is "SOAP-ENV:Fault" with faultcode, faultstring, faultactor and detail;
// `fault` is written only on true.
bool readFault(const TiXmlElement* element, SoapFault& fault);

// Each reads one answer body. False when the call failed at the service level: not XML, nested
// too deep, no envelope or body, a fault, not the expected response element or a missing required
// value. Results are written only on true; lists are appended to.
bool readLoginResponse(std::string_view body, int& userId, KeptFault& kept);
bool readDeleteUurResponse(std::string_view body, ChangeResult& result, KeptFault& kept);
bool readUpdateUurResponse(std::string_view body, ChangeResult& result, KeptFault& kept);
bool readInsertUurResponse(std::string_view body, InsertResult& result, KeptFault& kept);
bool readSetWeekstatusResponse(std::string_view body, ChangeResult& result, KeptFault& kept);
bool readGetWeekstatusResponse(std::string_view body, Weekstate& state, KeptFault& kept);
bool readGetMedewerkersWeekstatussenResponse(std::string_view body,
                                             RecordList<EmployeeWeekstate>& states,
                                             KeptFault& kept);
bool readGetUrenschrijvenProjectdataResponse(std::string_view body, ProjectdataResult& result,
                                             KeptFault& kept);
bool readSearchUrenschrijvenProjectdataResponse(std::string_view body, SearchResult& result,
                                                KeptFault& kept);

// Appends the capability tags ("hpd_get1" or "hpd_get2", "hpd_search1", "hfd_get") that the
// messages of a service description announce. False when there is no "definitions" root.
bool readServiceDescription(std::string_view body, std::vector<std::string>& capabilities);
