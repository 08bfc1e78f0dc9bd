#include "battle/protocol/ReadyGameData.h"

#include <string>

#include "battle/protocol/BatNet.h"
#include "core/KeelhornFileMgr.h"
#include "platform/VoiceChatSystem.h"
#include "proto/all_msg.pb.h"

std::vector<PlayerInfoPtr> ReadyGameData::playerInfos;
PrepareGameInfoPtr ReadyGameData::gameInfo;
all_msg::TEAM_TYPE ReadyGameData::myTeam = all_msg::TEAM_NEUTRAL;
float ReadyGameData::chooseShipTime = 0.0f;
uint32_t ReadyGameData::playerId = 0;

namespace {
bool IsYou(const all_msg::PB_WS_SC_PlayerInfo& p) { return p.has_prepare_info() && p.prepare_info().is_you(); }
all_msg::TEAM_TYPE TeamOf(const all_msg::PB_WS_SC_PlayerInfo& p) { return p.prepare_info().team(); }
}  // namespace

ReadyGameData::VoiceHooks& ReadyGameData::Voice() {
    static VoiceHooks hooks{
        [] { return KeelhornFileMgr::Instance().LoadVoiceHear(); },
        [] { return KeelhornFileMgr::Instance().LoadVoiceSpeak(); },
        [](const std::string& battleId, int teamId, bool alone) {
            VoiceChatSystem::SetChannelId(battleId, std::to_string(teamId), alone);
        },
        [](uint32_t id, bool hear, bool speak) { BatNet::Instance().SendVoiceState(id, hear, speak); },
    };
    return hooks;
}

void ReadyGameData::Init() {
    playerInfos = {};
    gameInfo = nullptr;
    voiceJoin = VoiceJoin::None;
    voiceMid.clear();
    voiceAlone = true;
}

bool ReadyGameData::OwnRecordKnown() {
    for (const auto& p : playerInfos)
        if (p && IsYou(*p)) return true;
    return false;
}

// Once per battle: records that come after the join leave the channel as it was set.
void ReadyGameData::JoinVoiceWhenReady() {
    const bool alone = GetTeamRealPlayerCnt(gameInfo, static_cast<int>(myTeam)) < 2;
    // A team mate whose record follows the own one still makes the team: the
    // channel, set alone, is set again once, with company.
    if (voiceJoin == VoiceJoin::Joined && voiceAlone && !alone) {
        voiceAlone = false;
        Voice().setChannelId(voiceMid, static_cast<int>(myTeam), false);
        return;
    }
    if (voiceJoin != VoiceJoin::Waiting || !OwnRecordKnown()) return;
    voiceJoin = VoiceJoin::Joined;
    voiceAlone = alone;
    Voice().setChannelId(voiceMid, static_cast<int>(myTeam), alone);
    Voice().sendVoiceState(playerId, Voice().loadHear(), Voice().loadSpeak());
}

void ReadyGameData::AddPlayerInfo(const PlayerInfoPtr& info) {
    if (!info) return;
    if (PlayerInfoPtr known = GetPlayerInfoById(info->player_id())) {
        // A repeated record only refreshes the fixed part; who is who stays. One
        // without a fixed part (a status notice during the pick) has nothing to
        // refresh it with: the picked ship stays, or the player would sail without one.
        if (info->has_static_info()) *known->mutable_static_info() = info->static_info();
        return;
    }
    playerInfos.push_back(info);
    if (IsYou(*info)) {
        playerId = info->player_id();
        myTeam = TeamOf(*info);
    }
    JoinVoiceWhenReady();
}

PlayerInfoPtr ReadyGameData::GetPlayerInfoById(uint32_t id) {
    for (const auto& p : playerInfos)
        if (p && p->player_id() == id) return p;
    return nullptr;
}

void ReadyGameData::UpdatePlayerInfo(const all_msg::PB_WS_PlayerShipSelect& select) {
    PlayerInfoPtr p = GetPlayerInfoById(select.player_id());
    if (!p) return;
    auto* prep = p->mutable_prepare_info();
    *prep->mutable_ship_select() = select;
    if (prep->ship_datas_size() > 0 && select.has_ship_data()) {
        for (auto& ship : *prep->mutable_ship_datas()) {
            if (ship.ship_id() == select.ship_data().ship_id()) {
                ship.set_deck_idx(select.ship_data().deck_idx());
                break;
            }
        }
    }
}

void ReadyGameData::UpdatePlayerVoice(const all_msg::PB_WS_PlayerVoiceChat& chat) {
    PlayerInfoPtr p = GetPlayerInfoById(chat.player_id());
    if (!p) return;
    auto* voice = p->mutable_prepare_info()->mutable_voice_chat();
    if (!IsYou(*p)) {
        voice->set_hear(chat.hear());
        voice->set_speak(chat.speak());
        return;
    }
    // The own switches are the device's: tell the server again when it disagrees.
    const bool hear = Voice().loadHear();
    const bool speak = Voice().loadSpeak();
    voice->set_hear(hear);
    voice->set_speak(speak);
    if (hear != chat.hear() || speak != chat.speak()) Voice().sendVoiceState(playerId, hear, speak);
}

int ReadyGameData::GetTeamRealPlayerCnt(const PrepareGameInfoPtr&, int teamId) {
    int n = 0;
    for (const auto& p : playerInfos)
        if (p && static_cast<int>(TeamOf(*p)) == teamId && p->prepare_info().type() == all_msg::IS_PLAYER) ++n;
    return n;
}

void ReadyGameData::SetPrePareGameInfo(const PrepareGameInfoPtr& info) {
    if (!info) return;
    const bool first = !gameInfo;
    gameInfo = info;
    if (first && voiceJoin == VoiceJoin::None) {
        // Once per battle, however many preparation messages arrive; the own
        // record may come after this message, and with it the own id and team.
        voiceJoin = VoiceJoin::Waiting;
        voiceMid = info->mid();
        JoinVoiceWhenReady();
    }
    chooseShipTime = static_cast<float>(info->prepare_frames()) / 10.0f;
}

void ReadyGameData::SetPrePareGameInfoForReplay(const PrepareGameInfoPtr& info) {
    gameInfo = info;
    if (playerInfos.empty() || !playerInfos.front()) return;
    PlayerInfoPtr first = playerInfos.front();
    first->mutable_prepare_info()->set_is_you(true);
    playerId = first->player_id();
    myTeam = TeamOf(*first);
}

std::vector<PlayerInfoPtr> ReadyGameData::GetSelfPlayerList() {
    std::vector<PlayerInfoPtr> out;
    for (const auto& p : playerInfos)
        if (p && TeamOf(*p) == myTeam) out.push_back(p);
    return out;
}

std::vector<PlayerInfoPtr> ReadyGameData::GetEmyPlayerList() {
    std::vector<PlayerInfoPtr> out;
    for (const auto& p : playerInfos)
        if (p && TeamOf(*p) != myTeam) out.push_back(p);
    return out;
}
