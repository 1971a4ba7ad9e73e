#pragma once
// Numbers read the way the C locale writes them, whatever locale the program runs in.
#include <string>

// The C library's strtod in the C locale ("." is the separator): leading blanks, a sign, "inf",
// "nan" and hexadecimal forms as strtod reads them; HUGE_VAL when out of range; 0 for no number.
double strtodInCLocale(const std::string& text);
