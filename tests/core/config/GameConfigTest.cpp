/*
 * Drives the static game configuration and compares the fields, addresses and texts it produces
 * with fixed expectations. A typical case sets device values or build settings, calls Init for a
 * mode and reads the public static fields back. The configuration, the device record, the lobby
 * table and the text service are shared by the whole process, so the fixture saves or resets them
 * around each of its tests. Order matters inside a case: Init copies the report id out of the
 * build settings, and CreateCheckURL builds its address from whatever values are current when it
 * is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/HandshakeConfig.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "game/FlowSeamFill.h"
#include "platform/host/HostDevice.h"

namespace {

// Device and build settings are kept as copies and put back afterwards, while the rest returns to
// its defaults. HandshakeConfig is not covered, so a test that changes it has to restore it
// itself.
struct ConfigFixture : ::testing::Test {
    HostDevice savedDevice;
    GameConfig::Build savedBuild;
    void SetUp() override {
        InstallFlowSeam();  // the device's values reach the configuration through the flow
        savedDevice = HostDevice::Current();
        savedBuild = GameConfig::BuildSettings();
        GameConfig::ResetDefaults();
        CoreSeam::Reset();
        ShipOutsideDB::shipOutside = ShipOutside{};
        ShipOutsideDB::loaded = false;
        TextTool::DestroyInstance();
    }
    void TearDown() override {
        HostDevice::Current() = savedDevice;
        // The build settings go back before ResetDefaults, so the reset runs with the restored
        // settings in place and not with the ones a test wrote.
        GameConfig::BuildSettings() = savedBuild;
        GameConfig::ResetDefaults();
        // A test's hook may capture its locals by reference, as the profiler test does with its
        // counter. Left installed, it would be called by a later test after those locals are gone.
        GameConfig::onProfilerSwitch = nullptr;
        CoreSeam::Reset();
        ShipOutsideDB::shipOutside = ShipOutside{};
        ShipOutsideDB::loaded = false;
        TextTool::DestroyInstance();
    }
};

// Splits a query into its name=value pairs.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& url) {
    // Values stay escaped, because callers compare the encoded form. Order and duplicates are
    // kept: "u?a=1&b" gives {a, 1} and {b, ""}.
    std::vector<std::pair<std::string, std::string>> out;
    auto q = url.find('?');
    if (q == std::string::npos) return out;
    std::string rest = url.substr(q + 1);
    size_t start = 0;
    // The bound includes rest.size(), so a trailing '&' still yields a last pair with an empty
    // name and value. substr accepts a start equal to the size and returns an empty string.
    while (start <= rest.size()) {
        size_t amp = rest.find('&', start);
        std::string part = rest.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        auto eq = part.find('=');
        // The first '=' splits the part and later ones stay in the value. Without one, eq is npos
        // and substr(0, npos) takes the whole part as the name.
        out.emplace_back(part.substr(0, eq), eq == std::string::npos ? "" : part.substr(eq + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

// The three report ids differ so that a mode picking the wrong one shows up. REVIEW, TEST, DEV and
// LAN expect the shared id, and only RELEASE and ALPHA have their own.
TEST_F(ConfigFixture, EachModeSetsItsEnvironment) {
    GameConfig::Build& b = GameConfig::BuildSettings();
    b.reportIdRelease = std::string(32, 'A');
    b.reportIdAlpha = std::string(32, 'B');
    b.reportIdShared = std::string(32, 'C');
    struct Row {
        GameConfigMode mode;
        const char* env;
        std::string reportId;
        // shortTimers is separate from debug because LAN expects debug on but the long timers.
        bool chooseServer, debug, shortTimers;
    };
    const Row rows[] = {
        {GameConfigMode::RELEASE, "release", b.reportIdRelease, false, false, false},
        {GameConfigMode::ALPHA, "alpha", b.reportIdAlpha, false, false, false},
        {GameConfigMode::REVIEW, "review", b.reportIdShared, false, false, false},
        {GameConfigMode::TEST, "test", b.reportIdShared, false, true, true},
        {GameConfigMode::DEV, "dev", b.reportIdShared, false, true, true},
        {GameConfigMode::LAN, "lan", b.reportIdShared, true, true, false},
    };
    for (const Row& r : rows) {
        // Without this reset, a field that Init failed to write would still hold the previous
        // row's value and could pass by luck.
        GameConfig::ResetDefaults();
        GameConfig::Init(r.mode, "2.3.4");
        SCOPED_TRACE(GameConfigModeName(r.mode));
        EXPECT_EQ(GameConfig::GAME_CONFIG_MODE, r.mode);
        EXPECT_EQ(GameConfig::MAIN_VERSION, "2.3.4");
        EXPECT_EQ(GameConfig::env, r.env);
        // The array is indexed by the numeric value of the mode, so the order of the enum and the
        // order of the servers must stay in step.
        EXPECT_EQ(GameConfig::VERSION_URL, b.versionServers[static_cast<int>(r.mode)]);
        EXPECT_EQ(GameConfig::REPORT_ID, r.reportId);
        EXPECT_EQ(GameConfig::CHOOSE_SERVER, r.chooseServer);
        EXPECT_EQ(GameConfig::DEBUG, r.debug);
        EXPECT_EQ(GameConfig::REPAIR_CD, 300);
        EXPECT_EQ(GameConfig::RequestTime, r.shortTimers ? 3600 : 25200);
        EXPECT_EQ(GameConfig::AskTime, r.shortTimers ? 600 : 28800);
        EXPECT_EQ(GameConfig::TeamBattleTime, r.shortTimers ? 300 : 600);
        EXPECT_EQ(GameConfig::TeamBattleDestroyTime, 1200);
    }
}

// CHOOSE_SERVER is a useful witness here: its default is true and RELEASE would set it to false,
// so true together with an empty env shows that no row of modes was applied.
TEST_F(ConfigFixture, ModeOutsideTheTableOnlySetsTheRepairWait) {
    GameConfig::Init(static_cast<GameConfigMode>(9), "1.0");
    EXPECT_EQ(GameConfig::REPAIR_CD, 300);
    EXPECT_EQ(GameConfig::env, "");
    EXPECT_TRUE(GameConfig::CHOOSE_SERVER);
}

// The setter checks the mode before it stores anything or calls the hook, so in RELEASE both the
// flag and the call count stay untouched.
TEST_F(ConfigFixture, ProfilerSwitchIsClosedInRelease) {
    int calls = 0;
    GameConfig::onProfilerSwitch = [&](bool) { ++calls; };
    GameConfig::Init(GameConfigMode::RELEASE, "1.0");
    GameConfig::SetSHOWPROFILER(true);
    EXPECT_FALSE(GameConfig::GetSHOWPROFILER());
    EXPECT_EQ(calls, 0);

    // A second Init is enough to leave RELEASE. The refused request from before is not remembered,
    // so the switch has to be set again.
    GameConfig::Init(GameConfigMode::TEST, "1.0");
    GameConfig::SetSHOWPROFILER(true);
    GameConfig::SetSHOWPROFILER(true);  // no change, no second overlay
    EXPECT_TRUE(GameConfig::GetSHOWPROFILER());
    EXPECT_EQ(calls, 1);
}

// Two package ids have channels of their own, while the test id and an empty id both give TEST.
// Other ids fall through to YJ, and the store login id is expected to land there as well.
TEST_F(ConfigFixture, PackageIdSelectsTheChannel) {
    const GameConfig::Build& b = GameConfig::BuildSettings();
    struct Row { std::string bundle; GameChannel channel; const char* name; };
    const Row rows[] = {
        {b.googlePlayBundleId, GameChannel::GOOGLEPLAY, "GooglePlay"},
        {"com.keelhorn.test", GameChannel::TEST, "test"},
        {"", GameChannel::TEST, "test"},  // the bridge knows none
        {b.hwOverseaBundleId, GameChannel::HWOVERSEA, "HWOS"},
        {"com.other.build", GameChannel::YJ, "YiJie"},
        {b.storeLoginBundleId, GameChannel::YJ, "YiJie"},
    };
    for (const Row& r : rows) {
        HostDevice::Current().bundleId = r.bundle;
        // Cleared for each row so that the value written for the row before cannot satisfy the
        // HI_DEVICE check.
        GameConfig::GAME_SETTING = 0;
        GameConfig::CreateGameSetting("any device");
        EXPECT_EQ(GameConfig::GAME_CHANNEL, r.channel) << r.bundle;
        EXPECT_EQ(GameConfig::GetChannelName(), r.name) << r.bundle;
        EXPECT_EQ(GameConfig::GAME_SETTING, GameConfig::HI_DEVICE);
    }
    // No row above leads to APPSTORE, so the channel is assigned directly to check its name.
    GameConfig::GAME_CHANNEL = GameChannel::APPSTORE;
    EXPECT_EQ(GameConfig::GetChannelName(), "AppStore");
}

// Comparing the whole string fixes the names, the order and the separators at once. A new or moved
// parameter has to be changed here too.
TEST_F(ConfigFixture, CheckAddressCarriesEveryValueInOrder) {
    HostDevice& d = HostDevice::Current();
    d.bundleId = "com.keelhorn.test";
    d.deviceType = "desktop";
    d.country = "FR";
    GameConfig::Init(GameConfigMode::RELEASE, "1.2.0");
    TextTool::Instance().currentLanguage = "en";

    GameConfig::CreateCheckURL();
    // Before the lobby table is loaded the region is always "BC".
    EXPECT_EQ(GameConfig::CHECK_VERSION_URL,
              GameConfig::VERSION_URL +
                  "version.json?env=release&v=1.2.0&bundle=com.keelhorn.test&res=1.0.0"
                  "&language=en&region=BC&deviceType=desktop");

    // The loaded flag decides whether the table is consulted. With it set, the entry for FR turns
    // the region into EU, and once the map is empty the country code itself is sent.
    ShipOutsideDB::loaded = true;
    ShipOutsideDB::shipOutside.specialRegion["FR"] = "EU";
    GameConfig::CreateCheckURL();
    EXPECT_NE(GameConfig::CHECK_VERSION_URL.find("&region=EU&"), std::string::npos);
    ShipOutsideDB::shipOutside.specialRegion.clear();
    GameConfig::CreateCheckURL();
    EXPECT_NE(GameConfig::CHECK_VERSION_URL.find("&region=FR&"), std::string::npos);
}

// The inputs hold characters with a meaning of their own in an address, such as '&', '=', '#',
// '?', '%' and line breaks. Seven pairs in the usual order must still come out, with each value
// escaped inside its own pair.
TEST_F(ConfigFixture, DeviceValuesCannotChangeTheCheckAddress) {
    HostDevice& d = HostDevice::Current();
    d.bundleId = "com.x&env=prod";
    d.deviceType = "pad#frag/../../evil?x=1";
    d.country = "";
    GameConfig::Init(GameConfigMode::RELEASE, "1.0 beta+1");
    GameConfig::RES_VERSION = "1.0.0\r\nHost: other";
    TextTool::Instance().currentLanguage = "zh-Hans %41";

    GameConfig::CreateCheckURL();
    const std::string& url = GameConfig::CHECK_VERSION_URL;
    const std::string base = GameConfig::VERSION_URL + "version.json?";
    // A fatal check, because the search below starts at base.size() and means nothing if the
    // address does not begin with the base.
    ASSERT_EQ(url.compare(0, base.size(), base), 0);
    // A raw '#' would end the query early, and a raw space or line break would split the request
    // line.
    EXPECT_EQ(url.find_first_of("#\r\n ", base.size()), std::string::npos);

    auto pairs = QueryPairs(url);
    std::vector<std::string> names;
    for (auto& p : pairs) names.push_back(p.first);
    // The list is compared before the map is built, since a map drops repeated names. An unescaped
    // bundle would show here as a second "env" pair.
    EXPECT_EQ(names, (std::vector<std::string>{"env", "v", "bundle", "res", "language", "region",
                                                "deviceType"}));
    std::map<std::string, std::string> values(pairs.begin(), pairs.end());
    EXPECT_EQ(values["bundle"], "com.x%26env%3Dprod");
    EXPECT_EQ(values["deviceType"], "pad%23frag%2F..%2F..%2Fevil%3Fx%3D1");
    EXPECT_EQ(values["v"], "1.0%20beta%2B1");
    EXPECT_EQ(values["res"], "1.0.0%0D%0AHost%3A%20other");
    // The percent sign is escaped as well: "%41" becomes "%2541", which decodes back to "%41" and
    // not to "A".
    EXPECT_EQ(values["language"], "zh-Hans%20%2541");
}

TEST_F(ConfigFixture, EscapingKeepsUnreservedAndEncodesBytes) {
    EXPECT_EQ(GameConfig::EscapeQueryValue("Az09-._~"), "Az09-._~");
    EXPECT_EQ(GameConfig::EscapeQueryValue(""), "");
    // The two UTF-8 bytes of one character are escaped separately, with upper-case hex digits.
    EXPECT_EQ(GameConfig::EscapeQueryValue("\xC3\xA9"), "%C3%A9");
    // The explicit length of 3 keeps the zero byte. Built from the bare literal, the string would
    // stop after "a".
    EXPECT_EQ(GameConfig::EscapeQueryValue(std::string("a\0b", 3)), "a%00b");
}

TEST_F(ConfigFixture, BuildSettingsKeepIdsOutOfTheSource) {
    // No analytics id is built in.
    EXPECT_EQ(GameConfig::REPORT_ID, "");
    GameConfig::Init(GameConfigMode::RELEASE, "1.0");
    EXPECT_EQ(GameConfig::REPORT_ID, "");

    const std::string good = "0123456789ABCDEF0123456789ABCDEF";
    EXPECT_TRUE(GameConfig::ApplyBuildSettings(
        R"({"reportId.release":")" + good + R"(","versionServer.release":"http://127.0.0.1:9/"})"));
    // The new server reaches VERSION_URL without another Init, because RELEASE is already the
    // current mode. The report id is read after the next Init.
    EXPECT_EQ(GameConfig::VERSION_URL, "http://127.0.0.1:9/");
    GameConfig::Init(GameConfigMode::RELEASE, "1.0");
    EXPECT_EQ(GameConfig::REPORT_ID, good);

    // A malformed id or file is refused and changes nothing.
    EXPECT_FALSE(GameConfig::ApplyBuildSettings(R"({"reportId.release":"0123abcd"})"));
    EXPECT_EQ(GameConfig::BuildSettings().reportIdRelease, good);
    EXPECT_FALSE(GameConfig::ApplyBuildSettings("{not json"));
    // This one is valid JSON with a number where text is needed, so the type is checked as well as
    // the syntax.
    EXPECT_FALSE(GameConfig::ApplyBuildSettings(R"({"versionServer.alpha":5})"));
    EXPECT_FALSE(GameConfig::LoadBuildSettings("/nonexistent/keelhorn-settings.json"));
    // An id needs exactly 32 hex digits: 31 are too few, and 'G' lies outside the hex range even
    // at the right length.
    EXPECT_FALSE(GameConfig::IsReportId(std::string(31, 'A')));
    EXPECT_FALSE(GameConfig::IsReportId(std::string(32, 'G')));
}

TEST_F(ConfigFixture, HandshakeSettingsReachTheBattleLink) {
    // The fixture does not save this object, so the test keeps a copy and writes it back at the
    // end. The checks in between do not stop the test when they fail, so that last line is still
    // reached.
    const HandshakeConfig saved = HandshakeConfig::Current();
    const HandshakeConfig defaults;
    EXPECT_EQ(saved.tag, "KH");

    // Missing members keep the defaults.
    EXPECT_TRUE(GameConfig::ApplyBuildSettings(R"({"handshake":{}})"));
    EXPECT_EQ(HandshakeConfig::Current().tag, defaults.tag);
    EXPECT_EQ(HandshakeConfig::Current().greetingWaitMs, defaults.greetingWaitMs);
    EXPECT_EQ(HandshakeConfig::Current().socketTimeoutMs, defaults.socketTimeoutMs);

    EXPECT_TRUE(GameConfig::ApplyBuildSettings(
        R"({"handshake":{"tag":"ZQ","greetingWaitMs":250,"socketTimeoutMs":4000}})"));
    // These values differ from the defaults on purpose. The refused inputs below must leave them
    // standing, which also rules out a fall back to the defaults.
    EXPECT_EQ(HandshakeConfig::Current().tag, "ZQ");
    EXPECT_EQ(HandshakeConfig::Current().greetingWaitMs, 250);
    EXPECT_EQ(HandshakeConfig::Current().socketTimeoutMs, 4000);

    // Each value out of form is refused and leaves what was there.
    const char* refused[] = {
        R"({"handshake":{"tag":"K"}})",
        R"({"handshake":{"tag":"KHX"}})",
        R"({"handshake":{"tag":"Ké"}})",  // two characters, three bytes
        R"({"handshake":{"tag":"é"}})",   // two bytes, not ASCII
        R"({"handshake":{"tag":42}})",
        R"({"handshake":{"greetingWaitMs":-1}})",
        R"({"handshake":{"greetingWaitMs":1.5}})",
        R"({"handshake":{"socketTimeoutMs":0}})",
        R"({"handshake":{"socketTimeoutMs":4294967296}})",
        R"({"handshake":"KH"})",
    };
    // A tag must be text of two ASCII bytes. Waits must be whole numbers: -1 and 1.5 fail, a
    // socket timeout of 0 fails, and 4294967296 is 2^32, which would wrap to 0 in 32 bits. A
    // handshake that is not an object is refused too.
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(GameConfig::ApplyBuildSettings(text));
        EXPECT_EQ(HandshakeConfig::Current().tag, "ZQ");
        EXPECT_EQ(HandshakeConfig::Current().greetingWaitMs, 250);
        EXPECT_EQ(HandshakeConfig::Current().socketTimeoutMs, 4000);
    }
    HandshakeConfig::Current() = saved;
}

TEST_F(ConfigFixture, WordFilterIsAlwaysOnAfterLogin) {
    // The first argument asks for the language filter to be off, yet the flag is expected on. The
    // second argument is true and FLAG_FILTER ends up true.
    GameConfig::SetFilter(false, true);
    EXPECT_TRUE(GameConfig::LANGUAGE_FILTER);
    EXPECT_TRUE(GameConfig::FLAG_FILTER);
    // The text service filters from now on, with the general list.
    const TextTool& text = TextTool::Instance();
    EXPECT_TRUE(text.needFilter);
    EXPECT_EQ(std::find(text.checkText.begin(), text.checkText.end(), "笨蛋"), text.checkText.end());
}

TEST_F(ConfigFixture, FlagSprites) {
    ShipOutside& table = ShipOutsideDB::shipOutside;
    // Three kinds of region are prepared: TW is listed by its full sprite name, HK has zone 0 and
    // MO has zone 3. With filter and table active they give "cu_TW", "BC" and "cu_3", and a region
    // without an entry, such as FR, keeps its code.
    table.cuRegion = {"cu_TW"};
    table.region["HK"].zone = 0;
    table.region["MO"].zone = 3;
    EXPECT_EQ(GameConfig::FlagUIFilter("Flag", "TW"), "TW");  // filter off
    GameConfig::FLAG_FILTER = true;
    EXPECT_EQ(GameConfig::FlagUIFilter("Flag", "TW"), "TW");  // table not loaded
    ShipOutsideDB::loaded = true;
    EXPECT_EQ(GameConfig::FlagUIFilter("Flag", "TW"), "cu_TW");
    EXPECT_EQ(GameConfig::FlagUIFilter("Flag", "HK"), "BC");
    EXPECT_EQ(GameConfig::FlagUIFilter("Flag", "MO"), "cu_3");
    EXPECT_EQ(GameConfig::FlagUIFilter("Flag", "FR"), "FR");
    // The first argument limits the rule to "Flag". With another name the same region comes back
    // unchanged, although filter and table are both active.
    EXPECT_EQ(GameConfig::FlagUIFilter("Other", "TW"), "TW");
}

// The whole amount takes the rate of its band and is rounded up. The figures fit 6% up to 1000, 5%
// up to 10000 and 4.5% above: 1001 * 0.05 = 50.05 gives 51, and 10001 * 0.045 = 450.045 gives 451.
TEST(GameConfigRules, GoldToGemAtTheBandEdges) {
    struct Case { int gold, gems; };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{1000, 60}, Case{1001, 51}, Case{10000, 500},
                   Case{10001, 451}, Case{100000, 4500}}) {
        EXPECT_EQ(GameConfig::GetGoldToGem(c.gold), c.gems) << c.gold;
    }
}

// Digits are cut, not rounded, and trailing zeros are dropped: 12345 is 12.345K and prints as
// "12.34K". In K and M, 100 units or more keep one decimal, so 123456 gives "123.4K". B keeps two,
// and as the largest unit its whole part simply grows. Values below 1000, negative ones included,
// print as they are.
TEST(GameConfigRules, ShortNumberFormIsFlooredWithAPoint) {
    struct Case { int64_t n; const char* text; };
    for (Case c : {Case{-5, "-5"}, Case{999, "999"}, Case{1000, "1K"}, Case{1500, "1.5K"},
                   Case{12345, "12.34K"}, Case{99999, "99.99K"}, Case{100000, "100K"},
                   Case{123456, "123.4K"}, Case{999999, "999.9K"}, Case{1000000, "1M"},
                   Case{12345678, "12.34M"}, Case{123456789, "123.4M"}, Case{1000000000, "1B"},
                   Case{2500000000LL, "2.5B"},
                   // Exact above 2^24, where single precision would round up into the next unit.
                   Case{16777217, "16.77M"}, Case{99999999, "99.99M"}, Case{100000000, "100M"},
                   Case{999999999, "999.9M"}, Case{1999999999, "1.99B"}, Case{9999999999LL, "9.99B"},
                   Case{123456789012LL, "123.45B"}, Case{INT64_MAX, "9223372036.85B"}}) {
        EXPECT_EQ(GameConfig::ConvertNumberToSpecialFormat(c.n), c.text) << c.n;
    }
}

}  // namespace
