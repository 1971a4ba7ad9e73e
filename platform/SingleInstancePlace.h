#pragma once
// Where the one running program of a user keeps its lock and the channel a later start calls it
// on: on Linux a lock file and a local socket in the user's runtime folder ($XDG_RUNTIME_DIR, else
// the home folder); on Windows a named mutex and a DDE service, both named after the user, so
// that every user of the machine runs a program of his own.
#include <string>

struct SingleInstancePlace {
    std::string lockFolder; // the lock file's folder; empty where the lock is a named object
    std::string lockName;   // the lock file's or the named object's name
    std::string channel;    // the socket's path, or the service's name
};

SingleInstancePlace singleInstancePlace();

// Clears what an instance that ended left of the channel (a socket file), before a new one
// listens there; nothing where the system clears it itself.
void clearStaleChannel(const std::string& channel);
