#pragma once
// A simulated working day of the program's test build against the demo service, for its memory,
// open files and threads after the first hour and at the end (bench/desktop/WorkingDay.cpp).
#include <string>

struct WorkingDaySetup {
    std::string program;         // the test build of HoraluxDesktop
    std::string installation;    // the installation folder (with Data/)
    std::string perUserFile;     // the per-user settings file of the benchmark's home
    std::string machineWideFile; // the machine-wide settings file naming the installation
    std::string dataHome;        // $XDG_DATA_HOME of the benchmark's home
};

struct WorkingDayFigures {
    long firstRssKb = 0, endRssKb = 0;
    long firstAnonKb = 0, endAnonKb = 0;
    long firstFds = 0, endFds = 0;
    long firstThreads = 0, endThreads = 0;
    int actions = 0; // hours whose reloads and save were clicked
    int notices = 0; // notices the program showed
};

// Runs the day (about five minutes); on failure `error` says why. With HL_BENCH_SCREENSHOTS set to
// a folder, the screen is saved there after each hour's clicks.
WorkingDayFigures runWorkingDay(const WorkingDaySetup& setup, std::string& error);
