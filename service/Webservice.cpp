/*
 * Implements the SOAP client declared in Webservice.h. Each operation method builds its request
 * body and passes it, with its SOAP action and a lambda that reads the answer, to call(). call()
 * runs one whole exchange on the single HttpConnection and records how far it got in lastDelivery_
 * and lastStatus_. The read functions fill the caller's record and kept_, the fault that
 * faultPresent() and fault() report. Only login follows a redirect: moveToRedirectTarget checks
 * the new address, stores it and repoints the client, and then the login is repeated once.
 * loadWsdl and supports fetch the capability tags, fetchManifest reuses the same connection to
 * reach the update host, and the free functions turn results into user messages and test output.
 */
#include "service/Webservice.h"

#include "config/Base64.h"
#include "config/MachineSettings.h"
#include "config/ServerAddress.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "config/ValueWriter.h"
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "l10n/Translations.h"
#include "service/Manifest.h"
#include "service/RequestBuilder.h"

#include <algorithm>
#include <ostream>

// runningSettings_ stays null, so a followed redirect is then written only to the per-user store.
Webservice::Webservice() : connection_(std::make_unique<HttpConnection>()) {}

// Delegates so that the connection exists. The table is written through this pointer when a
// redirect is followed, so it must outlive the client.
Webservice::Webservice(ValueTable& runningSettings) : Webservice() {
    runningSettings_ = &runningSettings;
}

Webservice::~Webservice() = default;

void Webservice::setServer(const std::string& address) {
    host_ = serverHost(address);
    port_ = serverPort(address);
    scriptPath_ = serverScriptPath(address);
    useTls_ = address.rfind("https://", 0) == 0;
}

template <typename Read>
CallResult Webservice::call(Kind kind, const char* soapAction, const std::string& body, Read read,
                            bool* redirected) {
    HttpConnection& connection = *connection_;
    // Both are reset before connecting, so a call that cannot connect reports NoConnection (or
    // CertificateRejected) with status 0, never the figures of the call before it.
    lastStatus_ = 0;
    lastDelivery_ = CallDelivery::NoConnection;
    ConnectionResult code = connection.connect(host_, port_, useTls_);
    if (code != ConnectionResult::Ok) {
        if (code == ConnectionResult::CertificateRejected) {
            lastDelivery_ = CallDelivery::CertificateRejected;
        }
        // A rejected certificate is reported as InvalidCertificate only at login; every other call
        // reports it as ConnectionFailed, and only lastDelivery() tells the two failures apart.
        if (kind == Kind::Login && code == ConnectionResult::CertificateRejected) {
            return CallResult::InvalidCertificate;
        }
        return CallResult::ConnectionFailed;
    }
    HttpRequest request(host_, HttpRequest::Post, scriptPath_);
    // A call that fails to connect returns before this line, so faultPresent() then still
    // describes the call before it.
    kept_.faultPresent = false; // the fault of an earlier call is forgotten once connected
    // HTTP Basic authorisation: the name and the password are joined with a colon and
    // Base64-encoded, on every call.
    request.setHeader("Authorization", "Basic " + base64Encode(userName + ":" + userPassword));
    // The action is sent in double quotes, for example "urn:hlwsdl#login" with its quotes.
    request.setHeader("SOAPAction", std::string("\"") + soapAction + "\"");
    request.setBody(body);

    HttpResponse response;
    // From here on the request may reach the server, so any later failure counts as AnswerLost
    // unless a status arrives.
    lastDelivery_ = CallDelivery::AnswerLost;
    code = connection.send(request);
    if (code == ConnectionResult::Ok) {
        code = connection.receive(response);
        // A status counts as an answer even when receive then reports something other than Ok,
        // such as a redirect, so lastStatus() can hold 301 or 401 while the result is
        // ConnectionFailed.
        if (code != ConnectionResult::Closed && response.statusCode() != 0) {
            lastDelivery_ = CallDelivery::Answered;
            lastStatus_ = response.statusCode();
        }
        // Only a fully received answer is read. The connection is closed first, and a body that
        // the read function rejects gives ServiceError.
        if (code == ConnectionResult::Ok) {
            connection.disconnect();
            return read(response.body()) ? CallResult::Ok : CallResult::ServiceError;
        }
    }
    connection.disconnect();
    if (kind == Kind::Login) {
        // The redirect is only flagged here and the result is ConnectionFailed; login turns the
        // flag into a move. When the pointer is null, the redirect falls through to the 401 check.
        if (code == ConnectionResult::Redirect && redirected) {
            *redirected = true;
            return CallResult::ConnectionFailed;
        }
        // A 401 becomes InvalidCredentials only at login; the same answer to any other call gives
        // ConnectionFailed.
        if (response.statusCode() == 401) {
            return CallResult::InvalidCredentials;
        }
    }
    return CallResult::ConnectionFailed;
}

namespace {

// A redirect target given as a path ("/new/") or without a scheme ("//host/new/") points into the
// server the request went to, as HTTP means it; taken as it stands it would give an address
// without a host.
std::string absoluteTarget(const std::string& location, const std::string& host, std::uint16_t port,
                           bool tls) {
    const std::string scheme = tls ? "https:" : "http:";
    if (location.rfind("//", 0) == 0) {
        return scheme + location;
    }
    if (location.rfind('/', 0) == 0) {
        std::string origin = scheme + "//" + host;
        if (port != (tls ? 443 : 80)) {
            origin += ":" + std::to_string(port);
        }
        return origin + location;
    }
    return location;
}

// A server address the client may go to and store: no control bytes or blanks anywhere (they
// would end up on a request line or in the settings file), and an authority of a host name or
// IPv4 address (letters, digits, "-", "_" and dots between non-empty labels) with at most a port
// of 1 to 65535. Anything else ("user@host", "[::1]", a port that is no number) is refused.
bool hasControlOrBlank(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Space and every byte below it count, and so does DEL. Bytes from 0x80 up pass this test
        // and are refused only by the host check below.
        return byte <= 0x20 || byte == 0x7F;
    });
}

bool isFollowableAddress(const std::string& address) {
    if (hasControlOrBlank(address)) {
        return false;
    }
    // The first "//" anywhere is taken as the end of the scheme.
    const std::size_t slashes = address.find("//");
    if (slashes == std::string::npos) {
        return false;
    }
    const std::size_t hostStart = slashes + 2;
    // Without a further "/", npos minus hostStart is still larger than what is left, so substr
    // takes the rest of the string.
    const std::size_t authorityEnd = address.find('/', hostStart);
    const std::string authority = address.substr(hostStart, authorityEnd - hostStart);
    // The first colon splits host from port. In "[::1]" the host becomes "[", which fails the
    // character check, and in "user@host" the "@" fails it.
    const std::size_t colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' ||
        host.find("..") != std::string::npos) {
        return false;
    }
    for (char c : host) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    if (colon == std::string::npos) {
        return true;
    }
    const std::string port = authority.substr(colon + 1);
    // At most five digits, so stol cannot overflow. "0" and "70000" pass this test but fail the
    // range check.
    if (port.empty() || port.size() > 5 ||
        port.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const long number = std::stol(port);
    return number >= 1 && number <= 65535;
}

} // namespace

bool Webservice::moveToRedirectTarget() {
    const std::string& location = connection_->location();
    const std::string newAddress =
        normaliseServerAddress(absoluteTarget(location, host_, port_, useTls_ || port_ == 443));
    // Nowhere to go, or a target that is no sound address: the settings keep the address they
    // have. The target as received is checked too, as normalising may cut parts of it away.
    if (serverHost(newAddress).empty() || !isFollowableAddress(newAddress) ||
        hasControlOrBlank(location)) {
        return false;
    }
    // The running settings change only for a client built with a table; the per-user store is
    // written in either case.
    if (runningSettings_ != nullptr) {
        TableValues::setServer(*runningSettings_, newAddress);
    }
    const std::unique_ptr<ValueWriter> writer = openValueStore(ValueStore::PerUser);
    // If the key cannot be opened the store keeps its old address, but the client still moves and
    // the result is true.
    if (writer->openOrCreateKey(kHoraluxKey)) {
        writer->writeString(UserSettings::kServer, newAddress);
        writer->closeKey();
    }
    // Last, so that host_, port_ and useTls_ still described the old server while the relative
    // target was resolved.
    setServer(newAddress);
    return true;
}

CallResult Webservice::login(const LoginRequest& request, int& userId) {
    // Read and cleared at once, so the flag affects only the call that follows a redirect; a
    // later, separate login may follow a redirect again.
    const bool mayFollowRedirect = !redirectFollowed_;
    redirectFollowed_ = false;
    bool redirected = false;
    CallResult result = call(
        Kind::Login, "urn:hlwsdl#login", buildLogin(request),
        [&](std::string_view body) { return readLoginResponse(body, userId, kept_); },
        mayFollowRedirect ? &redirected : nullptr);
    if (!redirected) {
        return result;
    }
    if (!moveToRedirectTarget()) {
        return CallResult::ConnectionFailed;
    }
    // Followed once: the repeated login finds redirectFollowed_ set and follows no further one.
    redirectFollowed_ = true;
    // The repeated call passes no redirect pointer, so it returns straight away; the recursion is
    // at most one level deep.
    return login(request, userId);
}

CallResult Webservice::deleteUur(int id, ChangeResult& result) {
    // Each operation works the same way: the lambda captures the caller's record by reference, and
    // the reader fills it and kept_ only when the body holds the expected response.
    return call(Kind::Other, "urn:hlwsdl#deleteUur", buildDeleteUur(id),
                [&](std::string_view body) { return readDeleteUurResponse(body, result, kept_); });
}

CallResult Webservice::getMedewerkersWeekstatussen(int managerId,
                                                   RecordList<EmployeeWeekstate>& states) {
    return call(Kind::Other, "urn:hlwsdl#getMedewerkersWeekstatussen",
                buildGetMedewerkersWeekstatussen(managerId), [&](std::string_view body) {
                    return readGetMedewerkersWeekstatussenResponse(body, states, kept_);
                });
}

CallResult Webservice::getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                                   ProjectdataResult& result) {
    return call(Kind::Other, "urn:hlwsdl#getUrenschrijvenProjectdata",
                buildGetUrenschrijvenProjectdata(request), [&](std::string_view body) {
                    return readGetUrenschrijvenProjectdataResponse(body, result, kept_);
                });
}

CallResult Webservice::getWeekstatus(const GetWeekstateRequest& request, Weekstate& state) {
    return call(
        Kind::Other, "urn:hlwsdl#getWeekstatus", buildGetWeekstatus(request),
        [&](std::string_view body) { return readGetWeekstatusResponse(body, state, kept_); });
}

CallResult Webservice::insertUur(const HourEntry& entry, InsertResult& result) {
    return call(Kind::Other, "urn:hlwsdl#insertUur", buildInsertUur(entry),
                [&](std::string_view body) { return readInsertUurResponse(body, result, kept_); });
}

CallResult Webservice::searchUrenschrijvenProjectdata(const SearchRequest& request,
                                                      SearchResult& result) {
    return call(Kind::Other, "urn:hlwsdl#searchUrenschrijvenProjectdata",
                buildSearchUrenschrijvenProjectdata(request), [&](std::string_view body) {
                    return readSearchUrenschrijvenProjectdataResponse(body, result, kept_);
                });
}

CallResult Webservice::setWeekstatus(const SetWeekstateRequest& request, ChangeResult& result) {
    // The only call whose SOAP action differs from its body element ("hl:setWeekstatus").
    return call(
        Kind::Other, "urn:hlwsdl#updateWeekstatus", buildSetWeekstatus(request),
        [&](std::string_view body) { return readSetWeekstatusResponse(body, result, kept_); });
}

CallResult Webservice::updateUur(const UpdateHourRequest& request, ChangeResult& result) {
    return call(Kind::Other, "urn:hlwsdl#updateUur", buildUpdateUur(request),
                [&](std::string_view body) { return readUpdateUurResponse(body, result, kept_); });
}

WsdlResult Webservice::loadWsdl() {
    wsdlLoaded_ = true; // first, so that a failed fetch is not repeated by supports()
    // Cleared before the fetch, so after any failure capabilities() is empty.
    capabilities_.clear();
    HttpConnection& connection = *connection_;
    if (connection.connect(host_, port_, useTls_) != ConnectionResult::Ok) {
        return WsdlResult::ConnectionFailed;
    }
    // A GET without the Authorization header that the SOAP calls carry. lastDelivery_, lastStatus_
    // and kept_ are not touched.
    HttpRequest request(host_, HttpRequest::Get, scriptPath_ + "?wsdl");
    HttpResponse response;
    if (connection.send(request) == ConnectionResult::Ok &&
        connection.receive(response) == ConnectionResult::Ok) {
        connection.disconnect();
        // Any fully received answer is read, whatever its status; only a body that is not a
        // description gives NotADescription.
        return readServiceDescription(response.body(), capabilities_) ? WsdlResult::Read
                                                                      : WsdlResult::NotADescription;
    }
    connection.disconnect();
    return WsdlResult::ConnectionFailed;
}

bool Webservice::supports(const std::string& tag) {
    // After one failed fetch wsdlLoaded_ stays true, so later calls skip the fetch and search an
    // empty list.
    if (!wsdlLoaded_ && loadWsdl() != WsdlResult::Read) {
        return false;
    }
    for (const std::string& capability : capabilities_) {
        // An exact, case-sensitive comparison with each tag.
        if (capability == tag) {
            return true;
        }
    }
    return false;
}

CallResult Webservice::fetchManifest(UpdateManifest& record) {
    // The settings are read again on each call, so changing them takes effect on the next check.
    return fetchManifest(machineSetting(MachineSetting::UpdateHost),
                         machineSettingPort(MachineSetting::UpdatePort), record);
}

CallResult Webservice::fetchManifest(const std::string& updateHost, int updatePort,
                                     UpdateManifest& record) {
    HttpConnection& connection = *connection_;
    // Plain HTTP to the update host; host_, port_ and useTls_ of the SOAP server stay as they
    // were.
    if (connection.connect(updateHost, updatePort, false) != ConnectionResult::Ok) {
        return CallResult::ConnectionFailed;
    }
    HttpRequest request(updateHost, HttpRequest::Get, "/desktop_app/manifest.xml");
    HttpResponse response;
    const bool received = connection.send(request) == ConnectionResult::Ok &&
                          connection.receive(response) == ConnectionResult::Ok;
    connection.disconnect();
    // The connection takes a 500 answer for the SOAP faults; from the update host it is an error.
    if (!received || response.statusCode() != 200) {
        return CallResult::ConnectionFailed;
    }
    return readManifest(response.body(), record) ? CallResult::Ok : CallResult::ServiceError;
}

std::string callResultMessage(const Translations& texts, CallResult result, bool faultPresent,
                              const SoapFault& fault) {
    switch (result) {
    case CallResult::Ok:
        return {};
    case CallResult::ConnectionFailed:
        return texts.translate("e_connection_failed");
    case CallResult::InvalidCredentials:
        return texts.translate("e_invalid_credentials");
    case CallResult::InvalidCertificate:
        return texts.translate("e_invalid_ssl_certificate");
    case CallResult::ServiceError:
        // ServiceError leaves the switch. So does any value outside the enumeration, and both end
        // in the fault or unknown-error message below.
        break;
    }
    if (faultPresent) {
        // The server's own text, shown untranslated.
        return fault.faultstring;
    }
    return texts.translate("e_unknown_error", std::string("SOAP"));
}

std::string callResultMessage(const Translations& texts, CallResult result,
                              const Webservice& service) {
    return callResultMessage(texts, result, service.faultPresent(), service.fault());
}

const char* callResultName(CallResult value) {
    switch (value) {
    case CallResult::Ok:
        return "Ok";
    case CallResult::ConnectionFailed:
        return "ConnectionFailed";
    case CallResult::InvalidCredentials:
        return "InvalidCredentials";
    case CallResult::ServiceError:
        return "ServiceError";
    case CallResult::InvalidCertificate:
        return "InvalidCertificate";
    }
    // Reached only for a value that no case names, such as a number cast to the enumeration.
    return "?";
}

void PrintTo(CallResult value, std::ostream* out) {
    *out << callResultName(value) << " (" << static_cast<int>(value) << ")";
}

const char* wsdlResultName(WsdlResult value) {
    switch (value) {
    case WsdlResult::Read:
        return "Read";
    case WsdlResult::ConnectionFailed:
        return "ConnectionFailed";
    case WsdlResult::NotADescription:
        return "NotADescription";
    }
    return "?";
}

void PrintTo(WsdlResult value, std::ostream* out) {
    *out << wsdlResultName(value) << " (" << static_cast<int>(value) << ")";
}
