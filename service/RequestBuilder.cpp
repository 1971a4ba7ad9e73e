/*
 * Builds the SOAP request texts for the hours-registration service. Every builder goes through
 * buildRequest, which makes a fresh document with buildEnvelope and adds one operation element.
 * The builder's lambda appends that element's children in a fixed order through the Serializer
 * helpers, and printDocument then prints the whole tree. A record parameter is written by a
 * temporary Serializer as a nested RECORD element after the plain parameters.
 */
#include "service/RequestBuilder.h"

#include "service/Serializer.h"
#include "service/XmlReading.h"

#include <tinyxml.h>

namespace {

using Models::Serializer;

constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";

// Builds the envelope around one operation element, lets `fill` add its parameters, prints.
template <typename Fill> std::string buildRequest(const char* operation, Fill fill) {
    // A local document: it and every node linked into it are freed when the function returns,
    // after the text has been printed.
    TiXmlDocument document;
    TiXmlElement* body = buildEnvelope(document);
    // Created unlinked and handed to the body only after `fill` has added its children;
    // LinkEndChild gives the body ownership, so no delete is needed.
    auto* call = new TiXmlElement(operation);
    fill(call);
    body->LinkEndChild(call);
    return printDocument(document);
}

} // namespace

TiXmlElement* buildEnvelope(TiXmlDocument& document) {
    // Three nodes go in this order: the declaration with version 1.0, encoding UTF-8 and no
    // standalone value, then the Envelope with both namespace declarations, then the Body inside
    // it.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* envelope = new TiXmlElement("SOAP-ENV:Envelope");
    envelope->SetAttribute("xmlns:SOAP-ENV", kEnvelopeNamespace);
    envelope->SetAttribute("xmlns:SOAP-ENC", kEncodingNamespace);
    document.LinkEndChild(envelope);
    auto* body = new TiXmlElement("SOAP-ENV:Body");
    envelope->LinkEndChild(body);
    return body;
}

std::string printDocument(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    // The printer walks the whole tree and keeps the text itself; Str() hands that text back once
    // the walk is done.
    document.Accept(&printer);
    return printer.Str();
}

std::string buildDeleteUur(int id) {
    return buildRequest("hl:deleteUur",
                        [&](TiXmlElement* call) { Serializer::addNumberElement(call, "ID", id); });
}

std::string buildGetMedewerkersWeekstatussen(int managerId) {
    return buildRequest("hl:getMedewerkersWeekstatussen", [&](TiXmlElement* call) {
        Serializer::addNumberElement(call, "BEHEERDERID", managerId);
    });
}

std::string buildGetUrenschrijvenProjectdata(const ProjectdataRequest& request) {
    // Done before building, so that the reading of this call's answer, and of every later one,
    // already keeps white space.
    keepWhiteSpaceInTexts();
    return buildRequest("hl:getUrenschrijvenProjectdata", [&](TiXmlElement* call) {
        Serializer::addNumberElement(call, "MEDEWERKERID", request.MEDEWERKERID);
        Serializer::addTextElement(call, "DATUM", request.DATUM);
        Serializer::addNumberElement(call, "DAGEN", request.DAGEN);
        Serializer::addNumberElement(call, "ALLEENGESCHREVEN", request.ALLEENGESCHREVEN);
    });
}

std::string buildGetWeekstatus(const GetWeekstateRequest& request) {
    return buildRequest("hl:getWeekstatus", [&](TiXmlElement* call) {
        Serializer::addNumberElement(call, "MEDEWERKERID", request.MEDEWERKERID);
        Serializer::addTextElement(call, "DATUM", request.DATUM);
        Serializer::addNumberElement(call, "PROJECTID", request.PROJECTID);
    });
}

std::string buildInsertUur(const HourEntry& entry) {
    // The entry goes in as a RECORD element directly under the call, with no other parameters, and
    // FACTUURNR is not among its children.
    return buildRequest("hl:insertUur",
                        [&](TiXmlElement* call) { Serializer().writeHourEntry(call, entry); });
}

std::string buildLogin(const LoginRequest& request) {
    return buildRequest("hl:login", [&](TiXmlElement* call) {
        Serializer::addTextElement(call, "USERNAME", request.userName);
        Serializer::addTextElement(call, "PASSWORD", request.password);
    });
}

std::string buildSearchUrenschrijvenProjectdata(const SearchRequest& request) {
    return buildRequest("hl:searchUrenschrijvenProjectdata", [&](TiXmlElement* call) {
        Serializer::addTextElement(call, "QUERY", request.QUERY);
        Serializer::addNumberElement(call, "MEDEWERKERID", request.MEDEWERKERID);
        Serializer::addTextElement(call, "DATUM", request.DATUM);
        Serializer::addNumberElement(call, "DAGEN", request.DAGEN);
        Serializer::addNumberElement(call, "PARENT", request.PARENT);
        Serializer::addNumberElement(call, "DEPTH", request.DEPTH);
        Serializer::addNumberElement(call, "ALLEENGESCHREVEN", request.ALLEENGESCHREVEN);
    });
}

std::string buildSetWeekstatus(const SetWeekstateRequest& request) {
    return buildRequest("hl:setWeekstatus", [&](TiXmlElement* call) {
        Serializer::addNumberElement(call, "MEDEWERKERID", request.MEDEWERKERID);
        Serializer::addTextElement(call, "DATUM", request.DATUM);
        Serializer::addNumberElement(call, "PROJECTID", request.PROJECTID);
        Serializer::addTextElement(call, "STATUS", request.STATUS);
        // The RECORD comes from request.RECORD and is written after the four plain parameters;
        // nothing makes its MEDEWERKERID, DATUM, PROJECTID or STATUS agree with theirs.
        Serializer().writeWeekstate(call, request.RECORD);
    });
}

std::string buildUpdateUur(const UpdateHourRequest& request) {
    return buildRequest("hl:updateUur", [&](TiXmlElement* call) {
        // ID is sent here and again, from request.RECORD.ID, inside the RECORD; the two are not
        // compared.
        Serializer::addNumberElement(call, "ID", request.ID);
        Serializer().writeHourEntry(call, request.RECORD);
    });
}
