// The channel wrappers' own pieces: the login check's query encoding, the
// aggregator's JSON object (role data a name cannot break), the overseas
// login record, and the check's outcome for each answer of the web server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/bridge/ChannelSdk.h"
#include "platform/host/HostActivity.h"

namespace {

using namespace com::tarnwick::sdk;

// Escapes are two lowercase hex digits per byte, so '.' (0x2e) becomes %2e and a blank %20, never
// '+'. Even '-' and '.', which many URL encoders leave alone, are escaped. The last pair shows why
// this matters in a query: "a&sess=x" turns into "a%26sess%3dx" and cannot add a second sess
// parameter.
TEST(ToUrlEncode, OnlyAsciiLettersAndDigitsStayEveryOtherByteIsEscapedInLowercase) {
    const std::pair<std::string, std::string> cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"a b", "a%20b"},
        {"t.k-n", "t%2ek%2dn"},
        {"", ""},
        {"é", "%c3%a9"},  // each byte of a non-ASCII character on its own
        {"a&sess=x", "a%26sess%3dx"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToUrlEncode(in), out) << in;
}

TEST(SFJSONObject, WritesEveryValueAsQuotedTextInTableOrderAndEscapesWhatWouldBreakIt) {
    SFJSONObject parsed(R"({"b":1,"a":"x","n":{"k":true}})");
    // The order b, a, n of the source text survives. The number 1 becomes "1", and the nested
    // object is first written as text of its own, so its quotes carry backslashes in the outer
    // text.
    EXPECT_EQ(parsed.toString(), R"({"b":"1","a":"x","n":"{\"k\":\"true\"}"})");
    EXPECT_EQ(parsed.get("b"), "1");
    EXPECT_FALSE(parsed.get("missing"));
    // The nested member can still be fetched as an object, although toString writes it as quoted
    // text.
    ASSERT_TRUE(parsed.getObject("n"));

    // Valid JSON that is no object and text that is no JSON end alike: an empty object, no
    // exception.
    EXPECT_TRUE(SFJSONObject("[1,2]").empty());
    EXPECT_TRUE(SFJSONObject("not json").empty());
    EXPECT_EQ(SFJSONObject().toString(), "{}");

    SFJSONObject role;
    role.put("roleName", "a\"b\\c\n\x01");
    // An independent parser reads the text back, so quote, backslash, newline and control
    // character must all have been escaped correctly.
    const auto back = nlohmann::json::parse(role.toString());
    EXPECT_EQ(back["roleName"], "a\"b\\c\n\x01");
}

// Only the JSON number 1 authorises. The text "1" counts as mistyped and gives 0, and unreadable
// input gives 0 instead of throwing.
TEST(TempUserData, MissingOrMistypedMembersAreAnUnauthorisedLogin) {
    EXPECT_EQ(TempUserData::FromJson(R"({"id":"h1","isAuth":1})").isAuth, 1);
    EXPECT_EQ(TempUserData::FromJson(R"({"id":"h1","isAuth":"1"})").isAuth, 0);
    EXPECT_EQ(TempUserData::FromJson("nonsense").isAuth, 0);
}

// The wrappers work on static state (recorded host calls, channel settings, check address,
// transport) that outlives a test, so it is reset on both sides of each one.
struct Wrappers : ::testing::Test {
    void SetUp() override {
        HostActivity::Reset();
        ChannelSettings::Current() = {};
        YJSDK::CP_LOGIN_CHECK_URL.clear();
    }
    void TearDown() override {
        // Tests install lambdas here, some capturing their locals by reference. Left in place, one
        // could later be called after those locals are gone.
        YJSDK::httpGet = nullptr;
        ChannelSettings::Current() = {};
        YJSDK::CP_LOGIN_CHECK_URL.clear();
        HostActivity::Reset();
    }
};

TEST_F(Wrappers, RoleDataIsOneObjectOfTenTextMembersUnderItsKey) {
    YJSDK sdk("QVProxy");
    // Eleven values by position: the first is the kind of report, the other ten become the members
    // of the JSON object.
    sdk.SetData({std::string("createrole"), std::string("12"), std::string("Kap\"tän"), std::string("300"),
                 std::string("1"), std::string("1"), int64_t{50}, std::string("1"), std::string("无帮派"),
                 int64_t{1700000000}, std::string("-1")});
    const auto& calls = HostActivity::Current().libraryCalls;
    // Two calls, not one: constructing the wrapper already registered the login listener.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "setLoginListener");
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"QVProxy", "LoginResult"}));
    ASSERT_EQ(calls[1].name, "setData");
    EXPECT_EQ(calls[1].args[0], "createrole");
    // ordered_json keeps the order of the text. Plain json sorts its keys, and the check on the
    // first key would then prove nothing.
    const auto data = nlohmann::ordered_json::parse(calls[1].args[1]);
    ASSERT_EQ(data.size(), 10u);
    for (const auto& [k, v] : data.items()) EXPECT_TRUE(v.is_string()) << k;
    EXPECT_EQ(data.begin().key(), "roleId");
    EXPECT_EQ(data["roleName"], "Kap\"tän");
    EXPECT_EQ(data["balance"], "50");
    EXPECT_EQ(data["roleLevelMTime"], "-1");
}

// The body is compared whole: "0" with a trailing newline is refused, and so is a "0" that comes
// with status 500.
TEST_F(Wrappers, TheLoginCheckIsValidOnlyForABodyOfExactlyZero) {
    YJSDK::CP_LOGIN_CHECK_URL = "https://127.0.0.1:1/login1sdk";
    std::string asked;
    struct Answer { bool responded; long status; std::string body; std::string result; };
    const Answer answers[] = {
        {true, 200, "0", "1"},   {true, 200, "0\n", "2"}, {true, 200, "1", "2"},
        {true, 500, "0", "2"},   {false, 0, "", "2"},
    };
    for (const Answer& a : answers) {
        YJSDK::httpGet = [&](const std::string& url, long, std::function<void(bool, long, std::string)> done) {
            asked = url;
            // Answering inside the call settles the result before LoginCheck returns, so it can be
            // read at once.
            done(a.responded, a.status, a.body);
        };
        // A new wrapper for each answer, so that no result carries over from the row before.
        YJSDK sdk("QVProxy");
        sdk.LoginCheck(std::make_shared<SFOnlineUser>(7, "A", "4 2", "n", "to.ken", "pc"));
        EXPECT_EQ(sdk.GetCheckLoginResult(), a.result) << a.body << " " << a.status;
    }
    // The same user is asked for in each round, so the last address stands for all. "4 2" and
    // "to.ken" arrive escaped.
    EXPECT_EQ(asked, "https://127.0.0.1:1/login1sdk?app=pc&sdk=A&uin=4%202&sess=to%2eken");

    // A check still running reads "0"; no user, no address or no transport: "2".
    YJSDK::httpGet = [](const std::string&, long, std::function<void(bool, long, std::string)>) {};
    // The transport above drops its callback, so this check never ends.
    YJSDK waiting("QVProxy");
    waiting.LoginCheck(std::make_shared<SFOnlineUser>(7, "A", "42", "n", "t", "pc"));
    EXPECT_EQ(waiting.GetCheckLoginResult(), "0");
    // A missing user replaces the "0" of the check still running.
    waiting.LoginCheck(nullptr);
    EXPECT_EQ(waiting.GetCheckLoginResult(), "2");
    YJSDK::CP_LOGIN_CHECK_URL.clear();
    // The silent transport is still installed, so the "2" comes from the empty address. With an
    // address the result would stay "0", as above.
    waiting.LoginCheck(std::make_shared<SFOnlineUser>(7, "A", "42", "n", "t", "pc"));
    EXPECT_EQ(waiting.GetCheckLoginResult(), "2");
}

TEST_F(Wrappers, TheOverseasWrapperCallsTheActivityAndRefusesWhatItDoesNotOffer) {
    ChannelSettings::Current().hwAppId = "app-1";
    ChannelSettings::Current().hwCpId = "cp-1";
    HWOverSeaSDK sdk("QVProxy");
    sdk.Login({std::string("HWLogin")});
    sdk.GetProduct({std::string("InitHWProduct"), std::string("p.a|")});
    const auto& calls = HostActivity::Current().activityCalls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "login");
    // The two ids from ChannelSettings are put between the callback name and the product list.
    EXPECT_EQ(calls[1].args, (std::vector<std::string>{"InitHWProduct", "app-1", "cp-1", "p.a|"}));
    EXPECT_THROW(sdk.SetData({}), NotImplemented);
    EXPECT_THROW(sdk.LoginCheck(nullptr), NotImplemented);

    HostActivity::Current().reachable = false;
    // The constructor itself throws, so no wrapper exists without a reachable activity.
    EXPECT_THROW(HWOverSeaSDK("QVProxy"), std::exception);
}

}  // namespace

#include "platform/host/HostOpener.h"

namespace {

// Web pages for http and https only, mail only through its own door; an
// address with a blank or control character is never one address.
TEST(HostOpener, OpensHttpHttpsAndMailOnlyThroughTheirOwnDoors) {
    // The list of opened addresses is static and no fixture clears it, hence the Clear at both
    // ends.
    HostOpener::Clear();
    const std::pair<const char*, bool> web[] = {
        {"https://keelhorn.invalid/page?a=1", true},
        {"HTTP://keelhorn.invalid", true},
        {"mailto:help@keelhorn.invalid?subject=Feedback", false},
        {"https://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://a.invalid/ --flag", false},
        {"https://a.invalid/\n", false},
        {"", false},
    };
    for (auto [url, ok] : web) EXPECT_EQ(HostOpener::OpenUrl(url), ok) << url;
    // Accepted addresses are kept in order and as spelled: the scheme is matched without regard to
    // case but not rewritten.
    EXPECT_EQ(HostOpener::Urls(), (std::vector<std::string>{"https://keelhorn.invalid/page?a=1", "HTTP://keelhorn.invalid"}));
    EXPECT_TRUE(HostOpener::OpenMail("mailto:help@keelhorn.invalid?subject=Feedback"));
    EXPECT_FALSE(HostOpener::OpenMail("https://keelhorn.invalid"));
    EXPECT_FALSE(HostOpener::OpenMail("mailto:a@b.invalid\n-x"));
    EXPECT_FALSE(HostOpener::OpenMail("mailto:"));
    // Two web pages and one mail. Refused addresses leave no entry.
    EXPECT_EQ(HostOpener::opened.size(), 3u);
    HostOpener::Clear();
}

}  // namespace
