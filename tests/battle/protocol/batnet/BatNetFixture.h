/*
 * Builds incoming frames in memory and logs what comes out on either side of BatNet, so a test
 * needs no server. Frame, Event, Raw and Partial make the packets a test hands to BatNet; the
 * calls that follow land in RecordingBattle in the order they were made, and outgoing packets land
 * in CaptureLink. The logs only grow, so a test that wants a fresh view clears them itself.
 */
#pragma once
// A battle that records what BatNet hands it, and a link that keeps what
// BatNet sends, for the unit tests of the battle-server client.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/protocol/BatNet.h"
#include "battle/protocol/BatNetBattle.h"
#include "battle/protocol/NetPacket.h"
#include "battle/protocol/NetworkManager.h"
#include "battle/protocol/ReadyGameData.h"
#include "proto/all_msg.pb.h"

namespace batnet_test {

// One call on the battle. The message is held through its protobuf base class so that one list can
// take every type; it is null for ErrorDailog, whose text goes to errors instead.
struct Call {
    std::string name;
    std::shared_ptr<google::protobuf::MessageLite> msg;
};

class RecordingBattle : public BatNetBattle {
public:
    std::vector<Call> calls;
    std::vector<std::optional<std::string>> errors;
    // Shares ownership with the matching entry in calls, so a batch is let go only when both lists
    // are cleared.
    std::vector<MsgPtr<all_msg::PB_WS_Actions>> batches;

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.name);
        return out;
    }

    void ErrorDailog(const std::optional<std::string>& tip) override {
        errors.push_back(tip);
        calls.push_back({"ErrorDailog", nullptr});
    }
    void OnMatch(bool b, const MsgPtr<all_msg::PB_WS_SC_StaticGameInfo>& info) override {
        // The flag is folded into the name, so comparing Names() also checks which way the match
        // went.
        calls.push_back({b ? "OnMatch(true)" : "OnMatch(false)", info});
    }
    void AddActions(const MsgPtr<all_msg::PB_WS_Actions>& m) override {
        batches.push_back(m);
        calls.push_back({"AddActions", m});
    }
    std::vector<uint32_t> numbers;  // as handed with each batch
    void AddNumberedActions(const MsgPtr<all_msg::PB_WS_Actions>& m, uint32_t frame) override {
        // Going on through AddActions puts a numbered batch in numbers, batches and calls alike,
        // so numbers[i] belongs to batches[i] as long as no batch arrives through AddActions
        // directly.
        numbers.push_back(frame);
        AddActions(m);
    }
// #Name turns the method's name into the logged string, so the two cannot drift apart, and
// override stops the build if the signature no longer matches BatNetBattle.
#define KH_RECORD(Name, Type) \
    void Name(const MsgPtr<all_msg::Type>& m) override { calls.push_back({#Name, m}); }
    KH_RECORD(PrepareGame, PB_WS_SC_PrepareGameInfo)
    KH_RECORD(UpdateLikes, PB_WS_PlayerLike)
    KH_RECORD(AddLeaveMsg, PB_WS_PlayerLeave)
    KH_RECORD(AddPlayerStates, PB_WS_SC_PlayerInfo)
    KH_RECORD(StartRun, PB_WS_SC_DynamicGameInfo)
    KH_RECORD(AddPlayerEffect, PB_WS_SC_PlayerEffect)
    KH_RECORD(AddExplosion, PB_WS_SC_Explosion)
    KH_RECORD(AddServerPong, PB_WS_SC_GameplayPong)
    KH_RECORD(SetOverData, PB_WS_SC_GameOver)
    KH_RECORD(AddOutOfBounds, PB_WS_SC_OutOfBounds)
    KH_RECORD(AddSunGuns, PB_WS_SC_SubGuns)
    KH_RECORD(AddTorpedos, PB_WS_SC_Torpedos)
    KH_RECORD(AddTorpedoState, PB_WS_SC_TorpedoState)
    KH_RECORD(AddPlanes, PB_WS_SC_Planes)
    KH_RECORD(AddPlaneState, PB_WS_SC_PlaneState)
    KH_RECORD(AddBattleEvent, PB_WS_SC_BattleEvent)
    KH_RECORD(AddExpEvents, PB_WS_SC_ExpEvents)
    KH_RECORD(AddProp, PB_WS_SC_PropInfo)
    KH_RECORD(AddFoothold, PB_WS_SC_Foothold)
    KH_RECORD(AddPayLoadAction, PB_WS_SC_Payload)
    KH_RECORD(AddAssaultPoint, PB_WS_SC_AssaultPoint)
    KH_RECORD(AddChatMsg, PB_WS_ChatMsg)
    KH_RECORD(AddDepthBomb, PB_WS_SC_DepthBomb)
#undef KH_RECORD
};

// Keeps every frame instead of sending it.
class CaptureLink : public NetworkManager {
public:
    std::vector<NetPacketPtr> sent;
    void SendPacket(const NetPacketPtr& packet) override { sent.push_back(packet); }
    std::vector<int> Ids() const {
        std::vector<int> out;
        for (const auto& p : sent) out.push_back(p->TOID());
        return out;
    }
};

template <class T>
NetPacketPtr Frame(all_msg::MsgType id, const T& msg) {
    return NetPacket::Build(static_cast<uint16_t>(id), msg);
}

// A frame with an id and no body set.
inline NetPacketPtr Event(int id) {
    auto p = std::make_shared<NetPacket>();
    p->SetIDOnly(static_cast<uint16_t>(id));
    return p;
}

// Takes the bytes as they are, so a test can send an empty body or one that does not decode.
inline NetPacketPtr Raw(uint16_t id, std::vector<uint8_t> body) {
    auto p = std::make_shared<NetPacket>(body.size() + 4);
    p->SetIDOnly(id);
    p->SetDataOnly(body.data(), body.size());
    return p;
}

// The frame of a message whose required fields may be missing.
inline NetPacketPtr Partial(all_msg::MsgType id, const google::protobuf::MessageLite& msg) {
    // The partial form skips protobuf's check for required fields, which the ordinary serializer
    // makes in debug builds.
    const std::string body = msg.SerializePartialAsString();
    return Raw(static_cast<uint16_t>(id), std::vector<uint8_t>(body.begin(), body.end()));
}

// Only the map id varies; the message is returned by value, so a test can change other fields
// before framing it.
inline all_msg::PB_WS_SC_StaticGameInfo MatchInfo(uint32_t mapId) {
    all_msg::PB_WS_SC_StaticGameInfo m;
    m.set_mid("m1");
    m.set_type(all_msg::GAME_TYPE(0));
    m.set_mode(all_msg::GAME_MODE(0));
    m.set_level(1);
    m.set_map_id(mapId);
    m.set_total_frames(3000);
    m.set_sight_dis(100.0f);
    m.set_match_point(0);
    m.set_region("R1");
    m.set_sonar_dis(50.0f);
    return m;
}

}  // namespace batnet_test
