#pragma once
// Character counting on UTF-8 byte strings, so that texts are never cut inside a character.
// Bytes that are not valid UTF-8 are handled without failing: every byte that is not a
// continuation byte (10xxxxxx) starts a character.
#include <cstddef>
#include <string_view>

// Number of characters in `text`.
size_t utf8Length(std::string_view text);

// Byte length of the first `characters` characters of `text` (all of it when shorter).
size_t utf8PrefixBytes(std::string_view text, size_t characters);
