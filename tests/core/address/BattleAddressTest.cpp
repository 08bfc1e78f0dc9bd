// The battle server address as the lobby hands it out and --battle takes it.
#include <gtest/gtest.h>

#include <string>

#include "core/BattleAddress.h"

namespace {

// The accepted forms include both ends of the port range, 1 and 65535. A leading zero does not
// make the port octal: "08102" gives 8102. Brackets only mark off an IPv6 host and are not part of
// the stored host.
TEST(BattleAddress, TakesHostPortNamesAndBracketedV6) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1:8102", "127.0.0.1", 8102},
        {"battle.sandbox.test:1", "battle.sandbox.test", 1},
        {"localhost:65535", "localhost", 65535},
        {"eu-1.battle_2.test:08102", "eu-1.battle_2.test", 8102},
        {"[::1]:9100", "::1", 9100},
        {"[2001:db8::42]:443", "2001:db8::42", 443},
        {"[::ffff:127.0.0.1]:80", "::ffff:127.0.0.1", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleAddressResult r = ParseBattleAddress(c.text);
        // Must be an ASSERT, because the next lines dereference the address; a failure here ends
        // the whole loop, not just this case.
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.address->host, c.host);
        EXPECT_EQ(r.address->port, c.port);
        EXPECT_TRUE(r.error.empty());
    }
}

// The length cases also fix the order of the checks: 301 letters break every limit but report the
// 300 one, and 254 letters report the 253 host limit before the 63 label limit.
TEST(BattleAddress, RefusesBadAddressesWithTheirText) {
    // The text is a std::string so that one case can hold a NUL byte; its explicit length of 10
    // keeps the part after the NUL.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"battle.test", "no port"},
        {"battle.test:", "no port"},
        {"[::1]", "no port"},
        {"[::1]:", "no port"},
        {":8102", "empty host"},
        {"[]:8102", "empty host"},
        {"battle.test:0", "port outside 1..65535"},
        {"battle.test:65536", "port outside 1..65535"},
        {"battle.test:99999999999999999999", "port outside 1..65535"},
        {"battle.test:-1", "not a decimal number"},
        {"battle.test:+80", "not a decimal number"},
        {"battle.test:80x", "not a decimal number"},
        {"battle.test: 80", "not a decimal number"},
        {"::1:8102", "needs brackets"},
        {"[::1:8102", "without ']'"},
        {"[::1]x:8102", "junk after ']'"},
        {"[battle.test]:8102", "not an IPv6 address"},
        {"battle..test:80", "empty label"},
        {"-battle.test:80", "starts or ends with '-'"},
        {"bat tle:80", "character"},
        {"battle.test/x:80", "character"},
        {"256.1.1.1:80", "not an IPv4 address"},
        {std::string("bat\0tle:80", 10), "character"},
        {std::string(301, 'a') + ":1", "longer than 300"},
        {std::string(254, 'a') + ":1", "longer than 253"},
        {std::string(64, 'a') + ".test:1", "longer than 63"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BattleAddressResult r = ParseBattleAddress(c.text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        // rfind from position 0 can match only at the very start, so this checks a prefix.
        EXPECT_EQ(r.error.rfind("battle server address \"", 0), 0u) << r.error;
    }
    // Text that cannot be shown as it stands is escaped, and long text cut.
    EXPECT_NE(ParseBattleAddress(std::string("a\x01\"b:80")).error.find("\"a\\x01\\x22b:80\""), std::string::npos);
    // The dots come before the closing quote, so cut text still reads as one quoted piece.
    EXPECT_NE(ParseBattleAddress(std::string(400, 'x')).error.find("xxx...\""), std::string::npos);
}

}  // namespace
