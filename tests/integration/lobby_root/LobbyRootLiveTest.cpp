// The lobby as a person meets it, against the sandbox's lobby on the real
// boot road and the authored lobby scene, paced to the wall clock: the boot
// lands on the battle page; taps on the bottom menu switch the pages (a page
// below its threshold shows the lock); the top bar follows the gold and
// diamonds of a reply and raises the mail mark on new mail; the back key
// closes the top view and at the root asks to quit; and a room's polling,
// with the replies queued in the lobby world, starts the battle at the given
// host and port, or keeps waiting, or ends in the dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "battle/view/ViewComponents.h"
#include "core/CoreComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Testing.h"
#include "game/GameCore.h"
#include "game/GameMain.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/MasterControl.h"
#include "lobby/root/TopInfo.h"
#include "session/ChatSocket.h"
#include "session/CheckVersion.h"
#include "session/HttpClient.h"
#include "session/HttpConnection.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "lobby/shop/RankModule.h"
#include "tests/support/RankListRows.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostDevice.h"
#include "tests/support/BootStage.h"
#include "tests/support/PacedLobby.h"
#include "tests/support/Sandbox.h"
#include "ui/TipTools.h"
#include "widgets/All.h"

using json = nlohmann::json;
using testing_support::Sandbox;

namespace {

Sandbox* g_sb = nullptr;

struct LobbyLive : ::testing::Test {
    static void SetUpTestSuite() { g_sb = new Sandbox({"--only", "lobby"}); }
    static void TearDownTestSuite() {
        delete g_sb;
        g_sb = nullptr;
    }
    static const json& Info() { return g_sb->Info()["lobby"]; }

    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    HostDevice savedDevice;
    widgets::UIDriver ui;
    int battles = 0;

    void SetUp() override {
        ASSERT_TRUE(g_sb && g_sb->Ok()) << (g_sb ? g_sb->Error() : "");
        savedDevice = HostDevice::Current();
        HostDevice::Current().deviceIds = {HostDevice::NewDeviceId()};  // a new player each test
        HostDevice::Current().exitDialogs = 0;
        eng = std::make_unique<engine::testkit::ScopedEngine>();  // the repository's content
        FileSystem::dataPathOverride = eng->dataDir().string();
        engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
        if (!reg.Has("LoadingPan")) RegisterCoreComponentTypes(reg);
        if (!reg.Has("GameMain")) RegisterCoreFlowComponents(reg);
        if (!reg.Has("OutsideScene")) RegisterBattleViewComponents(reg);
        engine::SceneManager::RegisterScene(
            "NewLogin", json{{"objects", {{{"name", "GameMain"}, {"components", {{{"type", "GameMain"}}}}}}}});
        ChatSocket::ResetForTests();
        HttpClient::SetShared(nullptr);
        testing_support::BootStage::ResetFlow();
        json settings;
        for (const char* mode : {"release", "alpha", "review", "test", "dev", "lan"})
            settings[std::string("versionServer.") + mode] = Info()["versionServer"];
        ASSERT_TRUE(GameConfig::ApplyBuildSettings(settings.dump()));
        GameConfig::TLS_CA_FILE = Info()["caFile"].get<std::string>();
        Control("sandbox/mode", {{"version", "normal"}, {"files", "good"}, {"login", "ok"}});
    }
    void TearDown() override {
        ChatSocket::ResetForTests();
        eng.reset();
        GameCore::DestroyInstance();
        HttpConnection::DestroyInstance();
        HttpClient::SetShared(nullptr);
        NativeMgr::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        HostDevice::Current() = savedDevice;
        GameConfig::ResetDefaults();
        CoreSeam::Reset();
        FileSystem::dataPathOverride.clear();
        TipTools::Reset();
    }

    static json Control(const std::string& path, const json& body = json::object(), const std::string& method = "POST") {
        return testing_support::LobbyControl(Info()["url"].get<std::string>(), path, body, method);
    }
    // The lobby world's own controls go to /lobby/<path>, through the client's transport (LZMA replies).
    json World(const std::string& path, const json& body) {
        json out;
        bool done = false;
        HttpConnection::Instance().Send(path, body, false, [&](const json& r) {
            out = r;
            done = true;
        });
        Run([&] { return done; }, 5);
        return out;
    }

    static std::string Active() {
        auto* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    bool Run(const std::function<bool()>& until, double seconds) { return testing_support::RunPaced(until, seconds); }
    void RunFor(double seconds) { Run([] { return false; }, seconds); }
    bool Tap(const std::string& path) {
        auto at = widgets::UIDriver::ScreenPointOf(path);
        if (!at) return false;
        engine::Input::PressTouch(0, *at);
        RunFor(0.07);
        engine::Input::ReleaseTouch(0);
        RunFor(0.07);
        return true;
    }
    void Escape() {
        engine::Input::KeyDown(engine::KeyCode::Escape);
        RunFor(0.07);
        engine::Input::KeyUp(engine::KeyCode::Escape);
        RunFor(0.1);
    }
    MasterControl* Root() const { return MasterControl::current.get(); }
    template <class T>
    T* Page() const {
        return Root() ? dynamic_cast<T*>(Root()->activeMP.get()) : nullptr;
    }
    static std::string Text(const std::string& path) {
        auto* go = widgets::UIDriver::Find(path);
        auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "<none>";
    }
    void Boot() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("NewLogin"));
        ASSERT_TRUE(Run([this] { return Active() == "NewOutside" && Page<BattlePanel>(); }, 40)) << "in " << Active();
        FlowSeam::toBattle = [this] { ++battles; };
    }
};

TEST_F(LobbyLive, TheBootLandsOnTheBattlePageAndTheMenuSwitchesPagesByTaps) {
    Boot();
    GameCore& core = GameCore::Instance();
    EXPECT_EQ(Text("MenuPlayerInfo/LabelName"), core.pd->name);
    EXPECT_EQ(Text("MenuGold/LabelNum"), GameConfig::ConvertNumberToSpecialFormat(core.pd->gold));
    EXPECT_NE(widgets::Snapshot().find("\"BATTLE\""), std::string::npos);
    // The stage holds the current ship's model, the one whose mounts are that ship's guns.
    engine::Transform& stage = Root()->modelShip->transform();
    ASSERT_EQ(stage.childCount(), 1);
    const auto& row = (*ShipDB::pros)[static_cast<size_t>(core.pd->dock.current)];
    ASSERT_TRUE(row->guns);
    for (const auto& gun : *row->guns) EXPECT_TRUE(stage.GetChild(0)->FindDeep(gun.name)) << row->name << " " << gun.name;
    ASSERT_TRUE(Tap("BtnGlory"));
    ASSERT_TRUE(Run([this] { return Page<HallPanel>() != nullptr; }, 3));
    EXPECT_TRUE(widgets::UIDriver::Find("LeagueModule(Clone)") || widgets::UIDriver::Find("LeagueModule"));
    ASSERT_TRUE(Tap("BtnShop"));
    ASSERT_TRUE(Run([] { return widgets::UIDriver::Find("ContainerShop(Clone)") || widgets::UIDriver::Find("ContainerShop"); }, 3));
    // A new player's trophies are below the legion page's threshold.
    ASSERT_TRUE(Tap("BtnLegion"));
    ASSERT_TRUE(Run([] { return widgets::UIDriver::TextVisible("Unlocks at"); }, 3));
    EXPECT_EQ(Text("PanelLock/Number/LabelNum"), std::to_string(ShipOutsideDB::shipOutside.unlockMenu[1]));
    ASSERT_TRUE(Tap("BtnBattle"));
    ASSERT_TRUE(Run([this] { return Page<BattlePanel>() != nullptr; }, 3));
    EXPECT_EQ(Text("BtnBattle/LabelName"), "BATTLE");
}

TEST_F(LobbyLive, TheTopBarFollowsGoldAndDiamondsFromARepliesAndMarksNewMail) {
    Boot();
    std::shared_ptr<Player> pd = GameCore::Instance().pd;
    const int gold = pd->gold, gem = pd->gem;
    // A redeemed gift code's goods go through the lobby root as a store purchase's do,
    // and the bar plays the new amounts.
    for (const char* code : {"SANDBOX-GOLD", "SANDBOX-GIFT"}) {
        bool answered = false;
        OutsiderIO::SendGiftCodeMsg(
            [&answered](std::shared_ptr<IAPRes> r) {
                answered = true;
                ASSERT_TRUE(r && r->success && r->packContent);
                if (MasterControl::current) MasterControl::current->Refresh(*r);
            },
            pd->id, code);
        ASSERT_TRUE(Run([&] { return answered; }, 5)) << code;
    }
    const std::string goldText = GameConfig::ConvertNumberToSpecialFormat(gold + 500);
    const std::string gemText = GameConfig::ConvertNumberToSpecialFormat(gem + 50);
    ASSERT_TRUE(Run([&] { return Text("MenuGold/LabelNum") == goldText && Text("MenuGem/LabelNum") == gemText; }, 8))
        << Text("MenuGold/LabelNum") << " " << Text("MenuGem/LabelNum");
    // A player past training: another player's mail raises the mark through the "NEW_MAIL" push.
    pd->arena = 1;
    EXPECT_FALSE(widgets::UIDriver::Find("MenuEmail/SpriteMark"));
    json other = World("login", {{"gameId", {{"udId", HostDevice::NewDeviceId()}}}, {"needCreate", true}});
    ASSERT_TRUE(other.value("success", false)) << other.dump();
    json sent = World("sendMail", {{"id", other["id"]}, {"targetId", pd->id}, {"mailContent", "hello"}, {"gem", 0}});
    ASSERT_TRUE(sent.value("success", false)) << sent.dump();
    ASSERT_TRUE(Run([] { return widgets::UIDriver::Find("MenuEmail/SpriteMark") != nullptr; }, 8));
}

TEST_F(LobbyLive, TheBackKeyClosesTheTopViewAndAtTheRootAsksToQuit) {
    Boot();
    ASSERT_TRUE(Tap("BtnGlory"));
    ASSERT_TRUE(Run([this] { return Page<HallPanel>() != nullptr; }, 3));
    ASSERT_TRUE(Tap("MenuSet"));
    ASSERT_TRUE(Run([] { return widgets::UIDriver::Find("PopSet") != nullptr; }, 2));
    Escape();
    EXPECT_TRUE(Run([] { return widgets::UIDriver::Find("PopSet") == nullptr; }, 1));
    // The player card of the top bar goes by the key too, the hall staying.
    ASSERT_TRUE(Tap("MenuPlayerInfo"));
    auto card = [] {
        auto* go = widgets::UIDriver::Find("ClanWindows/PlayerWindow");
        return go && go->activeInHierarchy();
    };
    ASSERT_TRUE(Run(card, 2));
    Escape();
    EXPECT_TRUE(Run([&] { return !card(); }, 1));
    EXPECT_TRUE(Page<HallPanel>());
    Escape();
    ASSERT_TRUE(Run([this] { return Page<BattlePanel>() != nullptr; }, 3));
    EXPECT_EQ(HostDevice::Current().exitDialogs, 0);
    Escape();
    EXPECT_EQ(HostDevice::Current().exitDialogs, 1);
}

TEST_F(LobbyLive, ARoomsPollingStartsTheBattleAtTheGivenAddressOrEndsInTheDialog) {
    Boot();
    std::shared_ptr<Player> pd = GameCore::Instance().pd;
    pd->statistic["score"] = 4000;
    pd->score = 4000;
    auto joinRoom = [&] {
        bool done = false;
        OutsiderIO::CreateRoomMsg(
            [&](std::shared_ptr<RoomIdRes> r) {
                done = true;
                if (!r || !r->success) return;
                pd->roomId = r->roomId;  // as the room view does
                pd->teamMode = 1;
            },
            pd->id, "");
        ASSERT_TRUE(Run([&] { return done; }, 5));
        ASSERT_FALSE(pd->roomId.empty());
    };
    const int port = 40000 + (static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count()) & 0xfff);
    struct Case {
        std::string url;
        bool battle;
        std::string host;
    } cases[] = {
        {"WAIT", false, ""},
        {"END", false, ""},
        {"127.0.0.1:" + std::to_string(port), true, "127.0.0.1"},
        {"[::1]:" + std::to_string(port + 1), true, "::1"},
        {"garbage", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (pd->roomId.empty()) joinRoom();
        battles = 0;
        GameConfig::SERVER.clear();
        TipTools::Reset();
        json queued = World("sandbox/inject", {{"path", "pollingMatch"},
                                               {"replies", {{{"success", true}, {"serverUrl", c.url}, {"remain", 0}}}}});
        ASSERT_TRUE(queued.value("success", false)) << queued.dump();
        // A notice away from the room's view brings the poll to the next step.
        RoomModuleMarks::hasNewNotice = true;
        const bool settled = Run([&] { return battles > 0 || !TipTools::dialogs.empty(); },
                                 c.battle || c.url == "garbage" ? 5 : 2.5);
        if (c.battle) {
            ASSERT_TRUE(settled);
            EXPECT_EQ(battles, 1);
            EXPECT_EQ(GameConfig::BAT_PORT, c.host == "::1" ? port + 1 : port);
            // The brackets of an IPv6 literal go with the shared address parser.
            EXPECT_NE(GameConfig::SERVER.find(c.host), std::string::npos) << GameConfig::SERVER;
            EXPECT_TRUE(pd->roomId.empty());  // the membership was left
        } else if (c.url == "garbage") {
            ASSERT_TRUE(settled);
            EXPECT_EQ(battles, 0);
            EXPECT_TRUE(pd->roomId.empty());
        } else {
            EXPECT_EQ(battles, 0);
            EXPECT_TRUE(TipTools::dialogs.empty());
            EXPECT_FALSE(pd->roomId.empty());  // still waiting in the room
        }
    }
}

// Thousands of ranked captains paged as the list is dragged to its end; the
// ranking rebuilt on the server between two pages starts the list over.
TEST_F(LobbyLive, TheRanksPageAsTheListScrollsAndStartOverOnANewRanking) {
    Boot();
    json seeded = Control("sandbox/world/ranks", {{"seed", 3000}});
    ASSERT_GE(seeded.value("players", 0), 3000) << seeded.dump();
    ASSERT_TRUE(Tap("BtnGlory"));
    ASSERT_TRUE(Run([this] { return Page<HallPanel>() != nullptr; }, 3));
    ASSERT_TRUE(Tap("GridTitle/2"));
    RankModule* ranks = nullptr;
    ASSERT_TRUE(Run([&] {
        engine::GameObject* go = widgets::UIDriver::Find("ItemRight/RankModule");
        ranks = go ? go->GetComponent<RankModule>() : nullptr;
        return ranks && !ranks->isInitLoading;
    }, 5));
    ASSERT_TRUE(Tap("RankModule/BtnGL"));
    engine::Ref<RankModule> alive(ranks);
    ASSERT_TRUE(Run([&] { return alive && ranks->area == RankModule::RANK_GLOBAL && ranks->Entries() == 20; }, 5));
    EXPECT_EQ(ranks->wrapRank->transform().childCount(), RankModule::WRAP_ITEM_NUM);
    const std::string first = ranks->listVersion;
    // Drags the list up until the last entry held is on a row and the next page is in.
    auto dragUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 30 && alive && !done(); ++i) {
            // From the middle of the list's view, where a row always is.
            engine::GameObject* row = testing_support::MiddleRow(ranks);
            auto at = row ? widgets::UIDriver::ScreenPointOf(row) : std::nullopt;
            if (!at) {  // no rows while the first page is on its way
                RunFor(0.3);
                continue;
            }
            engine::Input::PressTouch(0, *at);
            RunFor(0.05);
            for (int step = 1; step <= 6; ++step) {
                engine::Input::MoveTouch(0, *at + engine::Vector2{0, 50.0f * static_cast<float>(step)});
                RunFor(0.04);
            }
            engine::Input::ReleaseTouch(0);
            RunFor(0.4);
        }
        return alive && done();
    };
    auto state = [&] {
        if (!alive) return std::string("the list is gone");
        std::string asked;
        for (const auto& r : Control("sandbox/requests", json::object(), "GET"))
            if (r.value("path", "") == "listTopPlayer") asked += " " + r.dump();
        return "entries " + std::to_string(ranks->Entries()) + ", page " + std::to_string(ranks->pageIndex) +
               ", version " + ranks->listVersion + ", loading " + std::to_string(ranks->isInitLoading) +
               std::to_string(ranks->isNextPageLoading) + asked.substr(asked.size() > 600 ? asked.size() - 600 : 0);
    };
    ASSERT_TRUE(dragUntil([&] { return ranks->Entries() >= 40; })) << state();
    EXPECT_EQ(ranks->pageIndex, 2);
    EXPECT_EQ(ranks->listVersion, first);
    json rebuilt = Control("sandbox/world/ranks", {{"rebuild", true}});
    ASSERT_NE(rebuilt.value("listVersion", ""), first);
    // The next page comes from the new ranking: the list starts again from its first page.
    const std::string next = rebuilt["listVersion"];
    ASSERT_TRUE(dragUntil([&] { return ranks->listVersion == next && !ranks->isInitLoading; })) << state();
    EXPECT_EQ(ranks->Entries(), 20);
    EXPECT_EQ(ranks->pageIndex, 1);
    ASSERT_TRUE(dragUntil([&] { return ranks->Entries() >= 40; })) << state();
    EXPECT_EQ(ranks->listVersion, next);
}

}  // namespace
