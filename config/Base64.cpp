/*
 * Converts bytes to and from standard Base64 text with "=" padding. base64Encode packs each three
 * input bytes into a 24-bit group and emits four alphabet characters, padding a final one or two
 * bytes. base64Decode gathers six bits per alphabet character and gives three bytes per four
 * characters, stopping at the first character sextetOf rejects.
 */
#include "config/Base64.h"

#include <cstdint>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextetOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

} // namespace

std::string base64Encode(const std::string& bytes) {
    std::string out;
    // Exact output size: 5 bytes reserve (5+2)/3*4 = 8, one full group of four characters plus one
    // padded group of four.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                         static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                         static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        // One leftover byte fills only 8 bits, so two characters carry it and two "=" follow; two
        // leftover bytes need three characters and one "=".
        out += rest == 2 ? kAlphabet[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        int sextet = sextetOf(static_cast<unsigned char>(c));
        if (sextet < 0) {
            break; // "=" or a stray character ends the data
        }
        group = group << 6 | static_cast<uint32_t>(sextet);
        if (++count == 4) {
            out += static_cast<char>(group >> 16 & 0xFF);
            out += static_cast<char>(group >> 8 & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, of which the top 8 form a byte, hence the shift by 4; three
    // characters hold 18 bits, giving two bytes at shifts 10 and 2. A single leftover character
    // (count 1) gives nothing.
    if (count == 2) {
        out += static_cast<char>(group >> 4 & 0xFF);
    } else if (count == 3) {
        out += static_cast<char>(group >> 10 & 0xFF);
        out += static_cast<char>(group >> 2 & 0xFF);
    }
    return out;
}
