// The whole program against the least a wxGTK tray program does (horalux-bare-tray), each
// started afresh as a user starts it, in the X server and tray host of scripts/run-gui-tests:
//   StartToTray/ours       exec of HoraluxDesktop -s <demo> -u demo -p demo until its tray icon
//                          is docked (the login against the local demo service done before)
//   StartToTray/reference  exec of the bare program until its tray icon is docked
//   StartToTrayInstantServer/ours
//                          as StartToTray/ours against a scripted server that answers the
//                          description and the login at once: the client's own share, without
//                          the demo service's password hashing
//   IdleMemory/ours        private resident memory (Private_Clean + Private_Dirty of
//                          /proc/<pid>/smaps_rollup) of HoraluxDesktop signed in, idle in the
//                          tray two seconds after its icon appeared
//   IdleMemory/reference   the same for the bare program
// Each case reports its figure as a counter; the ratios ours / reference are printed at the end.
#include "support/DemoService.h"
#include "support/ScratchHome.h"
#include "support/ScriptedServer.h"
#include "support/TestSupport.h"
#include "support/XWindows.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string sourceDir() {
    const char* dir = std::getenv("HL_SOURCE_DIR");
    return dir ? dir : HL_SOURCE_ROOT;
}

// Private resident memory of a process in kB.
long privateKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    long total = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
            total += std::atol(line.c_str() + line.find(':') + 1);
    }
    return total;
}

// A throw-away home and an installation of the build tree, shared by every start.
struct Setting {
    Setting() {
        const std::string installation = home.root() + "/install";
        std::filesystem::create_directories(installation);
        std::filesystem::create_directory_symlink(sourceDir() + "/Data", installation + "/Data");
        ScratchHome::writeFile(home.machineWideFile(), "[Horalux]\npath=" + installation + "\n");
        const std::string runtime = home.root() + "/runtime";
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        home.set("XDG_RUNTIME_DIR", runtime);
    }
    ScratchHome home;
    hltest::DemoService demo;
    // Enough answers for every start of StartToTrayInstantServer.
    hltest::ScriptedServer instant{instantAnswers(20)};

    static std::vector<hltest::ScriptedExchange> instantAnswers(int starts) {
        std::vector<hltest::ScriptedExchange> script;
        const std::string description = answer(
            hltest::readFile(sourceDir() + "/fuzz/corpus/service_read_description/demo.wsdl"));
        const std::string login = answer(
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap"
            ".org/soap/envelope/\" xmlns:ns1=\"urn:hlwsdl\"><SOAP-ENV:Body><ns1:loginResponse>"
            "<RESULT>1</RESULT></ns1:loginResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
        for (int i = 0; i < starts; ++i) {
            script.push_back(hltest::ScriptedExchange::replyWith(description));
            script.push_back(hltest::ScriptedExchange::replyWith(login));
        }
        return script;
    }
    static std::string answer(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body;
    }
};

// Destroyed when the program ends, which stops the demo service and the scripted server.
Setting& setting() {
    static Setting instance;
    return instance;
}

struct Figures {
    std::map<std::string, double> values;
};
Figures& figures() {
    static Figures instance;
    return instance;
}

struct Program {
    std::vector<std::string> argv;
    std::string trayClass;
};

Program ours() {
    return {{HL_PROGRAM, "-s", setting().demo.address(), "-u", "demo", "-p", "demo"},
            "HoraluxDesktop"};
}

Program oursInstant() {
    return {{HL_PROGRAM, "-s", "http://127.0.0.1:" + std::to_string(setting().instant.port()) + "/",
             "-u", "demo", "-p", "demo"},
            "HoraluxDesktop"};
}

Program reference() {
    return {{HL_BARE_PROGRAM, sourceDir() + "/Data/Graphics/hl.png"}, "horalux-bare-tray"};
}

// Starts the program and waits for its tray icon; the pid, or -1.
int startToTray(const Program& program, double& seconds) {
    const auto start = Clock::now();
    const int pid = hltest::startProgram(program.argv);
    if (pid < 0)
        return -1;
    xprobe::XWindow icon;
    const auto deadline = start + std::chrono::seconds(60);
    while (!xprobe::findTrayIcon(program.trayClass, icon)) {
        if (Clock::now() > deadline || waitpid(pid, nullptr, WNOHANG) == pid) {
            hltest::stopProgram(pid);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return pid;
}

void StartToTray(benchmark::State& state, const std::string& name, Program (*make)()) {
    if (!setting().demo.ok()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        double seconds = 0;
        const int pid = startToTray(make(), seconds);
        if (pid < 0) {
            state.SkipWithError("no tray icon appeared");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
        hltest::stopProgram(pid);
    }
    figures().values["StartToTray/" + name] = total / runs;
}

void IdleMemory(benchmark::State& state, const std::string& name, Program (*make)()) {
    if (!setting().demo.ok()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    long kb = 0;
    for (auto _ : state) {
        double seconds = 0;
        const int pid = startToTray(make(), seconds);
        if (pid < 0) {
            state.SkipWithError("no tray icon appeared");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2)); // idle
        kb = privateKb(pid);
        state.SetIterationTime(seconds);
        hltest::stopProgram(pid);
    }
    state.counters["private_kB"] = static_cast<double>(kb);
    figures().values["IdleMemory/" + name] = static_cast<double>(kb);
}

BENCHMARK_CAPTURE(StartToTray, ours, "ours", ours)
    ->Name("StartToTray/ours")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToTray, reference, "reference", reference)
    ->Name("StartToTray/reference")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StartToTray, oursInstant, "oursInstant", oursInstant)
    ->Name("StartToTrayInstantServer/ours")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleMemory, ours, "ours", ours)
    ->Name("IdleMemory/ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleMemory, reference, "reference", reference)
    ->Name("IdleMemory/reference")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "horalux-bench-desktop needs an X display with a tray host: run it "
                             "through scripts/run-gui-tests (make bench does).\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto& values = figures().values;
    values["StartToTrayInstantServer/reference"] = values["StartToTray/reference"];
    values["StartToTrayInstantServer/ours"] = values["StartToTray/oursInstant"];
    for (const char* name : {"StartToTray", "StartToTrayInstantServer", "IdleMemory"}) {
        const double ours = values[std::string(name) + "/ours"];
        const double reference = values[std::string(name) + "/reference"];
        if (ours > 0 && reference > 0)
            std::printf("%s: ours / reference = %.2f (%.0f / %.0f %s)\n", name, ours / reference,
                        name[0] == 'S' ? ours * 1000 : ours,
                        name[0] == 'S' ? reference * 1000 : reference,
                        name[0] == 'S' ? "ms" : "kB private");
    }
    return 0;
}
