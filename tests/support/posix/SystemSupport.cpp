// The POSIX forms of the test support's system calls (support/Sockets.h, the programs and the
// temporary folders of support/TestSupport.h).
#include "support/Sockets.h"
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace hltest {

namespace {

// Address and port in network byte order, as bind and connect expect.
sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

} // namespace

// port is in and out: 0 lets the system pick and getsockname reports the port bound. On failure
// the socket is closed and port keeps its input value.
SocketHandle loopbackListener(int& port, int backlog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    sockaddr_in address = loopbackAddress(port);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Accepted sockets are non-blocking, so callers pair them with waitForSockets and
// lastCallWouldBlock; SOCK_CLOEXEC keeps spawned programs from inheriting them.
SocketHandle acceptConnection(SocketHandle listener) {
    const int fd =
        ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd < 0 ? kNoSocket : fd;
}

SocketHandle connectLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return kNoSocket;
    }
    const sockaddr_in address = loopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

void closeSocket(SocketHandle socket) {
    if (socket != kNoSocket) {
        ::close(static_cast<int>(socket));
    }
}

// Lingering on with a zero timeout makes the next close reset the connection instead of ending it
// normally.
void resetOnClose(SocketHandle socket) {
    linger hard{1, 0};
    ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. Interrupted calls are retried, and -1
// comes back with errno kept for lastCallWouldBlock.
long sendSome(SocketHandle socket, const char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t n = ::send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL);
        if (n >= 0 || errno != EINTR) {
            return static_cast<long>(n);
        }
    }
}

long receiveSome(SocketHandle socket, char* into, std::size_t room) {
    for (;;) {
        const ssize_t n = ::recv(static_cast<int>(socket), into, room, 0);
        if (n >= 0 || errno != EINTR) {
            return static_cast<long>(n);
        }
    }
}

bool lastCallWouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// Each wait watches one direction. Any reported event, errors and hang-ups included, sets ready.
// An interrupted poll returns 0 and leaves the ready flags untouched.
int waitForSockets(std::vector<SocketWait>& waits, int milliseconds) {
    std::vector<pollfd> polls;
    for (const SocketWait& wait : waits) {
        polls.push_back({static_cast<int>(wait.socket),
                         static_cast<short>(wait.writable ? POLLOUT : POLLIN), 0});
    }
    const int ready = ::poll(polls.data(), polls.size(), milliseconds);
    if (ready < 0) {
        return errno == EINTR ? 0 : -1;
    }
    for (std::size_t i = 0; i < waits.size(); ++i) {
        waits[i].ready = polls[i].revents != 0;
    }
    return ready;
}

// Callers watch the read end; raise writes one byte, which makes it readable. If pipe2 fails, both
// handles keep their initial values.
StopSignal::StopSignal() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        watched_ = ends[0];
        raiser_ = ends[1];
    }
}

StopSignal::~StopSignal() {
    closeSocket(watched_);
    closeSocket(raiser_);
}

void StopSignal::raise() {
    const char stop = 's';
    [[maybe_unused]] ssize_t ignored = ::write(static_cast<int>(raiser_), &stop, 1);
}

// pthread_sigmask changes only the calling thread's mask, so each thread that needs this calls it
// itself.
void holdBackBrokenPipeOnThisThread() {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
}

// mkdtemp replaces the six X's with a unique suffix and creates the folder; an unset or empty
// TMPDIR means /tmp.
std::string makeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hltest-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

// stdin reads /dev/null, stdout appends to the log (created with mode 0644) and stderr duplicates
// it, so both streams interleave in one file. posix_spawnp looks argv[0] up on PATH. The child
// stays unreaped until runProgram, waitForListening or stopProgram waits for it.
int startProgram(const std::vector<std::string>& argv, const std::string& logFile,
                 const std::string& workDir) {
    if (argv.empty()) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* log = logFile.empty() ? "/dev/null" : logFile.c_str();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!workDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Interrupted waits are retried; a program ended by a signal gives -1, like a failed start.
int runProgram(const std::vector<std::string>& argv, const std::string& logFile,
               const std::string& workDir) {
    int pid = startProgram(argv, logFile, workDir);
    if (pid < 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each poll reaps the program without blocking first, so an ended program gives Ended even if
// something else accepts on the port.
ListenWait waitForListening(int pid, int port, std::chrono::milliseconds bound) {
    int status = 0;
    bool ended = false;
    const bool up = waitFor(
        [&] {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            return ended || loopbackPortAccepts(port);
        },
        bound);
    if (ended) {
        return ListenWait::Ended;
    }
    return up ? ListenWait::Listening : ListenWait::TimedOut;
}

// SIGTERM first; if the program isn't reaped within grace, SIGKILL follows with a blocking wait.
void stopProgram(int pid, std::chrono::milliseconds grace) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    bool ended = waitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, grace);
    if (!ended) {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// VmHWM is in kB: "VmHWM:    2048 kB" gives 2048 × 1024 = 2,097,152 bytes. strtoull skips the
// spaces and stops at " kB".
std::size_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return static_cast<std::size_t>(std::strtoull(line.c_str() + 6, nullptr, 10)) * 1024;
        }
    }
    return 0;
}

// Writing 5 to clear_refs resets the peak resident size on Linux; false when the file can't be
// opened or written.
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace hltest
