#pragma once
// The TLS library's process-wide set-up and clean-up, done by the application object at start and
// at exit.

// Loads the library's error strings and registers its ciphers and digests. Call once, first thing.
void initialiseTlsLibrary();

// Frees the calling thread's error state. The library releases its global tables itself when the
// process ends; releasing them earlier would leave it unusable for the rest of the process.
void releaseTlsLibrary();
