#pragma once
// The one object that knows where the client is. It owns the logged-in
// profile, the login identity and the current battle controller, and makes
// every scene change between "NewLogin", "NewLoading" and "NewOutside".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "game/CoreState.h"
#include "core/GameCoreSeam.h"
#include "core/LobbyRecords.h"
#include "core/Singleton.h"
#include "session/PlayerSession.h"
#include "engine/Object.h"

namespace widgets { class InputField; }
namespace engine {
class Component;
class GameObject;
class Texture;
class Transform;
}  // namespace engine

class Player;
struct LoginInfo;
struct Social;
struct RefreshInfoRes;
struct ResultBonus;
struct ResultQuest;
struct ShipCategory;
class PushSystem;
class CheckVersion;
class GameCenter;
class MatchGame;
class BaseDailog;

class GameCore : public Singleton<GameCore> {
public:
    static constexpr const char* SCENE_LOGIN = FlowSeam::SCENE_LOGIN;
    static constexpr const char* SCENE_LOADING = FlowSeam::SCENE_LOADING;
    static constexpr const char* SCENE_LOBBY = FlowSeam::SCENE_LOBBY;
    static constexpr const char* SCENE_CHOOSE_SERVER = FlowSeam::SCENE_CHOOSE_SERVER;
    // A resume this many whole seconds after the pause ends a running battle.
    static constexpr int64_t PAUSE_ABORT_SECONDS = 5;
    // Save keys under which an identity that gets replaced is kept, so that
    // the account behind it can still be recovered.
    static constexpr const char* REFUSED_LOGIN_KEY = "loginInfo2_refused";
    static constexpr const char* UNREADABLE_LOGIN_KEY = "loginInfo2_unreadable";
    // A refused login tries a new guest identity after a pause that doubles
    // (1 s, 2 s, 4 s); the refusal after that shows the restart dialog.
    static constexpr int MAX_LOGIN_RETRIES = 3;
    static constexpr int64_t LOGIN_RETRY_FIRST_PAUSE_MS = 1000;
    // ToStart entered from within itself (the logged-out road) at most this deep.
    static constexpr int MAX_START_DEPTH = 2;

    CoreState state = CoreState::CLOSE;
    // The logged-in player and identity, kept by the session of the lobby services.
    std::shared_ptr<Player>& pd = PlayerSession::player;
    std::shared_ptr<LoginInfo>& loginInfo = PlayerSession::identity;
    std::shared_ptr<Player> tempPd;
    ShopData sd;
    std::shared_ptr<GameBattleSeam> battle;
    std::shared_ptr<PushSystem> pushSystem;
    std::shared_ptr<::CheckVersion> cv;
    int currentShipId = 0;
    int64_t pTime = 0;
    std::shared_ptr<GameCenter> gcenter;
    engine::Ref<engine::Component> lods;
    std::string sdkId;
    std::function<void(const std::string&)> switchMenuUIEnable;
    std::function<void(bool)> topUI;
    std::function<void()> showMatchPop;
    std::shared_ptr<engine::Texture> ScreenShootTexture;
    std::shared_ptr<MatchGame> matchGame;
    // Refused logins in a row since the last login that succeeded (or the restart dialog).
    int refusedLogins = 0;
    // Logins sent since the process started; the loading screen's login wait
    // starts with each one, not while the version check (and its dialogs) runs.
    int loginStarts = 0;

    // --- start and login ---
    void Init();
    void FirstStart();
    void GetCertificate();
    void SetStart();
    void ToStart();
    void ToLoginChoose();
    void ToNewLoading();
    void CheckVersion();
    void LoginStart();
    void Login(const LoginInfo& info, std::function<void(std::shared_ptr<Player>)> callback);
    void LoginFinish(std::shared_ptr<Player> player);
    void InitDB();
    void InitSpSystem();
    void LoginGameCenter();
    void ReadyToMainMenu();
    void ResetTd();
    void ToMainMenu();
    // The stored language, else the device's (stored too unless a run only borrows it).
    void InitLanguage(bool saveDeviceLanguage = true);
    void Logout();
    void SetLoadScene(engine::Component* loadScene);
    engine::Component* GetLoadScene() const;
    void ClearLods();
    // Push socket connection state and platform sign-in (account binding).
    void SocketConnected(bool connected);
    void CheckGameCenterID(const std::string& platformId);

    // --- battles and replays ---
    void ToBattle();
    void ToReplay(std::string data);
    void StartBattle(engine::GameObject* playerController, engine::GameObject* batUI,
                     engine::GameObject* camera);
    std::shared_ptr<GameBattleSeam> GetGameBattle() const { return battle; }
    void ConnectError(const std::string& text);
    void NeedAbort();
    void ToOutSider();
    void ReStart();
    void DisBatResouce();

    // --- battle results and profile queries (session/BattleResultApply) ---
    void ShowBattleResult(const std::shared_ptr<RefreshInfoRes>& result, engine::Transform* parent, bool showBg,
                          std::function<void()> action);
    void RefreshBattleResultData(const RefreshInfoRes& result);
    int GetChestIndexByDiff(const ResultBonus* bonus);
    int GetFinishQuestsByDiff(const std::vector<ResultQuest>& quests);
    float GetCaptainCrewAddition(int level) const;
    float GetCaptainShipAddition(int level) const;
    // The profile's tag as the platform's role id; "0" without a profile.
    std::string GetPlayerTag() const;
    bool IsSelfId(const std::string& id) const;
    // The current battle's chat room; nothing (or null) without a battle.
    void JoinBattleChatRoom(widgets::InputField* msgInput, std::function<void(uint32_t, const std::string&)> showCurrentMsg);
    const std::vector<uint32_t>* GetBattleLeavePlayerIds() const;
    // Ship and part queries on the lobby ship table and the profile's dock;
    // an index out of range gives "", 0 or null.
    std::string ShipPropImg(int shipIndex, int partIndex) const;
    int ShipQuality(int shipIndex) const;
    int ShipLv(int shipIndex) const;
    const ShipCategory* GetSHipCatgory(int shipId) const;
    std::string DonateShipPropInfoNew(int shipIndex, int partIndex) const;
    int GetCurrentShipId() const;
    // Stores the battle control mode chosen in the battle interface.
    void ChangeControl(int mode);

    // --- teams, rooms, legion, account binding (game/GameCoreTeams.cpp) ---
#include "game/GameCoreTeams.inc"

    // --- driven by the root ---
    void Update();
    void FixedUpdate();
    void OnPuase(bool paused);
    void DrawGizmos();

    // --- screen capture held while scenes change ---
    void ScreenShoot();
    bool NeedDrawScreenShoot() const { return ScreenShootTexture != nullptr; }
    std::shared_ptr<engine::Texture> GetScreenShoot() const { return ScreenShootTexture; }
    void DestoryShoot();

    // The language a device tag stands for ("zh-Hant" -> "zhk", "fr-FR" -> "fr").
    static std::string LanguageOfDevice(const std::string& tag);
    // Every state change goes through here so the course is logged.
    void SetState(CoreState next);

private:
    friend class Singleton<GameCore>;
    GameCore();  // fills the flow seam (InstallFlowSeam)
    ~GameCore();  // the flow ends logged out
    void KeepRefusedIdentity();
    void KeepUnreadableIdentity();
    void RetryRefusedLogin();

    // The guest identity ToLoginChoose made, for the ToStart it calls: the
    // store may not hold it (a save that failed) and would give back the
    // logged-out one.
    std::shared_ptr<LoginInfo> chosenIdentity_;
    int startDepth_ = 0;
    // Monotonic time of the pending retry after a refused login; 0: none.
    int64_t loginRetryAtMs_ = 0;
    // The connection-error dialog on screen, while it is.
    engine::Ref<BaseDailog> connectErrorBox;
    static constexpr const char* KICKED_OUT = "Account Logged In Elsewhere";

    int64_t pauseMonoMs_ = 0;
    bool pauseSeen_ = false;
};
