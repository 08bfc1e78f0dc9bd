// The Android bridge behind the facade, against the recording host: the
// order dispatcher, each channel's login road (and a failed one offered again
// after a growing delay), the account change, the fallbacks of an activity
// that cannot be reached, the facade's defaults, and no token or account id
// in the log.
#include <gtest/gtest.h>

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

#include <sys/wait.h>
#include <unistd.h>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Testing.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostDevice.h"

namespace {

using namespace com::tarnwick::sdk;
// U+25CF parts the fields of an order: typed text holding it is cut there, so "Hello" + DOT + "x"
// reaches the input callback as "Hello".
const std::string DOT = "\u25CF";

// Puts the process-wide facade, host and settings into a known state around a test. The web check
// is answered from checkBody, and the two counters show which facade callback ran. A host answer
// to the login is installed through Host().onCall before Start, because the bridge already calls
// the host inside Start.
struct Bridge : ::testing::Test {
    engine::testkit::ScopedEngine engine;
    // Copied while the fixture is built, before SetUp replaces the device ids, so TearDown can put
    // the device back.
    HostDevice savedDevice = HostDevice::Current();
    int logins = 0, relogins = 0;
    std::vector<std::string> checkUrls;

    void SetUp() override {
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        ChannelSettings::Current() = {};
        YJSDK::CP_LOGIN_CHECK_URL = "https://127.0.0.1:1/login1sdk";
        // Answers inside the call itself, with status 200 and whatever checkBody holds at that
        // moment; a test that wants a refusal changes checkBody before the login result arrives.
        YJSDK::httpGet = [this](const std::string& url, long, std::function<void(bool, long, std::string)> done) {
            checkUrls.push_back(url);
            done(true, 200, checkBody);
        };
        // With an id set here, GetUUID has no need of the id file in the data folder; the tests of
        // that file clear this list or call KeptDeviceId directly.
        HostDevice::Current().deviceIds = {"ANDR_dev-7"};
    }
    void TearDown() override {
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        // The stub captures this fixture, so it must not outlive it.
        YJSDK::httpGet = nullptr;
        AndroidProxy::roleFacts = nullptr;
        // The flag is static and the test with the unreachable activity leaves it false.
        AndroidProxy::enable = true;
        HostActivity::storeAccount.clear();
        HostActivity::storeSignIn.clear();
        ChannelSettings::Current() = {};
        YJSDK::CP_LOGIN_CHECK_URL.clear();
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        HostDevice::Current() = savedDevice;
    }
    // "0" is the web server's yes; "1" turns the login down and leads to a retry.
    std::string checkBody = "0";

    // A cast to a reference throws std::bad_cast on another proxy type, so a test cannot go on
    // with the wrong bridge.
    AndroidProxy& Proxy() { return dynamic_cast<AndroidProxy&>(*NativeMgr::Instance().Proxy()); }
    // The channel is set before Init because it decides which login road the bridge takes.
    void Start(GameChannel channel) {
        GameConfig::GAME_CHANNEL = channel;
        NativeMgr::Instance().Init();
        NativeMgr::Instance().SetCallback([this] { ++logins; }, [this] { ++relogins; });
    }
    void Frames(int n = 2) { engine.Run(n); }
    HostActivity& Host() { return HostActivity::Current(); }
};

TEST_F(Bridge, OrdersAreTakenOnlyWhileTheLoginWaitsAndUnknownOnesChangeNothing) {
    Start(GameChannel::GOOGLEPLAY);
    ASSERT_EQ(Host().CountActivity("init"), 1);
    EXPECT_EQ(Host().activityCalls.back().args.size(), 6u);
    EXPECT_EQ(logins, 0);

    // Sent ahead of the real order to show that an unknown name neither logs in nor blocks what
    // follows.
    Host().SendOrder({"NoSuchOrder", "x"});
    Host().SendOrder({"LoginSuccess", "g-1"});
    Host().SendOrder({"LoginSuccess", "g-2"});  // a second one after the login ended
    Frames();
    EXPECT_EQ(logins, 1);
    // Both successes were sent before a frame ran, and the first one wins: the id stays g-1.
    EXPECT_EQ(Proxy().sdkId, "g-1");
    // On the store channel the player is known by the device id; the store's g-1 takes no part in
    // it.
    EXPECT_EQ(NativeMgr::Instance().GetUUID(), (std::vector<std::string>{"ANDR_dev-7"}));

    // An order without U+25CF is the whole text: the host changed the account.
    Host().SendOrder({"change"});
    Frames();
    EXPECT_EQ(relogins, 1);

    // After a new login starts, an id-less success logs nobody in.
    NativeMgr::Instance().Reset();
    Host().SendOrder({"LoginSuccess"});
    Frames();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(Proxy().isLogin);
    // The order without an id did not end the waiting, so this one still logs in and takes the
    // count from 1 to 2.
    Host().SendOrder({"LoginSuccess", "g-3"});
    Frames();
    EXPECT_EQ(logins, 2);

    // The typed text and the secondary sign-in reach their callbacks.
    std::string typed, signedIn;
    Proxy().ShowInput("hint", 12, [&](const std::string& t) { typed = t; });
    NativeMgr::Instance().InitIap([&](const std::string& id) { signedIn = id; }, [] {}, "com.keelhorn.gp");
    Host().SendOrder({"GetInputText", "Hello" + DOT + "x"});
    Host().SendOrder({"SDK_Login_Success", "gp-9"});
    Frames();
    EXPECT_EQ(typed, "Hello");
    EXPECT_EQ(signedIn, "gp-9");
    EXPECT_EQ(Host().CountActivity("signIn"), 1);
}

// The executable's store channel: the host answers the sign-in itself.
// With no ids set, the host reports its own device id: made once in the data
// folder and read back on every start; a kept file that does not read is
// replaced, and another data folder is another device.
TEST_F(Bridge, TheHostsOwnDeviceIdIsKeptInTheDataFolder) {
    namespace fs = std::filesystem;
    // Keeps the id file inside the test's own folder; the path is read again on later calls, as
    // the switch to another folder below relies on.
    FileSystem::dataPathOverride = engine.dataDir().string();
    HostDevice::Current().deviceIds.clear();
    Start(GameChannel::TEST);
    const auto first = NativeMgr::Instance().GetUUID();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(std::regex_match(first[0], std::regex("HOST_[0-9a-f]{32}"))) << first[0];
    EXPECT_EQ(NativeMgr::Instance().GetUUID(), first);
    EXPECT_EQ(HostDevice::KeptDeviceId(), first[0]);
    const fs::path kept = engine.dataDir() / HostDevice::kDeviceIdFile;
    std::string line;
    std::getline(std::ifstream(kept), line);
    EXPECT_EQ(line, first[0]);
    EXPECT_FALSE(fs::exists(kept.string() + ".tmp"));

    std::vector<std::string> warned;
    engine::SetLogSink([&](engine::LogLevel l, const std::string& m) {
        if (l == engine::LogLevel::Warning) warned.push_back(m);
    });
    // Empty, too short, not an id at all, and one of the right length in upper case: the kept form
    // is HOST_ and 32 lower-case hex digits, so the last is refused too.
    for (const char* torn : {"", "HOST_12", "garbage\n", "HOST_0123456789ABCDEF0123456789ABCDEF\n"}) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before KeptDeviceId reads it.
        std::ofstream(kept, std::ios::trunc) << torn;
        warned.clear();
        const std::string made = HostDevice::KeptDeviceId();
        // A new id is a new player for the lobby: the console says so, naming the file.
        ASSERT_EQ(warned.size(), 1u) << torn;
        EXPECT_NE(warned[0].find(kept.string()), std::string::npos) << warned[0];
        EXPECT_NE(warned[0].find("new player"), std::string::npos) << warned[0];
        EXPECT_NE(made, first[0]);
        EXPECT_TRUE(std::regex_match(made, std::regex("HOST_[0-9a-f]{32}"))) << made;
        // The second call has to read the replacement back; making yet another id would change the
        // player on every start.
        EXPECT_EQ(HostDevice::KeptDeviceId(), made) << "kept after replacing " << torn;
    }
    engine::SetLogSink({});

    const fs::path other = engine.dataDir() / "other";
    fs::create_directories(other);
    FileSystem::dataPathOverride = other.string();
    EXPECT_NE(NativeMgr::Instance().GetUUID(), first);
    FileSystem::dataPathOverride.clear();
}

// Two starts on one new data folder make their device ids at the same moment:
// both go on with the one that is kept, so neither plays as a player the lobby
// never sees again.
TEST_F(Bridge, TwoStartsOnANewDataFolderKeepOneDeviceId) {
    namespace fs = std::filesystem;
    FileSystem::dataPathOverride = engine.dataDir().string();
    const fs::path kept = engine.dataDir() / HostDevice::kDeviceIdFile;
    int differing = 0;
    // A clash between two processes shows only with some timings, hence many rounds.
    for (int round = 0; round < 60; ++round) {
        // With the file gone, both processes find no id and have to make one.
        fs::remove(kept);
        // "go" holds the child back until the parent is ready; "back" carries the child's id to
        // the parent.
        int go[2], back[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(back), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child blocks on the read until the parent writes its byte, then both make their id
        // at nearly the same moment. It leaves through _exit, so the copied test process runs no
        // teardown or exit handlers of its own.
        if (child == 0) {
            char c = 0;
            (void)!::read(go[0], &c, 1);
            const std::string id = HostDevice::KeptDeviceId();
            (void)!::write(back[1], id.data(), id.size());
            ::_exit(0);
        }
        (void)!::write(go[1], "g", 1);
        // Runs right after the release, without waiting for the child; waiting here would remove
        // the race under test.
        const std::string here = HostDevice::KeptDeviceId();
        char buf[64] = {};
        // Blocks until the child has written. An id is 37 characters (5 for HOST_ and 32 digits),
        // which fits the buffer and arrives in one piece.
        const ssize_t n = ::read(back[0], buf, sizeof buf);
        ::waitpid(child, nullptr, 0);
        // Four descriptors a round would add up to 240 over the 60 rounds.
        for (int fd : {go[0], go[1], back[0], back[1]}) ::close(fd);
        // A failed read gives an empty text, which then counts as a difference.
        const std::string there(buf, n > 0 ? static_cast<size_t>(n) : 0);
        std::string file;
        std::getline(std::ifstream(kept), file);
        // Two comparisons cover all three values: the parent's id, the child's and the one in the
        // file must be the same.
        if (here != there || here != file) ++differing;
    }
    EXPECT_EQ(differing, 0);
    FileSystem::dataPathOverride.clear();
}

TEST_F(Bridge, TheHostsOwnStoreAccountAnswersTheStoreSignIn) {
    HostActivity::storeAccount = "desk-1";
    Start(GameChannel::GOOGLEPLAY);
    Frames();
    EXPECT_EQ(Host().CountActivity("init"), 1);
    // No order was sent by the test: the host answered the sign-in with its storeAccount.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(Proxy().sdkId, "desk-1");

    // The platform sign-in after the lobby login reports the host's platform account, when it has one.
    for (const std::string platformId : {"", "gp-desk"}) {
        SCOPED_TRACE(platformId);
        HostActivity::storeSignIn = platformId;
        // The marker tells a callback that never ran from one that ran with an empty id; without a
        // platform account it must stay "none".
        std::string signedIn = "none";
        NativeMgr::Instance().InitIap([&](const std::string& id) { signedIn = id; }, [] {}, "com.keelhorn.gp");
        Frames();
        EXPECT_EQ(signedIn, platformId.empty() ? "none" : platformId);
    }
    HostActivity::storeSignIn.clear();
}

TEST_F(Bridge, AFailedLoginIsOfferedAgainAfterADelayThatGrows) {
    Start(GameChannel::GOOGLEPLAY);
    Host().SendOrder({"LoginFaild"});
    Frames(1);
    EXPECT_EQ(Host().CountActivity("init"), 1);  // not at once
    ASSERT_TRUE(Proxy().retryPending());
    EXPECT_FLOAT_EQ(Proxy().retryDelay(), AndroidProxy::RETRY_FIRST_S);
    // The time is handed in as seconds, so nothing waits for real; the extra 0.01 puts it just
    // past the delay.
    Proxy().StepRetry(AndroidProxy::RETRY_FIRST_S + 0.01f);
    EXPECT_EQ(Host().CountActivity("init"), 2);

    // Another failure order, counted in the same series: the second failure doubles the first
    // delay.
    Host().SendOrder({"InitFaild"});
    Frames(1);
    EXPECT_FLOAT_EQ(Proxy().retryDelay(), 2 * AndroidProxy::RETRY_FIRST_S);
    // Ten more failures, each after its delay has run out. Doubling without a limit would reach
    // 2048 times RETRY_FIRST_S (2 to the 11th) at the twelfth failure; the delay stops at
    // RETRY_MAX_S instead.
    for (int i = 0; i < 10; ++i) {
        Proxy().StepRetry(Proxy().retryDelay() + 0.01f);
        Host().SendOrder({"UpdateFaild"});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(Proxy().retryDelay(), AndroidProxy::RETRY_MAX_S);

    // A success resets the delay; a late failure then changes nothing.
    Proxy().StepRetry(AndroidProxy::RETRY_MAX_S + 0.01f);
    Host().SendOrder({"LoginSuccess", "g-1"});
    // Sent before a frame runs, so it is handled behind the success, when no login waits any more.
    Host().SendOrder({"LoginFaild"});
    Frames();
    EXPECT_EQ(logins, 1);
    EXPECT_FALSE(Proxy().retryPending());
}

TEST_F(Bridge, TheAggregatorLoginIsCheckedOnTheWebServerAndItsRoleDataReported) {
    Host().onCall = [](const HostCall& c, HostActivity& h) {
        if (c.name == "login")
            h.Send("LoginResult", R"({"result":"1","customParams":"","userinfo":{"id":"9007199254740993",)"
                                  R"("channelid":"A","channeluserid":"42","username":"u","token":"tok en",)"
                                  R"("productcode":"pc"}})");
    };
    Start(GameChannel::YJ);
    // The listener has to be in place before the login call, since the host may answer from inside
    // that call.
    EXPECT_EQ(Host().libraryCalls.at(0).name, "setLoginListener");
    EXPECT_EQ(Host().libraryCalls.at(1).args, (std::vector<std::string>{"Login"}));
    Frames(4);
    ASSERT_EQ(checkUrls.size(), 1u);
    // productcode becomes app, channelid sdk, channeluserid uin and token sess; the space in "tok
    // en" is escaped as %20.
    EXPECT_EQ(checkUrls[0], "https://127.0.0.1:1/login1sdk?app=pc&sdk=A&uin=42&sess=tok%20en");
    EXPECT_EQ(logins, 1);
    // This is 2 to the 53rd plus 1, which a double cannot hold: an id read through a
    // floating-point number would end in 992.
    EXPECT_EQ(Proxy().user->getId(), 9007199254740993LL);
    EXPECT_EQ(NativeMgr::Instance().GetChanelId(), "A");
    // Prefix, channel id and the channel's user id run together: YJ_, A and 42.
    EXPECT_EQ(NativeMgr::Instance().GetUUID(), (std::vector<std::string>{"YJ_A42"}));

    // A login result after the login ended starts no second check.
    Host().Send("LoginResult", R"({"result":"1","userinfo":{"id":"1","token":"t"}})");
    Frames(3);
    EXPECT_EQ(checkUrls.size(), 1u);

    AndroidProxy::roleFacts = [] { return RoleFacts{"1234", "Nia", 310, 55, false, ""}; };
    bool ready = false;
    NativeMgr::Instance().InitIap(nullptr, [&] { ready = true; }, "pkg");
    EXPECT_TRUE(ready);  // before any price is known
    const HostCall& data = Host().libraryCalls.back();
    ASSERT_EQ(data.name, "setData");
    EXPECT_EQ(data.args[0], "loginGameRole");
    const auto role = nlohmann::json::parse(data.args[1]);
    // This text is not among the role facts above; the bridge fills it in.
    EXPECT_EQ(role["partyName"], "无帮派");
    // Amounts travel as text: the JSON comparison is strict about types, so a number 55 would not
    // match.
    EXPECT_EQ(role["balance"], "55");
    // The role call comes just before setData, so both are found by counting from the end of the
    // list.
    const HostCall& roleCall = Host().libraryCalls[Host().libraryCalls.size() - 2];
    EXPECT_EQ(roleCall.args, (std::vector<std::string>{"1234", "Nia", "310", "1", "1"}));
}

TEST_F(Bridge, ARefusedOrMalformedAggregatorLoginLogsNobodyIn) {
    // "body" is the web server's answer to the check, and "retry" tells a login that failed from
    // one that still waits: nobody is logged in either way, but only a failure sets a retry going.
    struct Case { std::string result; std::string body; bool retry; };
    // The first result is well formed and fails on the web server's "1" alone. The next two are
    // turned down by the result code itself, whatever the server would say.
    const Case cases[] = {
        {R"({"result":"1","userinfo":{"id":"7","channelid":"A","channeluserid":"1","token":"t"}})", "1", true},
        {R"({"result":"2"})", "0", true},
        {R"({"result":"0"})", "0", true},
        {R"({"result":"1","userinfo":{"id":"7x"}})", "0", false},  // ignored, the login still waits
        {R"({"result":"1"})", "0", false},
        {R"({"result":"5"})", "0", false},
    };
    for (const Case& c : cases) {
        NativeMgr::DestroyInstance();
        HostActivity::Reset();
        // Destroy takes effect at the end of a frame, so the frame that follows must run before
        // Start, or the next case could meet the old bridge object and its pending retry.
        if (auto* go = engine::GameObject::Find("QVProxy")) engine::Destroy(go, 0);
        Frames(1);
        checkBody = c.body;
        Start(GameChannel::YJ);
        Host().Send("LoginResult", c.result);
        Frames(4);
        EXPECT_EQ(logins, 0) << c.result;
        EXPECT_EQ(Proxy().retryPending(), c.retry) << c.result;
    }
}

TEST_F(Bridge, TheOverseasLoginAsksForTheProductsAndLogsInWithItsId) {
    Host().onCall = [](const HostCall& c, HostActivity& h) {
        if (c.name == "login") h.Send("HWLogin", R"({"name":"n","id":"hw-5","isAuth":1,"level":3})");
    };
    Start(GameChannel::HWOVERSEA);
    Frames();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(Host().CountActivity("requestProduct"), 1);
    // The overseas id is the prefix HWOS_ followed by the id from the login reply.
    EXPECT_EQ(NativeMgr::Instance().GetUUID(), (std::vector<std::string>{"HWOS_hw-5"}));

    // The same id, now with isAuth 0. It is installed before Reset because Reset asks for the
    // login again and the host answers from this function.
    Host().onCall = [](const HostCall& c, HostActivity& h) {
        if (c.name == "login") h.Send("HWLogin", R"({"id":"hw-5","isAuth":0})");
    };
    NativeMgr::Instance().Reset();
    Frames();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(Proxy().retryPending());
}

TEST_F(Bridge, AnActivityThatCannotBeReachedAtStartUpLeavesTheFallbacks) {
    // Set before Init, where the bridge finds out whether the activity answers; Start is not used
    // because the login callback is checked on its own below.
    Host().reachable = false;
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    NativeMgr& mgr = NativeMgr::Instance();
    mgr.Init();
    mgr.SetDailogFont();
    EXPECT_FALSE(AndroidProxy::enable);
    EXPECT_EQ(mgr.GetBundleId(), "can't.get.bundle");
    EXPECT_EQ(mgr.GetLanguage(), "zh");
    EXPECT_EQ(mgr.GetCountry(), "BC");
    EXPECT_EQ(mgr.GetBatteryLevel(), 1.0f);
    EXPECT_FALSE(mgr.GetBatteryStatus());
    mgr.SendNotify("chest", 60, "60");
    // No frame runs before the check: with no host to answer, the login callback is called inside
    // SetCallback. The relogin callback may be null.
    mgr.SetCallback([this] { ++logins; }, nullptr);
    EXPECT_EQ(logins, 1);  // at once
}

TEST_F(Bridge, TheFacadeStandsInForWhatTheHostDoesNotReport) {
    NativeMgr& mgr = NativeMgr::Instance();
    mgr.Init();
    QVProxy* first = mgr.Proxy();
    mgr.Init();
    EXPECT_EQ(mgr.Proxy(), first);  // one bridge object per process

    // An empty answer counts as no answer, for the package name as for the language.
    Host().answers["GetPackageName"] = "";
    Host().answers["GetLanguage"] = "";
    EXPECT_EQ(mgr.GetBundleId(), "com.keelhorn.test");
    EXPECT_EQ(mgr.GetLanguage(), "zh-Hans");
    // The level arrives as text and is held within 0 to 1: 1.3 becomes 1, -0.2 becomes 0 and 0.5
    // passes unchanged.
    for (auto [reported, level] : {std::pair{"1.3", 1.0f}, {"-0.2", 0.0f}, {"0.5", 0.5f}}) {
        Host().answers["GetBatteryLevel"] = reported;
        EXPECT_FLOAT_EQ(mgr.GetBatteryLevel(), level) << reported;
    }
    EXPECT_EQ(first->GetLocationTruePrice("gem1"), "0.001");
    EXPECT_FALSE(mgr.GetLocationPrice("gem1"));
    // A price entry that exists but is empty is treated like a missing one.
    first->locationTruePrice["gem1"] = "";
    EXPECT_EQ(first->GetLocationTruePrice("gem1"), "0.001");
}

TEST_F(Bridge, WithDebugLogsOnNoTokenOrAccountIdReachesTheLog) {
    std::vector<std::string> lines;
    Outlog::consoleSink = [&](Outlog::ConsoleKind, const std::string& t) { lines.push_back(t); };
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    Outlog::StartOutLog();
    Host().onCall = [](const HostCall& c, HostActivity& h) {
        if (c.name == "login")
            h.Send("LoginResult", R"({"result":"1","userinfo":{"id":"3","channelid":"CH","channeluserid":"u77",)"
                                  R"("token":"secret-token-1","productcode":"pc"}})");
    };
    Start(GameChannel::YJ);
    Frames(4);
    Proxy().ShowInput("h", 8, [](const std::string&) {});
    Host().SendOrder({"GetInputText", "typed-secret"});
    Frames(2);
    Outlog::StopOutLog();
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    Outlog::consoleSink = nullptr;
    // The searches below prove something only if the login went through and lines were written, so
    // both are checked first.
    ASSERT_EQ(logins, 1);
    EXPECT_FALSE(lines.empty());
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("secret-token-1"), std::string::npos) << l;
        // The channel id and the user id joined, the form in which they make up the player's id.
        EXPECT_EQ(l.find("CHu77"), std::string::npos) << l;
        EXPECT_EQ(l.find("typed-secret"), std::string::npos) << l;
        // The check's address carries the token in its query, so not even its path may show up in
        // a line.
        EXPECT_EQ(l.find("login1sdk"), std::string::npos) << l;
    }
}

}  // namespace

namespace {

// The facade keeps its bridge between calls (the battle HUD reads the battery
// every two seconds) and takes another one when the kept one stops being the
// bridge object: destroyed, on its way out, switched off or renamed.
TEST_F(Bridge, TheKeptBridgeIsTakenAgainOnceItsObjectStopsBeingTheBridge) {
    Start(GameChannel::GOOGLEPLAY);
    NativeMgr& mgr = NativeMgr::Instance();
    QVProxy* first = mgr.Proxy();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mgr.Proxy(), first);
    (void)mgr.GetBatteryLevel();
    EXPECT_EQ(mgr.Proxy(), first);

    struct Step {
        const char* what;
        std::function<void(engine::GameObject&)> change;
    };
    const std::vector<Step> steps = {
        {"destroyed now", [](engine::GameObject& g) { engine::DestroyImmediate(&g); }},
        {"destroyed at the frame's end", [](engine::GameObject& g) { engine::Destroy(&g); }},
        {"switched off", [](engine::GameObject& g) { g.SetActive(false); }},
        {"renamed", [](engine::GameObject& g) { g.name = "OldProxy"; }},
    };
    for (const Step& s : steps) {
        // Each step starts from the bridge the previous step left behind, so replacements are
        // themselves replaced.
        QVProxy* before = mgr.Proxy();
        ASSERT_NE(before, nullptr) << s.what;
        // A Ref gives null once its object is destroyed, so the comparison below never rests on
        // the old address, which a new object might reuse.
        engine::Ref<engine::GameObject> oldObj(&before->gameObject());
        s.change(before->gameObject());
        // Asked for before a frame runs: an object marked for destruction still exists here and
        // must already be passed over.
        QVProxy* now = mgr.Proxy();
        ASSERT_NE(now, nullptr) << s.what;
        EXPECT_NE(&now->gameObject(), oldObj.get()) << s.what;
        EXPECT_EQ(now->gameObject().name, NativeMgr::PROXY_NAME) << s.what;
        EXPECT_TRUE(now->gameObject().activeInHierarchy()) << s.what;
        // A lookup by name has to find the new object too, not an old one still carrying the name.
        EXPECT_EQ(engine::GameObject::Find(NativeMgr::PROXY_NAME), &now->gameObject()) << s.what;
        EXPECT_EQ(mgr.Proxy(), now) << s.what;
        // The switched-off and the renamed object outlive their step and are removed here, so they
        // cannot affect the next one.
        if (auto* g = oldObj.get()) engine::DestroyImmediate(g);
        Frames(1);
    }
}

}  // namespace
