/*
 * Checks the name functions of the program's result enums and how GoogleTest prints their values.
 * For each enum, expectNamed walks the numbers from 0 up past the last value and collects every
 * name the function gives back. It requires the names to be distinct, to come to exactly the given
 * count, and to print as the name followed by the number in brackets. A number with no name prints
 * as "?" with its number. Panel kinds and startup outcomes follow other rules, checked on their
 * own at the end.
 */
#include "app/StartupSequence.h"
#include "config/FileValueWriter.h"
#include "config/PasswordKeeping.h"
#include "foundation/PanelKind.h"
#include "http/HttpConnection.h"
#include "http/HttpResponse.h"
#include "l10n/Translations.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/SecretStore.h"
#include "platform/SystemSignature.h"
#include "service/Webservice.h"
#include "settings/SettingsCore.h"
#include "update/Signature.h"
#include "update/UpdateCheck.h"
#include "weekstates/WeekStateFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every value of an enum has a name of its own, and GoogleTest prints it with its number.
template <typename Enum>
void expectNamed(const char* (*name)(Enum), int count, const std::string& enumName) {
    std::set<std::string> seen;
    // The loop runs two numbers past the count, so it also probes beyond the last value. Numbers
    // that name "?" are skipped, and the size check below then catches both missing and extra
    // names. For example, with count 3, n runs from 0 to 4 and exactly 3 distinct names must be
    // seen.
    for (int n = 0; n <= count + 1; ++n) {
        const auto value = static_cast<Enum>(n);
        const std::string shown = name(value);
        if (shown == "?") {
            continue;
        }
        EXPECT_TRUE(seen.insert(shown).second) << enumName << ": " << shown << " twice";
        EXPECT_EQ(testing::PrintToString(value), shown + " (" + std::to_string(n) + ")");
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(count)) << enumName;
    // 77 is past every count listed below (the largest is 11), so each enum must print it as an
    // unnamed value.
    EXPECT_EQ(testing::PrintToString(static_cast<Enum>(77)), "? (77)") << enumName;
}

// Each count is the number of values that must carry a name of their own.
TEST(ResultNames, EveryValueHasItsNameAndIsPrintedByIt) {
    expectNamed(callResultName, 5, "CallResult");
    expectNamed(wsdlResultName, 3, "WsdlResult");
    expectNamed(connectionResultName, 5, "ConnectionResult");
    expectNamed(responseFaultName, 5, "ResponseFault");
    expectNamed(languageResultName, 3, "LanguageResult");
    expectNamed(fileReadResultName, 3, "FileReadResult");
    expectNamed(childStartResultName, 4, "ChildStartResult");
    expectNamed(storeRefusalName, 11, "StoreRefusal");
    expectNamed(signatureCheckName, 4, "SignatureCheck");
    expectNamed(installerResultName, 9, "InstallerResult");
    expectNamed(systemSignatureName, 4, "SystemSignature");
    expectNamed(applyResultName, 3, "ApplyResult");
    expectNamed(weekStateFileResultName, 2, "WeekStateFileResult");
    expectNamed(keepResultName, 4, "KeepResult");
    expectNamed(secretResultName, 4, "SecretResult");
}

TEST(ResultNames, SomeValuesByName) {
    EXPECT_EQ(testing::PrintToString(CallResult::InvalidCertificate), "InvalidCertificate (4)");
    EXPECT_EQ(testing::PrintToString(WsdlResult::NotADescription), "NotADescription (3)");
    EXPECT_EQ(testing::PrintToString(InstallerResult::SignatureInvalid), "SignatureInvalid (6)");
    EXPECT_EQ(testing::PrintToString(StoreRefusal::LockFileIsALink), "LockFileIsALink (5)");
}

TEST(ResultNames, PanelKindsAndStartupOutcomes) {
    EXPECT_STREQ(panelKindName(PanelKind::Hours), "Hours");
    EXPECT_STREQ(panelKindName(PanelKind::Settings), "Settings");
    // An unknown panel kind is named by the enum's name and its number, not by "?".
    EXPECT_STREQ(panelKindName(static_cast<PanelKind>(9)), "PanelKind(9)");
    // Startup outcomes print without a number, and the two mode outcomes print as the panel names
    // "Hours" and "Settings".
    EXPECT_EQ(testing::PrintToString(StartupOutcome::EndProcess), "EndProcess");
    EXPECT_EQ(testing::PrintToString(StartupOutcome::HoursMode), "Hours");
    EXPECT_EQ(testing::PrintToString(StartupOutcome::SettingsMode), "Settings");
}

} // namespace
