// The cost of keeping the windows painted while a call waits: one exchange with a server that
// never answers, waited on for 10 s (the receive time-out), with the painting watcher installed
// and a window shown, against the plain blocking wait. The CPU column is the waiting thread's own
// time; "cpu_percent" relates it to the wall-clock time waited.
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"

#if __has_include("ui/PaintWhileWaiting.h") && __has_include(<wx/frame.h>)
#include "ui/PaintWhileWaiting.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#define HL_BENCH_WX 1
#endif

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::chrono::seconds kWait{10};

double threadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One exchange with a silent server; true when it ended by the time-out as it should.
bool waitOnSilentServer(benchmark::State& state) {
    hltest::ScriptedServer server(hltest::ScriptedExchange::staySilent());
    HttpConnection connection;
    connection.setReceiveTimeout(kWait);
    const auto started = std::chrono::steady_clock::now();
    const double cpuBefore = threadCpuSeconds();
    ConnectionResult code = connection.connect("127.0.0.1", server.port(), false);
    HttpRequest request("127.0.0.1", HttpRequest::Post, "/webservice/hlwsdl.php");
    if (code == ConnectionResult::Ok) {
        code = connection.send(request);
    }
    HttpResponse response;
    if (code == ConnectionResult::Ok) {
        code = connection.receive(response);
    }
    connection.disconnect();
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.counters["cpu_ms"] = cpu * 1000;
    state.counters["cpu_percent"] = 100 * cpu / wall;
    return code == ConnectionResult::Closed;
}

void NetworkWait_reference(benchmark::State& state) {
    for (auto _ : state) {
        if (!waitOnSilentServer(state)) {
            state.SkipWithError("the silent exchange did not time out");
        }
    }
}
BENCHMARK(NetworkWait_reference)
    ->Name("NetworkWait<10s>/reference")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#ifdef HL_BENCH_WX
void NetworkWait_ours(benchmark::State& state) {
    if (wxTheApp == nullptr) {
        static int argc = 1;
        static char name[] = "horalux-bench";
        static char* argv[] = {name, nullptr};
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("no display");
            return;
        }
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            state.SkipWithError("no toolkit");
            return;
        }
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Waiting", wxDefaultPosition, wxSize(400, 300));
    frame->Show();
    PaintWhileWaiting watcher;
    for (auto _ : state) {
        // From an event handler of the running loop, as the program calls.
        bool timedOut = false;
        wxGUIEventLoop loop;
        wxTheApp->CallAfter([&] {
            timedOut = waitOnSilentServer(state);
            loop.Exit();
        });
        loop.Run();
        if (!timedOut) {
            state.SkipWithError("the silent exchange did not time out");
        }
    }
    frame->Destroy();
}
BENCHMARK(NetworkWait_ours)
    ->Name("NetworkWait<10s>/ours")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace
