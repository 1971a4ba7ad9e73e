/*
 * Turns the service's SOAP answer texts into result records. Each reader calls readResponse, which
 * parses the text and opens the envelope with openEnvelope, storing a complete fault in the
 * caller's KeptFault. It then finds the named response element and passes it to a lambda that
 * takes the values out with a Serializer. Answers carrying one number share readRequiredNumber,
 * and the three change answers also share readChange. readServiceDescription reads a service
 * description instead of an answer and opens no envelope.
 */
#include "service/ResponseReader.h"

#include "service/Serializer.h"
#include "service/XmlReading.h"

#include <tinyxml.h>

#include <cstring>

using Models::FieldTable;
using Models::Serializer;

namespace {

// Parses the body and finds the call's response element under the envelope's body; `read` takes
// the values from it. Each answer is read into its own document, freed on return.
template <typename Read>
bool readResponse(std::string_view body, const char* responseName, KeptFault& kept, Read read) {
    TiXmlDocument document;
    if (!parseXml(body, document)) {
        return false;
    }
    const TiXmlElement* soapBody = openEnvelope(document, kept);
    if (!soapBody) {
        return false;
    }
    // Only the first child element with this literal name counts; a response element under any
    // other prefix fails the call.
    const TiXmlElement* response = soapBody->FirstChildElement(responseName);
    if (!response) {
        return false;
    }
    return read(response);
}

// The one required number of an answer (RESULT or ID); `number` is written only when present.
bool readRequiredNumber(const TiXmlElement* response, const char* name, int& number) {
    // A one-entry table marked required, so readFields fails exactly when the element is absent.
    const FieldTable table{{name, true}};
    Serializer serializer;
    if (!serializer.readFields(table, response)) {
        return false;
    }
    // Only presence is checked: a text such as "abc" still gives true, with a number of 0.
    number = Models::textToNumber(serializer.slot(0));
    return true;
}

// RESULT of deleteUur, updateUur and the week-status update, then their warnings.
bool readChange(std::string_view body, const char* responseName, ChangeResult& result,
                KeptFault& kept) {
    return readResponse(body, responseName, kept, [&](const TiXmlElement* response) {
        if (!readRequiredNumber(response, "RESULT", result.RESULT)) {
            return false;
        }
        // Read only after RESULT has been found, so an answer without RESULT adds no warnings.
        Serializer().readWarnings(response, result.warnings);
        return true;
    });
}

} // namespace

const TiXmlElement* openEnvelope(const TiXmlDocument& document, KeptFault& kept) {
    // The envelope must be a top-level element of the document, and the body is its first Body
    // child.
    const TiXmlElement* envelope = document.FirstChildElement("SOAP-ENV:Envelope");
    const TiXmlElement* body = envelope ? envelope->FirstChildElement("SOAP-ENV:Body") : nullptr;
    if (!body) {
        return nullptr;
    }
    // Only the first Fault child is looked at, and it ends the call with no body even when its
    // parts are incomplete. This code sets `kept` but never clears it, so a fault from an earlier
    // call stays until the caller resets it.
    if (const TiXmlElement* faultElement = body->FirstChildElement("SOAP-ENV:Fault")) {
        SoapFault fault;
        if (readFault(faultElement, fault)) {
            kept.fault = fault;
            kept.faultPresent = true;
        }
        return nullptr;
    }
    return body;
}

bool readFault(const TiXmlElement* element, SoapFault& fault) {
    if (!element || element->ValueStr() != "SOAP-ENV:Fault") {
        return false;
    }
    // Static: built once and shared by every call, since it never changes.
    static const FieldTable kTable{
        {"faultcode", true}, {"faultstring", true}, {"faultactor", true}, {"detail", true}};
    Serializer serializer;
    if (!serializer.readFields(kTable, element)) {
        return false;
    }
    fault.faultcode = serializer.slot(0);
    fault.faultstring = serializer.slot(1);
    fault.faultactor = serializer.slot(2);
    // Each part is only its element's first text child, so a detail that holds child elements
    // arrives as an empty text.
    fault.detail = serializer.slot(3);
    return true;
}

bool readLoginResponse(std::string_view body, int& userId, KeptFault& kept) {
    return readResponse(body, "ns1:loginResponse", kept, [&](const TiXmlElement* response) {
        // The user's id is the answer's RESULT, and this answer has no warnings to read.
        return readRequiredNumber(response, "RESULT", userId);
    });
}

bool readDeleteUurResponse(std::string_view body, ChangeResult& result, KeptFault& kept) {
    return readChange(body, "ns1:deleteUurResponse", result, kept);
}

bool readUpdateUurResponse(std::string_view body, ChangeResult& result, KeptFault& kept) {
    return readChange(body, "ns1:updateUurResponse", result, kept);
}

bool readSetWeekstatusResponse(std::string_view body, ChangeResult& result, KeptFault& kept) {
    return readChange(body, "ns1:setWeekstatusResponse", result, kept);
}

bool readInsertUurResponse(std::string_view body, InsertResult& result, KeptFault& kept) {
    return readResponse(body, "ns1:insertUurResponse", kept, [&](const TiXmlElement* response) {
        if (!readRequiredNumber(response, "ID", result.ID)) {
            return false;
        }
        Serializer().readWarnings(response, result.warnings);
        return true;
    });
}

bool readGetWeekstatusResponse(std::string_view body, Weekstate& state, KeptFault& kept) {
    return readResponse(body, "ns1:getWeekstatusResponse", kept, [&](const TiXmlElement* response) {
        // The week status sits in a RECORD child, and readWeekstate writes `state` only when all
        // six required fields are there.
        const TiXmlElement* record = response->FirstChildElement("RECORD");
        return record && Serializer().readWeekstate(record, state);
    });
}

bool readGetMedewerkersWeekstatussenResponse(std::string_view body,
                                             RecordList<EmployeeWeekstate>& states,
                                             KeptFault& kept) {
    return readResponse(body, "ns1:getMedewerkersWeekstatussenResponse", kept,
                        [&](const TiXmlElement* response) {
                            // A missing DATA container is not a failure: readRecordList's result
                            // is ignored and the list stays as it was, and records that lack a
                            // required field are dropped.
                            Serializer().readRecordList(response, "DATA", states);
                            return true;
                        });
}

bool readGetUrenschrijvenProjectdataResponse(std::string_view body, ProjectdataResult& result,
                                             KeptFault& kept) {
    return readResponse(body, "ns1:getUrenschrijvenProjectdataResponse", kept,
                        [&](const TiXmlElement* response) {
                            Serializer serializer;
                            // One Serializer serves the rows and then the warnings; each row's
                            // nested FIELDS, UURDATA and DATA lists are read as well.
                            serializer.readRecordList(response, "DATA", result.rows);
                            serializer.readWarnings(response, result.warnings);
                            return true;
                        });
}

bool readSearchUrenschrijvenProjectdataResponse(std::string_view body, SearchResult& result,
                                                KeptFault& kept) {
    return readResponse(body, "ns1:searchUrenschrijvenProjectdataResponse", kept,
                        [&](const TiXmlElement* response) {
                            Serializer serializer;
                            serializer.readRecordList(response, "DATA", result.items);
                            serializer.readWarnings(response, result.warnings);
                            return true;
                        });
}

bool readServiceDescription(std::string_view body, std::vector<std::string>& capabilities) {
    TiXmlDocument document;
    if (!parseXml(body, document)) {
        return false;
    }
    // The root is matched without a prefix, so a description whose root carries one gives false.
    const TiXmlElement* definitions = document.FirstChildElement("definitions");
    if (!definitions) {
        return false;
    }
    for (const TiXmlElement* message = definitions->FirstChildElement("message"); message;
         message = message->NextSiblingElement("message")) {
        const char* name = message->Attribute("name");
        if (!name) {
            continue;
        }
        if (std::strcmp(name, "getUrenschrijvenProjectdataRequest") == 0) {
            // A request message with a GEENVELDINFO part marks the second get capability; each
            // repeated message pushes its tag again.
            bool withoutFieldInfo = false;
            for (const TiXmlElement* part = message->FirstChildElement("part"); part;
                 part = part->NextSiblingElement("part")) {
                const char* partName = part->Attribute("name");
                if (partName && std::strcmp(partName, "GEENVELDINFO") == 0) {
                    withoutFieldInfo = true;
                }
            }
            capabilities.push_back(withoutFieldInfo ? "hpd_get2" : "hpd_get1");
        } else if (std::strcmp(name, "searchUrenschrijvenProjectdataRequest") == 0) {
            capabilities.push_back("hpd_search1");
        } else if (std::strcmp(name, "getUrenschrijvenVelddataRequest") == 0) {
            capabilities.push_back("hfd_get");
        }
    }
    return true;
}
