#pragma once
// Text at the Windows calls: the program keeps UTF-8, the system's wide functions take UTF-16.
#include <string>

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(const std::string& text);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(const std::wstring& text);
