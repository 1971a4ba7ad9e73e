#include "http/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t kGrowStep = 64000;
constexpr int kGzipOnlyWindowBits = 15 + 16;
constexpr std::size_t kSmallestGzip = 18; // header and trailer

std::uint32_t littleEndian32(std::string_view four) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(four[static_cast<std::size_t>(i)]);
    }
    return value;
}

struct InflateStream {
    z_stream z{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&z, kGzipOnlyWindowBits) == Z_OK; }
    ~InflateStream() {
        if (ready) {
            inflateEnd(&z);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

} // namespace

bool gunzipBody(std::string_view coded, ByteBuffer& decoded, std::size_t maxDecoded) {
    if (coded.empty() || coded.size() > UINT_MAX) {
        return false;
    }
    InflateStream stream;
    if (!stream.ready) {
        return false;
    }
    stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data()));
    stream.z.avail_in = static_cast<uInt>(coded.size());

    ByteBuffer out;
    std::size_t produced = 0;
    // The output starts at twice the coded size, or at the decoded size that the gzip trailer
    // names (modulo 2^32) when that is larger, so a body usually decodes in one step. The trailer
    // is only a hint: growth and the cap still decide.
    std::size_t start = coded.size() * 2;
    if (coded.size() >= kSmallestGzip) {
        start = std::max<std::size_t>(start, littleEndian32(coded.substr(coded.size() - 4)) + 1);
    }
    // One byte of room past the cap tells "exactly the cap" from "more than the cap".
    const std::size_t limit = maxDecoded + 1;
    if (!out.resize(std::min(start, limit))) {
        return false;
    }
    for (;;) {
        if (produced == out.size()) {
            // Full: grow by one step, unless the cap is passed (treated as lack of memory).
            if (out.size() >= limit || !out.resize(std::min(out.size() + kGrowStep, limit))) {
                return false;
            }
        }
        std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
        stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.z.avail_out = static_cast<uInt>(room);
        // All input is at hand: Z_FINISH lets zlib skip its sliding window when the output
        // fits; when it does not, inflate stops with Z_BUF_ERROR and goes on after growing.
        int rc = inflate(&stream.z, Z_FINISH);
        produced += room - stream.z.avail_out;
        if (rc == Z_STREAM_END) {
            if (produced > maxDecoded) {
                return false;
            }
            out.resize(produced);
            decoded = std::move(out);
            return true;
        }
        if (rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
            return false;
        }
        if (stream.z.avail_out != 0) {
            return false; // input used up before the stream ended: cut short
        }
    }
}
