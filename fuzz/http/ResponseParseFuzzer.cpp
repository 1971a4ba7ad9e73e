// Response parsing with gzip decoding. The first byte chooses whether the rest is a whole
// response as received, or a body placed behind a "Content-Encoding: gzip" header, so the
// fuzzer reaches inflate with streams that start like gzip. The size a header block announces is
// read as the connection reads it, in two parts, and must match one reading of the whole.
#include "http/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    std::string data = rest;
    if (bytes[0] & 1) {
        data = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + rest;
    }

    const HttpResponse::AnnouncedSize whole = HttpResponse::announcedSize(data);
    const std::size_t split = data.size() * (bytes[0] >> 1) / 128;
    HttpResponse::AnnouncedSize inParts =
        HttpResponse::announcedSize(std::string_view(data).substr(0, split));
    if (!inParts.headerBlockEnded) {
        inParts = HttpResponse::announcedSize(data, split > 3 ? split - 3 : 0);
    }
    if (inParts.headerBlockEnded != whole.headerBlockEnded || inParts.total != whole.total) {
        __builtin_trap();
    }

    HttpResponse response;
    if (!response.setData(data)) {
        return 0;
    }
    const bool parsed = response.parse();
    std::string value;
    response.findHeader("Location", value);
    std::size_t sum = response.statusCode() + response.statusLine().size() + value.size();
    for (const HttpResponse::Header& header : response.headers()) {
        sum += header.first.size() + header.second.size();
    }
    const std::string_view body = response.body();
    if (parsed && !body.empty()) {
        sum += static_cast<unsigned char>(body.front()) + static_cast<unsigned char>(body.back());
    }
    return sum == 0xFFFFFFFF ? 1 : 0;
}
