#pragma once
// The version texts a program file carries in its version resource (VERSIONINFO), read through
// GetFileVersionInfoW on Windows from the string table of language 0 and code page 1200
// ("000004b0"). Linux programs carry no such resource: there the build records the texts
// (foundation/ProductInfo.h).
#include <optional>
#include <string>

// Whether program files of this system carry version resources.
bool programFilesCarryVersionResources();

// The entry `name` ("ProductVersion", "ProductName", "FileVersion") of the running program's
// resource; nothing when the resource or the entry is missing.
std::optional<std::string> programVersionEntry(const std::string& name);

// The same of the program file at `path`.
std::optional<std::string> versionEntryOf(const std::string& path, const std::string& name);
