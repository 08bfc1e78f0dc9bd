/*
 * Turns a battle's reply into a RefreshInfoRes, shows the reward panel from it and writes it into
 * the player's profile. ShowBattleResult measures new chests and gold against the profile's old
 * values, and RefreshBattleResultData then overwrites them, so applying the same result again
 * finds no new gold or chest. UpdateRoomBattleData is a separate road that takes the fleet alone.
 * Static marks carry the new chest's slot, the finished quests, the gold split and the arena
 * change to other code.
 */
#include "session/BattleResultApply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/AtlasResource.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "session/JsonRecord.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "session/ServiceUi.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"

namespace {

ResultChest ReadChest(const nlohmann::json& j) {
    ResultChest c;
    ReadMember(j, "quality", c.quality);
    ReadMember(j, "arena", c.arena);
    ReadMember(j, "ts", c.ts);
    ReadMember(j, "empty", c.empty);
    ReadMember(j, "mvp", c.mvp);
    // The slot's holiday comes as its name or as the whole record.
    if (auto f = j.find("festival"); f != j.end() && f->is_object()) {
        ReadMember(*f, "name", c.festival);
        ReadMember(*f, "plus", c.plus);
    } else {
        // The plain form carries no `plus` of its own, so that field keeps its default.
        ReadMember(j, "festival", c.festival);
    }
    return c;
}

// A missing member and an explicit null both answer nullopt, so callers have one "not sent" case.
// The answer is a copy and does not depend on `j` afterwards.
std::optional<nlohmann::json> Record(const nlohmann::json& j, const char* name) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return std::nullopt;
    return *it;
}

// The lobby table's reward of task tid at arena; 0 for a task or an arena the
// table does not have.
int TaskGold(int tid, int arena) {
    // Both indexes come from the reply, so each is checked before use; a bad quest adds 0 and the
    // rest of the list still counts.
    const auto& tasks = ShipOutsideDB::shipOutside.taskInfo;
    if (tid < 0 || static_cast<size_t>(tid) >= tasks.size()) {
        Outlog::Warn("finished quest skipped: no quest " + std::to_string(tid));
        return 0;
    }
    const auto& rewards = tasks[static_cast<size_t>(tid)].rewards;
    if (arena < 0 || static_cast<size_t>(arena) >= rewards.size()) {
        Outlog::Warn("finished quest skipped: quest " + std::to_string(tid) + " has no reward for arena " +
                     std::to_string(arena));
        return 0;
    }
    return rewards[static_cast<size_t>(arena)];
}

}  // namespace

// An object without a chest array still makes a bonus, with no chests in it. That is not the same
// as nullopt: RefreshBattleResultData puts the empty bonus in the profile but skips a missing one.
std::optional<ResultBonus> ResultBonus::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    ResultBonus bonus;
    if (auto chests = Record(j, "chests"); chests && chests->is_array())
        for (const auto& c : *chests) bonus.chests.push_back(ReadChest(c));
    return bonus;
}

std::optional<ResultDaily> ResultDaily::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    ResultDaily dl;
    ReadMember(j, "battleReward", dl.battleReward);
    // The whole object is kept as well, so members not read here stay available.
    dl.raw = j;
    return dl;
}

std::shared_ptr<RefreshInfoRes> RefreshInfoRes::FromJson(const nlohmann::json& reply) {
    if (!reply.is_object()) return nullptr;
    auto r = std::make_shared<RefreshInfoRes>();
    ReadMember(reply, "success", r->success);
    // The fields may sit under "data" or at the top level; `success` is read from the top level
    // either way.
    const nlohmann::json& d = reply.contains("data") && reply["data"].is_object() ? reply["data"] : reply;
    ReadMember(d, "empty", r->empty);
    ReadMember(d, "isCustom", r->isCustom);
    if (auto b = Record(d, "bonus")) r->bonus = ResultBonus::FromJson(*b);
    r->statistic = Record(d, "statistic");
    if (auto daily = Record(d, "daily")) r->daily = ResultDaily::FromJson(*daily);
    // The item and fleet records stay JSON until they are applied, so one that cannot be parsed
    // costs only itself and not the whole reply.
    r->item = Record(d, "item");
    r->dock = Record(d, "dock");
    ReadMember(d, "gold", r->gold);
    ReadMember(d, "crystal", r->crystal);
    ReadMember(d, "arena", r->arena);
    ReadMember(d, "level", r->level);
    ReadMember(d, "score", r->score);
    ReadMember(d, "rank", r->rank);
    ReadMember(d, "win", r->win);
    ReadMember(d, "kill", r->kill);
    ReadMember(d, "hasNext", r->hasNext);
    ReadMember(d, "battle_crystal", r->battle_crystal);
    ReadMember(d, "mvp_score", r->mvp_score);
    ReadMember(d, "ts", r->ts);
    ReadMember(d, "battle_secs", r->battle_secs);
    ReadMember(d, "ship_id", r->ship_id);
    ReadMember(d, "ship_level", r->ship_level);
    ReadMember(d, "gameMode", r->gameMode);
    ReadMember(d, "map_id", r->map_id);
    ReadMember(d, "team", r->team);
    ReadMember(d, "mvp", r->mvp);
    if (auto q = Record(d, "finishedQuest")) r->finishedQuest = ResultQuest::ListFromJson(*q);
    return r;
}

std::vector<ResultQuest> ResultQuest::ListFromJson(const nlohmann::json& j) {
    std::vector<ResultQuest> out;
    if (!j.is_array()) return out;
    for (const auto& e : j) {
        if (!e.is_object()) continue;
        ResultQuest quest;
        ReadMember(e, "tid", quest.tid);
        ReadMember(e, "count", quest.count);
        ReadMember(e, "arena", quest.arena);
        out.push_back(quest);
    }
    return out;
}

// Finds a slot that is empty in the profile and filled in the reply; if several are, the last
// wins. With slot 0 filled in the profile and slots 0 and 1 filled in the reply, the answer is 1.
// It must run before the profile takes the new bonus. The mark is written even for -1, so an
// earlier battle's slot does not linger.
int BattleResultApply::GetChestIndexByDiff(const ResultBonus* bonus) {
    int index = -1;
    if (bonus) {
        auto pd = PlayerSession::Profile();
        const auto* mine = pd && pd->bonus ? &pd->bonus->chests : nullptr;
        for (size_t i = 0; i < bonus->chests.size(); ++i) {
            // A slot the profile does not know yet counts as empty there.
            const bool wasEmpty = !mine || i >= mine->size() || (*mine)[i].empty;
            if (wasEmpty && !bonus->chests[i].empty) index = static_cast<int>(i);
        }
    }
    BattlePanelMarks::GCAnimationIndex = index;
    return index;
}

// Compares nothing with the profile: it sums the table rewards of the whole list and rebuilds the
// finished quest mark from it. Since the mark is replaced and not added to, the panel and the
// profile update can both call it for one result.
int BattleResultApply::GetFinishQuestsByDiff(const std::vector<ResultQuest>& quests) {
    TaskFinishPop::finishedQuest = nlohmann::json::array();
    // A long list of large rewards stays a number the top bar can show.
    int64_t gold = 0;
    for (const auto& q : quests) {
        TaskFinishPop::finishedQuest.push_back({{"tid", q.tid}, {"count", q.count}, {"arena", q.arena}});
        // Clamped at each step in 64 bits, so the cast at the end cannot wrap: 2147483600 plus 100
        // stays at 2147483647.
        gold = std::clamp<int64_t>(gold + TaskGold(q.tid, q.arena), INT32_MIN, INT32_MAX);
    }
    return static_cast<int>(gold);
}

void BattleResultApply::ShowBattleResult(const std::shared_ptr<RefreshInfoRes>& result, engine::Transform* parent,
                                         bool showBg, std::function<void()> action) {
    // Without a result no panel is shown and `action` is not called.
    if (!result) return;
    // The battle HUD's atlas material is not needed past the battle.
    AtlasResource::ClearSelectResource("BatUI");
    auto pd = PlayerSession::Profile();
    int quality = -1, chestArena = -1;
    std::string festival;
    bool slotsFull = false;
    if (result->bonus) {
        const int index = GetChestIndexByDiff(&*result->bonus);
        // A bonus with no newly filled slot is reported as full slots; without any bonus the flag
        // stays false.
        slotsFull = true;
        if (index != -1) {
            const auto& c = result->bonus->chests[static_cast<size_t>(index)];
            quality = c.quality;
            chestArena = c.arena;
            festival = c.festival;
            slotsFull = false;
        }
    }
    // The battle's own gold is the rise less the quest rewards in it; below 0
    // only at the daily limit ("Reward limit reached").
    int gold = std::max(0, result->gold - (pd ? pd->gold : 0));
    // With 1000 in the profile, 1300 in the reply and quests worth 100, the panel gets 200. A
    // battleReward of 0 gives it -1 whatever the rise, and a reply without the daily record gives
    // 0.
    if (!result->daily) gold = 0;
    else if (result->daily->battleReward != 0) gold = std::max(0, gold - GetFinishQuestsByDiff(result->finishedQuest));
    else gold = -1;
    ServiceUi::ShowBattleReward({result->win, result->hasNext, result->rank, result->battle_crystal, gold, slotsFull,
                                 quality, chestArena, pd ? pd->arena : 0, result->mvp, festival, showBg, parent},
                                std::move(action));
    // Must stay after the panel call: the chest, the gold and the arena given to the panel all
    // rest on the profile's old values.
    RefreshBattleResultData(*result);
}

void BattleResultApply::RefreshBattleResultData(const RefreshInfoRes& r) {
    auto pd = PlayerSession::Profile();
    if (!pd) return;
    if (r.bonus) pd->bonus = r.bonus;
    // Compared before the new level is stored below; an equal or lower level is stored without a
    // level record.
    if (r.level > pd->level) {
        if (playerGuideRecord) playerGuideRecord(*pd, r.level);
        else Outlog::Info("analytics level record " + pd->id + " level " + std::to_string(r.level));
    }
    pd->level = r.level;
    pd->score = r.score;
    // An arena of 0 changes neither the profile nor the mark. Otherwise the mark is signed: from 4
    // to 5 gives 1, from 5 to 4 gives -1.
    if (r.arena != 0) {
        ArenaPop::arenaUp = r.arena - pd->arena;
        pd->arena = r.arena;
    }
    if (r.statistic) pd->statistic = *r.statistic;
    // The rise is taken before the profile's gold moves. A total below the profile's counts as no
    // rise and leaves the gold as it is.
    int diff = r.gold - pd->gold;
    if (diff < 0) diff = 0;
    else pd->gold = r.gold;
    if (r.daily) {
        // Splits the rise for the top bar: 300 more gold with quests worth 100 becomes 100 by task
        // and 200 by battle.
        TopInfoMarks::goldAddByTask = GetFinishQuestsByDiff(r.finishedQuest);
        if (r.daily->battleReward != 0) diff -= TopInfoMarks::goldAddByTask;
        else diff = -1;
        pd->daily = r.daily;
    } else {
        diff = 0;
    }
    // The -1 of the daily limit becomes 0 here; only the reward panel is given the -1 itself.
    TopInfoMarks::goldAddByBattle = std::max(0, diff);
    // The battle's records replace the profile's without the fleet change flag.
    if (r.item) {
        if (auto it = kh_record::ParseRecord<Item>(*r.item)) pd->item = std::move(*it);
        else Outlog::Warn("battle result: the item record cannot be read; the items stay");
    }
    if (r.dock) {
        if (auto d = kh_record::ParseRecord<Dock>(*r.dock)) pd->dock = std::move(*d);
        else Outlog::Warn("battle result: the fleet record cannot be read; the fleet stays");
    }
    // Runs last, so the recorder gets a profile that already holds the battle's changes, while
    // playerGuideRecord above is called with the old level still in place.
    if (playerBattleRecord) playerBattleRecord(*pd, r);
    else Outlog::Info("analytics battle record " + pd->id + " rank " + std::to_string(r.rank) + " win " +
                      std::to_string(r.win));
}

// Gold, level, items and chests in the reply are ignored here, and a reply without a fleet changes
// nothing.
void BattleResultApply::UpdateRoomBattleData(const RefreshInfoRes& r) {
    auto pd = PlayerSession::Profile();
    if (!pd || !r.dock) return;
    // Through the profile's fleet merge, which also tells the ship page.
    auto dock = kh_record::ParseRecord<Dock>(*r.dock);
    if (!dock) {
        Outlog::Warn("room battle result: the fleet record cannot be read; the fleet stays");
        return;
    }
    pd->ModuleChanged(dock);
}

float BattleResultApply::GetCaptainCrewAddition(int level) { return GetCaptainShipAddition(level); }

// A factor that grows by 0.05 a level from 2 to 5; level 1 and any level outside the table give 1,
// no addition.
float BattleResultApply::GetCaptainShipAddition(int level) {
    switch (level) {
        case 2: return 1.05f;
        case 3: return 1.1f;
        case 4: return 1.15f;
        case 5: return 1.2f;
        default: return 1.0f;
    }
}

// Drops the first character unread, reads the rest as a signed 32-bit hexadecimal number and
// answers its size in decimal: "#1F" gives "31", and "#FFFFFFFF" is -1 and gives "1".
std::string BattleResultApply::GetPlayerTag(const std::string& tag) {
    if (tag.size() < 2) return "0";
    const std::string hex = tag.substr(1);
    char* end = nullptr;
    const unsigned long long v = std::strtoull(hex.c_str(), &end, 16);
    // Not a hexadecimal number of at most 32 bits: no tag.
    if (!end || *end != '\0' || hex.size() > 8) return "0";
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(v));
    // Widened before the sign is turned, since the positive of -2147483648 does not fit in 32
    // bits: "#80000000" gives "2147483648".
    const int64_t positive = n < 0 ? -static_cast<int64_t>(n) : n;
    return std::to_string(positive);
}

// With no profile loaded no id is the player's own, not even an empty one.
bool BattleResultApply::IsSelfId(const std::string& id) {
    auto pd = PlayerSession::Profile();
    return pd && pd->id == id;
}

