/*
 * Gives tests a self-removing temporary folder, a scoped working directory, loopback port probes
 * built on the socket helpers, polling with a deadline, whole-file I/O and in-memory gzip. TempDir
 * and ScopedWorkingDirectory tie their effect to the object's lifetime and undo it in the
 * destructor, ignoring errors.
 */
#include "support/TestSupport.h"

#include "support/Sockets.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace hltest {

// path_ is empty when makeTempFolder fails; then nothing is removed and file() yields "/" + name.
TempDir::TempDir() : path_(makeTempFolder()) {}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
    }
}

std::string TempDir::file(const std::string& name) const {
    return path_ + "/" + name;
}

// If the current directory can't be read, previous_ stays empty and the destructor changes
// nothing.
ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error).u8string();
    std::filesystem::current_path(std::filesystem::u8path(dir), error);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code ignored;
    if (!previous_.empty()) {
        std::filesystem::current_path(std::filesystem::u8path(previous_), ignored);
    }
}

// Port 0 lets loopbackListener take any free port and write it back. The listener closes at once
// so a server can bind the port; 0 means failure.
int freeLoopbackPort() {
    int port = 0;
    const SocketHandle listener = loopbackListener(port);
    closeSocket(listener);
    return listener == kNoSocket ? 0 : port;
}

// The condition is tried before the deadline check, so even a zero bound gives it one try.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool loopbackPortAccepts(int port) {
    const SocketHandle connection = connectLoopback(port);
    closeSocket(connection);
    return connection != kNoSocket;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that can't be opened reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string programOutput(const std::vector<std::string>& argv) {
    TempDir dir;
    if (runProgram(argv, dir.file("out")) != 0) {
        return {};
    }
    return readFile(dir.file("out"));
}

std::string repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// 15 + 16 selects a 15-bit window with a gzip header and trailer. The buffer, deflateBound plus
// slack, lets one Z_FINISH call finish; any other outcome returns an empty string.
std::string gzipCompress(const std::string& bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return {};
    }
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

} // namespace hltest
