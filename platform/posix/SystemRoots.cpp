/*
 * Supplies no root certificates on POSIX; the list is always empty.
 */
#include "platform/SystemRoots.h"

std::vector<std::string> systemRootCertificates() {
    return {};
}
