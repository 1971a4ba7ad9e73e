/*
 * Starts other programs without a shell and builds the command for the user's chosen browser.
 * startDetached forks twice: the intermediate child exits at once, and the grandchild runs the
 * program. A close-on-exec pipe carries the grandchild's errno back only when exec fails, so the
 * caller learns whether the start worked without waiting for the program. browserCommand picks the
 * first non-blank entry of a ':'-separated list and splits it at blanks into an argument vector.
 */
#include "platform/Launch.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Splits at spaces and tabs only, and quotes mean nothing here. Runs of blanks give no empty
// words, so "  a  b " becomes {"a", "b"}.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace

bool startDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty())
        return false;
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    // execvp needs a null pointer after the last argument. The pointers point into argv's strings,
    // which stay unchanged until exec.
    pointers.push_back(nullptr);

    // A pipe closed on exec tells whether the program started: the grandchild writes its errno
    // into it only when exec fails.
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(status[0]);
        close(status[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child: start the program in a grandchild and end at once, so the
        // program is adopted by init and nobody has to reap it.
        close(status[0]);
        // The new session leaves the program without this process's controlling terminal.
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // An ignored signal stays ignored across exec, so the program gets the default SIGPIPE
            // handling back.
            signal(SIGPIPE, SIG_DFL);
            // Only standard input is replaced, and standard output and error stay inherited.
            int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                close(devNull);
            }
            execvp(pointers[0], pointers.data());
            // errno is saved before write, which can change it.
            int error = errno;
            ssize_t ignored = write(status[1], &error, sizeof error);
            (void)ignored;
            _exit(127);
        }
        // A failed second fork shows as exit status 1, and the caller then reports failure.
        _exit(grandchild < 0 ? 1 : 0);
    }
    // The parent must drop its write end, or the read below would never see end of file.
    close(status[1]);
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // The read returns 0 once every write end is closed, by exec or by the exits. Any bytes read
    // mean exec failed.
    do {
        got = read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(status[0]);
    return WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0 && got == 0;
}

std::vector<std::string> browserCommand(const std::string& browserVariable,
                                        const std::string& target) {
    std::size_t start = 0;
    // The '<=' lets a trailing empty entry be visited. Blank entries are skipped, so ":  :lynx %s"
    // with target "u" gives {"lynx", "u"}.
    while (start <= browserVariable.size()) {
        std::size_t end = browserVariable.find(':', start);
        if (end == std::string::npos)
            end = browserVariable.size();
        std::vector<std::string> words = splitAtBlanks(browserVariable.substr(start, end - start));
        if (!words.empty()) {
            bool placed = false;
            for (std::string& word : words) {
                // Only the first "%s" of each word is replaced, and several words may each take
                // the target.
                std::size_t at = word.find("%s");
                if (at != std::string::npos) {
                    word.replace(at, 2, target);
                    placed = true;
                }
            }
            if (!placed)
                words.push_back(target);
            return words;
        }
        start = end + 1;
    }
    return {};
}
