/*
 * Works out what the screens show from the decoded fleet, crew, chest, holiday, legion, room and
 * team records. Many methods treat a received index as untrusted and answer 0, false or nothing
 * when it lies outside its list. Ship names, crew experience steps and chest times come from the
 * shared ShipOutsideDB tables, which must be loaded before the overloads without a table argument
 * give useful results. Text nested in replies is parsed without exceptions, and unreadable entries
 * are logged and left out.
 */
#include "session/records/SubRecords.h"

#include <algorithm>
#include <cmath>

#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/GameConfig.h"
#include "core/TextTool.h"

int Dock::GetCurrentDeck() const {
    // The sign is tested before the cast, since a negative index cast to size_t would become a
    // huge number. The fallback 0 looks the same as a real deck 0.
    if (current < 0 || static_cast<size_t>(current) >= ships.size()) return 0;
    return ships[static_cast<size_t>(current)].deckIdx;
}

bool Ship::CheckShipHasPack() const {
    for (bool on : pack)
        if (on) return true;
    return false;
}

bool Ship::CheckShipPartCanBuy(int p_index) const {
    return p_index >= 0 && static_cast<size_t>(p_index) < pack.size() && pack[static_cast<size_t>(p_index)];
}

// Despite its name it overwrites: value is the new total, so a slot holding 12 that gets 15 ends
// at 15, not 27.
bool Ship::AddModule(int m_index, int value, int /*realCount*/) {
    if (m_index < 0 || static_cast<size_t>(m_index) >= modules.size()) return false;
    modules[static_cast<size_t>(m_index)] = value;
    return true;
}

int Dock::GetActiveCount(int s_index) const {
    const Ship* s = ShipAt(s_index);
    if (!s) return 0;
    int n = 0;
    for (bool a : s->active) n += a ? 1 : 0;
    return n;
}

// Position i in the fleet and row i of the ship table mean the same ship. Unbuilt ships are
// skipped before the table check, so they cause no warning even past the table's end.
kh_record::OrderedMap<std::string> Dock::GetShipsData() const {
    kh_record::OrderedMap<std::string> out;
    const auto& table = ShipOutsideDB::shipOutside.shipsBase;
    for (size_t i = 0; i < ships.size(); ++i) {
        if (ships[i].level <= 0) continue;
        if (i >= table.size()) {
            Outlog::Warn("fleet ship " + std::to_string(i) + " is not in the ship table");
            continue;
        }
        out[table[i].name] = std::to_string(ships[i].level);
    }
    return out;
}

int Caption::GetViewExp() const { return GetViewExp(ShipOutsideDB::shipOutside.crewExp); }

// Subtracts the total at which the current level began, found at index level - 1. With steps {0,
// 100, 300}, level 2 and 150 experience give 150 - 100 = 50. Level 0 or an empty table gives the
// raw total.
int Caption::GetViewExp(const std::vector<int>& crewExp) const {
    if (level <= 0) return exp;
    // A level past the table keeps the top step's base.
    const size_t at = std::min(static_cast<size_t>(level - 1), crewExp.empty() ? 0 : crewExp.size() - 1);
    return crewExp.empty() ? exp : exp - crewExp[at];
}

int Caption::GetViewExpDiff(int beginExp, int beginLevel) const {
    return GetViewExpDiff(beginExp, beginLevel, ShipOutsideDB::shipOutside.crewExp);
}

// beginExp counts within beginLevel, so that level's base is added back to get the starting total.
// With steps {0, 100, 300}, a start of 50 in level 2 and a total of 325 give 325 - 50 - 100 = 175,
// and a tenth rounded up is 18. Rounding up keeps the step at 1 or more for any positive gain.
int Caption::GetViewExpDiff(int beginExp, int beginLevel, const std::vector<int>& crewExp) const {
    int gained = exp;
    if (level > 0) {
        int base = 0;
        if (beginLevel > 0 && !crewExp.empty())
            base = crewExp[std::min(static_cast<size_t>(beginLevel - 1), crewExp.size() - 1)];
        gained = exp - beginExp - base;
    }
    return static_cast<int>(std::ceil(static_cast<float>(gained) / 10.0f));
}

namespace {
// Counts down from 5 to 1 and starts over: 3 purchases leave 2, 4 leave 1, 5 leave 5 again. The
// result stays within 1 to 5 even for a negative counter, because the remainder is shifted up
// first: -1 becomes 4 and leaves 1. A missing counter reads as no purchases.
int TimesLeft(const std::optional<std::vector<int>>& rate, size_t i) {
    if (!rate || i >= rate->size()) return 5;
    const int m = (*rate)[i] % 5;
    return 5 - (m < 0 ? m + 5 : m);
}
}  // namespace

int Crew::GetLowerTimes() const { return TimesLeft(rate, 0); }
int Crew::GetHigherTimes() const { return TimesLeft(rate, 1); }

void Personal::InitShipAllotCrewData() { InitShipAllotCrewData(ShipOutsideDB::shipOutside.shipsBase.size()); }

void Personal::InitShipAllotCrewData(size_t ships) {
    // Only ever grows the list; shrinking it would lose choices stored for ships beyond the local
    // table.
    if (shipAllotCrewData.size() < ships) shipAllotCrewData.resize(ships, 0);
}

void Personal::SetChooseShipAllotCrewData(int shipId, int deckId) {
    InitShipAllotCrewData();
    if (shipId < 0 || static_cast<size_t>(shipId) >= shipAllotCrewData.size()) return;
    shipAllotCrewData[static_cast<size_t>(shipId)] = deckId;
}

// Not const, because reading may pad the list first. A returned 0 can be a chosen deck 0, a ship
// with no choice yet or an index outside the list.
int Personal::GetChooseShipAllotCrewData(int shipId) {
    InitShipAllotCrewData();
    if (shipId < 0 || static_cast<size_t>(shipId) >= shipAllotCrewData.size()) return 0;
    return shipAllotCrewData[static_cast<size_t>(shipId)];
}

bool Crew::CheckHasAllot() const {
    for (const Deck& d : decks)
        for (const std::string& c : d.crews)
            if (!c.empty()) return true;
    return false;
}

int ChestDuration(const Chest& chest) {
    // Tested before the table, so a configured time for quality 0 does not apply to this chest
    // here.
    if (chest.quality == 0 && chest.arena == 0) return 5;  // the guide chest
    const auto& times = ShipOutsideDB::shipOutside.chestTime;
    if (chest.quality < 0 || static_cast<size_t>(chest.quality) >= times.size()) return 0;
    return times[static_cast<size_t>(chest.quality)];
}

int64_t ChestRemaining(const Chest& chest, int64_t now) {
    const int64_t d = ChestDuration(chest);
    // The cap matters when the clock reads earlier than the start: with d 3600 and ts 1000, now
    // 900 would give 3700 and is cut to 3600. At now 4000 it gives 600, and past the end it goes
    // negative, so callers test for 0 or less.
    return std::min(d, chest.ts + d - now);
}

int64_t Chest::GetCountDownTime() const { return GetCountDownTime(GameTime::getTime()); }

int64_t Chest::GetCountDownTime(int64_t now) const {
    if (empty) return -1;
    // Must come before the remaining-time test, which would take a start of 0 for an unlock that
    // finished long ago and return -1.
    if (ts <= 0) return ts;
    if (ChestRemaining(*this, now) <= 0) return -1;
    // The configured duration of the quality, for the guide chest too.
    const auto& times = ShipOutsideDB::shipOutside.chestTime;
    const int64_t d = quality >= 0 && static_cast<size_t>(quality) < times.size() ? times[static_cast<size_t>(quality)] : 0;
    return ts + d - now;
}

bool Daily::CheckIsRefresh() const { return CheckIsRefresh(GameTime::getTime()); }

int64_t Daily::GetFreeCountDownTime() const { return GetFreeCountDownTime(GameTime::getTime()); }

std::vector<std::pair<std::string, std::string>> Bonus::GetChestsData(const std::vector<std::string>& chestNames) const {
    // One counter per known quality, so the result follows the table's order and not the slots'.
    // Qualities 2, 0, 2 with names {A, B, C} give A 1 and C 2; B is left out.
    std::vector<int> counts(chestNames.size(), 0);
    for (const Chest& c : chests) {
        if (c.empty) continue;
        // A quality the table does not name has no chest to count under.
        if (c.quality < 0 || static_cast<size_t>(c.quality) >= counts.size()) {
            Outlog::Warn("chest slot of unknown quality " + std::to_string(c.quality));
            continue;
        }
        ++counts[static_cast<size_t>(c.quality)];
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t q = 0; q < counts.size(); ++q)
        if (counts[q] > 0) out.emplace_back(chestNames[q], std::to_string(counts[q]));
    return out;
}

std::vector<std::pair<std::string, std::string>> Bonus::GetChestsData() const {
    return GetChestsData(ShipOutsideDB::shipOutside.chestNames);
}

bool TeamBattleMsg::Init() {
    // Cleared first so that a repeated call leaves no members from an earlier one. An empty leader
    // map ends with no leader and returns true.
    teamData.clear();
    leaderId.clear();
    bool all = true;
    for (const auto& [id, text] : leader) {
        // Set before the text is parsed, so the last key becomes the leader even when its record
        // is unreadable and missing from teamData.
        leaderId = id;
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        auto rec = j.is_discarded() ? nullptr : kh_record::ParseRecord<TeamPlayerMsg>(j);
        if (!rec) {
            Outlog::Warn("team member " + id + ": unreadable member record");
            all = false;
            continue;
        }
        teamData[id] = *rec;
    }
    return all;
}

namespace {

// Month and day of "year-month-day", digits only; none when malformed.
std::optional<std::string> MonthDay(const std::string& date) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t dash = date.find('-', from);
        parts.push_back(date.substr(from, dash == std::string::npos ? std::string::npos : dash - from));
        if (dash == std::string::npos) break;
        from = dash + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    for (const auto& p : parts) {
        if (p.empty() || p.size() > 4) return std::nullopt;
        for (char c : p)
            if (c < '0' || c > '9') return std::nullopt;
    }
    return parts[1] + "." + parts[2];
}

template <class T>
std::shared_ptr<T> FromRoomText(const std::string& text, const char* what) {
    // The false turns off exceptions: bad JSON comes back as a discarded value and ends as null,
    // like JSON that does not fit the record.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto rec = j.is_discarded() ? nullptr : kh_record::ParseRecord<T>(j);
    // The text may hold a room's password: only its size goes to the log.
    if (!rec) Outlog::Warn(std::string("unreadable ") + what + " (" + std::to_string(text.size()) + " bytes)");
    return rec;
}

}  // namespace

std::string Festival::GetSEDate() const {
    auto s = MonthDay(start), e = MonthDay(end);
    if (!s || !e) return {};
    return " " + *s + "-" + *e;
}

std::string Festival::LookName() const { return LookName(name); }

std::string Festival::LookName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos) return {};
    std::string out;
    for (char ch : name) {
        // Unsigned so that bytes of 0x80 and above, as in UTF-8 names, do not compare as negative
        // and fall under the control-character test. They pass unchanged; only A to Z are lowered.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return {};
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : ch);
    }
    return out;
}

std::string ClanInfo::GetPubType(int publish) {
    switch (publish) {
        case 0: return "Open";
        case 1: return "Invite Only";
        case 2: return "Closed";
        default: return {};
    }
}

std::string FilterText(const std::string& text) {
    if (!GameConfig::LANGUAGE_FILTER) return text;
    // Filter needs somewhere to report whether it changed anything; the answer is not used here.
    bool replaced = false;
    return TextTool::Instance().Filter(text, replaced);
}

void ClanInfo::Filter() {
    name = FilterText(name);
    description = FilterText(description);
}

void BaseMsg::Filter() { name = FilterText(name); }

void TeamPlayerMsg::Filter() {
    if (!name.empty()) name = FilterText(name);
}

// Without a "|" find returns npos and substr yields the whole id.
std::string TeamBattleMsg::GetRealTeamId() const { return teamId.substr(0, teamId.find('|')); }

std::string TeamBattleMsg::GetPassWord() const {
    const size_t first = teamId.find('|');
    if (first == std::string::npos) return teamId;
    const size_t second = teamId.find('|', first + 1);
    if (second == std::string::npos) return {};
    // "p7|x|4821" gives "4821", and a fourth part would be cut off. Without a third "|" the
    // computed length is huge, and substr stops at the end of the text.
    return teamId.substr(second + 1, teamId.find('|', second + 1) - second - 1);
}

std::shared_ptr<RoomInfo> RoomInfo::FromText(const std::string& text) {
    auto room = FromRoomText<RoomInfo>(text, "room");
    // The marker keeps HasPassword true while the code itself is dropped, so a decoded room cannot
    // supply the password for joining.
    if (room && !room->password.empty()) room->password = "*";
    return room;
}

std::shared_ptr<RoomNotice> RoomNotice::FromText(const std::string& text) {
    return FromRoomText<RoomNotice>(text, "room notice");
}

std::vector<RoomInfo> DecodeRooms(const std::vector<std::string>& texts) {
    std::vector<RoomInfo> out;
    for (const auto& t : texts)
        if (auto r = RoomInfo::FromText(t)) out.push_back(std::move(*r));
    return out;
}

bool RoomNotice::KicksOut(const std::vector<RoomNotice>& batch, const std::string& selfId) {
    // Without this an empty id would match a kick notice that names nobody.
    if (selfId.empty()) return false;
    bool out = false;
    for (const RoomNotice& n : batch) {
        // The last matching notice wins: a kick of the player followed by a join gives false, a
        // join followed by the kick gives true. Kicks of others change nothing.
        if (n.action == KICK && n.id == selfId) out = true;
        else if (n.action == JOIN) out = false;
    }
    return out;
}

std::vector<RoomNotice> DecodeNotices(const std::vector<std::string>& texts) {
    std::vector<RoomNotice> out;
    for (const auto& t : texts)
        if (auto n = RoomNotice::FromText(t)) out.push_back(std::move(*n));
    return out;
}
