#pragma once
// Opening web addresses and documents the way the user's desktop does. A BROWSER variable in
// the environment (a ":"-separated list of commands, "%s" for the address) is honoured first,
// as by other programs of the desktop; otherwise the desktop's default browser or application
// opens it. Nothing is reported: a missing browser simply shows nothing.
#include <string>

// A web address in the browser.
void openWebAddress(const std::string& address);

// A document (a path; relative paths are taken from the working directory) with its default
// application. The program's documents are HTML, so a BROWSER command opens them too.
void openDocument(const std::string& path);
