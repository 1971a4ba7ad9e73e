/*
 * Names one user's and server's files by a 16-hex-digit hash of the pair, and moves a damaged file
 * to the first free numbered name beside it.
 */
#include "hours/core/UserFiles.h"

#include "platform/Files.h"

#include <cstdint>
#include <cstdio>

std::string userServerKey(const std::string& user, const std::string& server) {
    // FNV-1a, 64 bits, over "user\nserver": a name, not a secret.
    std::uint64_t hash = 14695981039346656037ull;
    const std::string text = user + "\n" + server;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    // "%016llx" pads with zeros, so the key always has 16 characters.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::string setDamagedFileAside(const std::string& path) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        // An older damaged file under the same name stays.
        const MoveResult moved = moveFileUnlessTaken(path, target);
        if (moved == MoveResult::Moved) {
            return target;
        }
        // Any failure other than a taken name ends the tries. After 1000 taken names the result is
        // empty too.
        if (moved != MoveResult::TargetExists) {
            break;
        }
    }
    return {};
}
