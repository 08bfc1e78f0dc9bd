#include "tests/lobby/personal/screens/PersonalFixture.h"

#include <algorithm>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/personal/PersonalRegister.h"
#include "session/HttpConnection.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/host/HostOpener.h"
#include "ui/Dialogs.h"
#include "ui/TipTools.h"

namespace {
class PersonalPump : public engine::Component {
public:
    void Update() override { HttpConnection::Instance().Update(); }
};
}  // namespace

void PersonalFixture::SetUp() {
    ShellFixture::SetUp();
    auto& reg = engine::ComponentRegistry::Instance();
    RegisterPersonalComponents(reg);
    // The registry is shared by the tests of one process, so the name is added only the first
    // time.
    if (!reg.Has("PersonalPump")) reg.Add<PersonalPump>("PersonalPump");
    FileSystem::dataPathOverride = engine_->dataDir().string();
    // The data path is set before this, so the new manager's Init runs with this test's folder in
    // place.
    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr::Instance().Init();
    GameConfig::ResetDefaults();
    ASSERT_TRUE(ShipOutsideDB::Init());
    ASSERT_TRUE(GameDB::Init());
    ShipDB::Init();
    ShipOutsideDB::shipOutside.InitSpecialData();
    // The clock reads now at each call, so a test that changes it moves the time; seconds become
    // milliseconds, 1,800,000,000 giving 1,800,000,000,000.
    GameTime::utcMsClock = [this] { return now * 1000; };
    GameTime::timeDif = 0;
    StandInLog::Get().Clear();
    HostOpener::Clear();
    TopInfoMarks::gemSpecialRefresh = TopInfoMarks::emailMarkRefresh = TopInfoMarks::nameRefresh = false;
    EmailPopMarks::hasGiftMail = false;
    BattlePanelMarks::nameGuide = BattlePanelMarks::achMarkRefresh = false;
    warnings.clear();
    UIServices::showWarnTip = [this](engine::Transform*, const std::string& key, const std::vector<std::string>& a) {
        // Key and arguments are joined with bars into one string: MAIL_UNLOCK with the argument
        // 4000 is kept as "MAIL_UNLOCK|4000".
        std::string w = key;
        for (const auto& x : a) w += "|" + x;
        warnings.push_back(w);
    };
    HttpConnection::DestroyInstance();
    HttpConnection::Instance().Init();
    server.Install([this] { return now; });
    engine::GameObject::Create("PersonalPump")->AddComponent<PersonalPump>();
}

void PersonalFixture::TearDown() {
    HttpConnection::transport = nullptr;
    HttpConnection::DestroyInstance();
    // The clock and the warning hook capture this fixture, so they must be gone before it is
    // destroyed.
    GameTime::utcMsClock = nullptr;
    UIServices::showWarnTip = nullptr;
    PlayerSession::Clear();
    MasterSeam::Clear();
    HostOpener::Clear();
    GameConfig::ResetDefaults();
    ShellFixture::TearDown();
    KeelhornFileMgr::DestroyInstance();
    FileSystem::dataPathOverride.clear();
}

PersonalFixture::json PersonalFixture::Profile() {
    json ships = json::array();
    // Six ships, of which only the first, the current one, has level 1; the others stay at 0.
    for (int i = 0; i < 6; ++i)
        ships.push_back({{"active", {true, true, false, false}}, {"level", i == 0 ? 1 : 0}, {"modules", {0, 0, 0, 0}}});
    return json{{"id", "p-1"}, {"name", "Captain One"}, {"region", "BC"}, {"gold", 1000}, {"gem", 500},
                {"score", 500}, {"arena", 2}, {"level", 3}, {"job", 0}, {"clan", ""}, {"clanName", ""},
                {"statistic", {{"score", 5000}, {"arena", 2}, {"win", 7}, {"mvp", 2}}},
                {"dock", {{"current", 0}, {"ships", ships}}},
                {"crew", {{"caption", {{"level", 1}, {"exp", 0}}}}},
                {"reward", json::array()}, {"gameNewGuide", "999999999999999"}, {"giftMail", true}};
}

void PersonalFixture::Login(const json& profile) {
    player = Player::FromJson(profile);
    ASSERT_TRUE(player) << profile.dump();
    PlayerSession::SetProfile(player);
    KeelhornFileMgr::Instance().SetPlayerData(player);
}

engine::GameObject* PersonalFixture::Open(const std::string& path) {
    auto t = engine::Resources::LoadTemplate(path);
    if (!t) return nullptr;
    auto* go = t->Instantiate(&panelGo->transform());
    ui.Frames(1);
    return go;
}




bool PersonalFixture::PressYes() {
    if (TipTools::dialogs.empty()) return false;
    BaseDailog* box = TipTools::dialogs.back().box.get();
    // Only a "yes" the dialog shows can be pressed.
    if (!box || !box->btnRetry || !box->btnRetry->activeInHierarchy()) return false;
    // Calls the box's handler directly instead of tapping the screen, so the button's position
    // plays no part.
    box->procTouchUp(box->btnRetry.get());
    return true;
}

std::string PersonalFixture::Text(const std::string& path) {
    auto* go = widgets::UIDriver::Find(path);
    auto* l = go ? go->GetComponent<widgets::Label>() : nullptr;
    return l ? l->processedText() : "<none>";
}

bool PersonalFixture::Shown(const std::string& path) {
    auto* go = widgets::UIDriver::Find(path);
    return go && go->activeInHierarchy();
}
