#pragma once
// The server base address: the web application's address as typed in a browser. Kept in a normal
// form (scheme, host, optional port, path, ending in "/"), from which the place of the web
// service script is derived. All searches are plain and case-sensitive; nothing is case-folded.
#include <cstdint>
#include <string>

// Puts "http://" in front when neither "http://" nor "https://" occurs in it, cuts at the first
// "main.php" (without one, at the first "index.php") and at the first "webservice/hlwsdl.php",
// and ends the result with "/". A normal form can be cut further when normalised again:
// "http://a.b/index.php/main.php" gives "http://a.b/index.php/", which gives "http://a.b/".
std::string normaliseServerAddress(const std::string& address);

// The text after the first "//", up to the first "/" and then the first ":".
std::string serverHost(const std::string& address);

// The number after the first ":" from position 6 on (converted like atoi, taken as 16 bits);
// without one, 443 for an "https://" address and 80 otherwise.
uint16_t serverPort(const std::string& address);

// The request path of "webservice/hlwsdl.php" under the address: from the first "/" after the
// first "." on, or the whole address followed by the script name when there is no such "/".
std::string serverScriptPath(const std::string& address);
