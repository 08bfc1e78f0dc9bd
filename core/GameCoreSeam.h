#pragma once
// The seams between the layers (docs/architecture.md, "Layers").
//
// CoreSeam: plug points where the flow (game/) and the foundation (core/)
// meet parts of the client that are built elsewhere: the battle controller,
// the battle link, the lobby records read at login and the legion chat data.
// Each hook has a harmless default so that the core runs on its own (tests,
// the bare executable); the owning module assigns the hook when it is linked in.
//
// FlowSeam: what the subsystems (battle/, lobby/, platform/) ask of the flow
// (game/), which they may not include. core/ declares it, game/ fills it
// (InstallFlowSeam in game/FlowSeamFill.cpp, run when GameCore is made and by
// the boot). Empty, a call does nothing and a query answers "none".
//
// Keep this file small: one line per call that crosses a layer.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine { class Component; class GameObject; class Texture; }
class Player;

// The battle controller as the core drives it. The battle side derives its
// controller (and the replay form) from this.
class GameBattleSeam {
public:
    virtual ~GameBattleSeam() = default;
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDrawGizmos() {}
    virtual bool IsStart() const { return false; }
    // Steps the remote world waited for data (the profiler text's "remoteStop").
    virtual int RemoteStopCount() const { return 0; }
    virtual void StartGame(engine::GameObject* playerController, engine::GameObject* batUI,
                           engine::GameObject* camera) {
        (void)playerController;
        (void)batUI;
        (void)camera;
    }
};

struct CoreSeam {
    CoreSeam() = delete;

    // --- battle ---
    static inline std::function<std::shared_ptr<GameBattleSeam>(const std::string& playerId)>
        createBattle;
    // The content is handed over (moved), not copied: it can be tens of megabytes.
    static inline std::function<std::shared_ptr<GameBattleSeam>(std::string content)> createReplay;
    // The battle link; empty: BatNet itself.
    static inline std::function<void()> batNetClose;
    static inline std::function<void()> batNetAbort;

    // --- lobby records read at login ---
    // Re-sends locally stored crew decks that differ from the profile's (no loading mask, login mode).
    static inline std::function<void(const std::shared_ptr<Player>&)> autoSaveCrewDecks;

    // --- legion chat data: profile, has a legion ---
    static inline std::function<void(const std::shared_ptr<Player>&, bool)> chatMsgDataInit;
    // Forgets the legion chat data (the player left the legion).
    static inline std::function<void()> chatMsgDataReset;

    // The current language code (TextTool's).
    static std::string CurrentLanguage();
    static void Reset();  // every hook back to empty (tests)
};

// What the device reports, as the foundation reads it (bundle id, country,
// device type, installed version); the flow fills it from the platform bridge.
struct DeviceFacts {
    std::string bundleId;
    std::string country;
    std::string deviceType;
    std::string version;
};

struct FlowSeam {
    FlowSeam() = delete;

    // --- scene names of the flow ---
    static constexpr const char* SCENE_LOGIN = "NewLogin";
    static constexpr const char* SCENE_LOADING = "NewLoading";
    static constexpr const char* SCENE_LOBBY = "NewOutside";
    static constexpr const char* SCENE_CHOOSE_SERVER = "ChooseServer";

    // --- hooks game/ fills ---
    static inline std::function<void()> reStart;       // back to the login scene
    static inline std::function<void()> toOutSider;    // back to the lobby
    static inline std::function<void()> toStart;       // the login road with the identity of the channel
    static inline std::function<void()> setStart;      // the login actions handed to the platform bridge
    static inline std::function<void()> joinClan;      // the player joined a legion (the top bar hears it)
    static inline std::function<bool()> checkInRoom;   // in a custom room
    static inline std::function<bool()> checkInChallenge;  // in a legion challenge room
    static inline std::function<bool()> hasInTeam;     // waiting in a team battle
    static inline std::function<void()> leaveClan;     // leave the legion locally (a kick notice)
    // Announces the player on the push socket again ("REGISTER", "CHECK_IN").
    static inline std::function<void(bool)> socketConnected;
    // The legion team: leave the one named ("" any), start its battle, is it the player's.
    static inline std::function<void(const std::string&)> leaveTeam;
    static inline std::function<void(const std::string&)> joinTeam;
    static inline std::function<void(const std::string&)> startTeamBattle;
    static inline std::function<bool(const std::string&)> hasInTeamId;
    static inline std::function<void()> logout;        // log the bound social account out and start over
    static inline std::function<void()> readyToBattle; // a team or test battle is about to start
    // The lobby root's three listeners: the team id changes, the legion changes, the match pop-up.
    static inline std::function<void(std::function<void(const std::string&)>, std::function<void(bool)>,
                                     std::function<void()>)>
        setSwitchMenuUIListenner;
    // The lobby root handed to the automatic test driver.
    static inline std::function<void(engine::Component*)> handLobbyRoot;
    static inline std::function<void()> toBattle;      // start a live battle
    static inline std::function<void(std::string)> toReplay;  // the content is moved along
    static inline std::function<void(const std::string&)> connectError;  // the battle link failed
    static inline std::function<void(engine::GameObject*, engine::GameObject*, engine::GameObject*)>
        startBattle;                                   // the battle scene is ready
    static inline std::function<std::shared_ptr<GameBattleSeam>()> currentBattle;
    static inline std::function<void()> clearLods;     // drop the loading mask
    static inline std::function<bool()> loadingScreenShown;  // the loading scene's screen is up
    static inline std::function<void()> update;        // one frame / fixed step of the flow, for
    static inline std::function<void()> fixedUpdate;   // drivers that replace the root (BattleDemo)
    // Runs the action once after that many seconds of scaled time, on the root.
    static inline std::function<void(std::function<void()>, float)> delayInvoke;
    // What the device reports (DeviceFacts); empty: nothing known.
    static inline std::function<DeviceFacts()> device;
    // The screen capture held across a scene change; null when none.
    static inline std::function<std::shared_ptr<engine::Texture>()> heldScreenShoot;
    static inline std::function<void()> destoryShoot;  // drop the held capture
    static inline std::function<void()> screenShoot;   // capture the screen as it is now, to hold

    // --- hand-over to the loading scene (LoadScene reads these) ---
    static inline std::function<void()> loadingActionBefore;  // run before the next scene loads
    static inline std::string loadingForwardScene = SCENE_LOGIN;
    static inline int loadingBgIndex = 0;
    static inline bool loadingCanForward = false;
    static inline std::string loadingId;

    // The calls, each a no-op (or "none") while its hook is empty; a road of
    // the flow that is asked for without a flow says so in the log (a test
    // that drives a subsystem alone calls InstallFlowSeam, or makes GameCore).
    static void ReStart() {
        if (reStart) reStart();
        else NoFlow("ReStart");
    }
    static void ToOutSider() {
        if (toOutSider) toOutSider();
        else NoFlow("ToOutSider");
    }
    static void ToStart() {
        if (toStart) toStart();
        else NoFlow("ToStart");
    }
    static void SetStart() {
        if (setStart) setStart();
        else NoFlow("SetStart");
    }
    static void ToBattle() {
        if (toBattle) toBattle();
        else NoFlow("ToBattle");
    }
    static void ToReplay(std::string content) {
        if (toReplay) toReplay(std::move(content));
        else NoFlow("ToReplay");
    }
    static void ConnectError(const std::string& text) {
        if (connectError) connectError(text);
        else NoFlow("ConnectError");
    }
    static void StartBattle(engine::GameObject* pc, engine::GameObject* ui, engine::GameObject* cam) {
        if (startBattle) startBattle(pc, ui, cam);
        else NoFlow("StartBattle");
    }
    static void JoinClan() {
        if (joinClan) joinClan();
        else NoFlow("JoinClan");
    }
    static bool CheckInRoom() { return checkInRoom && checkInRoom(); }
    static bool HasInTeam() { return hasInTeam && hasInTeam(); }
    static void LeaveClan() {
        if (leaveClan) leaveClan();
    }
    static void Logout() {
        if (logout) logout();
        else NoFlow("Logout");
    }
    static void SocketConnected(bool connected) {
        if (socketConnected) socketConnected(connected);
    }
    static void ReadyToBattle() {
        if (readyToBattle) readyToBattle();
        else NoFlow("ReadyToBattle");
    }
    static void SetSwitchMenuUIListenner(std::function<void(const std::string&)> menu, std::function<void(bool)> top,
                                         std::function<void()> matchPop) {
        if (setSwitchMenuUIListenner) setSwitchMenuUIListenner(std::move(menu), std::move(top), std::move(matchPop));
    }
    static void HandLobbyRoot(engine::Component* root) {
        if (handLobbyRoot) handLobbyRoot(root);
    }
    static bool CheckInChallenge() { return checkInChallenge && checkInChallenge(); }
    static std::shared_ptr<GameBattleSeam> CurrentBattle() { return currentBattle ? currentBattle() : nullptr; }
    static void ClearLods() { if (clearLods) clearLods(); }
    static bool LoadingScreenShown() { return loadingScreenShown && loadingScreenShown(); }
    static void Update() { if (update) update(); }
    static void FixedUpdate() { if (fixedUpdate) fixedUpdate(); }
    static void DelayInvoke(std::function<void()> action, float seconds) {
        if (delayInvoke) delayInvoke(std::move(action), seconds);
    }
    static DeviceFacts Device() { return device ? device() : DeviceFacts{}; }
    static std::shared_ptr<engine::Texture> HeldScreenShoot() { return heldScreenShoot ? heldScreenShoot() : nullptr; }
    static void DestoryShoot() {
        if (destoryShoot) destoryShoot();
    }
    static void ScreenShoot() {
        if (screenShoot) screenShoot();
    }
    static void NoFlow(const char* call);  // logs that the flow seam is empty
};
