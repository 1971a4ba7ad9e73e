#pragma once
// Base64 with the standard alphabet of RFC 4648 and "=" padding, as the Authorization header and
// the scrambled credentials use it.
#include <string>

std::string base64Encode(const std::string& bytes);

// Lenient decoding: stops at the first "=" or at the first character outside the alphabet. Each
// group of four characters gives three bytes, a final group of two or three gives one or two, and
// a single left-over character gives nothing.
std::string base64Decode(const std::string& text);
