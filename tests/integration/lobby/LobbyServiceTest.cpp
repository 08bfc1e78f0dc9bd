// The lobby service client against the sandbox's HTTPS lobby (test CA made at
// its start, trusted through the setting) and its Socket.IO push server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/FlowSeamFill.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/SecureTools.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "session/CheckVersion.h"
#include "session/HttpClient.h"
#include "session/HttpConnection.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/SocketIoClient.h"
#include "ui/TipTools.h"
#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing_support::Sandbox;

namespace {

// One sandbox for the whole file: its modes are switched per test.
Sandbox* g_sb = nullptr;

// Each test gets its own engine, data folder and connection singletons, while the sandbox server
// is shared by the suite. Most of the state lives in statics and singletons, so SetUp puts it into
// a known condition and TearDown takes it back. Tests choose the server's behaviour with Mode,
// start a check or request, and drive it with Run. Clock and restart hooks point into the fixture
// and must not outlive it.
struct LobbyService : ::testing::Test {
    // Runs once before the first test. A sandbox that did not start is reported by the assertion
    // in SetUp, for each test that needs it.
    static void SetUpTestSuite() { g_sb = new Sandbox({"--only", "lobby"}); }
    static void TearDownTestSuite() {
        delete g_sb;
        g_sb = nullptr;
    }

    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    int64_t extraMs = 0;  // added to the monotonic clock, to reach time-outs at once
    // Calls of the client's restart hook, counted instead of carried out.
    int restarts = 0;

    void SetUp() override {
        ASSERT_TRUE(g_sb && g_sb->Ok()) << (g_sb ? g_sb->Error() : "");
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        // The folder belongs to the engine just made, and the path has to be set before the file
        // manager is initialised further down.
        FileSystem::dataPathOverride = eng->dataDir().string();
        GameConfig::ResetDefaults();
        InstallServiceUi();  // the transport's dialogs reach the UI kit
        // The settings from here on follow ResetDefaults, which would otherwise undo them.
        GameConfig::TLS_CA_FILE = Info()["caFile"].get<std::string>();
        GameConfig::MAIN_VERSION = "1.0.0";
        GameConfig::HTTP_URL = Info()["lobbyUrl"].get<std::string>();
        GameConfig::CHECK_VERSION_URL = Url() + "version.json?env=test&v=1.0.0";
        TipTools::Reset();
        // The shared client and the two singletons may still hold state from the test before. They
        // are renewed only now, with the data path and the test CA in place.
        HttpClient::SetShared(nullptr);
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::Instance().Init();
        HttpConnection::DestroyInstance();
        HttpConnection::Instance().Init();
        FlowSeam::reStart = [this] { ++restarts; };
        // extraMs is read on every call, so a test that raises it moves the clock at once, even
        // for requests already under way.
        GameTime::monotonicMsClock = [this] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch()).count() + extraMs;
        };
        // The server outlives the test, so a mode left by an earlier one has to be overwritten
        // here.
        Mode({{"version", "normal"}, {"files", "good"}, {"login", "ok"}});
    }
    void TearDown() override {
        // Connections go first, while the engine still exists. The hooks that capture this are
        // cleared before the fixture is destroyed, and the path override goes last, after the
        // engine.
        HttpConnection::DestroyInstance();
        HttpClient::SetShared(nullptr);
        KeelhornFileMgr::DestroyInstance();
        FlowSeam::reStart = nullptr;
        GameTime::monotonicMsClock = nullptr;
        TipTools::Reset();
        CheckVersion::openedUrls.clear();
        GameConfig::ResetDefaults();
        eng.reset();
        FileSystem::dataPathOverride.clear();
    }

    static const json& Info() { return g_sb->Info()["lobby"]; }
    static std::string Url() { return Info()["url"].get<std::string>(); }

    static void Mode(const json& m) { g_sb->Control("mode", m); }

    // Frames of 1/30 s in real time until the predicate holds.
    bool Run(const std::function<bool()>& until, double seconds = 15) {
        // Measured on the real steady clock and not on GameTime, so raising extraMs does not
        // shorten the wait. 0.3 becomes 300 ms.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end) {
            if (until()) return true;
            // Each pass gives the engine a full 1/30 s but sleeps only 4 ms, so engine time can
            // run several times faster than real time.
            engine::Engine::Get().Tick(1.0 / 30);
            HttpConnection::Instance().Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        // One last look, so that the effect of the final tick counts. With a predicate that is
        // always false, Run simply keeps things moving for the given time and its result is
        // ignored.
        return until();
    }
    // Empty when no dialog was shown, which the case tables use to expect none.
    std::string LastText() const { return TipTools::dialogs.empty() ? "" : TipTools::dialogs.back().text; }
};

// ---------------------------------------------------------------- version check

struct States {
    // One entry per reported state: its number, then its arguments, separated by spaces. State 2
    // with the arguments 1 and 3 is kept as "2 1 3".
    std::vector<std::string> seen;
    AssertBundleManager* m = nullptr;
    bool ended = false;
    // Has to come before CheckVersion() on the manager, or the first states are missed. The
    // callback holds this, so the object must stay in place while the manager can still report.
    void Attach(AssertBundleManager* mgr) {
        m = mgr;
        m->Init(
            [this](AssertBundleState st, const std::vector<AssertBundleManager::Arg>& args) {
                std::string s = std::to_string(static_cast<int>(st));
                for (const auto& a : args)
                    s += " " + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a)) : std::get<std::string>(a));
                seen.push_back(s);
                // Any state but these two is final. It is worked out anew on each report, so a
                // further round of checking sets it back to false.
                ended = st != AssertBundleState::CHECK_FILE && st != AssertBundleState::UPDATE_FIEL;
            },
            GameConfig::CHECK_VERSION_URL);
    }
};

TEST_F(LobbyService, FirstRunDownloadsVerifiesAndStoresThreeFilesThenFindsNothingNew) {
    States s;
    s.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
    std::vector<std::string> gets;
    // The hook is static and refers to the local vector, so it is cleared further down, before
    // gets goes out of scope.
    AssertBundleManager::trace = [&](const std::string& t) {
        if (t.rfind("get ", 0) == 0) gets.push_back(t);
    };
    s.m->CheckVersion();
    ASSERT_TRUE(Run([&] { return s.ended; }));
    const std::string lobby = Info()["lobbyUrl"], push = Info()["pushUrl"];
    // After the third file the manager starts over: a second "1" with no "2" after it shows that
    // the stored files matched. Only then does it report state 3 with the two addresses.
    EXPECT_EQ(s.seen, (std::vector<std::string>{"1", "2 0 3", "2 1 3", "2 2 3", "2 3 3", "1", "3 " + lobby + " " + push}));
    // The second pass asked for the document and the list only.
    ASSERT_EQ(gets.size(), 7u);
    // Entries 0 to 4 are the first pass: document, list, three files. Entry 5 is compared up to
    // the end of the file name, 4 characters for "get " and 12 for "version.json", which leaves
    // out the query.
    EXPECT_EQ(gets[5].substr(0, 4 + Url().size() + 12), "get " + Url() + "version.json");
    EXPECT_EQ(gets[6], "get " + Url() + "res/and/fileList");
    for (const char* name : {"configs", "en", "zh"}) {
        auto bytes = KeelhornFileMgr::Instance().file->LoadByte(std::string("data/") + name);
        ASSERT_TRUE(bytes) << name;
        auto bundle = json::parse(std::string(bytes->begin(), bytes->end()), nullptr, false);
        EXPECT_EQ(bundle.value("format", ""), "keelhorn-bundle") << name;  // stored unpacked
    }
    // The list must be on disk as well, since the next start compares against it.
    auto list = KeelhornFileMgr::Instance().LoadFileList();
    ASSERT_TRUE(list && list->saveFile);
    EXPECT_EQ(list->saveFile->Size(), 3u);
    EXPECT_EQ(AssertBundleManager::payCallback, Url() + "pay/yj");
    AssertBundleManager::trace = nullptr;

    // A later start with the same list downloads nothing.
    States again;
    // A new manager over the same data folder, as after a restart of the client. The record has no
    // "2" entry, so no download was reported.
    again.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
    again.m->CheckVersion();
    ASSERT_TRUE(Run([&] { return again.ended; }));
    EXPECT_EQ(again.seen, (std::vector<std::string>{"1", "3 " + lobby + " " + push}));
}

// Faults in the version document end in state 4, faults in the list or a file in state 5. The two
// cases with nothing to fetch end in state 3 like a normal check. The cases share one data folder,
// so none of them may leave a stored list that would change the next.
TEST_F(LobbyService, EveryBrokenDocumentOrFileEndsInItsState) {
    struct Case {
        json mode;
        std::string last;  // the final state
    } cases[] = {
        {{{"files", "wrong-md5"}}, "5"},  {{{"files", "upper-md5"}}, "5"},     {{{"files", "over-limit"}}, "5"},
        {{{"files", "bad-name"}}, "5"},   {{{"files", "third-wrong"}}, "5"},   {{{"version", "404"}}, "4"},
        {{{"version", "500"}}, "4"},      {{{"version", "garbage"}}, "4"},     {{{"version", "missing-server"}}, "4"},
        {{{"version", "no-resource"}}, "3 " + Info()["lobbyUrl"].get<std::string>() + " " + Info()["pushUrl"].get<std::string>()},
        // The login body would go out in the clear.
        {{{"version", "plain-lobby"}}, "4"}, {{{"version", "plain-push"}}, "4"},
        // One name more than a list may hold: refused before anything is fetched.
        {{{"files", "many-4097"}}, "5"},
        // A first run with nothing listed has nothing to wait for.
        {{{"files", "empty"}}, "3 " + Info()["lobbyUrl"].get<std::string>() + " " + Info()["pushUrl"].get<std::string>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode.dump());
        // Both keys are sent again for each case, so a fault set by the case before does not carry
        // over. The case then replaces just the key it names.
        json m{{"version", "normal"}, {"files", "good"}};
        m.update(c.mode);
        Mode(m);
        std::vector<std::string> gets;
        AssertBundleManager::trace = [&](const std::string& t) {
        if (t.rfind("get ", 0) == 0) gets.push_back(t);
    };
        States s;
        s.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
        s.m->CheckVersion();
        ASSERT_TRUE(Run([&] { return s.ended; }));
        EXPECT_EQ(s.seen.back(), c.last);
        // Also holds for "third-wrong", where two files were good before the third failed: a
        // stored list would claim files that are not there.
        EXPECT_FALSE(KeelhornFileMgr::Instance().LoadFileList());  // never stored
        for (const auto& g : gets) EXPECT_EQ(g.find(".."), std::string::npos) << g;  // never asked for either
        // When the document is refused or names no resources, the list is not asked for either,
        // which leaves a single request.
        if (c.mode.value("version", "") == "no-resource" || c.last == "4") {
            EXPECT_EQ(gets.size(), 1u);
        }
        if (c.mode.value("files", "") == "many-4097") {
            EXPECT_EQ(gets.size(), 2u);  // the document and the list, no file
        }
        AssertBundleManager::trace = nullptr;
    }
    // The place beside the data path is looked at once after the loop, so it covers the list with
    // the bad name too.
    EXPECT_FALSE(fs::exists(fs::path(FileSystem::PersistentDataPath()).parent_path() / "escape"));
}

TEST_F(LobbyService, AVersionDocumentShorterThanItsBytesIsCheckedAgainOnAFreshConnection) {
    Mode({{"version", "normal"}, {"files", "good"}});
    // Its length promises half the document, the rest follows on the connection.
    ASSERT_TRUE(g_sb->FailNext("version.json", "short"));
    States first;
    first.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
    first.m->CheckVersion();
    ASSERT_TRUE(Run([&] { return first.ended; }));
    // Half a document cannot be read, so the first check ends like any other broken document.
    EXPECT_EQ(first.seen.back(), "4");
    // The check again (the error dialog's button): the lobby's addresses, not the bytes left over.
    States again;
    // The fault was set for one request only, so this check gets the whole document. On a reused
    // connection the bytes left over from before would be taken for the start of the new answer.
    again.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
    again.m->CheckVersion();
    ASSERT_TRUE(Run([&] { return again.ended; }));
    EXPECT_EQ(again.seen.back(), "3 " + Info()["lobbyUrl"].get<std::string>() + " " + Info()["pushUrl"].get<std::string>());
}

// Clean-up goes by the stored list: plain files and links it does not name are deleted, folders
// are left alone. Three checks with changing lists show this, each starting from what the one
// before left in the folder.
TEST_F(LobbyService, FilesTheListStopsNamingAreRemovedFromTheDataFolderOnly) {
    const fs::path P = FileSystem::PersistentDataPath(), data = FileSystem::DataDir();
    auto check = [&](const char* files) {
        Mode({{"version", "normal"}, {"files", files}});
        States s;
        s.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
        s.m->CheckVersion();
        EXPECT_TRUE(Run([&] { return s.ended; }));
        // Compares the state's number alone, because the addresses that follow it do not matter
        // here.
        EXPECT_EQ(s.seen.back().substr(0, 1), "3") << files;
    };
    // Names of whatever is in the folder, files, links and folders alike. The set makes the
    // comparison independent of directory order.
    auto names = [&] {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(data)) n.insert(e.path().filename().string());
        return n;
    };
    check("extra-1");
    EXPECT_EQ(names(), (std::set<std::string>{"configs", "en", "zh", "extra-1"}));
    // Beside them: a file no list named, a link to a file outside, a folder; and a file outside.
    std::ofstream(data / "stray") << "x";
    std::ofstream(P / "outside") << "keep";
    // Deleting must remove the link itself and not follow it. The file it points to is checked at
    // the end.
    fs::create_symlink(P / "outside", data / "link");
    fs::create_directory(data / "folder");
    std::ofstream(data / "folder" / "inner") << "keep";

    check("extra-2");  // a new name, the old one gone from the list
    // "stray", "link" and the former "extra-1" are gone, while "folder" stays although no list
    // names it.
    EXPECT_EQ(names(), (std::set<std::string>{"configs", "en", "zh", "extra-2", "folder"}));
    // Removal has to work without a download to set it off, and the shorter list has to be stored
    // even though no file was fetched.
    check("good");  // nothing to download, one name fewer
    EXPECT_EQ(names(), (std::set<std::string>{"configs", "en", "zh", "folder"}));
    auto list = KeelhornFileMgr::Instance().LoadFileList();
    ASSERT_TRUE(list && list->saveFile);
    EXPECT_EQ(list->saveFile->Size(), 3u);  // and the stored list says so
    EXPECT_TRUE(fs::exists(P / "outside"));
    EXPECT_TRUE(fs::exists(data / "folder" / "inner"));
}

// If each new list brings a new digest, the check after a download always finds something to
// fetch. Without a limit on the rounds, the client would load files for ever.
TEST_F(LobbyService, ADigestThatChangesOnEveryCheckEndsInTheDialogAfterAFewRounds) {
    Mode({{"files", "changing"}});
    int lists = 0;
    AssertBundleManager::trace = [&](const std::string& t) {
        // The length test keeps size() - 8 from wrapping around on short lines. "fileList" has 8
        // characters, so only requests for the list are counted.
        if (t.size() > 8 && t.compare(t.size() - 8, 8, "fileList") == 0) ++lists;
    };
    bool over = false;
    // Constructing the driver is enough to start the check. The callback is its hand-over to the
    // game and must not run here.
    CheckVersion cv([&] { over = true; });
    // Twice the usual limit, because several full rounds of downloads come before the dialog.
    ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }, 30));
    AssertBundleManager::trace = nullptr;
    EXPECT_FALSE(over);
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
    EXPECT_EQ(lists, 4);  // three rounds of downloads, then the fourth list is refused
}

TEST_F(LobbyService, ASilentVersionServerTimesOut) {
    Mode({{"version", "hang"}});
    States s;
    s.Attach(engine::GameObject::Create("LoadAssert")->AddComponent<AssertBundleManager>());
    s.m->CheckVersion();
    // Lets the request go out and note its start before the clock jumps. If the jump came first,
    // the start would already include it and no time would seem to have passed.
    Run([] { return false; }, 0.3);
    extraMs = AssertBundleManager::REQUEST_TIMEOUT_MS;
    // Two real seconds are enough because the time-out is reached by the jump of the clock, not by
    // waiting.
    ASSERT_TRUE(Run([&] { return s.ended; }, 2));
    EXPECT_EQ(s.seen.back(), "7");
}

// Runs the driver from the check to its dialogs and button. The maintenance modes differ only in
// the notice's link: a web link is opened, a bad one is ignored, and with none the button restarts
// the client.
TEST_F(LobbyService, DriverShowsNoticeErrorAndHandsOver) {
    // Maintenance: the notice as the server wrote it; its button opens a web link only.
    for (const char* mode : {"maintenance", "maintenance-badlink", "maintenance-nolink"}) {
        SCOPED_TRACE(mode);
        Mode({{"version", mode}});
        // Without this the dialog of the mode before would satisfy the wait at once.
        TipTools::Reset();
        restarts = 0;
        CheckVersion::openedUrls.clear();
        bool over = false;
        CheckVersion cv([&] { over = true; });
        ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }));
        EXPECT_EQ(TipTools::dialogs.back().title, "Maintenance");
        EXPECT_EQ(TipTools::dialogs.back().text, "Back at 10:00 UTC.");
        TipTools::PressConfirm();
        // Confirming the notice must not let the player past it into the game.
        EXPECT_FALSE(over);
        if (std::string(mode) == "maintenance") EXPECT_EQ(CheckVersion::openedUrls, std::vector<std::string>{Url() + "news.html"});
        else EXPECT_TRUE(CheckVersion::openedUrls.empty());
        EXPECT_EQ(restarts, std::string(mode) == "maintenance-nolink" ? 1 : 0);
    }
    // An error, then the button starts the check again, which now succeeds.
    Mode({{"version", "500"}});
    TipTools::Reset();
    bool over = false;
    CheckVersion cv([&] { over = true; });
    ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }));
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
    // Switched before the button is pressed, because the press starts the new check and its
    // request must meet the working server.
    Mode({{"version", "normal"}});
    TipTools::PressConfirm();
    ASSERT_TRUE(Run([&] { return over; }));
    EXPECT_EQ(GameConfig::HTTP_URL, Info()["lobbyUrl"].get<std::string>());
    // The chat address is not taken over as it stands: the driver adds "socket.io/" to the push
    // address from the document.
    EXPECT_EQ(GameConfig::CHAT_URL, Info()["pushUrl"].get<std::string>() + "socket.io/");
    EXPECT_EQ(CheckVersion::loadingTip, "updateC");
}

// A folder that stops taking the settings after the start: one dialog says so, as at
// the start; the changed settings hold for the run.
TEST_F(LobbyService, AFolderThatStopsTakingTheSettingsLaterIsNamedOnce) {
    // A folder under the name of the temporary file makes saving fail, since a folder cannot be
    // opened for writing. Unlike removed permissions, this also stops a process that runs as root.
    const fs::path blocker = fs::path(FileSystem::PersistentDataPath()) / "GameSavePathShip8.tmp";
    auto& store = KeelhornFileMgr::Instance();
    // Saved while the folder still takes it, so the failures below are a change during the run and
    // not a fault at the start.
    store.SaveBGM(true);
    // The flag remembers that the player was told. It has to be down for the dialog to appear, and
    // it is lowered again at the end because it is static.
    FileSystem::saveUnwritableTold = false;
    fs::create_directory(blocker);
    TipTools::Reset();
    store.SaveBGM(false);
    store.SaveSe(false);
    store.SaveRudder(1);
    ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }));
    // Time for a second dialog to show up, as three saves failed and only one may be reported.
    Run([] { return false; }, 0.2);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(LastText(), CheckVersion::DATA_FOLDER_ERROR);
    // These are the values set after the folder was blocked, so they come from the run and not
    // from the last good save.
    EXPECT_EQ(store.LoadBgm(), "close");
    EXPECT_EQ(store.LoadRudder(), 1);
    fs::remove(blocker);
    FileSystem::saveUnwritableTold = false;
    TipTools::Reset();
}

// Good files that the data folder will not take: the dialog says so (not the
// network), and its button tries again once the folder takes them.
TEST_F(LobbyService, AFolderThatCannotBeWrittenIsNamedAsSuch) {
    // A plain file takes the place of the folder, so downloads succeed but cannot be stored. That
    // separates this fault from a network one.
    const fs::path data = fs::path(FileSystem::PersistentDataPath()) / "data";
    fs::remove_all(data);
    { std::ofstream(data) << "in the way"; }  // "data/" cannot be made
    bool over = false;
    CheckVersion cv([&] { over = true; });
    ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }));
    EXPECT_EQ(LastText(), CheckVersion::DATA_FOLDER_ERROR);
    EXPECT_FALSE(over);
    // The obstacle has to be gone before the press, which starts the new attempt.
    fs::remove(data);
    TipTools::PressConfirm();
    ASSERT_TRUE(Run([&] { return over; }));
    // The list on disk shows that the second attempt stored its files and did not merely get past
    // the dialog.
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadFileList());
}

// ---------------------------------------------------------------- lobby API over HTTPS

TEST_F(LobbyService, LoginOverHttpsSetsTheClockAndSendsTheBodyInOrder) {
    LoginInfo info(LoginInfo::GUSET, true, false, {"ANDR_abc", "idfa_x"});
    std::shared_ptr<Player> got;
    GameTime::timeDif = 0;
    OutsiderIO::LoginMsg([&](std::shared_ptr<Player> p) { got = p; }, info);
    ASSERT_TRUE(Run([&] { return got != nullptr; }));
    EXPECT_FALSE(got->id.empty());
    auto requests = g_sb->Control("requests", {}, "GET");
    std::string body;
    // Keeps the last login found, so an earlier one in the shared server's record does not matter.
    for (const auto& r : requests)
        if (r["path"] == "login") body = r["body"];
    ASSERT_FALSE(body.empty());
    // Member order as sent, ids null when absent, "version" last.
    EXPECT_EQ(body.rfind(R"({"gameId":{"udId":"ANDR_abc","adId":"idfa_x","gcId":null,"openId":null,"unionId":null},"loginType":0,"channel":0,)", 0), 0u) << body;
    // The checks work on the raw text because parsing would lose the order: this JSON type sorts
    // its members.
    EXPECT_NE(body.find(R"("needCreate":true,"fps":30,"ctrMode":0,)"), std::string::npos) << body;
    // The expected ending is 19 characters long, and its "1.0.0" is the MAIN_VERSION set in SetUp.
    EXPECT_EQ(body.substr(body.size() - 19), R"(,"version":"1.0.0"})") << body;
}

TEST_F(LobbyService, LoginFaultsEndInTheRestartDialog) {
    // A reply that came but could not be read says so; no answer at all is a failed connection.
    const std::string unreadable = "The server's answer could not be read, please try again.";
    const std::string failed = "Failed to connect to the game server, please try again.";
    // Each server mode with the text its dialog must show. A 500 shows "DATA_ERR", unlike the 404,
    // which counts as a failed connection.
    const std::pair<const char*, std::string> modes[] = {
        {"no-success", unreadable}, {"no-profile", unreadable}, {"no-id", unreadable}, {"empty-id", unreadable},
        {"no-ts", unreadable},      {"not-json", unreadable},   {"404", failed},       {"500", "DATA_ERR"}};
    for (const auto& [mode, text] : modes) {
        SCOPED_TRACE(mode);
        Mode({{"login", mode}});
        TipTools::Reset();
        // Starts each case with a newly initialised connection, so an earlier failure has no say
        // in the next.
        HttpConnection::Instance().Init();
        bool called = false;
        OutsiderIO::LoginMsg([&](auto) { called = true; }, LoginInfo(0, true, false, {}));
        ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }));
        // On these faults the caller hears nothing and the dialog alone decides how to go on.
        EXPECT_FALSE(called);
        EXPECT_TRUE(TipTools::dialogs.back().single);  // its button restarts the client
        EXPECT_EQ(TipTools::dialogs.back().text, text);
    }
    // A refused login is different: the callback does run, with a null player, so callers have to
    // check the pointer.
    Mode({{"login", "refuse"}});
    bool nullGiven = false;
    OutsiderIO::LoginMsg([&](std::shared_ptr<Player> p) { nullGiven = !p; }, LoginInfo(0, true, false, {}));
    ASSERT_TRUE(Run([&] { return nullGiven; }));
}

// Each row gives the path, whether the request is in the foreground, the dialog expected (empty
// for none) and whether the answer callback runs. A 503 and a slow answer still reach the
// callback, while a body that is not JSON in the foreground ends with neither callback nor dialog.
TEST_F(LobbyService, FaultPathsOverHttps) {
    struct Case {
        const char* path;
        bool foreground;
        const char* dialog;
        bool called;
    } cases[] = {
        {"fault/404", true, "This function is closed!", false}, {"fault/500", false, "DATA_ERR", false},
        {"fault/503", true, "", true},                         {"fault/garbage", false, "DATA_ERR", false},
        {"fault/over-limit", false, "DATA_ERR", false},        {"fault/not-json", true, "", false},
        {"fault/slow", true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TipTools::Reset();
        HttpConnection::Instance().Init();
        bool called = false, ended = false;
        OutsiderIO::SendMsg(c.path, [&](auto) { called = true; }, c.foreground, {}, [&] { ended = true; });
        // Waits for either callback, since a failed request reports its end without an answer.
        ASSERT_TRUE(Run([&] { return called || ended; }));
        EXPECT_EQ(called, c.called);
        EXPECT_EQ(LastText(), c.dialog);
    }
    // Never answered: the foreground retry dialog at 15 s (on the clock).
    TipTools::Reset();
    HttpConnection::Instance().Init();
    OutsiderIO::SendMsg("fault/hang", [](auto) {}, true, {});
    // The request has to be on its way before the clock is moved, or the 15 s would not count from
    // its start.
    Run([] { return false; }, 0.3);
    extraMs = 15'000;
    ASSERT_TRUE(Run([] { return !TipTools::dialogs.empty(); }, 2));
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
}

TEST_F(LobbyService, AnUntrustedCertificateIsRefused) {
    GameConfig::TLS_CA_FILE.clear();  // the system's authorities do not know the sandbox
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
    // Collects the log while the request fails. The sink refers to local variables, so it has to
    // be taken out before the test can return.
    engine::SetLogSink([&](engine::LogLevel l, const std::string& m) { logged.emplace_back(l, m); });
    bool called = false, ended = false;
    OutsiderIO::SendMsg("getMails", [&](auto) { called = true; }, false, {}, [&] { ended = true; });
    const bool gaveUp = Run([&] { return ended; });  // two failed attempts, then the give-up
    // Comes before the assertion because a failing ASSERT leaves the function at once and would
    // leave the sink pointing at dead variables.
    engine::SetLogSink({});
    ASSERT_TRUE(gaveUp);
    EXPECT_FALSE(called);
    EXPECT_EQ(LastText(), "Failed to connect to the game server, please try again.");
    // The log names the certificate's fault, not only the failed connection.
    int named = 0;
    // One line has to be an error and name both the certificate and the request, so that the log
    // alone tells what went wrong. Each match adds 1.
    for (const auto& [level, line] : logged)
        named += level == engine::LogLevel::Error && line.find("certificate") != std::string::npos &&
                 line.find("getMails") != std::string::npos;
    EXPECT_GE(named, 1);
}

// ---------------------------------------------------------------- push server

struct PushRun {
    std::unique_ptr<SocketIoClient> c;
    int connects = 0, errors = 0;
    // Event name and payload in order of arrival, so the sequence can be compared with the
    // server's.
    std::vector<std::pair<std::string, json>> events;
    void Poll() { c->Poll(); }
};

// Goes through the same life of a connection for both protocol revisions: connect, register,
// receive events, lose the link, come back, close. The client moves only when Poll is called,
// without the engine's ticks.
TEST_F(LobbyService, PushSocketSpeaksEngineIo4And3) {
    for (int eio : {4, 3}) {
        SCOPED_TRACE(eio);
        SocketIoOptions o;
        o.eio = eio;
        PushRun r;
        // A separate id for each revision, so the first round's registration in the server's
        // record cannot pass for the second's.
        const std::string id = "push-" + std::to_string(eio);
        r.c = SocketIoClient::Create(Info()["pushUrl"].get<std::string>() + "socket.io/", o);
        ASSERT_TRUE(r.c);
        // Registering inside the connect callback makes it happen on every connection, so a client
        // that comes back after a drop is registered again without further help.
        r.c->Connect({[&] {
                          ++r.connects;
                          json reg{{"id", id}};
                          r.c->Emit("REGISTER", &reg);
                      },
                      [&](const std::string&) { ++r.errors; },
                      [&](const std::string& n, const json& a, std::string_view) { r.events.emplace_back(n, a); }});
        auto wait = [&](const std::function<bool()>& p, double s = 10) {
            // 200 passes of 5 ms make one second, so the default of 10 allows 2000 polls.
            for (int i = 0; i < s * 200 && !p(); ++i) {
                r.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return p();
        };
        ASSERT_TRUE(wait([&] { return r.connects == 1; }));
        // Being connected is not enough: events sent to this id before the server knows it would
        // not arrive. The server's own record is asked until the id is there.
        ASSERT_TRUE(wait([&] {
            auto log = g_sb->Control("push-log", {}, "GET");
            for (const auto& x : log["registrations"]) if (x == id) return true;
            return false;
        }));
        auto all = g_sb->Control("push-all", {{"to", {id}}});
        // The reply names the events the server sent, so the test follows the server's list and
        // needs no copy of it.
        const size_t n = all["events"].size();
        ASSERT_TRUE(wait([&] { return r.events.size() >= n; }));
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(r.events[i].first, all["events"][i]);
        // Gives the first payload under that name, or the text "missing", so an event that did not
        // come differs from one that came with null, as NEW_MSG does.
        auto payload = [&](const char* name) {
            for (auto& [e, a] : r.events) if (e == name) return a;
            return json("missing");
        };
        EXPECT_EQ(payload("ONLINE"), 42);
        // The text must stay text: turning "-1" into a number would fail here.
        EXPECT_EQ(payload("CLAN_JOB"), "-1");
        EXPECT_TRUE(payload("NEW_MSG").is_null());
        EXPECT_EQ(payload("NEW_DONATE")["count"], 3);

        // The link drops: the client comes back by itself and registers again.
        g_sb->Control("drop");
        // The second connect is the client's own doing, as the test only polls. It gets 15 s to
        // leave room for the delay before the retry.
        ASSERT_TRUE(wait([&] { return r.connects == 2; }, 15));
        EXPECT_GE(r.errors, 1);
        r.c->Disconnect();
        EXPECT_FALSE(r.c->IsOpen());
        json none;
        // After closing, Emit reports that nothing was sent instead of keeping the event for
        // later.
        EXPECT_FALSE(r.c->Emit("CHECK_IN", &none));
    }
    // Both revisions reached the server as themselves.
    auto log = g_sb->Control("push-log", {}, "GET");
    // Collected from the server's side after both rounds, so a client that used one revision for
    // both would be found out.
    std::set<int> eios;
    for (const auto& e : log["events"]) eios.insert(e["eio"].get<int>());
    EXPECT_EQ(eios, (std::set<int>{3, 4}));
}

TEST_F(LobbyService, PushSocketRefusesAnUntrustedServer) {
    GameConfig::TLS_CA_FILE.clear();
    SocketIoOptions o;
    // With reconnection on, each new attempt could add an error. Switched off, exactly one is
    // expected.
    o.reconnection = false;
    auto c = SocketIoClient::Create(Info()["pushUrl"].get<std::string>() + "socket.io/", o);
    int connects = 0, errors = 0;
    c->Connect({[&] { ++connects; }, [&](const std::string&) { ++errors; }, nullptr});
    // Polls until the first error, for at least 5 s (1000 passes of 5 ms) if none comes.
    // Afterwards connects must still be 0, so the link was not opened first and dropped later.
    for (int i = 0; i < 1000 && errors == 0; ++i) {
        c->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(errors, 1);
}

}  // namespace
