/*
 * Starts gnome-keyring-daemon as a child with its data and runtime folders under the given folder,
 * feeds it the password through a pipe on its standard input, then waits for its name on the
 * session bus. The destructor sends SIGTERM and reaps the child.
 */
#include "support/KeyringDaemon.h"

#include "support/TestSupport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace hltest {

KeyringDaemon::KeyringDaemon(const std::string& folder, const std::string& password) {
    const std::string data = folder + "/data";
    const std::string runtime = folder + "/runtime";
    ::mkdir(data.c_str(), 0700);
    ::mkdir(runtime.c_str(), 0700);
    int input[2];
    if (::pipe(input) != 0) {
        return;
    }
    pid_ = ::fork();
    // The child's standard input becomes the pipe's read end.
    if (pid_ == 0) {
        ::dup2(input[0], 0);
        ::close(input[0]);
        ::close(input[1]);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // --unlock reads the login keyring's password from standard input, making the keyring
        // when there is none.
        ::execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground",
                 "--components=secrets", "--unlock", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    // Closing the write end after the whole password lets the daemon see end of input.
    if (pid_ > 0 && ::write(input[1], password.data(), password.size()) ==
                        static_cast<ssize_t>(password.size())) {
        ::close(input[1]);
        // ok_ turns true only when gdbus wait exits 0 within 30 seconds.
        ok_ = runProgram({"gdbus", "wait", "--session", "--timeout", "30",
                          "org.freedesktop.secrets"}) == 0;
    } else {
        ::close(input[1]);
    }
}

KeyringDaemon::~KeyringDaemon() {
    // pid_ stays -1 when the pipe or fork failed, so nothing is signalled.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool KeyringDaemon::lockLoginKeyring() {
    return runProgram({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                       "--object-path", "/org/freedesktop/secrets", "--method",
                       "org.freedesktop.Secret.Service.Lock",
                       "['/org/freedesktop/secrets/collection/login']"}) == 0;
}

} // namespace hltest
