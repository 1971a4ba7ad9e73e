// A program for the argument-wipe test: wipes its password arguments as the desktop program
// does after the settings phase, then prints its own command line as the process list shows it
// to other users (/proc/self/cmdline, NUL-separated), and what applyCommandLine still reads.
#include "app/SettingsPhase.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    StartupSettings settings;
    applyCommandLine(argumentsAfterProgramName(argc, argv), settings);
    wipePasswordArguments(argc, argv);
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::cout << std::string(std::istreambuf_iterator<char>(cmdline), {})
              << "|read:" << settings.password;
    return 0;
}
