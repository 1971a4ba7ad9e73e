#pragma once
// The program's own files of one user and server (the journal, the week cache): the key that
// names them, and a damaged one set aside for good.
#include <string>

// A short fixed-length name part for a user and server: the same pair always gives the same text,
// different pairs (practically) never. Hex digits only, so it is safe in a file name.
std::string userServerKey(const std::string& user, const std::string& server);

// Renames a damaged file to "<path>.damaged-N" with the first free N, so that it is never read
// again and nothing overwrites it; the new name, or empty when it could not be renamed.
std::string setDamagedFileAside(const std::string& path);
