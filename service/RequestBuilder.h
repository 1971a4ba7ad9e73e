#pragma once
// The body texts of the nine SOAP requests. Each is built as an XML tree and printed with an
// indent of four blanks and LF line ends; the service expects exactly these element names, in
// this order, with the "hl:" prefix undeclared and no type attributes.

#include "service/Records.h"

#include <string>

class TiXmlDocument;
class TiXmlElement;

// Adds the declaration, the envelope and its body to an empty document; returns the body.
TiXmlElement* buildEnvelope(TiXmlDocument& document);
std::string printDocument(const TiXmlDocument& document);

std::string buildDeleteUur(int id);
std::string buildGetMedewerkersWeekstatussen(int managerId);
// Also switches the program's XML reading to keep white space in texts from now on.
std::string buildGetUrenschrijvenProjectdata(const ProjectdataRequest& request);
std::string buildGetWeekstatus(const GetWeekstateRequest& request);
std::string buildInsertUur(const HourEntry& entry);
std::string buildLogin(const LoginRequest& request);
std::string buildSearchUrenschrijvenProjectdata(const SearchRequest& request);
std::string buildSetWeekstatus(const SetWeekstateRequest& request);
std::string buildUpdateUur(const UpdateHourRequest& request);
