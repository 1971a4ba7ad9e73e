/*
 * Checks normaliseServerAddress and the three readers serverHost, serverPort and serverScriptPath
 * on tables of addresses, including malformed ones, pinning exactly what each returns. Normalising
 * is also checked to give the same result when applied a second time, with the one form where it
 * does not.
 */
#include "config/ServerAddress.h"

#include <gtest/gtest.h>

TEST(ServerAddress, Normalise) {
    struct Case {
        const char* input;
        const char* normalised;
    } cases[] = {
        {"hours.example.com", "http://hours.example.com/"},
        {"intranet", "http://intranet/"},
        {"http://hours.example.com", "http://hours.example.com/"},
        {"https://hours.example.com/", "https://hours.example.com/"},
        {"https://hours.example.com/main.php?path=urenregistratie", "https://hours.example.com/"},
        {"http://a.b/sub/index.php", "http://a.b/sub/"},
        {"http://a.b/main.php/index.php", "http://a.b/"},
        {"http://a.b/hl/webservice/hlwsdl.php", "http://a.b/hl/"},
        {"http://a.b/hl/webservice/hlwsdl.php?wsdl", "http://a.b/hl/"},
        {"HTTPS://Hours.Example.com/", "http://HTTPS://Hours.Example.com/"},
        {"see http://x.y/ there", "see http://x.y/ there/"}, // scheme found anywhere
        {"", "http://"},
    };
    for (const Case& c : cases) {
        std::string once = normaliseServerAddress(c.input);
        EXPECT_EQ(once, c.normalised) << c.input;
        // Normalising an already normalised address must leave it as it is.
        EXPECT_EQ(normaliseServerAddress(once), once) << c.input;
    }
}

// With "index.php" before "main.php" the first pass cuts at "main.php" and a second pass then
// finds "index.php": the one address form for which normalising again changes the result.
TEST(ServerAddress, NormalisingAgainCutsALeftOverIndexPage) {
    std::string once = normaliseServerAddress("http://a.b/index.php/main.php");
    EXPECT_EQ(once, "http://a.b/index.php/");
    EXPECT_EQ(normaliseServerAddress(once), "http://a.b/");
}

// The port is 80 for http and 443 for https unless one is given. Text that is not a number gives
// 0. 70000 gives 4464 (70000 − 65536), and -1 gives 65535. A dotted host yields only the path,
// while a single-label host keeps the whole address in the script path.
TEST(ServerAddress, HostPortAndScriptPath) {
    struct Case {
        const char* address;
        const char* host;
        uint16_t port;
        const char* scriptPath;
    } cases[] = {
        {"http://hours.example.com/", "hours.example.com", 80, "/webservice/hlwsdl.php"},
        {"https://hours.example.com/", "hours.example.com", 443, "/webservice/hlwsdl.php"},
        {"https://hours.example.com:8443/", "hours.example.com", 8443, "/webservice/hlwsdl.php"},
        {"http://hours.example.com:8080/hl/", "hours.example.com", 8080,
         "/hl/webservice/hlwsdl.php"},
        {"http://intranet/", "intranet", 80, "http://intranet/webservice/hlwsdl.php"},
        {"http://intranet:81/", "intranet", 81, "http://intranet:81/webservice/hlwsdl.php"},
        {"http://10.0.0.5/uren/", "10.0.0.5", 80, "/uren/webservice/hlwsdl.php"},
        {"http://intranet/v1.2/hl/", "intranet", 80, "/hl/webservice/hlwsdl.php"},
        {"http://HTTPS://Hours.Example.com/", "HTTPS", 0, "/webservice/hlwsdl.php"},
        {"http://a.b:xyz/", "a.b", 0, "/webservice/hlwsdl.php"},
        {"http://a.b:0/", "a.b", 0, "/webservice/hlwsdl.php"},
        {"http://a.b:70000/", "a.b", 4464, "/webservice/hlwsdl.php"}, // taken as 16 bits
        {"http://a.b:99999999999999999999/", "a.b", 65535, "/webservice/hlwsdl.php"},
        {"http://a.b: +42/", "a.b", 42, "/webservice/hlwsdl.php"},
        {"http://a.b:-1/", "a.b", 65535, "/webservice/hlwsdl.php"},
        {"a.b", "a.b", 80, "a.bwebservice/hlwsdl.php"},
        {"", "", 80, "webservice/hlwsdl.php"},
        {"x:", "x", 80, "x:webservice/hlwsdl.php"},
    };
    // Each address is checked against all three readers, and the address is named in any failure.
    for (const Case& c : cases) {
        EXPECT_EQ(serverHost(c.address), c.host) << c.address;
        EXPECT_EQ(serverPort(c.address), c.port) << c.address;
        EXPECT_EQ(serverScriptPath(c.address), c.scriptPath) << c.address;
    }
}
