/*
 * Collects the encoded bytes of each X.509 certificate in the system's ROOT store, one std::string
 * each, in the store's order. A store that cannot be opened gives an empty list.
 */
#include "platform/SystemRoots.h"

#include <windows.h>

#include <wincrypt.h>

std::vector<std::string> systemRootCertificates() {
    std::vector<std::string> certificates;
    HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
    if (store == nullptr) {
        return certificates;
    }
    PCCERT_CONTEXT certificate = nullptr;
    // Each call frees the context passed back in, so none is freed by hand and the loop ends on
    // nullptr.
    while ((certificate = ::CertEnumCertificatesInStore(store, certificate)) != nullptr) {
        if (certificate->dwCertEncodingType & X509_ASN_ENCODING) {
            certificates.emplace_back(reinterpret_cast<const char*>(certificate->pbCertEncoded),
                                      certificate->cbCertEncoded);
        }
    }
    ::CertCloseStore(store, 0);
    return certificates;
}
