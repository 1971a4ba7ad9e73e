/*
 * Names panel kinds, with a numbered fallback for values outside the enum.
 */
#include "foundation/PanelKind.h"

#include <string>

const char* panelKindName(PanelKind kind) {
    switch (kind) {
    case PanelKind::Hours:
        return "Hours";
    case PanelKind::Settings:
        return "Settings";
    }
    // The returned pointer lasts until this thread's next unlisted value.
    thread_local std::string other;
    other = "PanelKind(" + std::to_string(static_cast<int>(kind)) + ")";
    return other.c_str();
}
