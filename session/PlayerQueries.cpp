/*
 * Answers questions about the cached profile: guide steps, badge counts, unused crew, feature
 * gates and the stored match region. Statistic and achievements are kept as JSON and read again
 * through As on each call, with a default record when that fails; dock, crew and item are used
 * directly. Ship and crew answers join the profile with ShipOutsideDB by index and with CrewDB by
 * key, and entries without a matching row are skipped, so an empty ship table gives ship counts of
 * 0. Asking is not always free of effects: CheckGuideFinish can advance the guide digits, and
 * GetMatchRegion can write the stored region.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

#include "core/CrewDB.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "session/Player.h"
#include "session/records/SubRecords.h"

namespace {

// Must stay above the largest position in kGuides, now 10, because SetGameGuide pads to this
// length and then writes by index without another check.
constexpr size_t kGuideDigits = 15;

// Steps with the same position share one digit and are told apart by value. At position 3 a digit
// of 5 finishes "legion" but not "crew", and 7 finishes both.
struct GuideStep {
    const char* name;
    size_t position;
    int value;  // written by SetGameGuide; finished when the digit is above value - 1
};

constexpr GuideStep kGuides[] = {
    {"unlock", 1, 1}, {"open", 1, 2},  {"scroll", 2, 1}, {"enhance", 2, 2},        {"upgrade", 2, 3},
    {"legion", 3, 5}, {"crew", 3, 7},  {"build", 4, 4},  {"battle", 4, 1},         {"name", 5, 1},
    {"turret", 6, 1}, {"escort", 7, 1}, {"stop", 8, 1},  {"assaultAttack", 9, 1}, {"assaultDefend", 10, 1},
};

// The result points into the static table, so it stays valid; an unknown name gives null, which
// both callers treat as nothing to do.
const GuideStep* FindGuide(const std::string& which) {
    for (const GuideStep& g : kGuides)
        if (which == g.name) return &g;
    return nullptr;
}

// The digit at a position; a missing or non-digit character reads as 0.
int GuideDigit(const std::string& digits, size_t position) {
    if (position >= digits.size()) return 0;
    const char c = digits[position];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Sub-records the profile keeps as JSON values, read by the record rules;
// none when missing or unreadable.
template <class T, class J>
std::optional<T> As(const J& j) {
    if (j.is_null()) return std::nullopt;
    T r{};
    if (!kh_record::ReadRecord(j, r)) return std::nullopt;
    return r;
}

}  // namespace

bool Player::CheckGuideFinish(const std::string& which) {
    const GuideStep* g = FindGuide(which);
    if (!g) return false;
    // A digit of 6 or more at position 3, such as the 7 that "crew" writes, counts "build" as done
    // too. SetGameGuide then puts 4 at position 4, and the test below finds 4 > 3.
    if (which == "build" && GuideDigit(gameNewGuide, 3) >= 6) SetGameGuide("build");
    return GuideDigit(gameNewGuide, g->position) > g->value - 1;
}

void Player::SetGameGuide(const std::string& which) {
    const GuideStep* g = FindGuide(which);
    if (!g) return;
    // Digits the server never sent read as 0; writing keeps the 15 positions.
    if (gameNewGuide.size() < kGuideDigits) gameNewGuide.append(kGuideDigits - gameNewGuide.size(), '0');
    gameNewGuide[g->position] = static_cast<char>('0' + g->value);
}

// --- badge counts

Player::AchProgressOf Player::DealSelectAch(const std::string& type) const {
    // Pairs the player's current value with the progress step of one achievement type. An
    // unreadable sub-record falls back to a default one, and an unknown type gives an empty pair.
    const auto st = As<Statistic>(statistic).value_or(Statistic{});
    const auto progress = As<Achievement>(ach).value_or(Achievement{});
    if (type == "combat") return {st.mvp, progress.combat};
    if (type == "trembling") return {st.kill, progress.trembling};
    if (type == "steady") return {st.score, progress.steady};
    if (type == "team") return {st.clan, progress.team};
    if (type == "timely") return {st.donate, progress.timely};
    if (type == "ever") return {st.win, progress.ever};
    if (type == "honors") return {0, progress.honors};
    if (type == "written") return {st.gameCenter, progress.written};
    if (type != "arms") return {};
    // Wide: the levels are the server's and may sit at the top of their range.
    int64_t arms = 0;
    const int64_t most = std::numeric_limits<int>::max();
    for (const Ship& s : dock.ships) {
        // Ships at level 0 are not owned yet and add nothing, not even the 1 below.
        if (s.level <= 0) continue;
        const int64_t on = std::count_if(s.active.begin(), s.active.end(), [](bool a) { return a; });
        const int64_t slots = static_cast<int64_t>(s.active.size()) + 1;
        const int64_t levels = static_cast<int64_t>(s.level) - 1;
        // Each level already passed counts every slot plus one, then come 1 for the ship and its
        // active slots. Level 3 with 4 slots, 2 of them active, gives 5 * 2 + 1 + 2 = 13. The sum
        // is capped at each ship, so the cast to int below cannot overflow.
        arms = std::min(arms + slots * levels + 1 + on, most);
    }
    return {static_cast<int>(arms), progress.arms};
}

int Player::GetAchieveNum() const {
    int n = 0;
    const auto& table = ShipOutsideDB::shipOutside.achInfo;
    // From the second row: the first is the account binding's, which the achievements
    // window keeps hidden, and a claim it offers nowhere must not light the badge.
    for (size_t i = 1; i < table.size(); ++i) {
        const AchievementInfo& row = table[i];
        // The mark counts the types it always did.
        static const char* const kCounted[] = {"combat", "trembling", "steady", "team", "timely", "ever", "arms"};
        if (std::find(std::begin(kCounted), std::end(kCounted), row.type) == std::end(kCounted)) continue;
        const auto [value, step] = DealSelectAch(row.type);
        // Nine steps, 0 to 8, are laid out as three levels of three conditions: step 7 reads
        // condition[2][1]. A step outside that range has no next condition, so the row is not
        // counted.
        if (step < 0 || step > 8) continue;
        const size_t level = static_cast<size_t>(step / 3), at = static_cast<size_t>(step % 3);
        if (level >= row.condition.size() || at >= row.condition[level].size()) continue;
        if (value >= row.condition[level][at]) ++n;
    }
    return n;
}

// Gives 1 or 0 for the badge; a missing daily record, a missing "checkin" or one that cannot be
// read counts as 0.
int Player::GetSignNum() const {
    if (!daily) return 0;
    const nlohmann::json& raw = daily->raw;
    if (!raw.is_object()) return 0;
    auto c = raw.find("checkin");
    if (c == raw.end()) return 0;
    const auto checkin = As<Checkin>(*c);
    return checkin && checkin->active ? 1 : 0;
}

namespace {

// The upgrade table of the ship at index i of the fleet, none when the ship
// table or the upgrade table has no entry for it.
const std::vector<UpgradeInfo>* UpgradeOf(size_t i) {
    // The fleet and shipsBase must be in the same order, because the ship's index alone links
    // them; the quality found there picks the upgrade table.
    const ShipOutside& t = ShipOutsideDB::shipOutside;
    if (i >= t.shipsBase.size()) return nullptr;
    const int q = t.shipsBase[i].quality;
    if (q < 0 || static_cast<size_t>(q) >= t.upgrade.size()) return nullptr;
    return &t.upgrade[static_cast<size_t>(q)];
}

bool AllActive(const Ship& s) {
    return std::all_of(s.active.begin(), s.active.end(), [](bool a) { return a; });
}

}  // namespace

int Player::GetShipUpdateNum() const {
    const Dock& fleet = dock;
    int n = 0;
    for (size_t i = 0; i < fleet.ships.size(); ++i) {
        const Ship& s = fleet.ships[i];
        const auto* u = UpgradeOf(i);
        // Row number level holds what the next upgrade needs, so a ship whose level has no row is
        // at the top. With 10 rows, level 9 can still count and level 10 cannot.
        if (!u || s.level <= 0 || static_cast<size_t>(s.level) >= u->size()) continue;
        if (AllActive(s)) ++n;
    }
    return n;
}

int Player::GetShipEnhanceNum() const {
    const Dock& fleet = dock;
    int n = 0;
    for (size_t i = 0; i < fleet.ships.size(); ++i) {
        const Ship& s = fleet.ships[i];
        const auto* u = UpgradeOf(i);
        if (!u || s.level <= 0 || static_cast<size_t>(s.level) >= u->size()) continue;
        const int need = (*u)[static_cast<size_t>(s.level)].count;
        // Looks for one inactive slot with enough modules. The break makes the result a number of
        // ships, not of slots.
        for (size_t slot = 0; slot < s.active.size(); ++slot) {
            if (s.active[slot]) continue;
            if (slot < s.modules.size() && s.modules[slot] >= need) {
                ++n;
                break;
            }
        }
    }
    return n;
}

int Player::GetNewShipNum() const {
    const Dock& fleet = dock;
    int n = 0;
    for (size_t i = 0; i < fleet.ships.size(); ++i) {
        const Ship& s = fleet.ships[i];
        const auto* u = UpgradeOf(i);
        // Only ships still at level 0 qualify; row 0 gives the modules each slot needs to obtain
        // them.
        if (!u || u->empty() || s.level != 0) continue;
        const int need = (*u)[0].count;
        if (std::all_of(s.modules.begin(), s.modules.end(), [need](int m) { return m >= need; })) ++n;
    }
    return n;
}

// --- currency classes

std::string Player::CurrencyStatus(int amount) {
    // Tested from the top down, so each line only sees what the ones above let through. Exactly
    // 200 has a class of its own: 199 gives "0", 200 gives "1", 201 gives "2" and 1000 gives "3".
    if (amount > 9999) return "4";
    if (amount > 999) return "3";
    if (amount > 200) return "2";
    if (amount == 200) return "1";
    return "0";
}
std::string Player::GetGoldStatus() const { return CurrencyStatus(gold); }
std::string Player::GetGemStatus() const { return CurrencyStatus(gem); }

// --- crew

Player::CrewCounts Player::GetTotalDic(const std::vector<std::string>& deck) {
    CrewCounts seats;
    for (const std::string& key : deck) ++seats[key];
    return seats;
}

Player::CrewCounts Player::GetCrewDic() const {
    return item.crew;
}

// Gives the copies not seated in a deck. Decks may share a copy, so the largest use in any single
// deck is subtracted, not the sum: with 3 owned, 2 in one deck and 1 in another, 1 is left. Keys
// with nothing left are dropped, so every entry in the result is above 0.
Player::CrewCounts Player::GetViewCrewDic() const {
    std::map<std::string, int> used;
    for (const Deck& d : crew.decks)
        for (const auto& [key, n] : GetTotalDic(d.crews)) used[key] = std::max(used[key], n);
    CrewCounts free;  // in the owned crew's order
    for (const auto& [key, owned] : GetCrewDic()) {
        auto u = used.find(key);
        const int left = owned - (u == used.end() ? 0 : u->second);
        if (left > 0) free[key] = left;
    }
    return free;
}

int Player::GetCrewQuality(const std::string& crewKey) const { return GetViewCrewQuality(crewKey, GetCrewDic()); }

// The result is the count held under the key, 0 when it is absent.
int Player::GetViewCrewQuality(const std::string& crewKey, const CrewCounts& viewCrewDic) {
    auto it = viewCrewDic.find(crewKey);
    return it == viewCrewDic.end() ? 0 : it->second;
}

std::vector<std::string> Player::GetSelectLevelCrew(int level) const {
    std::vector<std::string> keys;
    for (const auto& [key, n] : GetViewCrewDic()) {
        (void)n;
        const CrewArchives* rec = CrewDB::crewDic.Get(key);
        if (rec && rec->level == level) keys.push_back(key);
    }
    return keys;
}

bool Player::CheckCrewOpen(int trophy) const {
    // A negative argument asks for the player's own score.
    if (trophy < 0) trophy = As<Statistic>(statistic).value_or(Statistic{}).score;
    // Below 4000 the crew is still open to a player who owns any crew or has dust left, so
    // spending trophies does not close it.
    if (trophy >= 4000) return true;
    for (const auto& [key, n] : GetCrewDic())
        if (n > 0) return true;
    return dust > 0;
}

bool Player::CheckHasGuideCrew() const {
    for (const auto& [key, n] : GetCrewDic()) {
        const CrewArchives* rec = CrewDB::crewDic.Get(key);
        if (rec && rec->color == 0 && n > 0) return true;
    }
    return false;
}

bool Player::CheckCrewHaveFreeGain() const {
    // Without a daily record or its "crewTs" this stays 0, and any clock from 0 up makes the free
    // gain available.
    int64_t crewTs = 0;
    if (daily && daily->raw.is_object()) {
        auto t = daily->raw.find("crewTs");
        if (t != daily->raw.end()) kh_record::ReadRecord(*t, crewTs);
    }
    return GameTime::getTime() >= crewTs;
}

// Tells whether an empty seat of the current deck could be filled now. The deck index comes from
// the dock while the seats come from the crew record, hence the range check. Seat i takes only
// crew of colour colors[i], so a free crew of another colour does not count.
bool Player::CheckCrewHaveUnmount() const {
    const int deckIdx = dock.GetCurrentDeck();
    if (deckIdx < 0 || static_cast<size_t>(deckIdx) >= crew.decks.size()) return false;
    const std::vector<std::string>& seats = crew.decks[static_cast<size_t>(deckIdx)].crews;
    const std::vector<int>& colors = ShipOutsideDB::shipOutside.crewColorOrder;
    std::set<int> freeColors;
    for (const auto& [key, n] : GetViewCrewDic()) {
        (void)n;
        if (const CrewArchives* rec = CrewDB::crewDic.Get(key)) freeColors.insert(rec->color);
    }
    // Seats past the deck's list are locked; seats past the colour order have no colour.
    for (size_t i = 0; i < seats.size() && i < colors.size(); ++i)
        if (seats[i].empty() && freeColors.count(colors[i])) return true;
    return false;
}

// --- feature gates

bool Player::CheckRoomHasOpen() const { return As<Statistic>(statistic).value_or(Statistic{}).score >= 4000; }

bool Player::CheckArenaRoadHasReward() const {
    const auto st = As<Statistic>(statistic).value_or(Statistic{});
    const auto& road = ShipOutsideDB::shipOutside.arenaInfo;
    // The road value is the index of the next reward; once it reaches the table's size there is
    // nothing more to claim.
    if (st.road < 0 || static_cast<size_t>(st.road) >= road.size()) return false;
    // With road at 3, the reward waits until the arena is 3 or higher.
    return st.arena >= st.road;
}

// --- match region

int Player::GetMatchRegion() const {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    auto text = store.LoadMatchRegion();
    // Nothing stored yet: the default is written at once, so the next call finds a value.
    if (!text) {
        store.SaveMatchRegion("0");
        return 0;
    }
    int64_t v = 0;
    // Bad text is logged, cut to 20 bytes, and read as 0, but the stored text is left as it is
    // until SetMatchRegion replaces it.
    if (!kh_record::ParseInt64(*text, v) || v < 0 || v > 1) {
        Outlog::Warn("stored match region is not 0 or 1: " + text->substr(0, 20));
        return 0;
    }
    return static_cast<int>(v);
}

// The range is checked on reading, not here: any number is stored, and one other than 0 or 1 reads
// back as 0.
void Player::SetMatchRegion(int region) const { KeelhornFileMgr::Instance().SaveMatchRegion(std::to_string(region)); }
