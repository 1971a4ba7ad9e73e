#include "platform/SystemSignature.h"

// Linux has no code signatures on program files; the update's detached signature decides.
SystemSignature checkSystemSignature(const std::string&, const std::string&) {
    return SystemSignature::NoSystemCheck;
}
