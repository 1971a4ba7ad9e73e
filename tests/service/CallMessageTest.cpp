// The user's message for each result of a call.
#include "l10n/Translations.h"
#include "service/Webservice.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(CallResultMessage, FollowsTheResultAndTheKeptFault) {
    // Load a language whose texts show which key and placeholder were used.
    hltest::TempDir dir;
    // The language files go under dir, which becomes the working directory before the list is
    // loaded.
    ASSERT_TRUE(
        std::filesystem::create_directories(std::filesystem::u8path(dir.file("Data/Language"))));
    ASSERT_TRUE(hltest::writeFile(dir.file("Data/Language/languages.lns"), "xx\n"));
    // Each text names its key, so the message shows which key was chosen; the unknown-error text
    // also shows what fills %s1.
    ASSERT_TRUE(hltest::writeFile(dir.file("Data/Language/xx.lng"),
                                  "e_connection_failed = No connection\n"
                                  "e_invalid_credentials = Wrong name or password\n"
                                  "e_invalid_ssl_certificate = Bad certificate\n"
                                  "e_unknown_error = Unknown %s1 error\n"));
    hltest::ScopedWorkingDirectory inDir(dir.path());
    Translations translations;
    ASSERT_TRUE(translations.loadLanguageList(kLanguageListPath));
    ASSERT_EQ(translations.selectLanguage("xx"), LanguageResult::Selected);

    // One fault shared by every case; faultPresent decides whether the message may use it.
    SoapFault fault;
    fault.faultstring = "Week is locked";
    fault.detail = "week 10";
    struct Case {
        CallResult result;
        bool faultPresent;
        std::string message;
    } cases[] = {
        {CallResult::Ok, true, ""},
        {CallResult::ConnectionFailed, true, "No connection"},
        {CallResult::InvalidCredentials, false, "Wrong name or password"},
        {CallResult::InvalidCertificate, false, "Bad certificate"},
        {CallResult::ServiceError, true, "Week is locked"},
        {CallResult::ServiceError, false, "Unknown SOAP error"},
    };
    // Ok gives an empty message and ConnectionFailed ignores the fault even when present;
    // ServiceError gives the fault string, not its detail, when a fault is present and otherwise
    // the unknown-error text with SOAP in %s1.
    for (const auto& c : cases) {
        EXPECT_EQ(callResultMessage(translations, c.result, c.faultPresent, fault), c.message)
            << static_cast<int>(c.result);
    }
}
