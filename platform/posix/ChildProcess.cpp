#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>

extern char** environ;

// Two forks: the middle process ends at once and is reaped here, so the program's process is
// adopted by init (or the session's subreaper) and never waits as a zombie for us. A pipe closed
// on exec tells whether the exec worked: it reaches end-of-file with no byte in it on success,
// and carries one byte when exec failed. Between fork and exec only async-signal-safe calls are
// made, as the toolkit runs threads of its own.
ChildStartResult startDetachedProcess(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) {
        return ChildStartResult::NoProgram;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return ChildStartResult::ForkFailed;
    }

    pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return ChildStartResult::ForkFailed;
    }
    if (middle == 0) {
        close(report[0]);
        setsid(); // its own session: no signal of our terminal reaches it
        pid_t program = fork();
        if (program < 0) {
            char code = static_cast<char>(ChildStartResult::ForkFailed);
            (void)!write(report[1], &code, 1);
            _exit(0);
        }
        if (program == 0) {
            // Descriptors above standard error must not leak into the program; the report pipe
            // is closed on exec already.
            if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
                for (int fd = 3; fd < 65536; ++fd) {
                    if (fd != report[1]) {
                        close(fd);
                    }
                }
            }
            // The program starts with the signal dispositions and mask a fresh process has; we
            // ignore SIGPIPE, and an ignored signal would stay ignored across exec.
            signal(SIGPIPE, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            execve(argv[0], argv.data(), environ);
            char code = static_cast<char>(ChildStartResult::ExecFailed);
            (void)!write(report[1], &code, 1);
            _exit(127);
        }
        _exit(0);
    }

    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    char code = 0;
    ssize_t got;
    do {
        got = read(report[0], &code, 1);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == 1) {
        return static_cast<ChildStartResult>(code);
    }
    return ChildStartResult::Started;
}
