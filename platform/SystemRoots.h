#pragma once
// The certificate authorities the system itself trusts, besides the installation's bundle.
#include <string>
#include <vector>

// The system's root certificates, each in DER form: the "ROOT" store of the current user on
// Windows (which holds the machine's roots and those a company added); none on Linux, where the
// installation's bundle is the system's own.
std::vector<std::string> systemRootCertificates();
