/*
 * Connects the lower layers to the game layer by filling their static callback slots (FlowSeam,
 * HudSeam, AutoDebug, TipTools, KeelhornFileMgr and others) with small forwarding lambdas. Those
 * that forward to GameCore look the singleton up at call time and hold no pointer to it. Delayed
 * calls go to MainMono when it exists and otherwise to a kept FlowDelays object. InstallFlowSeam
 * has to run before code relies on these slots.
 */
#include "game/FlowSeamFill.h"
#include "game/PlatformHooks.h"

#include "battle/hud/HudCommon.h"
#include "battle/protocol/NetTest.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShowFps.h"
#include "game/DebugToolsUI.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/AutoDebug.h"
#include "game/GameCore.h"
#include "game/LoadScene.h"
#include "game/MainMono.h"
#include "lobby/legion/feed/ChatMsgData.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "session/PlayerSession.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/LobbyRootRegister.h"
#include "lobby/root/MasterControl.h"
#include "session/OutsiderIO.h"
#include "session/LobbyMarks.h"
#include "ui/TipTools.h"
#include "platform/NativeMgr.h"

namespace {

// Delayed calls while there is no root "Main" yet (or none at all, as in a
// test that drives a screen alone): a kept object runs them the same way,
// on scaled time and never in the frame they were asked in.
class FlowDelays : public engine::Component {
public:
    // Both parameters are taken by value because the coroutine outlives the call that started it;
    // a reference would dangle after the first suspension.
    engine::Routine Run(std::function<void()> action, float seconds) {
        const int64_t askedIn = engine::Time::frameCount();
        co_await engine::WaitForSeconds(seconds);
        // A wait of zero seconds may end in the frame it was asked in. If that was frame 120 and
        // the count is still 120, one more wait moves the action to a later frame, so a caller
        // never sees it run inside its own frame.
        if (engine::Time::frameCount() == askedIn) co_await engine::NextFrame{};
        if (action) action();
    }
};

void DelayWithoutRoot(std::function<void()> action, float seconds) {
    static engine::Ref<FlowDelays> runner;
    // The runner is made on first use and made again if the reference has gone empty. Keeping it
    // over scene loads lets calls already waiting survive a change of scene.
    if (!runner) {
        auto* o = engine::GameObject::Create("FlowDelays");
        engine::SceneManager::DontDestroyOnLoad(o);
        runner = o->AddComponent<FlowDelays>();
    }
    runner->StartCoroutine(runner->Run(std::move(action), seconds));
}

}  // namespace

// Each slot is assigned, so running this again replaces whatever was put there since.
// RunHeadlessBattle wraps toOutSider and swaps reStart after installing; a later install would
// drop both.
void InstallFlowSeam() {
    InstallChatMsgDataHooks();
    InstallServiceUi();
    InstallPlatformHooks();
    FlowSeam::reStart = [] { GameCore::Instance().ReStart(); };
    FlowSeam::toOutSider = [] { GameCore::Instance().ToOutSider(); };
    FlowSeam::toStart = [] { GameCore::Instance().ToStart(); };
    FlowSeam::setStart = [] { GameCore::Instance().SetStart(); };
    FlowSeam::joinClan = [] { GameCore::Instance().JoinClan(); };
    // HasInstance is asked first in the queries, so with no core the answer is simply false and
    // Instance() is not reached.
    FlowSeam::checkInRoom = [] { return GameCore::HasInstance() && GameCore::Instance().CheckInRoom(); };
    FlowSeam::checkInChallenge = [] { return GameCore::HasInstance() && GameCore::Instance().CheckInChallenge(); };
    FlowSeam::hasInTeam = [] { return GameCore::HasInstance() && GameCore::Instance().HasInTeam(); };
    FlowSeam::leaveClan = [] { GameCore::Instance().LeaveClan(); };
    FlowSeam::socketConnected = [](bool c) { GameCore::Instance().SocketConnected(c); };
    FlowSeam::leaveTeam = [](const std::string& teamId) {
        if (!GameCore::HasInstance()) return;
        // An empty id selects the overload without an argument; any other id is passed on as the
        // team to leave.
        if (teamId.empty()) GameCore::Instance().LeaveTeam();
        else GameCore::Instance().LeaveTeam(teamId);
    };
    FlowSeam::joinTeam = [](const std::string& teamId) {
        if (GameCore::HasInstance()) GameCore::Instance().JoinTeam(teamId);
    };
    FlowSeam::startTeamBattle = [](const std::string& teamId) {
        if (GameCore::HasInstance()) GameCore::Instance().StartTeamBattle(teamId);
    };
    FlowSeam::hasInTeamId = [](const std::string& teamId) {
        return GameCore::HasInstance() && GameCore::Instance().HasInTeam(teamId);
    };
    FlowSeam::logout = [] { GameCore::Instance().Logout(); };
    FlowSeam::readyToBattle = [] { GameCore::Instance().ReadyToBattle(); };
    FlowSeam::setSwitchMenuUIListenner = [](std::function<void(const std::string&)> menu, std::function<void(bool)> top,
                                            std::function<void()> matchPop) {
        GameCore::Instance().SetSwitchMenuUIListenner(std::move(menu), std::move(top), std::move(matchPop));
    };
    FlowSeam::handLobbyRoot = [](engine::Component* root) {
        // A root of another type casts to null, and SetMasterControl still runs with it, so the
        // auto battle wait starts all the same if it is switched on.
        AutoDebug::Instance().SetMasterControl(dynamic_cast<MasterControl*>(root));
    };
    // The tool leaves the player's own team through its card, as a tap would.
    AutoDebug::leaveOwnTeam = [](std::function<void()> done) {
        auto me = PlayerSession::Profile();
        // False means that done will not be called, here for want of a profile and below for want
        // of a matching card. AutoDebug::LeaveTeam relies on this to log that its loop has
        // stopped.
        if (!me) return false;
        for (N_TeamBattleBox* card : N_TeamBattleBox::Live())
            if (card->CheckInTeam(me->id)) {
                // done is moved into the first card that holds the player, so the search has to
                // end here; a second match would be handed an emptied callback.
                card->AutoLeaveTeam(std::move(done));
                return true;
            }
        return false;
    };
    AutoDebug::matchReply = [](const std::shared_ptr<JoinMatchRes>& r) { BottomMenu::IsChangeShipSuccess(r); };
    // The board only serves as a signal: SetScoreTotalPop ignores the pointer and, with auto
    // battle on, schedules ToOutSider five seconds later.
    HudSeam::scoreBoardShown = [](engine::Object* board) { AutoDebug::Instance().SetScoreTotalPop(board); };
    InstallProfileView();
    FlowSeam::toBattle = [] { GameCore::Instance().ToBattle(); };
    FlowSeam::toReplay = [](std::string content) { GameCore::Instance().ToReplay(std::move(content)); };
    FlowSeam::connectError = [](const std::string& text) { GameCore::Instance().ConnectError(text); };
    FlowSeam::startBattle = [](engine::GameObject* pc, engine::GameObject* ui, engine::GameObject* cam) {
        GameCore::Instance().StartBattle(pc, ui, cam);
    };
    // The return type is spelled out so that the battle is handed over as its seam base type;
    // RunHeadlessBattle casts it back to GameBattle.
    FlowSeam::currentBattle = []() -> std::shared_ptr<GameBattleSeam> {
        return GameCore::HasInstance() ? GameCore::Instance().GetGameBattle() : nullptr;
    };
    FlowSeam::clearLods = [] {
        if (GameCore::HasInstance()) GameCore::Instance().ClearLods();
    };
    FlowSeam::loadingScreenShown = [] {
        auto* loading = engine::GameObject::Find("LoadScene");
        // The name alone is not enough: an object called LoadScene counts as the loading screen
        // only if it carries the component.
        return loading && loading->GetComponent<LoadScene>() != nullptr;
    };
    FlowSeam::update = [] { GameCore::Instance().Update(); };
    FlowSeam::fixedUpdate = [] { GameCore::Instance().FixedUpdate(); };
    FlowSeam::delayInvoke = [](std::function<void()> action, float seconds) {
        // The choice is made per call. One queued on the fallback stays there even if MainMono
        // appears before its time is up.
        if (MainMono::Instance) MainMono::Instance->DelayInvoke(std::move(action), seconds);
        else DelayWithoutRoot(std::move(action), seconds);
    };
    FlowSeam::heldScreenShoot = []() -> std::shared_ptr<engine::Texture> {
        return GameCore::HasInstance() ? GameCore::Instance().GetScreenShoot() : nullptr;
    };
    FlowSeam::destoryShoot = [] {
        if (GameCore::HasInstance()) GameCore::Instance().DestoryShoot();
    };
    FlowSeam::screenShoot = [] {
        if (GameCore::HasInstance()) GameCore::Instance().ScreenShoot();
    };
    FlowSeam::device = [] {
        NativeMgr& bridge = NativeMgr::Instance();
        // The values are matched to DeviceFacts by position, so their order here must follow that
        // type.
        return DeviceFacts{bridge.GetBundleId(), bridge.GetCountry(), bridge.GetDeviceType(), bridge.GetVersion()};
    };
    // The lobby's match, room, team and challenge requests send the region probes' results.
    OutsiderIO::regionLatencies = [] { return NetTest::Instance().CurrentTestJson(); };
    // The profiler switch shows and hides its frame-rate overlay;
    // the debug tools dialog sets itself up.
    GameConfig::onProfilerSwitch = [](bool on) { ProfilerOverlay::Apply(on); };
    TipTools::debugToolsInit = [](engine::GameObject* dialog) {
        if (!dialog) return;
        auto* ui = dialog->GetComponent<DebugToolsUI>();
        // The component is added only if the dialog has none, so a repeated call does not stack a
        // second one. A freshly added one has no sprites bound, which SetBtnState tolerates.
        if (!ui) ui = dialog->AddComponent<DebugToolsUI>();
        ui->Init();
    };
    // The save file's marks that the lobby's top bar shows.
    KeelhornFileMgr::onSetMarkRefresh = [] { TopInfoMarks::setMarkRefresh = true; };
    KeelhornFileMgr::onEmailMarkRefresh = [] { TopInfoMarks::emailMarkRefresh = true; };
    KeelhornFileMgr::onLeagueMarkRefresh = [] { HallPanelMarks::leagueMarkHasRefresh = true; };
}
