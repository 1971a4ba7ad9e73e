// One full HTTP exchange on loopback (connect, GET, read to close, disconnect) with our
// connection against libcurl doing the same with the same nginx, plain and TLS; and our gzip
// decoding against a bare zlib inflate of the same body.
#include "bench/Alternating.h"
#include "bench/BenchLoopback.h"
#include "http/Gzip.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <zlib.h>

#include <memory>
#include <string>

namespace {

using benchsupport::body1k;
using benchsupport::body4m;
using benchsupport::Loopback;

using benchsupport::ExchangeCase;

// libcurl write callback: appends each received chunk of size * count bytes to the std::string
// given as CURLOPT_WRITEDATA and returns that same count, since libcurl treats any other return
// value as an error and stops the transfer.
size_t appendToString(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Runs one GET with libcurl against the loopback nginx, plain or TLS as the case says, and accepts
// it only when the body has exactly c.size bytes; on failure it puts libcurl's error text in what
// and returns false.
bool curlExchange(const ExchangeCase& c, std::string& what) {
    Loopback& loopback = Loopback::instance();
    const int port = (c.tls ? loopback.tls : loopback.plain)->port();
    const std::string url =
        std::string(c.tls ? "https" : "http") + "://localhost:" + std::to_string(port) + c.path;
    // The CA file from the install directory lets curl verify nginx's certificate for the https
    // case.
    const std::string caFile = loopback.installDir.file("cacert.pem");
    // A fresh handle each time: a new connection and TLS context, no session reuse, as ours.
    CURL* curl = curl_easy_init();
    std::string body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Resolves "localhost" to IPv4 only, so curl does not try an IPv6 address first.
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, CURL_IPRESOLVE_V4);
    // Keeps libcurl from using signals, as is needed when it runs in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // With the session-ID cache off, every TLS exchange makes a full handshake.
    curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 128000L); // our first read
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || body.size() != c.size) {
        what = curl_easy_strerror(code);
        return false;
    }
    return true;
}

// The body is compressed once, before timing starts. Each iteration decodes into a fresh
// ByteBuffer, so that allocation is part of the cost. A failed decode or a wrong decoded length
// ends the case with an error.
void gunzipOurs(benchmark::State& state, const std::string* text) {
    const std::string coded = hltest::gzipCompress(*text);
    for (auto _ : state) {
        ByteBuffer decoded;
        if (!gunzipBody(coded, decoded) || decoded.size() != text->size()) {
            state.SkipWithError("gunzip failed");
            return;
        }
        benchmark::DoNotOptimize(decoded.data());
    }
    // Counts decoded bytes, for example 1024 per iteration for the 1 KB body, so the rate has the
    // same base as the reference.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// zlib on its own: one inflate into a buffer that already has the decoded size.
void gunzipReference(benchmark::State& state, const std::string* text) {
    const std::string coded = hltest::gzipCompress(*text);
    for (auto _ : state) {
        std::unique_ptr<char[]> out(new char[text->size()]);
        z_stream z{};
        // Window bits of 15 + 16 make zlib expect a gzip header and trailer and allow the largest
        // window.
        inflateInit2(&z, 15 + 16);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data()));
        z.avail_in = static_cast<uInt>(coded.size());
        z.next_out = reinterpret_cast<Bytef*>(out.get());
        z.avail_out = static_cast<uInt>(text->size());
        // A single Z_FINISH call is enough because the output buffer already has the full decoded
        // size; any result other than Z_STREAM_END means the stream did not end within it.
        int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (rc != Z_STREAM_END) {
            state.SkipWithError("inflate failed");
            return;
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// Registration runs during static initialisation, before main starts Google Benchmark;
// curl_global_init comes first because libcurl needs it before any curl_easy_init.
const bool registered = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (const ExchangeCase& c : benchsupport::exchangeCases()) {
        const std::string name = c.name("Exchange<");
        benchsupport::PairCall ours = [c](std::string& what) {
            // what is set before the call so it already holds a message if ourExchange returns
            // false; the loopback's setup error is used in place of the generic text when there is
            // one.
            what = Loopback::instance().error.empty() ? "our exchange failed"
                                                      : Loopback::instance().error;
            return benchsupport::ourExchange(c.tls, c.path, c.size);
        };
        benchsupport::PairCall reference = [c](std::string& what) {
            // When the loopback could not be set up, the reference side fails at once instead of
            // timing failed connections.
            if (!Loopback::instance().error.empty()) {
                what = Loopback::instance().error;
                return false;
            }
            return curlExchange(c, what);
        };
        benchsupport::PairOptions options;
        options.counters["bytes"] = static_cast<double>(c.size);
        options.enter = benchsupport::enterInstallDir; // ours reads "cacert.pem" there
        benchsupport::registerAlternatingPair(name, ours, reference, options);
    }
    for (const std::string* text : {&body1k(), &body4m()}) {
        // The label comes from the body size: exactly 1024 bytes gives "1KB", and any other size
        // gives "4MB".
        const std::string name =
            std::string("Gunzip<") + (text->size() == 1024 ? "1KB" : "4MB") + ">/";
        benchmark::RegisterBenchmark((name + "ours").c_str(), gunzipOurs, text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "reference").c_str(), gunzipReference, text)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
