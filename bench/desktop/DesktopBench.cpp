// The whole program against the least a wxGTK tray program does (horalux-bare-tray), each
// started afresh as a user starts it, in the X server and tray host of scripts/run-gui-tests:
//   StartToTray/ours       exec of HoraluxDesktop -s <demo> -u demo -p demo until its tray icon
//                          is docked (the login against the local demo service done before)
//   StartToTray/reference  exec of the bare program until its tray icon is docked
//   StartToTrayInstantServer/ours
//                          as StartToTray/ours against a scripted server that answers the
//                          description and the login at once: the client's own share, without
//                          the demo service's password hashing
//   IdleMemory/ours        private dirty memory (Private_Dirty of /proc/<pid>/smaps_rollup: the
//                          heap, stacks and the libraries' relocated data, what the process
//                          wrote itself) of HoraluxDesktop signed in, idle in the tray three
//                          seconds after its icon appeared. Private_Clean, reported beside it,
//                          is not part of the figure: it counts the library pages no other
//                          process maps at that moment, so it moves with whatever else runs on
//                          the machine (18 MB in one run, 0.1 MB a minute later)
//   IdleMemory/reference   the same for the bare program
// The start cases run ours and the reference in alternating rounds (bench/Alternating.h); both
// programs run with GTK's GL renderer off (GDK_GL=disable), so neither carries the GL driver in
// its memory and the idle figure compares the programs alone, whichever cases ran before. Each
// case reports its figure as a counter; the ratios ours / reference are printed at the end.
#include "bench/Alternating.h"
#include "bench/desktop/WorkingDay.h"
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

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string sourceDir() {
    const char* dir = std::getenv("HL_SOURCE_DIR");
    return dir ? dir : HL_SOURCE_ROOT;
}

// One field of /proc/<pid>/smaps_rollup in kB ("Private_Dirty", "Anonymous", ...).
long memoryKb(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

// A program file just linked sits in the page cache as dirty pages until it is written back, and
// its mapped pages then count as the process's private dirty memory: write both programs out
// first, so a fresh build measures as an old one.
void settleProgramFiles() {
    for (const char* file : {HL_PROGRAM, HL_BARE_PROGRAM}) {
        const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

// Whether a GL driver is mapped into the process (Mesa's, or the GL dispatch library).
bool glLoaded(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("libGLX") != std::string::npos || line.find("_dri.so") != std::string::npos ||
            line.find("libgallium") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A throw-away home and an installation of the build tree, shared by every start.
struct Setting {
    Setting() {
        const std::string installation = home.root() + "/install";
        std::filesystem::create_directories(installation);
        std::filesystem::create_directory_symlink(sourceDir() + "/Data", installation + "/Data");
        ScratchHome::writeFile(home.machineWideFile(), "[Horalux]\npath=" + installation + "\n");
        // A desktop session's runtime folder is a tmpfs (/run/user/<uid>), where the lock and
        // socket files of a start never wait for the disk: so is this one, where one exists.
        std::string pattern = "/dev/shm/hl-bench-runtime-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            runtime = pattern;
        } else {
            runtime = home.root() + "/runtime";
            std::filesystem::create_directories(runtime);
        }
        ::chmod(runtime.c_str(), 0700);
        home.set("XDG_RUNTIME_DIR", runtime);
    }
    ~Setting() {
        std::error_code ignored;
        std::filesystem::remove_all(runtime, ignored);
    }
    std::string runtime;
    ScratchHome home;
    hltest::DemoService demo;
    // Made afresh for every start of StartToTrayInstantServer: the description and the login
    // answered at once; the week's requests after them find the connection closed at once.
    std::unique_ptr<hltest::ScriptedServer> instant;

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

std::string& workingDayLine() {
    static std::string line;
    return line;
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
    setting().instant = std::make_unique<hltest::ScriptedServer>(Setting::instantAnswers(1));
    return {{HL_PROGRAM, "-s",
             "http://127.0.0.1:" + std::to_string(setting().instant->port()) + "/", "-u", "demo",
             "-p", "demo"},
            "HoraluxDesktop"};
}

Program reference() {
    return {{HL_BARE_PROGRAM, sourceDir() + "/Data/Graphics/hl.png"}, "horalux-bare-tray"};
}

// Starts the program and waits for its tray icon; the pid, or -1.
int startToTray(const Program& program, double& seconds) {
    const auto start = Clock::now();
    const int pid = hltest::startProgram(program.argv);
    if (pid < 0) {
        return -1;
    }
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

// One start until the tray icon is docked, then the program's end; as a pair call.
benchsupport::TimedPairCall startCall(Program (*make)()) {
    return [make](std::string& what, double& seconds) {
        if (!setting().demo.ok()) {
            what = "the demo service did not start";
            return false;
        }
        const int pid = startToTray(make(), seconds);
        if (pid < 0) {
            what = "no tray icon appeared";
            return false;
        }
        hltest::stopProgram(pid);
        return true;
    };
}

void IdleMemory(benchmark::State& state, const std::string& name, Program (*make)()) {
    if (!setting().demo.ok()) {
        state.SkipWithError("the demo service did not start");
        return;
    }
    long kb = 0;
    long clean = 0;
    bool gl = false;
    for (auto _ : state) {
        double seconds = 0;
        const int pid = startToTray(make(), seconds);
        if (pid < 0) {
            state.SkipWithError("no tray icon appeared");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3)); // idle
        kb = memoryKb(pid, "Private_Dirty");
        clean = memoryKb(pid, "Private_Clean");
        gl = glLoaded(pid);
        state.SetIterationTime(seconds);
        hltest::stopProgram(pid);
    }
    state.counters["private_dirty_kB"] = static_cast<double>(kb);
    state.counters["private_clean_kB"] = static_cast<double>(clean);
    state.counters["gl_loaded"] = gl ? 1 : 0;
    figures().values["IdleMemory/" + name] = static_cast<double>(kb);
}

// The working day's figures as counters: end / first hour, and the counts at both ends.
void WorkingDay(benchmark::State& state) {
    const std::string installation = setting().home.root() + "/install";
    const WorkingDaySetup setup{HL_TEST_PROGRAM, installation, setting().home.perUserFile(),
                                setting().home.machineWideFile(), setting().home.root() + "/data"};
    WorkingDayFigures day;
    for (auto _ : state) {
        std::string error;
        const auto start = Clock::now();
        day = runWorkingDay(setup, error);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // The installation as the other cases know it.
    ScratchHome::writeFile(setup.machineWideFile, "[Horalux]\npath=" + installation + "\n");
    const auto ratio = [](long end, long first) {
        return first > 0 ? static_cast<double>(end) / static_cast<double>(first) : 0.0;
    };
    state.counters["rss_first_kB"] = static_cast<double>(day.firstRssKb);
    state.counters["rss_end_kB"] = static_cast<double>(day.endRssKb);
    state.counters["rss_ratio"] = ratio(day.endRssKb, day.firstRssKb);
    state.counters["anon_first_kB"] = static_cast<double>(day.firstAnonKb);
    state.counters["anon_end_kB"] = static_cast<double>(day.endAnonKb);
    state.counters["anon_ratio"] = ratio(day.endAnonKb, day.firstAnonKb);
    state.counters["fds_first"] = static_cast<double>(day.firstFds);
    state.counters["fds_end"] = static_cast<double>(day.endFds);
    state.counters["threads_first"] = static_cast<double>(day.firstThreads);
    state.counters["threads_end"] = static_cast<double>(day.endThreads);
    state.counters["hours_clicked"] = day.actions;
    state.counters["notices"] = day.notices;
    figures().values["WorkingDay/rss"] = ratio(day.endRssKb, day.firstRssKb);
    figures().values["WorkingDay/anon"] = ratio(day.endAnonKb, day.firstAnonKb);
    char line[256];
    std::snprintf(line, sizeof line,
                  "WorkingDay: end / first hour = %.3f resident (%ld / %ld kB), %.3f anonymous "
                  "(%ld / %ld kB); files %ld / %ld, threads %ld / %ld; %d notices",
                  ratio(day.endRssKb, day.firstRssKb), day.endRssKb, day.firstRssKb,
                  ratio(day.endAnonKb, day.firstAnonKb), day.endAnonKb, day.firstAnonKb, day.endFds,
                  day.firstFds, day.endThreads, day.firstThreads, day.notices);
    workingDayLine() = line;
}

const bool registered = [] {
    benchsupport::PairOptions options;
    options.rounds = 15;
    options.blockSeconds = 0; // one start a side and round
    options.unit = benchmark::kMillisecond;
    benchsupport::registerAlternatingPair("StartToTray", startCall(ours), startCall(reference),
                                          options);
    benchsupport::registerAlternatingPair("StartToTrayInstantServer", startCall(oursInstant),
                                          startCall(reference), options);
    return true;
}();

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

BENCHMARK(WorkingDay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "horalux-bench-desktop needs an X display with a tray host: run it "
                             "through scripts/run-gui-tests (make bench does).\n");
        return 1;
    }
    // The same GL state in both programs: off.
    setenv("GDK_GL", "disable", 1);
    settleProgramFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    benchsupport::printPairSummaries();
    auto& values = figures().values;
    const double ours = values["IdleMemory/ours"];
    const double reference = values["IdleMemory/reference"];
    if (ours > 0 && reference > 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "IdleMemory: ours / reference = %.2f (%.0f / %.0f kB private dirty)",
                      ours / reference, ours, reference);
        benchsupport::reportLine(line);
    }
    if (!workingDayLine().empty()) {
        benchsupport::reportLine(workingDayLine());
    }
    return 0;
}
