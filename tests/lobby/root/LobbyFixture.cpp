/*
 * Sets up, opens and takes down the lobby for a test. SetUp starts a fresh engine and points
 * process-wide hooks (clock, translation, sounds, warnings, battle start) at the fixture's own
 * members. OpenLobby then puts a player into the session and loads the scene, so it has to run
 * after SetUp and before helpers that look for pop-ups or labels. Those helpers read the live
 * scene on each call and keep nothing. Since the hooks and marks are statics that outlive a test,
 * TearDown has to undo them.
 */
#include "tests/lobby/root/LobbyFixture.h"

#include "battle/view/ViewComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "lobby/shop/ChestReveal.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "lobby/fleet/ShipPops.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/match/MatchPop.h"
#include "lobby/root/LobbyRootRegister.h"
#include "lobby/root/MasterControl.h"
#include "session/ChatSocket.h"
#include "session/HttpConnection.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "lobby/personal/PushMsgData.h"
#include "ui/LocalizedLabel.h"
#include "ui/ShellRegister.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "ui/XUIManage.h"
#include "platform/host/HostDevice.h"

namespace {

// Pumps the lobby transport every frame, as the flow's root does.
class TransportPump : public engine::Component {
public:
    void Update() override { HttpConnection::Instance().Update(); }
};

// Runs from both SetUp and TearDown, so a test neither inherits marks nor leaves its own behind. A
// mark missing here keeps its last value into the next test of the same process.
void ResetMarks() {
    BattlePanelMarks::isLogin = false;
    BattlePanelMarks::GCAnimationIndex = -1;
    BattlePanelMarks::continueShowRecord = false;
    for (bool* b : {&BattlePanelMarks::nameGuide, &BattlePanelMarks::loginTP, &BattlePanelMarks::warnBinding,
                    &BattlePanelMarks::hasFestival, &BattlePanelMarks::hasLevelTips, &BattlePanelMarks::recieveOrReview,
                    &BattlePanelMarks::showSign, &BattlePanelMarks::achMarkRefresh, &BattlePanelMarks::signMarkRefresh,
                    &BattlePanelMarks::taskMarkRefresh, &TopInfoMarks::setMarkRefresh, &TopInfoMarks::emailMarkRefresh,
                    &TopInfoMarks::arenaMarkRefresh, &TopInfoMarks::gemSpecialRefresh,
                    &HallPanelMarks::hasJoinOrLeaveLegion, &HallPanelMarks::leagueMarkHasRefresh,
                    &RoomModuleMarks::hasNewNotice, &RoomModuleMarks::roomSocketConnect,
                    &ChallengeModuleMarks::hasNewNotice, &ChallengeModuleMarks::listRoomsRefresh,
                    &ChallengeModuleMarks::roomSocketConnect, &OpenChestPopMarks::isOpen, &ShopPanelMarks::isLoading,
                    &ShopPanelMarks::isRefresh, &SelectChallengePopMarks::challengeListRefresh, &SignPopMarks::signRefresh,
                    &EmailPopMarks::hasGiftMail, &ShopPurchasePopMarks::toRefresh, &Player::propHasChange,
                    &ShipModuleMarks::isBuildOrUpdate})
        *b = false;
    BattlePanelMarks::costGem = 0;
    TopInfoMarks::goldAddByTask = TopInfoMarks::goldAddByBattle = TopInfoMarks::scoreChangeByBattle = 0;
    RoomModuleMarks::roomCountdownTime = ChallengeModuleMarks::roomCountdownTime = 0;
    LeagueModuleMarks::my_end_time = LeagueModuleMarks::legion_end_time = 0;
    ArenaPop::arenaUp = 0;
    OpenChestPopMarks::outGold = 0;
    // These rest at -1, unlike the counters above, so they cannot join the lines that zero.
    ShopPanelMarks::hasOrder = ShipPanelMarks::hasMenuOrder = CrewModuleMarks::hasOrder = -1;
    MasterControl::hasPanel = false;
    BattlePanel::isFirstLoad = false;
    BattlePanel::isGuideShow = false;
    BattlePanel::staleBusyFlags = 0;
}

}  // namespace

void LobbyFixture::SetUp() {
    // The settings are read here, so a derived fixture that wants others must change them before
    // calling this SetUp. The data directory used below comes from this engine, hence its place at
    // the top.
    eng = std::make_unique<engine::testkit::ScopedEngine>(settings);
    engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
    RegisterShellComponents();
    RegisterLobbyRootComponents(reg);
    // The registry is a singleton and may still hold names from an earlier test, so these two
    // register only when their name is absent.
    if (!reg.Has("OutsideScene")) RegisterBattleViewComponents(reg);
    if (!reg.Has("TransportPump")) reg.Add<TransportPump>("TransportPump");
    FileSystem::dataPathOverride = eng->dataDir().string();
    // The old file manager is dropped after the data path changes, so the new one starts with this
    // engine's directory in force.
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();
    // A failed assertion leaves only this function. GoogleTest then skips the test body but still
    // runs TearDown, which therefore has to cope with a SetUp that stopped here.
    ASSERT_TRUE(ShipOutsideDB::Init());
    ASSERT_TRUE(GameDB::Init());
    ShipDB::Init();
    ShipOutsideDB::shipOutside.InitSpecialData();
    // Reads `now` on each call, so a test moves the clock by assigning to it. Seconds become
    // milliseconds: 1'800'000'000 gives 1'800'000'000'000, which needs the 64-bit type.
    GameTime::utcMsClock = [this] { return now * 1000; };
    GameTime::timeDif = 0;
    TipTools::Reset();
    StandInLog::Get().Clear();
    ResetMarks();
    ChatSocket::ResetForTests();
    PushMsgData::Init();
    HostDevice::Current().exitDialogs = 0;
    language = {{"OK", "OK"}, {"Warning", "Warning"}, {"d", "d"}, {"h", "h"}, {"m", "m"}, {"s", "s"}, {"ago", " ago"}};
    // A key without an entry comes back unchanged, so tests can expect the bare key on screen. The
    // map is looked up at each call, so entries added later count too.
    UIServices::translate = [this](const std::string& k) {
        auto it = language.find(k);
        return it == language.end() ? k : it->second;
    };
    sounds.clear();
    // Names are joined in the order played, each followed by a space; tests search the string for
    // a name.
    UIServices::playOE = [this](const std::string& s) { sounds += s + " "; };
    warnings.clear();
    // Only the key is kept; the anchor and the arguments are dropped.
    UIServices::showWarnTip = [this](engine::Transform*, const std::string& key, const std::vector<std::string>&) {
        warnings.push_back(key);
    };
    HttpConnection::DestroyInstance();
    HttpConnection::Instance().Init();
    server.Install([this] { return now; });
    // The two checks exclude each other through teamMode, 1 here and 2 below, and both need a room
    // id and no denial. The default profile, with teamMode 0 and an empty id, fails both, as does
    // having no player.
    FlowSeam::checkInRoom = [] {
        const Player* p = PlayerSession::player.get();
        return p && !p->deniedRoom && p->teamMode == 1 && !p->roomId.empty();
    };
    FlowSeam::checkInChallenge = [] {
        const Player* p = PlayerSession::player.get();
        return p && !p->deniedChallenge && p->teamMode == 2 && !p->roomId.empty();
    };
    FlowSeam::hasInTeam = [] { return PlayerSession::player && !PlayerSession::player->teamId.empty(); };
    // Only counts: no battle scene is started, so the lobby stays up for the checks that follow.
    FlowSeam::toBattle = [this] { ++battles; };
}

// The engine goes first, so whatever runs while its scene is destroyed still finds the hooks set.
// They are cleared next because several capture this fixture and would otherwise point at a
// destroyed object.
void LobbyFixture::TearDown() {
    eng.reset();
    for (auto* f : {&FlowSeam::checkInRoom, &FlowSeam::checkInChallenge, &FlowSeam::hasInTeam})
        *f = nullptr;
    FlowSeam::toBattle = nullptr;
    HttpConnection::transport = nullptr;
    HttpConnection::DestroyInstance();
    GameTime::utcMsClock = nullptr;
    UIServices::translate = nullptr;
    UIServices::playOE = nullptr;
    UIServices::showWarnTip = nullptr;
    PlayerSession::Clear();
    MasterSeam::Clear();
    XUIManage::exitDialog = nullptr;
    KeelhornFileMgr::DestroyInstance();
    FileSystem::dataPathOverride.clear();
    ResetMarks();
}

// Ship 0 alone has level 1; the other five are at level 0 with no parts. Each call builds a new
// object, so a test can edit its copy freely.
LobbyFixture::json LobbyFixture::Profile() {
    json ships = json::array();
    for (int i = 0; i < 6; ++i)
        ships.push_back({{"active", {false, false, false, false}}, {"level", i == 0 ? 1 : 0}, {"modules", {0, 0, 0, 0}}, {"deckIdx", 0}});
    json chests = json::array();
    for (int i = 0; i < 4; ++i)
        chests.push_back({{"quality", 0}, {"arena", 0}, {"ts", 0}, {"empty", true}, {"mvp", false}, {"festival", nullptr}});
    // The daily refresh lies 86400 s, one day, after the fixture's starting clock. It is a literal
    // and does not follow a changed `now`.
    return json{{"id", "p-1"}, {"name", "Captain One"}, {"region", "BC"}, {"gold", 1000}, {"gem", 500}, {"score", 500},
                {"arena", 2}, {"level", 3}, {"exp", 0}, {"dust", 0},
                {"statistic", {{"score", 500}, {"arena", 2}}},
                {"dock", {{"current", 1}, {"ships", ships}}},
                {"bonus", {{"chests", chests}}},
                {"daily", {{"statistic", {{"total", 0}, {"progress", 0}}}, {"weekly", {{"total", 0}, {"progress", 0}}},
                           {"pack", {{"free", false}}}, {"checkin", {{"active", false}}}, {"finish", json::array()},
                           {"refreshTs", 1'800'000'000 + 86400}, {"requestTs", 0}, {"unitPrice", 6}, {"battleReward", 0}}},
                {"crew", {{"decks", {{{"name", ""}, {"crews", {"", "", ""}}}}}, {"caption", {{"level", 1}, {"exp", 0}}}}},
                {"reward", json::array()}, {"gameNewGuide", "999999999999999"}, {"roomId", ""}, {"teamMode", 0}};
}

// May be called again within a test: each call builds a new player and loads the scene anew, but
// recorded requests, queued replies and dialogs stay as they were. A failed assertion returns only
// from here, and the caller runs on.
void LobbyFixture::OpenLobby(const json& profile) {
    player = Player::FromJson(profile);
    ASSERT_TRUE(player) << profile.dump();
    PlayerSession::SetProfile(player);
    KeelhornFileMgr::Instance().SetPlayerData(player);
    // The push socket's queue, without a connection (nothing polls it): events come through Receive.
    ChatSocket::Init("https://127.0.0.1:9/socket.io/");
    ASSERT_TRUE(engine::SceneManager::LoadScene("NewOutside"));
    engine::GameObject::Create("TransportPump")->AddComponent<TransportPump>();
    // The root is checked after one frame; the further 1.2 simulated seconds let the start page
    // come up.
    ui.Frames(1);
    ASSERT_TRUE(Root());
    ui.Seconds(1.2);
}

MasterControl* LobbyFixture::Root() const { return MasterControl::current.get(); }




std::string LobbyFixture::LabelText(const std::string& path) {
    auto* go = widgets::UIDriver::Find(path);
    auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
    return l ? l->processedText() : "<none>";
}

// An active object under an inactive parent counts as not shown.
bool LobbyFixture::Shown(const std::string& path) {
    auto* go = widgets::UIDriver::Find(path);
    return go && go->activeInHierarchy();
}

int LobbyFixture::Count(const std::string& call) const { return StandInLog::Get().Count(call); }
std::string LobbyFixture::Last(const std::string& call) const { return StandInLog::Get().Last(call); }

// A closed pop-up can still be in the tree while its destruction is pending; it is skipped so that
// a test sees it as gone. The search covers only what hangs under the lobby root.
MatchPop* LobbyFixture::MatchPopUp() const {
    if (!Root()) return nullptr;
    for (MatchPop* p : Root()->gameObject().GetComponentsInChildren<MatchPop>())
        if (!p->gameObject().destroyPending()) return p;
    return nullptr;
}

// Goes through the root objects of each loaded scene, so the opening is found wherever it is
// parented, not only under the lobby root.
OpenChestPop* LobbyFixture::Opening() const {
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        if (engine::Scene* s = engine::SceneManager::GetSceneAt(i))
            for (engine::GameObject* root : s->GetRootGameObjects())
                for (OpenChestPop* p : root->GetComponentsInChildren<OpenChestPop>())
                    if (!p->gameObject().destroyPending()) return p;
    return nullptr;
}

// Looks for the opening afresh before each tap, so a closed one is never touched. The default 40
// taps at half a second allow 20 simulated seconds. The last check catches an opening that closes
// on the final tap; with 0 taps the result just tells whether none is up.
bool LobbyFixture::TapThroughOpening(int taps) {
    for (int i = 0; i < taps; ++i) {
        OpenChestPop* pop = Opening();
        if (!pop) return true;
        pop->Tap();
        ui.Seconds(0.5f);
    }
    return Opening() == nullptr;
}
