#pragma once
// HL_HAS_ADDRESS_SANITIZER is 1 in builds under AddressSanitizer, whose shadow memory and
// quarantine count in the resident size, so memory bounds of tests are skipped there.
#if defined(__SANITIZE_ADDRESS__)
#define HL_HAS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HL_HAS_ADDRESS_SANITIZER 1
#endif
#endif
