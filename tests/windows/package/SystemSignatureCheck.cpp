// Prints what the system's own signature check says of a file for a publisher, for the package
// tests (which sign files with a throw-away CA on the build machine):
// system_signature_check.exe PATH PUBLISHER
#include "platform/SystemSignature.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::printf("%s\n", systemSignatureName(checkSystemSignature(argv[1], argv[2])));
    return 0;
}
