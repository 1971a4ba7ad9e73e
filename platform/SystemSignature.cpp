#include "platform/SystemSignature.h"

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
    return "?";
}
