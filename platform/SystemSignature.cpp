/*
 * Gives SystemSignature values a readable name for logs and for GoogleTest's printing of failed
 * checks.
 */
#include "platform/SystemSignature.h"

#include <ostream>

const char* systemSignatureName(SystemSignature value) {
    switch (value) {
    case SystemSignature::Trusted:
        return "Trusted";
    case SystemSignature::Unsigned:
        return "Unsigned";
    case SystemSignature::Refused:
        return "Refused";
    case SystemSignature::NoSystemCheck:
        return "NoSystemCheck";
    }
    // Reached for a number outside the enumerators, such as one cast from an int.
    return "?";
}

void PrintTo(SystemSignature value, std::ostream* out) {
    *out << systemSignatureName(value) << " (" << static_cast<int>(value) << ")";
}
