#pragma once
// The program's one client of the hours-registration service: one method per SOAP operation,
// each a whole exchange (connect, post, read the answer, close) on the calling thread. Also
// fetches the service description for the capability tags, follows a server's redirect at
// login, and keeps the SOAP fault of the last call for the callers' messages.

#include "service/Records.h"
#include "service/ResponseReader.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class HttpConnection;
class Translations;
class ValueTable;
struct UpdateManifest;

// The result of every SOAP method.
enum class CallResult : int {
    Ok = 0,                 // the answer was read; the result record is filled
    ConnectionFailed = 1,   // no connection, nothing usable received, or an unexpected status
    InvalidCredentials = 2, // login only: the server answered 401
    ServiceError = 3,       // an answer came but was a SOAP fault or not the expected response
    InvalidCertificate = 4, // login only: the server's certificate was rejected
};
// The value's name ("Ok"), for logs and test messages; "?" for a value outside the list.
const char* callResultName(CallResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(CallResult value, std::ostream* out);

// The result of Webservice::loadWsdl.
enum class WsdlResult : int {
    Read = 0,             // the description was read; capabilities() holds its tags
    ConnectionFailed = 1, // no connection, nothing sent, or no usable answer
    NotADescription = 3,  // an answer came but was not a service description
};
// The value's name ("Read"), for logs and test messages; "?" for a value outside the list.
const char* wsdlResultName(WsdlResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(WsdlResult value, std::ostream* out);

// How far the last call got, beyond its CallResult: whether the request may have reached the
// server (so a change it carried may have been applied although no answer said so).
enum class CallDelivery : int {
    NoConnection = 0,        // the connection could not be made: the server never saw the request
    CertificateRejected = 1, // the server's certificate failed verification: nothing was sent
    AnswerLost = 2,          // connected; the request went (or began to go) out, then the
                             // connection was cut or timed out before a whole answer came
    Answered = 3,            // a whole HTTP answer came; lastStatus() holds its status
};

class Webservice {
public:
    // A client without running settings: a followed redirect changes only the per-user store.
    Webservice();
    // The program's client: a followed redirect's address also becomes the "server" of
    // `runningSettings`.
    explicit Webservice(ValueTable& runningSettings);
    virtual ~Webservice();
    Webservice(const Webservice&) = delete;
    Webservice& operator=(const Webservice&) = delete;

    // Host, port and script path from a server base address; TLS when it begins with "https://".
    void setServer(const std::string& address);

    // Sent with every call, as HTTP Basic authorisation; set before logging in.
    std::string userName;
    std::string userPassword;

    // The user id is written only on Ok. A 301, 302 or 303 answer is followed once: the new
    // address becomes the "server" of the running settings and of the per-user store. A target
    // that is a path or lacks a scheme points into the same server; one that still names no host
    // is not followed (ConnectionFailed, settings unchanged).
    CallResult login(const LoginRequest& request, int& userId);
    // The result record is written only on Ok.
    CallResult deleteUur(int id, ChangeResult& result);
    CallResult getMedewerkersWeekstatussen(int managerId, RecordList<EmployeeWeekstate>& states);
    CallResult getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                           ProjectdataResult& result);
    CallResult getWeekstatus(const GetWeekstateRequest& request, Weekstate& state);
    CallResult insertUur(const HourEntry& entry, InsertResult& result);
    CallResult searchUrenschrijvenProjectdata(const SearchRequest& request, SearchResult& result);
    CallResult setWeekstatus(const SetWeekstateRequest& request, ChangeResult& result);
    CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result);

    // Fetches the service description afresh and reads its capability tags.
    WsdlResult loadWsdl();
    // Whether the description announced `tag`; fetches it on first use only, and a failed fetch
    // is not repeated (the answer is then false).
    bool supports(const std::string& tag);

    // Reads "/desktop_app/manifest.xml" from the publisher's update host over plain HTTP with the
    // client's connection: Ok (record filled), ConnectionFailed (no connection, transfer error or
    // a status other than 200), ServiceError (not a valid manifest). The kept fault is untouched.
    // The first form takes host and port from the installation's settings.
    CallResult fetchManifest(UpdateManifest& record);
    CallResult fetchManifest(const std::string& updateHost, int updatePort, UpdateManifest& record);

    // Why the last call gave ServiceError: a SOAP fault with all four parts, if it sent one.
    bool faultPresent() const { return kept_.faultPresent; }
    const SoapFault& fault() const { return kept_.fault; }
    // How far the last SOAP call got, and the HTTP status of its answer (0 without one).
    CallDelivery lastDelivery() const { return lastDelivery_; }
    int lastStatus() const { return lastStatus_; }

    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }
    const std::string& scriptPath() const { return scriptPath_; }
    bool useTls() const { return useTls_; }
    const std::vector<std::string>& capabilities() const { return capabilities_; }
    bool wsdlLoaded() const { return wsdlLoaded_; }
    // The connection every call uses (timeouts; the update checker's manifest fetch).
    HttpConnection& connection() { return *connection_; }

private:
    enum class Kind { Login, Other };
    // One SOAP exchange. At login a redirect that may be followed sets `redirected` instead.
    template <typename Read>
    CallResult call(Kind kind, const char* soapAction, const std::string& body, Read read,
                    bool* redirected = nullptr);
    // Points the client at the target of the redirect just received and stores it as the
    // "server" setting; false (nothing changed) when the target names no host.
    bool moveToRedirectTarget();

    bool redirectFollowed_ = false;
    std::string host_;
    std::string scriptPath_;
    std::uint16_t port_ = 80;
    bool useTls_ = false;
    std::unique_ptr<HttpConnection> connection_;
    ValueTable* runningSettings_ = nullptr;
    KeptFault kept_;
    CallDelivery lastDelivery_ = CallDelivery::NoConnection;
    int lastStatus_ = 0;
    bool wsdlLoaded_ = false;
    std::vector<std::string> capabilities_;
};

// The user's message for a failed call: the connection, credentials or certificate message in
// the current language of `texts`, the kept fault's faultstring (untranslated), or the
// unknown-error message naming "SOAP". Empty for Ok.
std::string callResultMessage(const Translations& texts, CallResult result, bool faultPresent,
                              const SoapFault& fault);
std::string callResultMessage(const Translations& texts, CallResult result,
                              const Webservice& service);
