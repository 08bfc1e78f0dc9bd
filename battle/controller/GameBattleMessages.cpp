// The battle's message entry points: what each received battle message does
// before the world, the pre-game data, the chat or the HUD get it.
#include "core/StandInLog.h"
#include "battle/protocol/BatNet.h"
#include "battle/protocol/MsgCatalog.h"
#include "battle/protocol/SyncManager.h"
#include "battle/controller/GameBattle.h"
#include "battle/hud/ChooseShip.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/MapInfo.h"
#include "core/Outlog.h"
#include "engine/Log.h"
#include "core/ShipDB.h"
#include "core/ShowFps.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "session/PlayerSession.h"

namespace {

std::shared_ptr<Player> Profile() { return PlayerSession::Profile(); }

// A server event the battle cannot use: reported and skipped.
bool Usable(const void* msg, const char* what) {
    if (msg) return true;
    WorldEventReport::AddEvent(what, "empty message skipped");
    return false;
}

}  // namespace

void GameBattle::ErrorDailog(const std::optional<std::string>& tip) {
    if (batUI) batUI->DisMaskBg(nullptr);
    if (batUI)
        if (auto* start = batUI->startUI.get()) start->Halt();
    FlowSeam::ConnectError(tip ? *tip : std::string("Disconnected"));
    SetState(BattleState::FREE);
}

void GameBattle::LinkLost() {
    // A refused login has its own dialog, whose button takes a known player
    // back to the lobby; the server closing that link changes nothing.
    if (loginRefused) {
        Outlog::Info("battle link lost after a refused login; its dialog stays");
        return;
    }
    // With the game-over message in, and the frames up to it, the server has
    // nothing more to say: the battle plays on to its board and result.
    const bool past = state == BattleState::TO_OVER || state == BattleState::READY_OVER ||
                      state == BattleState::GAME_OVER || state == BattleState::END;
    const bool framesIn = remoteWorld && remoteWorld->GetRemoteBufFrame() >= remoteWorld->GetTotalFrame();
    if (overData && (past || framesIn)) {
        Outlog::Info("battle link lost after the game over; the battle ends without it");
        return;
    }
    ErrorDailog(std::nullopt);
}

void GameBattle::PrepareGame(const MsgPtr<all_msg::PB_WS_SC_PrepareGameInfo>& info) {
    Note("PrepareGame");
    if (!Usable(info.get(), "PrepareGame")) return;
    if (remoteWorld) {
        // The world was built on the first one; a late one would take the
        // player out of the battle into a ship pick nobody waits for.
        WorldEventReport::AddEvent("PrepareGame", "preparation message after the match ignored");
        return;
    }
    ReadyGameData::SetPrePareGameInfo(info);
    startWaitSince = -1;  // the ship pick's countdown starts now
    if (!battleChatRoom) battleChatRoom = std::make_unique<BattleChatRoom>(ReadyGameData::PlayerId());
    if (info->room_state() == all_msg::ROOM_STATE_PREPARE) {
        TipTools::CloseMaskLoading();
        engine::Resources::UnloadUnusedAssets();
        engine::SceneManager::LoadScene("ChooseShip");
    }
}

void GameBattle::OnMatch(bool b, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>& info) {
    Note("OnMatch");
    SetState(BattleState::LOAD);
    if (!b) {
        loginRefused = true;
        const bool known = Profile() && (Profile()->arena != 0 || Profile()->level != 0);
        TipTools::ShowDailog("Warning", "Disconnected", true, nullptr, nullptr, [known] {
            if (known) FlowSeam::ToOutSider();
            else FlowSeam::ReStart();
        }, false, true);
        return;
    }
    if (remoteWorld) {
        // A second match message would rebuild the world under the running battle.
        WorldEventReport::AddEvent("OnMatch", "second match message ignored");
        return;
    }
    if (!ReadyGameData::GetGameInfo()) {
        // Matched without a preparation message: the match message carries
        // the same game information.
        if (!info) {
            ErrorDailog(std::nullopt);
            return;
        }
        auto prep = std::make_shared<all_msg::PB_WS_SC_PrepareGameInfo>();
        prep->set_mid(info->mid());
        prep->set_type(info->type());
        prep->set_mode(info->mode());
        prep->set_level(info->level());
        prep->set_map_id(info->map_id());
        prep->set_total_frames(info->total_frames());
        prep->set_sight_dis(info->sight_dis());
        prep->set_match_point(info->match_point());
        prep->set_region(info->region());
        prep->set_prepare_frames(0);
        prep->set_room_state(all_msg::ROOM_STATE_PREPARE);
        prep->set_sonar_dis(info->sonar_dis());
        ReadyGameData::gameInfo = prep;
        Outlog::Warn("match without a preparation message; its game information is used");
    }
    Init();
    auto gi = ReadyGameData::GetGameInfo();
    map = ShipDB::GetMapInfo(static_cast<int>(gi->map_id()));
    mode = gi->mode();
    Outlog::Debug("game mode = " + std::to_string(mode) + " map id = " + std::to_string(gi->map_id()));
    LoadBattleScene();
}

void GameBattle::LoadBattleScene() {
    const std::string scene = "battelSea_" + std::to_string(ReadyGameData::GetGameInfo()->map_id());
    engine::GameObject* pickRoot = engine::GameObject::Find("UI Root");
    ChooseShip* pick = pickRoot ? pickRoot->GetComponent<ChooseShip>() : nullptr;
    if (pickRoot) {
        // The ship pick is up: it shows both teams, then loads the battle scene.
        std::vector<ResultDataPtr> ally, enemy;
        const std::string mapName = map ? map->name : std::string();
        for (const auto& p : ReadyGameData::GetSelfPlayerList())
            if (p) ally.push_back(std::make_shared<ResultData>(std::make_shared<PhysicsShipObj>(*p), -1, -1, nullptr, mode, mapName));
        for (const auto& p : ReadyGameData::GetEmyPlayerList())
            if (p) enemy.push_back(std::make_shared<ResultData>(std::make_shared<PhysicsShipObj>(*p), -1, -1, nullptr, mode, mapName));
        if (pick) pick->ShowBattleInfoPop(ally, enemy, static_cast<int>(ReadyGameData::GetGameInfo()->map_id()));
        else LoadBattleSceneAtOnce(scene);
    } else if (engine::GameObject::Find("LoadAssert(Clone)")) {
        FlowSeam::loadingForwardScene = scene;
        FlowSeam::loadingCanForward = true;
    } else {
        LoadBattleSceneAtOnce(scene);
    }
}

void GameBattle::LoadBattleSceneAtOnce(const std::string& scene) {
    // Straight into the battle (one taken up again has no ship pick): the
    // screen left behind lies over the HUD until its controls answer, as the
    // ship pick's and the loading screen's capture do.
    FlowSeam::ScreenShoot();
    engine::SceneManager::LoadScene(scene);
}

void GameBattle::StartRun(const MsgPtr<all_msg::PB_WS_SC_DynamicGameInfo>& info) {
    Note("StartRun");
    if (!Usable(info.get(), "StartRun")) return;
    if (!remoteWorld) {
        WorldEventReport::AddEvent("StartRun", "running-game message before the match skipped");
        return;
    }
    remoteWorld->Init(static_cast<int>(info->local_frame()), static_cast<int>(info->remote_frame()));
    if (selfTeamId == all_msg::TEAM_1) {
        selfTeamScore = static_cast<int>(info->team1_score());
        emyTeamScore = static_cast<int>(info->team2_score());
    } else {
        selfTeamScore = static_cast<int>(info->team2_score());
        emyTeamScore = static_cast<int>(info->team1_score());
    }
    SetState(BattleState::RUN_GAME);
}

void GameBattle::AddPlayerStates(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& info) {
    Note("AddPlayerStates");
    if (!Usable(info.get(), "AddPlayerStates")) return;
    // Back after his link ended: the final board no longer marks him as gone.
    if (info->status() == all_msg::RECONNECT_PLAYER_STATUS && battleChatRoom)
        battleChatRoom->RemoveLeavePlayer(info->player_id());
    if (!remoteWorld) {
        ReadyGameData::AddPlayerInfo(info);
        return;
    }
    if (info->status() == all_msg::LOGIN_PLAYER_STATUS) {
        auto ship = remoteWorld->GetShipById(static_cast<int>(info->player_id()));
        if (!ship) Outlog::Debug("remoteworld has not found player....");
        else if (viWorld) viWorld->AddPlayer(ship);
        else pendingViewPlayers.push_back(info->player_id());
    }
    remoteWorld->AddPlayerStates(info);
    if (state != BattleState::RUN_GAME) remoteWorld->HandlePlayerStates(0.0f, true);
}


void GameBattle::AddPlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& wsp) {
    Note("AddPlaneState");
    if (!Usable(wsp.get(), "AddPlaneState") || !remoteWorld) return;
    remoteWorld->AddPlaneState(wsp);
    auto own = remoteWorld->GetPlayerShip();
    if (wsp->state() == all_msg::PLANE_DEAD && own && wsp->byid() == own->GetId() && batUI) if (auto* k = batUI->killPanel.get()) k->ShowPLHit(1);
}

void GameBattle::AddServerPong(const MsgPtr<all_msg::PB_WS_SC_GameplayPong>& pong) {
    Note("AddServerPong");
    auto& sync = SyncManager::Instance();
    if (state == BattleState::RUN_GAME && pong && remoteWorld) {
        sync.RecvPong(true, pong->server_frame(), static_cast<uint32_t>(std::max(0, remoteWorld->GetLocalFrame())),
                      static_cast<uint32_t>(std::max(0, remoteWorld->GetFrame())),
                      static_cast<uint32_t>(std::max(0, remoteWorld->GetRemoteBufFrame())));
    } else {
        sync.RecvPong(false, 0, 0, 0, 0);
    }
}

void GameBattle::SetOverData(const MsgPtr<all_msg::PB_WS_SC_GameOver>& ps) {
    Note("SetOverData");
    if (!Usable(ps.get(), "SetOverData")) return;
    if (!isStart) {
        ErrorDailog(std::nullopt);
        return;
    }
    // The frame-rate sampler's average since the client started.
    KeelhornFileMgr::Instance().SaveAvgFps(ShowFps::GetAvgFps());
    BattleResData = FillResultData(ps.get());
    overData = ps;
    if (remoteWorld) {
        if (MsgCatalog::frameSpecified(*ps)) remoteWorld->SetTotalFrame(static_cast<int>(ps->frame()));
        else WorldEventReport::AddEvent("SetOverData", "game over without a frame; the battle length stays");
    }
}

void GameBattle::UpdateLikes(const MsgPtr<all_msg::PB_WS_PlayerLike>& like) {
    Note("UpdateLikes");
    if (!Usable(like.get(), "UpdateLikes")) return;
    auto from = GetResultById(like->player_id());
    auto to = GetResultById(like->dst_player_id());
    if (!from || !to) return;
    from->AddToLike(static_cast<int>(like->dst_player_id()));
    to->AddByLike(static_cast<int>(like->player_id()));
}

void GameBattle::AddChatMsg(const MsgPtr<all_msg::PB_WS_ChatMsg>& msg) {
    Note("AddChatMsg");
    if (battleChatRoom && msg) battleChatRoom->AddChat(*msg);
}

void GameBattle::AddLeaveMsg(const MsgPtr<all_msg::PB_WS_PlayerLeave>& msg) {
    Note("AddLeaveMsg");
    if (battleChatRoom && msg) battleChatRoom->AddLeaveMsg(*msg);
}

// Forwarded unchanged to the world, which keeps each until its frame. Before
// the match there is no world: such an event is reported and skipped.
#define KH_FORWARD(Name, Type, WorldOp)                                     \
    void GameBattle::Name(const MsgPtr<all_msg::Type>& msg) {               \
        Note(#Name);                                                        \
        if (!Usable(msg.get(), #Name)) return;                              \
        if (!remoteWorld) {                                                 \
            WorldEventReport::AddEvent(#Name, "event before the match skipped"); \
            return;                                                         \
        }                                                                   \
        remoteWorld->WorldOp(msg);                                          \
    }
KH_FORWARD(AddActions, PB_WS_Actions, AddPlayerAction)

void GameBattle::AddNumberedActions(const MsgPtr<all_msg::PB_WS_Actions>& msg, uint32_t frame) {
    Note("AddActions");
    if (!Usable(msg.get(), "AddActions")) return;
    if (!remoteWorld) {
        WorldEventReport::AddEvent("AddActions", "event before the match skipped");
        return;
    }
    // A lesson read at leisure holds the world while its frames come in: they
    // are the battle's, played once it goes on.
    const size_t bound = kMaxQueuedBatches + static_cast<size_t>(guideHeldSecs * kHeldBatchesPerSecond);
    if (remoteWorld->GetQueuedBatchCount() >= bound) {
        // A server that relays far ahead of what the world plays holds our
        // memory: the link is dropped as lost.
        engine::LogWarning("battle link: " + std::to_string(bound) +
                           " relayed batches wait for the world; link dropped");
        BatNet::Instance().Abort();
        return;
    }
    remoteWorld->AddPlayerAction(msg, static_cast<int64_t>(frame));
}
KH_FORWARD(AddPlayerEffect, PB_WS_SC_PlayerEffect, AddPlayerEffect)
KH_FORWARD(AddExplosion, PB_WS_SC_Explosion, AddExplosion)

KH_FORWARD(AddOutOfBounds, PB_WS_SC_OutOfBounds, AddOutOfBound)
KH_FORWARD(AddTorpedos, PB_WS_SC_Torpedos, AddTorpedoCmd)
KH_FORWARD(AddTorpedoState, PB_WS_SC_TorpedoState, AddTorpedoState)
KH_FORWARD(AddPlanes, PB_WS_SC_Planes, AddPlane)
KH_FORWARD(AddBattleEvent, PB_WS_SC_BattleEvent, AddBattleEvent)
KH_FORWARD(AddExpEvents, PB_WS_SC_ExpEvents, AddExpEvent)
KH_FORWARD(AddProp, PB_WS_SC_PropInfo, AddPropInfo)
KH_FORWARD(AddFoothold, PB_WS_SC_Foothold, AddFoothold)
KH_FORWARD(AddPayLoadAction, PB_WS_SC_Payload, AddPayload)
KH_FORWARD(AddAssaultPoint, PB_WS_SC_AssaultPoint, AddAssaultPoint)
KH_FORWARD(AddDepthBomb, PB_WS_SC_DepthBomb, AddDepthBomb)
#undef KH_FORWARD

// Nothing in the world applies the secondary-gun messages.
void GameBattle::AddSunGuns(const MsgPtr<all_msg::PB_WS_SC_SubGuns>&) {}

// --- small operations for the tutorial, the toolbar and the core --------------------

ViewShipPtr GameBattle::GetGuideEnemy() const {
    if (!viWorld) return nullptr;
    for (const auto& v : viWorld->GetAllShips())
        if (v && v->GetTeam() != selfTeamId && !v->IsDead()) return v;
    return nullptr;
}

void GameBattle::JoinChatRoom(widgets::InputField* msgInput, std::function<void(uint32_t, const std::string&)> showCurrentMsg) {
    if (battleChatRoom) battleChatRoom->InputAgent(msgInput, std::move(showCurrentMsg));
}

const std::vector<uint32_t>* GameBattle::GetLeavePlayerIds() const {
    return battleChatRoom ? &battleChatRoom->leavePlayerIds : nullptr;
}
