#include "http/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr std::size_t kGrowStep = 64000;
constexpr int kGzipOnlyWindowBits = 15 + 16;

struct InflateStream {
    z_stream z{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&z, kGzipOnlyWindowBits) == Z_OK; }
    ~InflateStream() {
        if (ready)
            inflateEnd(&z);
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;
};

} // namespace

bool gunzipBody(std::string_view coded, ByteBuffer& decoded, std::size_t maxDecoded) {
    if (coded.empty() || coded.size() > UINT_MAX)
        return false;
    InflateStream stream;
    if (!stream.ready)
        return false;
    stream.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data()));
    stream.z.avail_in = static_cast<uInt>(coded.size());

    ByteBuffer out;
    std::size_t produced = 0;
    if (!out.resize(std::min(coded.size() * 2, maxDecoded)))
        return false;
    for (;;) {
        if (produced == out.size()) {
            // Full: grow by one step, unless the cap is reached (treated as lack of memory).
            if (out.size() >= maxDecoded ||
                !out.resize(std::min(out.size() + kGrowStep, maxDecoded)))
                return false;
        }
        std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
        stream.z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.z.avail_out = static_cast<uInt>(room);
        int rc = inflate(&stream.z, Z_NO_FLUSH);
        produced += room - stream.z.avail_out;
        if (rc == Z_STREAM_END) {
            out.resize(produced);
            decoded = std::move(out);
            return true;
        }
        if (rc == Z_NEED_DICT || rc == Z_STREAM_ERROR || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR)
            return false;
        if (stream.z.avail_out != 0)
            return false; // input used up before the stream ended: cut short
    }
}
