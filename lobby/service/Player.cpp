#include "lobby/service/Player.h"

#include "core/KeelhornFileMgr.h"
#include "lobby/service/JsonRecord.h"

void from_json(const nlohmann::json& j, Player& p) {
    ReadMember(j, "id", p.id);
    ReadMember(j, "isRookie", p.isRookie);
    ReadMember(j, "clearCache", p.clearCache);
    ReadMember(j, "tag", p.tag);
    ReadMember(j, "name", p.name);
    ReadMember(j, "region", p.region);
    ReadMember(j, "clan", p.clan);
    ReadMember(j, "clanName", p.clanName);
    ReadMember(j, "teamId", p.teamId);
    ReadMember(j, "roomId", p.roomId);
    ReadMember(j, "gold", p.gold);
    ReadMember(j, "arena", p.arena);
    ReadMember(j, "level", p.level);
    ReadMember(j, "score", p.score);
    ReadMember(j, "gameGuide", p.gameGuide);
    ReadMember(j, "gameNewGuide", p.gameNewGuide);
    ReadMember(j, "wordsFilter", p.wordsFilter);
    ReadMember(j, "flagFilter", p.flagFilter);
    ReadMember(j, "serverList", p.serverList);
    ReadMember(j, "finishedQuest", p.finishedQuest);
    if (auto it = j.find("bonus"); it != j.end()) p.bonus = ResultBonus::FromJson(*it);
    if (auto it = j.find("daily"); it != j.end()) p.daily = ResultDaily::FromJson(*it);
    auto record = [&j](const char* name, nlohmann::json& into) {
        if (auto it = j.find(name); it != j.end() && !it->is_null()) into = *it;
    };
    record("statistic", p.statistic);
    record("item", p.item);
    record("dock", p.dock);
}

std::shared_ptr<Player> Player::FromJson(const nlohmann::json& data) {
    if (!data.is_object()) return nullptr;
    auto p = std::make_shared<Player>();
    from_json(data, *p);
    return p;
}

void Player::CheckClearCache() {
    if (clearCache) KeelhornFileMgr::Instance().Clear();
}

void Player::CheckResetGameNewGuid() {
    if (!gameNewGuide.empty()) return;
    if (gameGuide == -1) {
        gameNewGuide = "1" + std::string(14, '0');
    } else {
        gameNewGuide = std::to_string(gameGuide);
        if (gameNewGuide.size() < 15) gameNewGuide.append(15 - gameNewGuide.size(), '0');
    }
}
