/*
 * Builds a player's battle record from his ship and answers queries about it afterwards. The
 * constructor copies identity and counters into fields, while pShip is held weakly: getters for
 * changing values lock it and read the ship, and most fall back to the copied field once it is
 * gone. The fields themselves are not updated by those getters, so reading killNum and calling
 * GetKillNum can give different numbers. ResultItem writes one record into a row of labels.
 */
#include "battle/hud/ResultData.h"

#include <algorithm>
#include <utility>

#include "battle/hud/HudCommon.h"
#include "battle/protocol/ReadyGameData.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/ShipProperty.h"
#include "engine/Registry.h"

namespace {
// (hear, speak) of a player while his ship lives. The switches change during
// the battle: his battle record takes each relayed change, the ship keeps
// those of its creation.
std::pair<bool, bool> LiveVoice(const std::shared_ptr<PhysicsShipObj>& ship, uint32_t id) {
    // Voice has no snapshot: without the ship both switches read as off, even if a battle record
    // exists.
    if (!ship) return {false, false};
    if (auto p = ReadyGameData::GetPlayerInfoById(id)) {
        const auto& v = p->prepare_info().voice_chat();
        return {v.hear(), v.speak()};
    }
    return {ship->GetHear(), ship->GetSpeak()};
}
}  // namespace

// A null ship still yields a usable record holding mode, map and score line; the rest keeps the
// defaults of the class, including id 0.
ResultData::ResultData(const std::shared_ptr<PhysicsShipObj>& obj, int w_mvp, int mvp2,
                       const all_msg::PB_WS_SC_PlayerScore* s, all_msg::GAME_MODE gameMode, const std::string& mapName)
    : mode(gameMode), map(mapName), pShip(obj) {
    if (s) pScore = *s;
    if (!obj) return;
    id_ = obj->GetId();
    isSelf = obj->IsPlayer();
    disconnect = obj->IsDisconnect();
    score = obj->GetAssistCount();
    captionLevel = BattleLevel(*obj);
    killNum = obj->GetKillCount();
    deadNum = obj->GetDeadCount();
    team = obj->GetTeamId();
    // Without a property the counters above are still filled, and the name and ship details stay
    // at their defaults.
    if (const ShipProperty* p = obj->GetProperty()) {
        legion = p->GetLegion();
        shipId = p->GetShipId();
        name = p->GetNickName();
        areanLv = p->GetAreanLv();
        type = p->GetShipType();
        shipName = p->GetShipName();
        shipLv = p->GetShipLv();
        userLv = p->GetUserLv();
        country = p->GetCountry();
        trophy = p->GetTrophy();
    }
    // Ids are unsigned: -1 names no MVP.
    isMvp = (w_mvp >= 0 && id_ == static_cast<uint32_t>(w_mvp)) || (mvp2 >= 0 && id_ == static_cast<uint32_t>(mvp2));
}

void ResultData::AddToLike(int id) {
    if (!HasToLike(id)) toLikes.push_back(id);
}

// A repeated like changes nothing, not even the order: likes from 7, 9 and 7 leave 9 as the last.
// The map is filled only for the own player's record.
void ResultData::AddByLike(int id) {
    if (HasByLike(id)) return;
    byLikes.push_back(id);
    if (isSelf) hasPraisingSelfDic[id] = true;
}

bool ResultData::HasToLike(int id) const { return std::find(toLikes.begin(), toLikes.end(), id) != toLikes.end(); }
bool ResultData::HasByLike(int id) const { return std::find(byLikes.begin(), byLikes.end(), id) != byLikes.end(); }

// Has no snapshot either, so -1 means that the ship is gone.
int ResultData::GetReborn() const {
    auto s = pShip.lock();
    return s ? s->GetReBorn() : -1;
}
bool ResultData::GetDisConnect() const {
    auto s = pShip.lock();
    return s ? s->IsDisconnect() : disconnect;
}
bool ResultData::GetHear() const { return LiveVoice(pShip.lock(), id_).first; }
bool ResultData::GetSpeak() const { return LiveVoice(pShip.lock(), id_).second; }
int ResultData::GetCaptionLevel() const {
    auto s = pShip.lock();
    return s ? BattleLevel(*s) : captionLevel;
}
int ResultData::GetDeadNum() const {
    auto s = pShip.lock();
    return s ? s->GetDeadCount() : deadNum;
}
int ResultData::GetKillNum() const {
    auto s = pShip.lock();
    return s ? s->GetKillCount() : killNum;
}
int ResultData::GetScore() const {
    auto s = pShip.lock();
    return s ? s->GetAssistCount() : score;
}

// Every team other than TEAM_1 gets the second word, the neutral one included; other modes give an
// empty text.
std::string ResultData::GetTeamDesc() const {
    if (mode == all_msg::GM_Assault) return team == all_msg::TEAM_1 ? "ATTACK" : "DEFEND";
    if (mode == all_msg::GM_Escort) return team == all_msg::TEAM_1 ? "ESCORT" : "STOP";
    return "";
}

// Takes the kills and deaths from the snapshot fields, not from the live getters.
void ResultItem::Init(const ResultData& rd) { Init(rd.rank, rd.name, rd.killNum, rd.deadNum, rd.isSelf); }

void ResultItem::Init(int rk, const std::string& na, int kn, int dn, bool isSelf) {
    hud::SetText(rank.get(), std::to_string(rk));
    // The name is player text, so its markup is escaped to keep it from being read as label
    // formatting.
    hud::SetText(name.get(), hud::EscapeMarkup(na));
    hud::SetText(kNum.get(), std::to_string(kn));
    hud::SetText(dNum.get(), std::to_string(dn));
    // Only the own row is recoloured, to opaque white; other rows keep the border colour they
    // already have.
    if (isSelf)
        if (auto* b = border.get()) b->color = {1, 1, 1, 1};
}

void ResultItem::Deserialize(const engine::Fields& f) {
    f.GetRef("rank", rank);
    f.GetRef("name", name);
    f.GetRef("kNum", kNum);
    f.GetRef("dNum", dNum);
    f.GetRef("border", border);
}
