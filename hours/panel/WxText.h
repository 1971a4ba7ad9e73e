#pragma once
// Byte strings of the service and the language files (UTF-8) as toolkit strings and back. A text
// that is not valid UTF-8 is shown byte for byte rather than not at all.
#include <wx/string.h>

#include <string>

inline wxString toWx(const std::string& text) {
    wxString converted = wxString::FromUTF8(text.data(), text.size());
    if (converted.empty() && !text.empty()) {
        return wxString::From8BitData(text.data(), text.size());
    }
    return converted;
}

inline std::string fromWx(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}
