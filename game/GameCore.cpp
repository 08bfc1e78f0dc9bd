/*
 * Carries the client from start to lobby, battle and back by loading scenes and recording the
 * current state. ToStart settles the login identity and loads the loading scene, which is handed
 * the version check as its action; the check leads to LoginStart, and the answer arrives in
 * LoginFinish. That either publishes the profile and sets up the services, or books a retry for
 * Update to start. ToOutSider and ReStart both tear a battle down through DisBatResouce before
 * they change scene. Profile and identity are references into PlayerSession, so the lobby services
 * see the same objects.
 */
#include "game/GameCore.h"

#include <algorithm>
#include <stdexcept>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/NetTest.h"
#include "core/AudioTools.h"
#include "core/CrewDB.h"
#include "core/GameConfig.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/PrefabManager.h"
#include "core/ShipDB.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "game/FlowSeamFill.h"
#include "game/LoadScene.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "session/PayHelper.h"
#include "session/ChatSocket.h"
#include "session/CheckVersion.h"
#include "session/HttpConnection.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "lobby/personal/PushMsgData.h"
#include "session/LobbyMarks.h"
#include "ui/Btn.h"
#include "ui/TipTools.h"
#include "platform/AnalyticsReport.h"
#include "platform/BugReport.h"
#include "platform/GameCenter.h"
#include "platform/NativeMgr.h"
#include "platform/PushSystem.h"
#include "platform/VoiceChatSystem.h"

const char* CoreStateName(CoreState state) {
    switch (state) {
    case CoreState::CLOSE: return "CLOSE";
    case CoreState::INIT: return "INIT";
    case CoreState::BATTLE: return "BATTLE";
    case CoreState::REPLAY: return "REPLAY";
    case CoreState::MAINUI: return "MAINUI";
    case CoreState::CHECK_VERSION: return "CHECK_VERSION";
    }
    return "UNKNOWN";
}

GameCore::GameCore() { InstallFlowSeam(); }

// pd and loginInfo are references to PlayerSession's pointers, so destroying this object alone
// would leave the profile and identity set.
GameCore::~GameCore() { PlayerSession::Clear(); }

void GameCore::SetState(CoreState next) {
    if (next != state)
        engine::LogInfo(std::string("core state ") + CoreStateName(state) + " -> " + CoreStateName(next));
    state = next;
}

namespace {
void LoadSceneNow(const std::string& name) {
    engine::SceneManager::LoadScene(name);  // the scene manager logs the load
}
}  // namespace

// --- start and login -------------------------------------------------------

void GameCore::Init() {
    BugReport::Init();
    GameConfig::CreateCheckURL();
    ShipOutsideDB::Init();
    FirstStart();
}

void GameCore::FirstStart() {
    // With the server choice on, nothing here goes on to the login; SetStart has to be called
    // later.
    if (GameConfig::CHOOSE_SERVER) {
        LoadSceneNow(SCENE_CHOOSE_SERVER);
        return;
    }
    SetStart();
}

void GameCore::GetCertificate() { FirstStart(); }

void GameCore::SetStart() {
    // The channel login is under way until the version check of its loading pass.
    SetState(CoreState::INIT);
    // ToStart is not called here: it runs when the native bridge reports through the first
    // callback. The second one sends the client back to the login scene.
    NativeMgr::Instance().SetCallback([this] { ToStart(); }, [this] { ReStart(); });
}

void GameCore::ToStart() {
    Btn::globalSwitch = true;
    Outlog::Info("login gamechange = " + GameConfig::GetChannelName());
    loginRetryAtMs_ = 0;  // a start of its own replaces a pending retry
    // Taken out of the member at once, so that a chosen identity serves a single start, even on a
    // channel that does not use it.
    std::shared_ptr<LoginInfo> chosen = std::move(chosenIdentity_);
    chosenIdentity_.reset();
    // Counts how deep ToStart is nested. The destructor lowers the count on every way out,
    // including the early return below.
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(startDepth_);
    switch (GameConfig::GAME_CHANNEL) {
    case GameChannel::YJ:
    case GameChannel::HWOVERSEA:
        loginInfo = LoginInfo::CreateAccount(1);
        break;
    case GameChannel::APPSTORE:
    case GameChannel::GOOGLEPLAY: {
        if (chosen) {
            // Just chosen by ToLoginChoose: used as it is, saved or not.
            loginInfo = std::move(chosen);
            break;
        }
        loginInfo = LoginInfo::Load();
        if (!loginInfo) {
            // Load gives null for a missing identity as well as for an unreadable one; this call
            // tells them apart and does nothing when there was none.
            KeepUnreadableIdentity();
            loginInfo = LoginInfo::CreateAccount(0);
        } else if (loginInfo->logout) {
            // The first entry has depth 1, so a logged-out identity goes to ToLoginChoose, which
            // calls ToStart again at depth 2 with the chosen identity. The return is needed
            // because that inner call has already set loginInfo and loaded the loading scene.
            if (startDepth_ < MAX_START_DEPTH) {
                ToLoginChoose();
                return;
            }
            // Never reached while ToLoginChoose hands its identity over; the
            // bound keeps any other way back here from recursing for ever.
            Outlog::Error("login: the stored identity stays logged out; going on with a new guest in memory");
            loginInfo = LoginInfo::CreateAccount(0);
        }
        break;
    }
    case GameChannel::TEST:
    default:
        loginInfo = LoginInfo::CreateAccount(0);
        break;
    }
    engine::LogInfo(std::string("login identity: ") + (loginInfo->loginType == 0 ? "guest" : "channel account") +
                    (loginInfo->needCreate ? ", new" : ", stored") + ", channel " + GameConfig::GetChannelName());
    ToNewLoading();
}

void GameCore::ToLoginChoose() {
    // Kept in memory for the ToStart below: when the save fails (full disk,
    // unwritable folder) the store still holds the logged-out identity, and
    // ToStart reading it back would come here again without end.
    loginInfo = LoginInfo::CreateAccount(0);
    // Both pointers share one identity. ToStart takes it up on the APPSTORE and GOOGLEPLAY
    // channels; on the others it makes its own.
    chosenIdentity_ = loginInfo;
    ToStart();
}

void GameCore::ToNewLoading() {
    ShipOutsideDB::shipOutside.AddOrChangePromptInfo();
    // These fields are static and must be set before the scene loads, since they are how the new
    // scene gets its orders. The id is emptied here and filled again by ReadyToMainMenu.
    LoadScene::actionBefore = [this] { CheckVersion(); };
    LoadScene::forwardSceneName = SCENE_LOBBY;
    LoadScene::bgIndex = 0;
    LoadScene::canForward = false;
    LoadScene::id.clear();
    LoadSceneNow(SCENE_LOADING);
}

void GameCore::CheckVersion() {
    SetState(CoreState::CHECK_VERSION);
    // The leading :: is needed because inside this class the plain name means the method. Keeping
    // the object in cv lets it outlive this call while the check is running.
    cv = std::make_shared<::CheckVersion>([this] { LoginStart(); });
    cv->Start();
}

void GameCore::LoginStart() {
    if (!loginInfo) {
        Outlog::Error("login start without an identity");
        return;
    }
    // Counted after the identity test, so a start that sends nothing does not count as a login.
    ++loginStarts;
    Login(*loginInfo, [this](std::shared_ptr<Player> player) { LoginFinish(std::move(player)); });
}

void GameCore::Login(const LoginInfo& info, std::function<void(std::shared_ptr<Player>)> callback) {
    OutsiderIO::LoginMsg(std::move(callback), info);
}

void GameCore::LoginFinish(std::shared_ptr<Player> player) {
    if (!player) {
        Outlog::Error("No Player...");
        // A null player means the login was refused. The identity is put aside before the retry is
        // booked, because the retry replaces loginInfo.
        KeepRefusedIdentity();
        RetryRefusedLogin();
        return;
    }
    refusedLogins = 0;
    loginRetryAtMs_ = 0;
    engine::LogInfo("logged in as " + player->id);
    InitDB();
    // Must be set before the steps below: InitSpSystem reads pd for the legion flag, the server
    // list and the analytics.
    pd = player;
    pd->CheckClearCache();
    KeelhornFileMgr::Instance().SetPlayerData(pd);
    if (loginInfo) {
        // Cleared only once the server has accepted the identity, then saved. From here on a
        // refusal counts as the possible loss of an account, and KeepRefusedIdentity will put the
        // identity aside.
        loginInfo->needCreate = false;
        LoginInfo::Save(*loginInfo);
    }
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW) pd->region = "BC";
    TopInfoMarks::goldAddByTask = GetFinishQuestsByDiff(ResultQuest::ListFromJson(pd->finishedQuest));
    BattlePanelMarks::isLogin = true;
    pd->CheckResetGameNewGuid();
    if (CoreSeam::autoSaveCrewDecks) CoreSeam::autoSaveCrewDecks(pd);
    else pd->AutoSaveCrewDecks(false, true);
    // Creates pushSystem and gcenter, so it has to run before LoginGameCenter and RequestPush; on
    // a first login their null tests would otherwise skip both without a word.
    InitSpSystem();
    LoginGameCenter();
    GameConfig::SetFilter(pd->wordsFilter, pd->flagFilter);
    if (GameConfig::GAME_CHANNEL != GameChannel::TEST) BugReport::LoginTrack();
    SetState(CoreState::MAINUI);
    if (pushSystem) pushSystem->RequestPush();
}

void GameCore::RetryRefusedLogin() {
    // ToStart does not reset this count, because the retries themselves go through ToStart and the
    // limit would then never be reached.
    ++refusedLogins;
    if (refusedLogins > MAX_LOGIN_RETRIES) {
        Outlog::Error("login refused " + std::to_string(refusedLogins) + " times in a row; restart dialog");
        loginRetryAtMs_ = 0;
        TipTools::ShowDailog("Warning", "Login Failed", true, nullptr, nullptr,
                             [this] {
                                 // Back to zero so that the restarted login gets its full number
                                 // of retries again.
                                 refusedLogins = 0;
                                 ReStart();
                             },
                             false, true);
        return;
    }
    // The first refusal shifts by 0 and waits 1000 ms, the second 2000 ms, the third 4000 ms. The
    // fourth exceeds MAX_LOGIN_RETRIES and took the dialog branch above, so the shift stays at 2
    // or less.
    const int64_t pause = LOGIN_RETRY_FIRST_PAUSE_MS << (refusedLogins - 1);
    Outlog::Info("login refused; a new guest tries again in " + std::to_string(pause) + " ms");
    // GameCore::Update starts it (ToLoginChoose) once the pause is over.
    loginRetryAtMs_ = std::max<int64_t>(1, GameTime::GetMonotonicMs() + pause);
}

void GameCore::InitDB() {
    GameDB::Init();
    ShipDB::Init();
    ShipOutsideDB::shipOutside.InitSpecialData();
    CrewDB::Init();
}

// Runs after each accepted login. The chat listeners are registered anew here because Logout drops
// them with the old account.
void GameCore::InitSpSystem() {
    pushSystem = std::make_shared<PushSystem>();
    ChatSocket::Init(GameConfig::CHAT_URL);
    ChatSocket::AddStateListenner("SocketConnected", [this](bool on) { SocketConnected(on); });
    PushMsgData::Init();
    ChatSocket::AddStateListenner("PushMsgData.Connected", [](bool on) { PushMsgData::Connected(on); });
    ChatSocket::AddNewMsgListenner("AddNewMsg", [](const ChatEvent& e) { PushMsgData::AddNewMsg(e); });
    if (CoreSeam::chatMsgDataInit) CoreSeam::chatMsgDataInit(pd, pd && pd->HasLegion());
    NetTest::Instance().Init(nullptr, pd ? nlohmann::json(pd->serverList) : nlohmann::json::array());
    NativeMgr& bridge = NativeMgr::Instance();
    bridge.InitIap([this](const std::string& id) { CheckGameCenterID(id); },
                   [this] { ReadyToMainMenu(); }, bridge.GetBundleId());
    // The store's purchases settle through the order service.
    PayHelper::InstallStore();
    // Comes after InitIap and InstallStore, so that whatever the bridge reports finds the
    // callbacks and the store in place.
    bridge.ReportUnfinished();
    gcenter = std::make_shared<GameCenter>([this](const std::string& id) { CheckGameCenterID(id); });
    AnalyticsReport::Init(pd);
    VoiceChatSystem::Init();
}

void GameCore::LoginGameCenter() {
    if (gcenter) gcenter->Login();
}

void GameCore::ReadyToMainMenu() {
    LoadScene::id = pd ? pd->id : std::string();
}

void GameCore::ResetTd() {
    if (!pd) return;
    // On YJ the account type is the channel id asked from the native bridge; elsewhere it is the
    // configured channel name.
    std::string accountType = GameConfig::GAME_CHANNEL == GameChannel::YJ
                                  ? NativeMgr::Instance().GetChanelId()
                                  : GameConfig::GetChannelName();
    BugReport::Start(pd->id, pd->arena, accountType);
    AnalyticsReport::PlayerLoginRecord(pd);
}

// Changes the state and asks for push, but loads no scene; ToOutSider is the way back that does.
void GameCore::ToMainMenu() {
    SetState(CoreState::MAINUI);
    if (pushSystem) pushSystem->RequestPush();
}

// Takes the part before the first dash; an empty one throws, as for "" or "-US". Chinese also
// looks at the second part: "zh-Hans-CN" gives "Hans" and returns "zh", "zh-TW" returns "zhk", and
// a bare "zh" stays "zh".
std::string GameCore::LanguageOfDevice(const std::string& tag) {
    auto dash = tag.find('-');
    std::string first = tag.substr(0, dash);
    if (first.empty()) throw std::invalid_argument("no language in \"" + tag + "\"");
    if (first == "zh" && dash != std::string::npos) {
        std::string second = tag.substr(dash + 1);
        second = second.substr(0, second.find('-'));
        if (second != "Hans") return "zhk";
    }
    return first;
}

void GameCore::InitLanguage(bool saveDeviceLanguage) {
    if (auto stored = KeelhornFileMgr::Instance().LoadLanguage(); stored && !stored->empty()) {
        // The language came from the store, so it is not saved again.
        TextTool::Instance().ChangeLanguage(*stored, false);
        return;
    }
    std::string language;
    try {
        language = LanguageOfDevice(NativeMgr::Instance().GetLanguage());
    } catch (const std::exception& ex) {
        Outlog::Error(std::string("load language error ") + ex.what());
        // Covers a device tag without a language. The fallback is saved like a real device
        // language when saveDeviceLanguage is set.
        language = "en";
    }
    TextTool::Instance().ChangeLanguage(language, saveDeviceLanguage);
}

void GameCore::Logout() {
    if (loginInfo) {
        // The mark is written to the store because ToStart reads the identity back from there on
        // APPSTORE and GOOGLEPLAY; finding it set is what leads to a new guest instead of the old
        // account.
        loginInfo->logout = true;
        LoginInfo::Save(*loginInfo);
    }
    pd = nullptr;
    ChatSocket::Logout();  // the old account's events and listeners go with it
    ToStart();
}

void GameCore::SetLoadScene(engine::Component* loadScene) { lods = loadScene; }
engine::Component* GameCore::GetLoadScene() const { return lods.get(); }
void GameCore::ClearLods() { lods.reset(); }

// An identity the lobby refused may still be the only key to an account (a
// bound platform account, or a guest that played before): keep it aside
// before a new guest identity takes its place. A refused identity that never
// created an account has nothing behind it.
void GameCore::KeepRefusedIdentity() {
    // There is one key for refused identities, and a later save replaces the earlier one.
    // Returning on needCreate keeps an identity that never logged in from pushing out one that
    // did.
    if (!loginInfo || loginInfo->needCreate) return;
    KeelhornFileMgr::Instance().SaveKeyValue(REFUSED_LOGIN_KEY, loginInfo->ToJson());
    Outlog::Warn("login refused: the identity is kept under " + std::string(REFUSED_LOGIN_KEY));
}

// A stored identity that cannot be read is kept as it is before the new guest
// identity is saved over it.
void GameCore::KeepUnreadableIdentity() {
    // Reads the raw text, since parsing it has just failed. Missing or empty text means there is
    // nothing to keep.
    auto raw = KeelhornFileMgr::Instance().LoadByKey(KeelhornFileMgr::SAVE_NAME);
    if (!raw || raw->empty()) return;
    KeelhornFileMgr::Instance().SaveKeyValue(UNREADABLE_LOGIN_KEY, *raw);
    Outlog::Warn("unreadable login identity kept under " + std::string(UNREADABLE_LOGIN_KEY));
}

// --- battles and replays ---------------------------------------------------

void GameCore::ToBattle() {
    // A second call during a battle must not replace the running controller.
    if (state == CoreState::BATTLE) return;
    if (!CoreSeam::createBattle) {
        Outlog::Error("no battle controller in this build");
        return;
    }
    battle = CoreSeam::createBattle(pd ? pd->id : std::string());
    SetState(CoreState::BATTLE);
}

void GameCore::ToReplay(std::string data) {
    if (!CoreSeam::createReplay) {
        Outlog::Error("no replay player in this build");
        return;
    }
    battle = CoreSeam::createReplay(std::move(data));
    SetState(CoreState::REPLAY);
}

void GameCore::StartBattle(engine::GameObject* playerController, engine::GameObject* batUI,
                           engine::GameObject* camera) {
    if (battle) battle->StartGame(playerController, batUI, camera);
}

void GameCore::ConnectError(const std::string& text) {
    // One at a time: the link's loss after a kick-out is the kick's own
    // consequence, and the player reads the kick's text.
    if (BaseDailog* up = connectErrorBox.get(); up && !up->closing() && !up->gameObject().destroyPending()) {
        // If the kick arrives while another error is showing, its text takes over the open dialog;
        // any other later error is dropped.
        if (text == KICKED_OUT && up->textKey != KICKED_OUT) up->SetDescription(text, true);
        return;
    }
    TipTools::ShowDailog("Warning", text, true, nullptr, nullptr, [] { FlowSeam::ReStart(); }, false, true);
    connectErrorBox.reset();
    // ShowDailog's result is not used, so the box is looked up as the newest dialog. Comparing the
    // text makes sure it is this one; otherwise the reference stays empty.
    if (!TipTools::dialogs.empty() && TipTools::dialogs.back().text == text) connectErrorBox = TipTools::dialogs.back().box;
}

void GameCore::NeedAbort() {
    if (!battle || !battle->IsStart()) return;
    if (CoreSeam::batNetAbort) CoreSeam::batNetAbort();
    else BatNet::Instance().Abort();
}

void GameCore::DisBatResouce() {
    // Leaving BATTLE or REPLAY comes first: the controller stays in the battle member, and it is
    // the state that stops Update and FixedUpdate from driving it.
    SetState(CoreState::MAINUI);
    if (pushSystem) pushSystem->RequestPush();
    // The battle's team channel goes with it: left, and not joined again in
    // the lobby by the driver, whatever road led out of the battle.
    VoiceChatSystem::isSelfAlone = true;
    VoiceChatSystem::LeaveChannel();
    AudioTools::Instance().StopBattleBGM();
    AudioTools::Instance().Clear();
    if (CoreSeam::batNetClose) CoreSeam::batNetClose();
    else BatNet::Instance().Close();
    if (PrefabManager::instance) PrefabManager::instance->Dis();
}

void GameCore::ToOutSider() {
    Btn::globalSwitch = true;
    TipTools::CloseMaskLoading();
    HttpConnection::Instance().Init();
    DisBatResouce();
    // Unlike ToNewLoading, this sets canForward and leaves actionBefore and id as they are.
    LoadScene::forwardSceneName = SCENE_LOBBY;
    LoadScene::bgIndex = 1;
    LoadScene::canForward = true;
    LoadSceneNow(SCENE_LOADING);
}

void GameCore::ReStart() {
    // Drops a booked retry, so that it cannot start a login on its own while the login scene is
    // up.
    loginRetryAtMs_ = 0;
    TipTools::Reset();
    HttpConnection::Instance().Init();
    DisBatResouce();
    LoadScene::id.clear();
    LoadSceneNow(SCENE_LOGIN);
}

// --- driven by the root ------------------------------------------------------

void GameCore::Update() {
    NetTest::Instance().Update();
    if (loginRetryAtMs_ != 0 && GameTime::GetMonotonicMs() >= loginRetryAtMs_) {
        // Cleared before the new pass so that one booking starts one login.
        loginRetryAtMs_ = 0;
        ToLoginChoose();  // a new guest identity and a new login pass
    }
    // Both tests are needed: the controller outlives the battle state, and the state alone does
    // not prove that there is a controller.
    if ((state == CoreState::BATTLE || state == CoreState::REPLAY) && battle) battle->Update();
}

void GameCore::FixedUpdate() {
    if ((state == CoreState::BATTLE || state == CoreState::REPLAY) && battle) battle->FixedUpdate();
}

void GameCore::OnPuase(bool paused) {
    if (paused) {
        pTime = GameTime::getTime();
        pauseMonoMs_ = GameTime::GetMonotonicMs();
        pauseSeen_ = true;
        if (pushSystem) pushSystem->ResetNotify();
        if (pd) AnalyticsReport::PlayerOfflineRecord(pd);
        VoiceChatSystem::PauseVoice();
        return;
    }
    if (pushSystem) pushSystem->ClearNotify();
    if (pd) AnalyticsReport::Init(pd);
    VoiceChatSystem::ResumeVoice();
    // Back in the app in the middle of these channels' logins: the login starts over.
    if (state == CoreState::INIT &&
        (GameConfig::GAME_CHANNEL == GameChannel::YJ || GameConfig::GAME_CHANNEL == GameChannel::HWOVERSEA))
        NativeMgr::Instance().Reset();
    // Without a pause seen before it, a resume would measure from a stale or zero start time and
    // could end a battle that was never interrupted.
    if (state != CoreState::BATTLE || !pauseSeen_) return;
    // Measured on the monotonic clock: setting the device clock while the app
    // is in the background neither ends a battle nor keeps a stale one alive.
    const int64_t pausedSeconds = (GameTime::GetMonotonicMs() - pauseMonoMs_) / 1000;
    pauseSeen_ = false;
    // The division drops the fraction: 4999 ms counts as 4 seconds and the battle goes on, 5000 ms
    // counts as 5 and ends it.
    if (pausedSeconds >= PAUSE_ABORT_SECONDS) NeedAbort();
}

void GameCore::DrawGizmos() {
    if (battle) battle->OnDrawGizmos();
}

// --- screen capture ----------------------------------------------------------

void GameCore::ScreenShoot() {
    auto tex = std::make_shared<engine::Texture>();
    tex->name = "ScreenShoot";
    tex->width = engine::Screen::width();
    tex->height = engine::Screen::height();
    // Three zero bytes a pixel, so 1920 by 1080 takes 6,220,800 bytes. The casts come before the
    // product so that it is not computed in int.
    tex->data.assign(static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 3, 0);
    ScreenShootTexture = std::move(tex);
}

void GameCore::DestoryShoot() {
    // Released first, so that this object no longer holds the texture when unused assets are
    // unloaded.
    ScreenShootTexture.reset();
    engine::Resources::UnloadUnusedAssets();
}
