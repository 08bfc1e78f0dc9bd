#include "battle/protocol/BatNet.h"

#include <fmt/format.h>

#include <google/protobuf/arena.h>

#include <algorithm>
#include <any>
#include <array>
#include <limits>
#include <type_traits>
#include <utility>

#include "battle/protocol/NetMsgDispatcher.h"
#include "battle/protocol/PackedMoveCmd.h"
#include "battle/protocol/ReadyGameData.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "engine/Log.h"
#include "session/Player.h"
#include "proto/all_msg.pb.h"
#include "session/PlayerSession.h"

namespace {

// The world counts frames in a signed 32-bit number.
constexpr uint32_t kMaxFrame = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

// Decodes the body as T; a body that does not decode is logged and dropped.
// Besides the parse itself, a missing required field or a value outside an
// enumeration makes the body undecodable (TOMSG applies the catalogue's checks).
template <class T>
MsgPtr<T> Decode(const NetPacket& packet) {
    std::string why;
    try {
        return std::make_shared<T>(packet.TOMSG<T>());
    } catch (const std::exception& e) {
        why = e.what();
    }
    Outlog::Debug(fmt::format("drop battle frame id={}: {}", packet.TOID(), why));
    return nullptr;
}

// The same into a message the caller holds, for the messages handled at once.
template <class T>
bool DecodeInto(const NetPacket& packet, T& msg) {
    try {
        msg = packet.TOMSG<T>();
        return true;
    } catch (const std::exception& e) {
        Outlog::Debug(fmt::format("drop battle frame id={}: {}", packet.TOID(), e.what()));
    }
    return false;
}

// The link's own pings carry the logged-in player's account id; without a
// profile (tools, tests) the account the battle was bound with.
std::string ProfileAccountId(const std::string& fallback) {
    if (auto pd = PlayerSession::Profile()) return pd->id;
    return fallback;
}

// A relayed batch and everything in it live in one arena, released with the
// batch when the world has stepped it: a few allocations per frame instead
// of two per player.
struct ArenaBatch {
    explicit ArenaBatch(const google::protobuf::ArenaOptions& options)
        : arena(options), batch(google::protobuf::Arena::CreateMessage<all_msg::PB_WS_Actions>(&arena)) {}
    google::protobuf::Arena arena;
    all_msg::PB_WS_Actions* batch;
};

}  // namespace

MsgPtr<all_msg::PB_WS_Actions> NewArenaBatch(int players) {
    google::protobuf::ArenaOptions options;
    // Room for every player's action and command in the first block.
    options.start_block_size = 256 + 320 * static_cast<size_t>(std::max(players, 1));
    options.max_block_size = std::max<size_t>(options.start_block_size, 8192);
    auto holder = std::make_shared<ArenaBatch>(options);
    all_msg::PB_WS_Actions* batch = holder->batch;
    batch->mutable_actions()->Reserve(players);
    return MsgPtr<all_msg::PB_WS_Actions>(std::move(holder), batch);
}

std::string BatNet::PingId() const { return ProfileAccountId(pid); }

BatNet::BatNet() : pus(std::make_unique<all_msg::PB_WS_Action>()) {}

BatNet::~BatNet() {
    if (dispatcher) dispatcher->Disconnect();
}

void BatNet::Init(BatNetBattle* battle, const std::string& accountId) {
    mb = battle;
    pid = accountId;
    // Leftovers of an earlier battle must not reach this one's first batch.
    tempFireCmd.clear();
    tempMoveState.reset();
    runStarted = false;
    loginAnswered = false;
    state = WAIT;
}

void BatNet::Init(BatNetBattle* battle) {
    mb = battle;
    tempFireCmd.clear();
    tempMoveState.reset();
    runStarted = false;
    loginAnswered = false;
    state = CONNECTED;
}

void BatNet::Update() {
    // Outside any dispatcher's own Update: closed ones can go now.
    retired.clear();
    if (NetMsgDispatcher* d = NetMsgDispatcher::GetInstance()) d->Update();

    if (state == WAIT) {
        if (dispatcher) {
            dispatcher->Disconnect();
            retired.push_back(std::move(dispatcher));
        }
        dispatcher = std::make_unique<NetMsgDispatcher>(
            ServerType::Main, 16, [this](const NetPacketPtr& p) { HandleMessage(p); }, PingId(), linkClock);
        if (!dispatcher->Start(GameConfig::SERVER, GameConfig::BAT_PORT)) {
            Outlog::Debug("show err in here");
            if (mb) mb->ErrorDailog(std::nullopt);
            return;
        }
        state = CONNECT;
    } else if (state == CONNECT) {
        NetMsgDispatcher* d = NetMsgDispatcher::GetInstance();
        if (d && d->IsConnected()) {
            d->Send(all_msg::MT_PB_WS_CS_Login, {std::any(pid), std::any(GameConfig::BATTLE_VERSION)});
            state = CONNECTED;
        }
    }
}

void BatNet::Close() {
    if (NetMsgDispatcher* d = NetMsgDispatcher::GetInstance()) d->Disconnect();
    // May run inside the dispatcher's Update (from a handler): keep it alive until the next Update.
    if (dispatcher) retired.push_back(std::move(dispatcher));
    state = CLOSE;
}

void BatNet::Abort() {
    Outlog::Debug("background abort net...");
    // The dispatcher reports the loss on its next update, which ends in the null packet.
    if (NetMsgDispatcher* d = NetMsgDispatcher::GetInstance()) d->Abort();
    state = CLOSE;
}

void BatNet::HandleMessage(const NetPacketPtr& packet) {
    if (!packet) {
        if (mb) mb->LinkLost();
        return;
    }
    msgid = packet->TOID();
    const NetPacket& p = *packet;
    // Calls the battle with the decoded message; nothing when it does not decode.
    auto forward = [&](auto tag, auto method) {
        using T = typename decltype(tag)::type;
        if (auto m = Decode<T>(p); m && mb) (mb->*method)(m);
    };
    using namespace all_msg;
    switch (msgid) {
    case MT_PB_WS_SC_LoginSucceed:
        if (!Decode<PB_WS_SC_LoginSucceed>(p)) break;
        if (loginAnswered) {
            Outlog::Debug("login answered again; the pre-game data stays");
            break;
        }
        loginAnswered = true;
        ReadyGameData::Init();
        break;
    case MT_PB_WS_SC_LoginFailed:
        if (Decode<PB_WS_SC_LoginFailed>(p) && mb) mb->OnMatch(false, nullptr);
        break;
    case MT_PB_WS_SC_Kickout:
        if (mb) mb->ErrorDailog(std::string("Account Logged In Elsewhere"));
        break;
    case MT_PB_WS_PlayerShipSelect:
        if (auto m = Decode<PB_WS_PlayerShipSelect>(p)) ReadyGameData::UpdatePlayerInfo(*m);
        break;
    case MT_PB_WS_PlayerVoiceChat:
        if (auto m = Decode<PB_WS_PlayerVoiceChat>(p)) ReadyGameData::UpdatePlayerVoice(*m);
        break;
    case MT_PB_WS_PlayerLike:
        forward(std::type_identity<PB_WS_PlayerLike>{}, &BatNetBattle::UpdateLikes);
        break;
    case MT_PB_WS_PlayerLeave:
        forward(std::type_identity<PB_WS_PlayerLeave>{}, &BatNetBattle::AddLeaveMsg);
        break;
    case MT_PB_WS_SC_PrepareGameInfo:
        forward(std::type_identity<PB_WS_SC_PrepareGameInfo>{}, &BatNetBattle::PrepareGame);
        break;
    case MT_PB_WS_SC_StaticGameInfo:
        if (auto m = Decode<PB_WS_SC_StaticGameInfo>(p)) {
            state = RUN;
            if (mb) mb->OnMatch(true, m);
        }
        break;
    case MT_PB_WS_SC_PlayerInfo:
        if (auto m = Decode<PB_WS_SC_PlayerInfo>(p)) {
            if (state == RUN) {
                if (mb) mb->AddPlayerStates(m);
            } else {
                ReadyGameData::AddPlayerInfo(m);
            }
        }
        break;
    case MT_PB_WS_SC_DynamicGameInfo:
        if (auto m = Decode<PB_WS_SC_DynamicGameInfo>(p)) {
            if (m->remote_frame() > kMaxFrame || m->local_frame() > kMaxFrame) {
                const std::string what = fmt::format("drop running-game message: frame out of range (local {}, remote {})",
                                                     m->local_frame(), m->remote_frame());
                // Without a first one the battle never starts while the server plays on: a broken link.
                // During the run a bad one is dropped, at debug level (a server could send one a frame).
                if (runStarted) {
                    Outlog::Debug(what);
                } else {
                    Outlog::Warn(what);
                    Close();
                    if (mb) mb->ErrorDailog(std::nullopt);
                }
                break;
            }
            tempFrame = m->remote_frame();
            runStarted = true;
            if (mb) mb->StartRun(m);
        }
        break;
    case MT_PB_WS_FireCmd:
        if (auto m = Decode<PB_WS_FireCmd>(p)) tempFireCmd.push_back(std::move(m));
        break;
    case MT_PB_WS_MoveCmdExs: {
        // Turned into the batch at once, not kept: parsed into the same
        // message every frame. A body with anything outside the schema takes
        // the checked road of every other message.
        if (!relayWords) relayWords = std::make_unique<PB_WS_MoveCmdExs>();
        PB_WS_MoveCmdExs& m = *relayWords;
        m.Clear();
        const bool clean = p.Length() >= NetBitStream::data_offset &&
                           m.ParsePartialFromArray(p.Body(), static_cast<int>(p.BodySize())) &&
                           m.unknown_fields().empty() && m.IsInitialized();
        if (clean || DecodeInto(p, m)) HandleMoveCmdExs(m);
        break;
    }
    case MT_PB_WS_MoveStates:
        if (auto m = Decode<PB_WS_MoveStates>(p)) tempMoveState = std::move(m);
        break;
    case MT_PB_WS_SC_PlayerEffect:
        forward(std::type_identity<PB_WS_SC_PlayerEffect>{}, &BatNetBattle::AddPlayerEffect);
        break;
    case MT_PB_WS_SC_Explosion:
        forward(std::type_identity<PB_WS_SC_Explosion>{}, &BatNetBattle::AddExplosion);
        break;
    case MT_PB_WS_SC_GameplayPong:
        forward(std::type_identity<PB_WS_SC_GameplayPong>{}, &BatNetBattle::AddServerPong);
        break;
    case MT_PB_WS_SC_GameOver:
        if (auto m = Decode<PB_WS_SC_GameOver>(p)) {
            if (mb) mb->SetOverData(m);
            state = GAMEOVER;
        }
        break;
    case MT_PB_WS_SC_OutOfBounds:
        forward(std::type_identity<PB_WS_SC_OutOfBounds>{}, &BatNetBattle::AddOutOfBounds);
        break;
    case MT_PB_WS_SC_SubGuns:
        forward(std::type_identity<PB_WS_SC_SubGuns>{}, &BatNetBattle::AddSunGuns);
        break;
    case MT_PB_WS_SC_Torpedos:
        forward(std::type_identity<PB_WS_SC_Torpedos>{}, &BatNetBattle::AddTorpedos);
        break;
    case MT_PB_WS_SC_TorpedoState:
        forward(std::type_identity<PB_WS_SC_TorpedoState>{}, &BatNetBattle::AddTorpedoState);
        break;
    case MT_PB_WS_SC_Planes:
        forward(std::type_identity<PB_WS_SC_Planes>{}, &BatNetBattle::AddPlanes);
        break;
    case MT_PB_WS_SC_PlaneState:
        forward(std::type_identity<PB_WS_SC_PlaneState>{}, &BatNetBattle::AddPlaneState);
        break;
    case MT_PB_WS_SC_WarpMoveState:
        forward(std::type_identity<PB_WS_SC_WarpMoveState>{}, &BatNetBattle::TestWrapState);
        break;
    case MT_PB_WS_SC_AIState:
        forward(std::type_identity<PB_WS_SC_AIState>{}, &BatNetBattle::TestAIState);
        break;
    case MT_PB_WS_SC_AIPath:
        forward(std::type_identity<PB_WS_SC_AIPath>{}, &BatNetBattle::TestAiPath);
        break;
    case MT_PB_WS_SC_BattleEvent:
        forward(std::type_identity<PB_WS_SC_BattleEvent>{}, &BatNetBattle::AddBattleEvent);
        break;
    case MT_PB_WS_SC_ExpEvents:
        forward(std::type_identity<PB_WS_SC_ExpEvents>{}, &BatNetBattle::AddExpEvents);
        break;
    case MT_PB_WS_SC_PropInfo:
        forward(std::type_identity<PB_WS_SC_PropInfo>{}, &BatNetBattle::AddProp);
        break;
    case MT_PB_WS_SC_Foothold:
        forward(std::type_identity<PB_WS_SC_Foothold>{}, &BatNetBattle::AddFoothold);
        break;
    case MT_PB_WS_SC_Payload:
        forward(std::type_identity<PB_WS_SC_Payload>{}, &BatNetBattle::AddPayLoadAction);
        break;
    case MT_PB_WS_SC_AssaultPoint:
        forward(std::type_identity<PB_WS_SC_AssaultPoint>{}, &BatNetBattle::AddAssaultPoint);
        break;
    case MT_PB_WS_ChatMsg:
        forward(std::type_identity<PB_WS_ChatMsg>{}, &BatNetBattle::AddChatMsg);
        break;
    case MT_PB_WS_SC_DepthBomb:
        forward(std::type_identity<PB_WS_SC_DepthBomb>{}, &BatNetBattle::AddDepthBomb);
        break;
    default:
        // Link events (0 to 2), PB_Pong and every id without a use here.
        break;
    }
}

void BatNet::HandleMoveCmdExs(const all_msg::PB_WS_MoveCmdExs& pws) {
    if (tempFrame > kMaxFrame) {
        Outlog::Debug(fmt::format("drop relayed batch: frame {} out of range", tempFrame));
        tempFireCmd.clear();
        tempMoveState.reset();
        return;
    }
    if (pws.movecmds_size() == 0) Outlog::Debug("pws.movecmds.count is zero....");
    if (pws.movecmds_size() > static_cast<int>(kMaxWordsPerBatch)) {
        // One word per player, at most 16 players: a larger batch is not a
        // battle server's, and would cost far more memory than it takes on the wire.
        engine::LogWarning(fmt::format("battle link: relayed batch of {} words for at most {} players; link dropped",
                                       pws.movecmds_size(), kMaxWordsPerBatch));
        tempFireCmd.clear();
        tempMoveState.reset();
        Abort();
        return;
    }

    // The pending commands and states of this frame, by player, in arrival
    // order. A word can only name players 0 to 15; the rest are dropped.
    // Most frames carry no fire command and no move state.
    const bool pending = !tempFireCmd.empty() || tempMoveState;
    auto& fires = pendingFires;
    auto& states = pendingStates;
    if (pending) {
        for (auto& fc : tempFireCmd)
            if (fc && fc->pid() < fires.size()) fires[fc->pid()].push_back(fc.get());
        if (tempMoveState)
            for (auto& ms : *tempMoveState->mutable_movestates())
                if (ms.pid() < states.size()) states[ms.pid()].push_back(&ms);
    }
    auto batch = TakeBatch(pws.movecmds_size());
    // A pooled batch is written over in place: every field a fresh one would
    // hold is set, every other one cleared.
    auto* actions = batch->mutable_actions();
    while (actions->size() > pws.movecmds_size()) actions->RemoveLast();
    int slot = 0;
    for (uint32_t w : pws.movecmds()) {
        all_msg::PB_WS_Action* action = slot < actions->size() ? actions->Mutable(slot) : actions->Add();
        ++slot;
        if (action->movestates_size() > 0) action->clear_movestates();
        if (action->usercmds_size() != 1) {
            action->clear_usercmds();
            action->add_usercmds();
        }
        all_msg::PB_WS_UserCmd* cmd = action->mutable_usercmds(0);
        if (cmd->fire_cmds_size() > 0) cmd->clear_fire_cmds();
        if (cmd->ability_cmds_size() > 0) cmd->clear_ability_cmds();
        cmd->set_frame(tempFrame);
        PackedMoveCmd::UnpackUserCmd(w, *cmd);
        if (cmd->mode() == all_msg::USERCMD_MODE_1) {
            cmd->clear_rho();
            cmd->clear_theta();
        } else {
            cmd->clear_forward();
            cmd->clear_turn();
        }
        if (!pending) continue;
        // A player's pending entries go to its first word only.
        for (auto* fc : fires[cmd->pid()]) *cmd->add_fire_cmds() = std::move(*fc);
        fires[cmd->pid()].clear();
        for (auto* ms : states[cmd->pid()]) *action->add_movestates() = std::move(*ms);
        states[cmd->pid()].clear();
    }
    if (pending) {
        // Players named by no word keep nothing for the next frame.
        for (auto& f : fires) f.clear();
        for (auto& st : states) st.clear();
    }
    tempFireCmd.clear();
    tempMoveState.reset();
    const uint32_t frame = tempFrame;
    tempFrame = frame + 1;
    if (mb) mb->AddNumberedActions(batch, frame);
}

MsgPtr<all_msg::PB_WS_Actions> BatNet::TakeBatch(int players) {
    // The world releases batches in the order they came: the next free one
    // is usually where the last search ended.
    for (size_t n = 0; n < batchPool.size(); ++n) {
        MsgPtr<all_msg::PB_WS_Actions>& b = batchPool[batchPoolNext];
        if (++batchPoolNext == batchPool.size()) batchPoolNext = 0;
        if (b.use_count() == 1) return b;  // written over by the caller
    }
    if (batchPool.size() < kBatchPoolMax) {
        batchPool.push_back(std::make_shared<all_msg::PB_WS_Actions>());
        batchPool.back()->mutable_actions()->Reserve(players);
        batchPoolNext = 0;
        return batchPool.back();
    }
    // More batches held than the pool keeps: this one lives in its own arena.
    ++batchesOutsidePool;
    return NewArenaBatch(players);
}

// --- own messages ----------------------------------------------------------

NetworkManager* BatNet::CurrentLink() const {
    if (testLink) return testLink;
    return NetMsgDispatcher::GetInstance();
}

template <class T>
void BatNet::SendMessage(uint16_t id, const T& msg) {
    NetPacketPtr packet;
    try {
        packet = NetPacket::Build(id, msg);
    } catch (const std::exception& e) {
        Outlog::Debug(fmt::format("cannot build battle frame id={}: {}", id, e.what()));
        return;
    }
    Send(packet);
}

void BatNet::Send(const NetPacketPtr& packet) {
    if (!packet) return;
    if (NetworkManager* link = CurrentLink()) link->SendPacket(packet);
}

void BatNet::StartGame() {
    if (!CurrentLink()) return;
    SendMessage(all_msg::MT_PB_WS_CS_StartGame, all_msg::PB_WS_CS_StartGame());
    if (NetMsgDispatcher* d = NetMsgDispatcher::GetInstance()) d->SetGameTimeOut();
}

void BatNet::SendPing(int lagFrames) {
    all_msg::PB_WS_CS_GameplayPing ping;
    // A lag of -1 travels as 4294967295.
    ping.set_lag_frames(static_cast<uint32_t>(lagFrames));
    SendMessage(all_msg::MT_PB_WS_CS_GameplayPing, ping);
}

void BatNet::DivideAction(const all_msg::PB_WS_Action& action) {
    fireCmd.clear();
    abiliCmd.clear();
    moveState.reset();
    moveCmdEx = std::make_shared<all_msg::PB_WS_MoveCmdEx>();
    if (action.usercmds_size() == 0) {
        Outlog::Debug("own action without a command");
        moveCmdEx.reset();
        return;
    }
    const all_msg::PB_WS_UserCmd& cmd = action.usercmds(0);
    fireCmd.assign(cmd.fire_cmds().begin(), cmd.fire_cmds().end());
    abiliCmd.assign(cmd.ability_cmds().begin(), cmd.ability_cmds().end());
    if (action.movestates_size() > 0) moveState = std::make_shared<all_msg::PB_WS_MoveState>(action.movestates(0));
    moveCmdEx->set_frame(cmd.frame());
    moveCmdEx->set_cmd(PackedMoveCmd::PackUserCmd(cmd));
}

void BatNet::SendSelfAction(uint32_t playerId, all_msg::PB_WS_UserCmd& cmd, const all_msg::PB_WS_MoveState* ms) {
    if (!CurrentLink()) return;
    pus->clear_usercmds();
    pus->clear_movestates();
    cmd.set_pid(playerId);
    *pus->add_usercmds() = cmd;
    if (ms) *pus->add_movestates() = *ms;
    DivideAction(*pus);
    // The server relays in this order: fire, ability, move state, then the word.
    for (const auto& fc : fireCmd) SendMessage(all_msg::MT_PB_WS_FireCmd, fc);
    for (const auto& ac : abiliCmd) SendMessage(all_msg::MT_PB_WS_AbilityCmd, ac);
    if (moveState) SendMessage(all_msg::MT_PB_WS_MoveState, *moveState);
    if (moveCmdEx) SendMessage(all_msg::MT_PB_WS_MoveCmdEx, *moveCmdEx);
}

void BatNet::SendMsg(uint32_t playerId, const std::string& text) {
    all_msg::PB_WS_ChatMsg msg;
    msg.set_player_id(playerId);
    msg.set_msg(text);
    SendMessage(all_msg::MT_PB_WS_ChatMsg, msg);
}

void BatNet::SendVoiceState(uint32_t playerId, bool hear, bool speak) {
    all_msg::PB_WS_PlayerVoiceChat msg;
    msg.set_player_id(playerId);
    msg.set_hear(hear);
    msg.set_speak(speak);
    SendMessage(all_msg::MT_PB_WS_PlayerVoiceChat, msg);
}

void BatNet::LikePlayer(uint32_t playerId, uint32_t likedPlayerId) {
    all_msg::PB_WS_PlayerLike msg;
    msg.set_player_id(playerId);
    msg.set_dst_player_id(likedPlayerId);
    msg.set_like(true);
    SendMessage(all_msg::MT_PB_WS_PlayerLike, msg);
}

void BatNet::SendGuideComplate() {
    all_msg::PB_WS_CS_ClientMsg msg;
    msg.set_msg(1);  // a tutorial step is done
    SendMessage(all_msg::MT_PB_WS_CS_ClientMsg, msg);
}

void BatNet::ChooseShip(uint32_t playerId, uint32_t shipId, uint32_t deckIdx, all_msg::SHIP_SELECT_STATE selectState) {
    all_msg::PB_WS_PlayerShipSelect msg;
    msg.mutable_ship_data()->set_ship_id(shipId);
    msg.mutable_ship_data()->set_deck_idx(deckIdx);
    msg.set_player_id(playerId);
    msg.set_state(selectState == all_msg::SHIP_SELECT_STATE_CONFIRM ? all_msg::SHIP_SELECT_STATE_CONFIRM
                                                                    : all_msg::SHIP_SELECT_STATE_NONE);
    SendMessage(all_msg::MT_PB_WS_PlayerShipSelect, msg);
}
