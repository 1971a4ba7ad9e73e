#pragma once
// Opening web addresses and documents the way the user's desktop does. The user's own choice of
// browser (platform/Browser.h: on Linux the BROWSER variable) is honoured first; otherwise the
// desktop's default browser or application opens it (on Windows the shell's "open"). Nothing is
// reported: a missing browser simply shows nothing.
#include <string>

// A web address in the browser.
void openWebAddress(const std::string& address);

// A document (a path; relative paths are taken from the working directory) with its default
// application. The program's documents are HTML, so the user's browser opens them too.
void openDocument(const std::string& path);
