#pragma once
// The loopback servers the benchmarks exchange with (nginx, plain and TLS, with certificates made
// for the run), and a way to bring the process into the state the program is in when it reads an
// answer: after a TLS exchange of a large answer.
#include "support/NginxServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// XML-like bodies of 1 KiB and 4 MiB that nginx serves as "/1k" and "/4m".
const std::string& body1k();
const std::string& body4m();

// The servers and certificates, made once for the whole run.
struct Loopback {
    hltest::TestCertificates certificates;
    hltest::TempDir installDir; // holds "cacert.pem"
    std::unique_ptr<hltest::NginxServer> plain;
    std::unique_ptr<hltest::NginxServer> tls;
    std::string error;

    Loopback();
    static Loopback& instance();
};

// The four exchanges the transport pairs make: 1 KiB and 4 MiB, plain and TLS.
struct ExchangeCase {
    bool tls;
    const char* path;
    std::size_t size;
    // "<prefix><Plain|Tls>,<1KB|4MB>>"
    std::string name(const std::string& prefix) const;
};
const std::vector<ExchangeCase>& exchangeCases();

// Makes the folder with "cacert.pem" the working directory until the result is dropped.
std::shared_ptr<void> enterInstallDir();

// One exchange through our connection, as the program makes it: connect, GET `path`, read to
// the close, disconnect. "cacert.pem" is read from the working directory.
bool ourExchange(bool tls, const char* path, std::size_t size);

// Runs, once per process, what the program has run before it reads an answer: a TLS exchange of
// a large answer through our connection. Cases that read answers call it before they measure, so
// that their cost does not depend on which cases ran before them. Empty, or what went wrong.
std::string enterProgramState();

} // namespace benchsupport
