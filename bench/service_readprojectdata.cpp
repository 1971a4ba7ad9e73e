// Reading a project-data answer of 2,000 projects (each with its booking line, field definitions
// and hour entries) with our reader, against parsing the same bytes with TinyXML alone. Both run
// in the state the program reads answers in, after a TLS exchange of a large answer, whatever
// cases ran before them; "faults" counts the pages each read had to fault in afresh.
#include "bench/BenchLoopback.h"
#include "service/ResponseReader.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <tinyxml.h>

#include <string>

namespace {

// One field-definition item. ABBRV is the first three characters of the name, or the whole name
// when it is shorter, as with "KM". withOptions adds a SELECT of three options.
std::string field(const std::string& name, const std::string& type, bool withOptions) {
    std::string text = "<item><NAAM>" + name + "</NAAM><DESC>" + name + " description</DESC>" +
                       "<ABBRV>" + name.substr(0, 3) + "</ABBRV><TYPE>" + type + "</TYPE>";
    if (withOptions) {
        text += "<SELECT><OPTION><item><NAME>Analyse</NAME><VALUE>1</VALUE></item>"
                "<item><NAME>Bouw</NAME><VALUE>2</VALUE></item>"
                "<item><NAME>Test</NAME><VALUE>3</VALUE></item></OPTION></SELECT>";
    }
    return text + "<VERPLICHT>0</VERPLICHT></item>";
}

// One hour entry. day is a single digit appended to a fixed date prefix, so days 4 to 6 give three
// consecutive dates.
std::string entry(int id, int booking, int day) {
    return "<item><ID>" + std::to_string(id) + "</ID><RESOURCEID>" + std::to_string(booking) +
           "</RESOURCEID><DATUM>2026-12-1" + std::to_string(day) +
           "</DATUM><UREN_DREMPEL>40</UREN_DREMPEL><UREN_GESCHREVEN>12.5</UREN_GESCHREVEN>"
           "<EENHEDEN>0</EENHEDEN><FACTUURNR>0</FACTUURNR><UREN>2.25</UREN><KM>12</KM>"
           "<ACTIVITEIT>2</ACTIVITEIT><OPMERKING>Review van de API en de tests</OPMERKING></item>";
}

// 40 customers of 50 projects each; every project has a booking line with three field
// definitions and three hour entries.
std::string projectDataAnswer() {
    // The SOAP envelope and response element around the DATA list of customers.
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                       "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                       "xmlns:ns1=\"urn:hlwsdl\"><SOAP-ENV:Body>"
                       "<ns1:getUrenschrijvenProjectdataResponse><DATA>";
    // One counter numbers customers and projects together: customer 0 gets ID 1 and its projects 2
    // to 51, customer 1 gets 52, and so on up to 2040.
    int id = 1;
    for (int customer = 0; customer < 40; ++customer) {
        int customerId = id++;
        body += "<item><ID>" + std::to_string(customerId) + "</ID><PAR>0</PAR><NAAM>Customer " +
                std::to_string(customer) + "</NAAM><CODE>C" + std::to_string(customer) +
                "</CODE><TYPE>K</TYPE><ATTRIBS></ATTRIBS><STATUS>A</STATUS><DATA>";
        for (int project = 0; project < 50; ++project) {
            int projectId = id++;
            // The booking ID is the project ID plus 100000, and its entries are booking * 3 to
            // booking * 3 + 2. For project ID 2 that is booking 100002 with entries 300006 to
            // 300008, which keeps them apart from the customer and project IDs.
            int booking = 100000 + projectId;
            body += "<item><ID>" + std::to_string(projectId) + "</ID><PAR>" +
                    std::to_string(customerId) + "</PAR><NAAM>Project " + std::to_string(project) +
                    "</NAAM><CODE>P" + std::to_string(projectId) +
                    "</CODE><TYPE>P</TYPE><ATTRIBS></ATTRIBS><STATUS>A</STATUS><DATA>"
                    "<item><ID>" +
                    std::to_string(booking) + "</ID><PAR>" + std::to_string(projectId) +
                    "</PAR><NAAM>Project " + std::to_string(project) +
                    "</NAAM><CODE></CODE><TYPE></TYPE><ATTRIBS></ATTRIBS><STATUS></STATUS>"
                    "<FIELDS>" +
                    field("KM", "int(4)", false) + field("ACTIVITEIT", "int(2)", true) +
                    field("OPMERKING", "text", false) + "</FIELDS><UURDATA>" +
                    entry(booking * 3, booking, 4) + entry(booking * 3 + 1, booking, 5) +
                    entry(booking * 3 + 2, booking, 6) + "</UURDATA></item></DATA></item>";
        }
        // Closes the customer's DATA list and its item.
        body += "</DATA></item>";
    }
    // A WARNING list follows DATA, so the reader also meets an element after the rows.
    return body + "</DATA><WARNING><item>Day over 24 hours</item></WARNING>"
                  "</ns1:getUrenschrijvenProjectdataResponse></SOAP-ENV:Body>"
                  "</SOAP-ENV:Envelope>\n";
}

// Generated on first use only, so building the 2,000 projects stays outside the timing and both
// cases read the same bytes.
const std::string& answer() {
    static const std::string bytes = projectDataAnswer();
    return bytes;
}

// Minor page faults of the whole process so far, as getrusage reports them; the difference across
// a timed loop gives the faults of the reads.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Brings the process into the program's state; false (the case skipped) when that failed.
bool prepare(benchmark::State& state) {
    // enterProgramState returns an error text, which is empty on success.
    const std::string error = benchsupport::enterProgramState();
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
    }
    return error.empty();
}

// kAvgIterations divides the total by the iteration count, so "faults" is the number per read.
void countFaults(benchmark::State& state, long before) {
    state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void ReadProjectdataOurs(benchmark::State& state) {
    const std::string& bytes = answer();
    if (!prepare(state)) {
        return;
    }
    // Sampled after prepare, so faults from entering the program's state are not counted.
    const long faults = minorFaults();
    for (auto _ : state) {
        ProjectdataResult result;
        KeptFault kept;
        // result and kept are new in each iteration, so building the read result is part of the
        // timed cost.
        bool ok = readGetUrenschrijvenProjectdataResponse(bytes, result, kept);
        // 40 rows means the 40 customers at the top level of DATA were read.
        if (!ok || result.rows.size() != 40) {
            state.SkipWithError("the answer was not read");
        }
        benchmark::DoNotOptimize(result);
    }
    countFaults(state, faults);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ReadProjectdataReference(benchmark::State& state) {
    const std::string& bytes = answer();
    if (!prepare(state)) {
        return;
    }
    const long faults = minorFaults();
    for (auto _ : state) {
        TiXmlDocument document;
        // The reference only builds TinyXML's document tree and takes nothing out of it; a fresh
        // document in each iteration includes its allocation and teardown.
        document.Parse(bytes.c_str());
        benchmark::DoNotOptimize(document.FirstChild());
    }
    countFaults(state, faults);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

// Reported in milliseconds, since one read of the whole answer takes that long.
BENCHMARK(ReadProjectdataOurs)->Name("ReadProjectdata/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadProjectdataReference)
    ->Name("ReadProjectdata/reference")
    ->Unit(benchmark::kMillisecond);
