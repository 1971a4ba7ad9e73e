// A working day of the real program, for its memory: the program's test build signed in as the
// manager against the demo service, its clock at 08:00 and its periodic jobs run 120 times faster,
// through nine simulated hours (30 s each):
//   - the week-state check every 15 simulated minutes, with a notice balloon every hour (the
//     benchmark changes an employee's week state in the service's database at each hour's start);
//   - the reminder check every 59 simulated seconds and the update check (against a closed port);
//   - two project timers running all day (resumed from the timer file at start);
//   - every hour the window's week reloaded twice ("<", ">") and a save (the Save button: the save
//     walk over the rows and the reload after it), clicked as a user clicks.
// It reports resident (VmRSS) and anonymous (RssAnon) memory, open files and threads after the
// first hour and at the end, each at the same point of its hour; the figure is end / first hour.
// The program's clock starts at the simulated morning but runs at the normal pace: the schedule is
// compressed, not the clock (timers show real seconds).
#include "bench/desktop/WorkingDay.h"

#include "support/DemoService.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"
#include "support/XWindows.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDivisor = 120;
constexpr int kHours = 9;
constexpr std::chrono::seconds kHour{3600 / kDivisor};

struct ProcessFigures {
    long rssKb = 0;
    long anonKb = 0;
    long fds = 0;
    long threads = 0;
};

long statusField(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return -1;
}

ProcessFigures figuresOf(int pid) {
    ProcessFigures figures;
    figures.rssKb = statusField(pid, "VmRSS");
    figures.anonKb = statusField(pid, "RssAnon");
    figures.threads = statusField(pid, "Threads");
    std::error_code error;
    for (auto it =
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++figures.fds;
    }
    return figures;
}

// Runs a helper program to its end; true when it ended with status 0.
bool run(const std::vector<std::string>& argv) {
    const int pid = hltest::startProgram(argv);
    if (pid < 0) {
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void click(int x, int y) {
    run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

bool mainWindow(xprobe::XWindow& window) {
    for (const xprobe::XWindow& found :
         xprobe::viewableWindows("HoraluxDesktop", "Horalux Desktop")) {
        if (!found.overrideRedirect) {
            window = found;
            return true;
        }
    }
    return false;
}

template <typename Condition> bool waitFor(Condition condition, std::chrono::seconds bound) {
    const auto until = Clock::now() + bound;
    while (!condition()) {
        if (Clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

WorkingDayFigures runWorkingDay(const WorkingDaySetup& setup, std::string& error) {
    WorkingDayFigures result;
    hltest::TempDir dir;
    const std::string database = dir.file("demo.sqlite");
    hltest::DemoService demo("2026-12-17", {"--db", database});
    if (!demo.ok()) {
        error = "the demo service did not start";
        return result;
    }
    // The manager sees the week notices; the update check finds a closed port at once.
    ScratchHome::writeFile(setup.perUserFile, "[Horalux]\nweekOverviewPopups=1\n");
    ScratchHome::writeFile(setup.machineWideFile, "[Horalux]\npath=" + setup.installation +
                                                      "\nupdateHost=127.0.0.1\nupdatePort=1\n");
    const std::string timers = setup.dataHome + "/Horalux/timers.txt";
    std::filesystem::create_directories(setup.dataHome + "/Horalux");
    ::chmod((setup.dataHome + "/Horalux").c_str(), 0700);
    const long now = static_cast<long>(std::time(nullptr));
    hltest::writeFile(timers, "Horalux timers 1\nuser=manager\nserver=" + demo.address() +
                                  "\ntimer=5001 " + std::to_string(now - 600) + "\ntimer=5009 " +
                                  std::to_string(now - 60) + "\n");
    ::chmod(timers.c_str(), 0600);

    const std::string noticeLog = dir.file("notices.txt");
    setenv("HORALUX_TEST_NOW", "2026-12-17 08:00:00", 1);
    setenv("HORALUX_TEST_NOTICE_LOG", noticeLog.c_str(), 1);
    setenv("HORALUX_TEST_DELAY_DIVISOR", std::to_string(kDivisor).c_str(), 1);
    const std::vector<std::string> argv = {setup.program, "-s", demo.address(), "-u",
                                           "manager",     "-p", "manager"};
    const int pid = hltest::startProgram(argv);
    unsetenv("HORALUX_TEST_NOW");
    unsetenv("HORALUX_TEST_DELAY_DIVISOR");
    unsetenv("HORALUX_TEST_NOTICE_LOG");
    xprobe::XWindow icon;
    if (pid < 0 || !waitFor([&] { return xprobe::findTrayIcon("HoraluxDesktop", icon); },
                            std::chrono::seconds(60))) {
        error = "no tray icon appeared";
        hltest::stopProgram(pid);
        return result;
    }
    // A second start shows the running program's window, as the user opens it.
    run(argv);
    xprobe::XWindow window;
    if (!waitFor([&] { return mainWindow(window); }, std::chrono::seconds(30))) {
        error = "the main window did not show";
        hltest::stopProgram(pid);
        return result;
    }

    const auto dayStart = Clock::now();
    for (int hour = 0; hour < kHours; ++hour) {
        const auto hourStart = dayStart + hour * kHour;
        std::this_thread::sleep_until(hourStart);
        // Jan's last week flips between submitted and approved: a notice at the next check.
        const char* state = hour % 2 == 0 ? "G" : "R";
        if (!run({"sqlite3", database,
                  std::string("UPDATE weekstate SET status = '") + state +
                      "', lastmutation = datetime('now', '+" + std::to_string(hour) +
                      " minutes') WHERE employee_id = 2;"})) {
            error = "the week state could not be changed (sqlite3)";
            hltest::stopProgram(pid);
            return result;
        }
        // Late in the hour, when the hour's balloon has gone: two reloads and a save.
        std::this_thread::sleep_until(hourStart + kHour - std::chrono::seconds(3));
        if (mainWindow(window)) {
            click(window.x + 15, window.y + 15); // "<"
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            click(window.x + 190, window.y + 15); // ">"
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            click(window.x + window.width - 44, window.y + window.height - 14); // Save
            ++result.actions;
            if (const char* shots = std::getenv("HL_BENCH_SCREENSHOTS")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                run({"import", "-window", "root",
                     std::string(shots) + "/working-day-" + std::to_string(hour + 1) + ".png"});
            }
        }
        std::this_thread::sleep_until(hourStart + kHour - std::chrono::milliseconds(300));
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            error = "the program ended during the day";
            return result;
        }
        const ProcessFigures figures = figuresOf(pid);
        if (hour == 0) {
            result.firstRssKb = figures.rssKb;
            result.firstAnonKb = figures.anonKb;
            result.firstFds = figures.fds;
            result.firstThreads = figures.threads;
        }
        result.endRssKb = figures.rssKb;
        result.endAnonKb = figures.anonKb;
        result.endFds = figures.fds;
        result.endThreads = figures.threads;
    }
    hltest::stopProgram(pid);
    const std::string notices = hltest::readFile(noticeLog);
    for (char c : notices) {
        result.notices += c == '\n' ? 1 : 0;
    }
    std::filesystem::remove(setup.perUserFile);
    std::filesystem::remove(timers);
    return result;
}
