/*
 * Builds the bodies and the nginx servers once per process through function-local statics, then
 * runs exchanges against them through our HTTP connection. Loopback::instance owns the
 * certificates, an install folder holding "cacert.pem" and two servers serving the same files,
 * plain and TLS. ourExchange and enterProgramState check Loopback's error before using any server;
 * exchanges read "cacert.pem" from the working directory, which enterInstallDir sets.
 */
#include "bench/BenchLoopback.h"

#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"

namespace benchsupport {

namespace {

std::string xmlText(std::size_t size) {
    std::string text;
    text.reserve(size + 64);
    // The loop appends whole lines until the text reaches `size`; the attribute value changes from
    // line to line.
    for (unsigned i = 0; text.size() < size; ++i) {
        text += "<UREN project=\"" + std::to_string(i * 7919u % 100003u) + "\">" +
                std::to_string(i % 24) + ".5</UREN>\n";
    }
    // Cuts the last line short so the body is exactly `size` bytes, the length ourExchange checks.
    text.resize(size);
    return text;
}

} // namespace

const std::string& body1k() {
    static const std::string body = xmlText(1024);
    return body;
}

const std::string& body4m() {
    static const std::string body = xmlText(4u << 20);
    return body;
}

Loopback::Loopback() {
    if (!certificates.ok()) {
        error = certificates.error();
        return;
    }
    // Copied into the install folder because exchanges read "cacert.pem" from the working
    // directory.
    hltest::writeFile(installDir.file("cacert.pem"), hltest::readFile(certificates.caCert));
    hltest::NginxOptions options;
    options.files = {{"/1k", body1k()}, {"/4m", body4m()}};
    plain = std::make_unique<hltest::NginxServer>(options);
    // The TLS server reuses the same files, adding only the certificate and key.
    options.certFile = certificates.valid.cert;
    options.keyFile = certificates.valid.key;
    tls = std::make_unique<hltest::NginxServer>(options);
    if (!plain->ok() || !tls->ok()) {
        // Both servers' logs go into one text; a non-empty error makes every later exchange fail
        // at once.
        error = "nginx did not start: " + plain->errorLog() + tls->errorLog();
    }
}

Loopback& Loopback::instance() {
    static Loopback loopback;
    return loopback;
}

std::string ExchangeCase::name(const std::string& prefix) const {
    // For example tls true, size 4 MiB, prefix "X<" gives "X<Tls,4MB>"; any size but 1024 reads
    // "4MB".
    return prefix + (tls ? "Tls" : "Plain") + "," + (size == 1024 ? "1KB" : "4MB") + ">";
}

const std::vector<ExchangeCase>& exchangeCases() {
    static const std::vector<ExchangeCase> cases = {{false, "/1k", 1024},
                                                    {false, "/4m", 4u << 20},
                                                    {true, "/1k", 1024},
                                                    {true, "/4m", 4u << 20}};
    return cases;
}

std::shared_ptr<void> enterInstallDir() {
    return std::make_shared<hltest::ScopedWorkingDirectory>(Loopback::instance().installDir.path());
}

bool ourExchange(bool tls, const char* path, std::size_t size) {
    Loopback& loopback = Loopback::instance();
    if (!loopback.error.empty()) {
        return false;
    }
    HttpConnection connection;
    HttpResponse response;
    ConnectionResult code =
        connection.connect("localhost", (tls ? loopback.tls : loopback.plain)->port(), tls);
    if (code == ConnectionResult::Ok) {
        HttpRequest request("localhost", HttpRequest::Get, path);
        code = connection.send(request);
        if (code == ConnectionResult::Ok) {
            code = connection.receive(response);
        }
    }
    // Reached on every path, also after a failed connect or send.
    connection.disconnect();
    return code == ConnectionResult::Ok && response.body().size() == size;
}

std::string enterProgramState() {
    // The lambda runs once; every later call returns its first outcome, a failure included.
    static const std::string outcome = [] {
        Loopback& loopback = Loopback::instance();
        if (!loopback.error.empty()) {
            return loopback.error;
        }
        // Restored when the lambda returns, so callers keep their working directory.
        hltest::ScopedWorkingDirectory cwd(loopback.installDir.path());
        return ourExchange(true, "/4m", body4m().size()) ? std::string()
                                                         : std::string("TLS exchange failed");
    }();
    return outcome;
}

} // namespace benchsupport
