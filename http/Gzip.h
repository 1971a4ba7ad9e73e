#pragma once
// gzip content decoding of response bodies.
#include "http/ByteBuffer.h"

#include <cstddef>
#include <string_view>

// Decoded bodies larger than this fail like a lack of memory, so a small coded body cannot
// inflate into all the memory of the desktop.
constexpr std::size_t kMaxDecodedBodyBytes = std::size_t{64} << 20;

// Inflates one gzip stream (gzip wrapper only). Succeeds only when the stream ends within
// `coded`; an empty input, a cut-short or corrupt stream, or more than `maxDecoded` bytes of
// output fail and leave `decoded` untouched.
bool gunzipBody(std::string_view coded, ByteBuffer& decoded,
                std::size_t maxDecoded = kMaxDecodedBodyBytes);
