#pragma once
// The type specification of a custom field as the service sends it: a base, optionally
// followed by "(" length ")" or "(" length "," decimals ")", e.g. "int(5)" or "float(7,2)".
#include <string>
#include <string_view>

struct FieldType {
    std::string base;       // the part before "(", or the whole text without parentheses
    bool hasLength = false; // parentheses with a usable length (a whole number of at least 1)
    int length = 0;
    bool hasDecimals = false; // a "," between the parentheses
    int decimals = 0;
    bool strayComma = false; // the first "," of the text lies outside the parentheses
};

FieldType parseFieldType(std::string_view spec);
