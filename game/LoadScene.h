#pragma once
// The loading screen of the scene "NewLoading": background, logo,
// version, a random tip and a progress bar; it runs the caller's pre-load
// action (the version check and login, or a replay's preparation), on a
// login pass waits for the login and for the region probes, then sends a new
// player into a first match or asks the lobby whether a battle of the player
// is still running, loads the next scene behind itself with activation held
// back, keeps a login pass on screen for at least 5 seconds, and lets the
// next scene appear. Callers steer it through the static fields below, set
// before they load the scene.
//
// Neither wait hangs. The login: when no login has completed LOGIN_WAIT_SECONDS
// (real time) after the last login was sent (GameCore::LoginStart), with no
// dialog on screen, the screen shows the restart dialog ("Warning" / "Login
// Failed", its button restarts the client, GameCore::ReStart). The version
// check before the login (its downloads, its retry dialogs, however long a
// player leaves one open) does not count: it ends in its own answers,
// dialogs and time-outs. The probes: a probe run ends by itself
// (10 s without traffic per probe, NetTest::MAX_RUN_MS for the run); should
// the screen still wait PROBE_WAIT_SECONDS after the login, it ends the run
// with the answers it has (NetTest::EndRun: the regions measured are stored,
// the data counts as present) and goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameCoreSeam.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

class MatchGame;
class LocalizedLabel;
namespace widgets {
class Label;
class ProgressBar;
class Texture;
}  // namespace widgets

class BaseDailog;

class LoadScene : public engine::Component {
public:
    static constexpr int MIN_LOGIN_SECONDS = 5;
    static constexpr float LOGIN_WAIT_SECONDS = 60.0f;
    static constexpr float PROBE_WAIT_SECONDS = 15.0f;
    static constexpr const char* BG_TEXTURE = "TextureBg/login_main";
    static constexpr const char* LOGO_CH = "TextureBg/gamelogo_ch";
    static constexpr const char* LOGO_EN = "TextureBg/gamelogo_en";
    static constexpr const char* LOBBY_SCENE = "NewOutside";
    static constexpr const char* PANEL_SEARCH = "OutsiderPrefab/PanelSearch";
    static constexpr const char* SERVER_FULL = "battle is full. please try again later.";
    static constexpr const char* LOGIN_FAILED = "Login Failed";

    // The hand-over fields live in the flow seam, where the subsystems set them.
    static inline std::function<void()>& actionBefore = FlowSeam::loadingActionBefore;
    static inline std::string& forwardSceneName = FlowSeam::loadingForwardScene;
    static inline int& bgIndex = FlowSeam::loadingBgIndex;
    static inline bool& canForward = FlowSeam::loadingCanForward;
    static inline std::string& id = FlowSeam::loadingId;
    // Notices raised while the boot scene is up: this screen closes every dialog as it
    // opens, so they are shown once it has started.
    static inline std::vector<std::function<void()>> heldNotices;

    // Authored widgets (all optional).
    engine::Ref<widgets::Texture> textureBg;
    engine::Ref<widgets::Texture> titleBg;
    engine::Ref<widgets::Label> labelTips;
    engine::Ref<widgets::ProgressBar> progressLoad;
    engine::Ref<widgets::Label> version;
    engine::Ref<widgets::Label> gameTip;

    std::shared_ptr<engine::SceneLoadOperation> async;
    bool isSuccess = false, isNext = false;  // nothing reads them
    bool isOnMatch = false;
    bool isStop = false;
    int64_t startTime = 0;  // local Unix seconds when the screen started
    std::shared_ptr<MatchGame> matchs;

    // Progress, 0 to 1 (the bar shows it when there is one); never goes back.
    float progress() const { return progress_; }
    // Which step of the progress routine runs ("rise", "gate", "creep", ...).
    const std::string& phase() const { return phase_; }

    template <class V> void Visit(V& v) {

    
    v("textureBg", textureBg); v("titleBg", titleBg); v("labelTips", labelTips);

    
    v("progressLoad", progressLoad); v("version", version); v("gameTip", gameTip);

    }

    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetTip(const std::string& key);
    void MatchResult(const std::string& answer, int remaining);
    void ContinueForward();
    void AllowSceneActive();
    void ConnectToBattle();
    void ShowPanelSearch();
    void DestroyPanelSearch();
    void ShowServerFullDailog();
    void CheckCanForwardByLimitTime();

    static void ResetSteering();

private:
    engine::Routine ProgressRoutine();
    engine::Routine SceneLoadRoutine();
    engine::Routine DelayedActivation(float seconds);
    void SetProgress(float p);
    bool LoginGateOpen();
    bool ReplayPass() const;

    float progress_ = 0.0f;
    std::string phase_ = "idle";
    double waitStartedAt_ = 0;  // real time the login wait (re)started
    int loginStartsSeen_ = 0;   // GameCore::loginStarts when the wait last started
    bool loginSent_ = false;    // a login went out since the screen started
    double waitProbesFrom_ = -1;  // real time the probe wait started; -1: not yet
    bool loginDialogShown_ = false;
    std::string shownCheckTip_;  // the version check's tip last shown
    bool activated_ = false;
    engine::Ref<BaseDailog> heldNotice_;  // a held notice shown at the start; the hand-over waits for its answer
};
