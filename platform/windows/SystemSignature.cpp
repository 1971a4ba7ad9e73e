/*
 * Checks the Authenticode signature of a file through WinVerifyTrust and compares the signer's
 * common name with the expected publisher. TrustCheck runs the verify step in its constructor and
 * the close step in its destructor, so the state data stays open while signerName reads the
 * signer's certificate from it. checkSystemSignature reports a missing or unreadable signature as
 * Unsigned, and any other failure or a different signer as Refused.
 */
#include "platform/SystemSignature.h"

#include "platform/windows/Text.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace {

// The verification state WinVerifyTrust keeps between its verify and close calls.
class TrustCheck {
public:
    // file_ keeps only a pointer to the path's characters, so the string must outlive the object,
    // as widePath does in checkSystemSignature.
    explicit TrustCheck(const std::wstring& path) {
        file_.cbStruct = sizeof file_;
        file_.pcwszFilePath = path.c_str();
        data_.cbStruct = sizeof data_;
        data_.dwUIChoice = WTD_UI_NONE;
        // The installer was just downloaded: no revocation lists from the network on the way.
        data_.fdwRevocationChecks = WTD_REVOKE_NONE;
        data_.dwUnionChoice = WTD_CHOICE_FILE;
        data_.pFile = &file_;
        data_.dwStateAction = WTD_STATEACTION_VERIFY;
        result_ = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    ~TrustCheck() {
        // The close action releases the state data that the verify action left in hWVTStateData,
        // which signerName reads.
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    TrustCheck(const TrustCheck&) = delete;
    TrustCheck& operator=(const TrustCheck&) = delete;

    LONG result() const { return result_; }
    // The signer's common name; empty when it cannot be told.
    std::string signerName() const {
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data_.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer =
            provider != nullptr ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        if (signer == nullptr || signer->csCertChain == 0 || signer->pasCertChain == nullptr ||
            signer->pasCertChain[0].pCert == nullptr) {
            return {};
        }
        // The first element of the chain is the signing certificate itself.
        PCCERT_CONTEXT certificate = signer->pasCertChain[0].pCert;
        wchar_t name[256] = {};
        ::CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0,
                             const_cast<char*>(szOID_COMMON_NAME), name, 256);
        return narrow(name);
    }

private:
    GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO file_{};
    WINTRUST_DATA data_{};
    LONG result_ = 0;
};

} // namespace

SystemSignature checkSystemSignature(const std::string& path, const std::string& publisher) {
    const std::wstring widePath = widen(path);
    const TrustCheck check(widePath);
    // These three mean the file carries no signature this provider can read, not that a signature
    // failed to verify.
    if (check.result() == TRUST_E_NOSIGNATURE || check.result() == TRUST_E_SUBJECT_FORM_UNKNOWN ||
        check.result() == TRUST_E_PROVIDER_UNKNOWN) {
        return SystemSignature::Unsigned;
    }
    if (check.result() != ERROR_SUCCESS) {
        return SystemSignature::Refused;
    }
    // The names must match exactly; any other signer, even with a valid signature, is refused.
    return check.signerName() == publisher ? SystemSignature::Trusted : SystemSignature::Refused;
}
