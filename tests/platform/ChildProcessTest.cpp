/*
 * Checks startDetachedProcess. It must run a program with its arguments exactly as given, with no
 * shell reading them and no inherited open descriptor, and it must leave no child for the caller
 * to reap. It must also report each way a start can fail. A script made for the test writes the
 * arguments it received, and whether a given descriptor was open in it, to a trace file.
 * waitForFile polls for that file, because the started program runs on its own.
 */
#include "platform/ChildProcess.h"

#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// A script that writes its arguments, one a line, to a trace file, then whether a descriptor
// number given in the environment is open in it.
std::string makeTracingProgram(const std::string& folder, const std::string& trace) {
    // The space in the script's name checks that the program path itself is not split.
    std::string program = folder + "/tracing program";
    // The script writes to a ".part" file and renames it at the end, so the trace exists only once
    // it is complete. A final "leaked" line appears only when the descriptor numbered in
    // HL_LEAK_FD is open in the script's process.
    ScratchHome::writeFile(program, "#!/bin/sh\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                        trace +
                                        ".part'\n"
                                        "if [ -e /proc/$$/fd/$HL_LEAK_FD ]; then echo leaked; "
                                        "fi >> '" +
                                        trace +
                                        ".part'\n"
                                        "mv '" +
                                        trace + ".part' '" + trace + "'\n");
    chmod(program.c_str(), 0755);
    return program;
}

bool waitForFile(const std::string& path) {
    // The file is checked every 100 ms for up to 300 tries, about 30 seconds, before giving up.
    for (int i = 0; i < 300; ++i) {
        if (access(path.c_str(), F_OK) == 0) {
            return true;
        }
        usleep(100 * 1000);
    }
    return false;
}

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAre) {
    ScratchHome home;
    const std::string trace = home.root() + "/trace";
    const std::string program = makeTracingProgram(home.root(), trace);
    // The file is opened without close-on-exec, so only the starter itself can keep this
    // descriptor from reaching the program. Its number is at least 3 because 0 to 2 are the
    // standard streams.
    int leaky = open(program.c_str(), O_RDONLY); // no close-on-exec
    ASSERT_GE(leaky, 3);
    setenv("HL_LEAK_FD", std::to_string(leaky).c_str(), 1);

    // After the program come arguments holding shell syntax, an empty string and a glob. Each must
    // arrive as one unchanged line.
    std::vector<std::string> arguments{program, "a b", "$(touch x); `id` | &", "", "*"};
    EXPECT_EQ(startDetachedProcess(arguments), ChildStartResult::Started);
    ASSERT_TRUE(waitForFile(trace));
    // The expected text has no "leaked" line, which shows the descriptor was not open in the
    // started program.
    EXPECT_EQ(ScratchHome::readFile(trace), "a b\n$(touch x); `id` | &\n\n*\n");
    close(leaky);
    unsetenv("HL_LEAK_FD");

    // The program was not our child: nothing is left for us to reap.
    errno = 0;
    // With -1 and WNOHANG, waitpid fails with ECHILD only when the calling process has no children
    // at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, FailuresAreTold) {
    ScratchHome home;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        ChildStartResult result;
    } cases[] = {
        {"Empty", {}, ChildStartResult::NoProgram},
        {"EmptyPath", {""}, ChildStartResult::NoProgram},
        {"Missing", {home.root() + "/none"}, ChildStartResult::ExecFailed},
        {"NotExecutable", {home.root() + "/plain"}, ChildStartResult::ExecFailed},
        {"Folder", {home.root()}, ChildStartResult::ExecFailed},
        {"NotOnPath", {"sh"}, ChildStartResult::ExecFailed}, // a name is not searched for
    };
    // The plain file is written before the cases run. Without it, "NotExecutable" would test the
    // same thing as "Missing".
    ScratchHome::writeFile(home.root() + "/plain", "#!/bin/sh\n");
    for (const Case& c : cases) {
        // The failure message starts the program a second time only to name the result it got.
        EXPECT_EQ(startDetachedProcess(c.arguments), c.result)
            << c.name << ": " << childStartResultName(startDetachedProcess(c.arguments));
    }
    errno = 0;
    // Even after all these failed starts, no child is left to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
