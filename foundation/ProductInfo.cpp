/*
 * Supplies the product name and dotted version, either from the program file's version resource
 * where the platform has one, or from build-time macros with built-in defaults.
 */
#include "foundation/ProductInfo.h"

#include "platform/VersionResource.h"

#ifndef HL_PRODUCT_VERSION_TEXT
#define HL_PRODUCT_VERSION_TEXT "1, 1, 0, 0"
#endif
#ifndef HL_PRODUCT_NAME
#define HL_PRODUCT_NAME "Horalux Desktop"
#endif

const char* const kProductVersionResource = HL_PRODUCT_VERSION_TEXT;
const char* const kProductName = HL_PRODUCT_NAME;

std::string versionFromResourceText(const std::string& resourceText) {
    std::string out;
    out.reserve(resourceText.size());
    for (char c : resourceText) {
        if (c == ' ') {
            continue;
        }
        out.push_back(c == ',' ? '.' : c);
    }
    return out;
}

std::string productVersion() {
    // Where program files carry a version resource, the program's own is the one that counts.
    if (programFilesCarryVersionResources()) {
        const std::optional<std::string> text = programVersionEntry("ProductVersion");
        return text ? versionFromResourceText(*text) : "0.0.0";
    }
    // An empty build text counts as no version recorded.
    if (kProductVersionResource == nullptr || *kProductVersionResource == '\0') {
        return "0.0.0";
    }
    return versionFromResourceText(kProductVersionResource);
}

std::string productNameAndVersion() {
    if (programFilesCarryVersionResources()) {
        const std::optional<std::string> name = programVersionEntry("ProductName");
        // A missing resource name falls back to the bare name, without any version.
        return name ? *name + " " + productVersion() : "Horalux Desktop";
    }
    if (kProductName == nullptr || *kProductName == '\0') {
        return "Horalux Desktop";
    }
    return std::string(kProductName) + " " + productVersion();
}
