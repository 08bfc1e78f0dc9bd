/*
 * Holds the logic of the lobby records that goes beyond plain field conversion. It answers
 * questions about the fleet, crew, daily state and chests, and turns JSON texts nested inside
 * replies into typed team members, rooms and notices. Nested texts are parsed without exceptions:
 * an unreadable one is logged and left out, and the rest still go through.
 */
#include "lobby/service/records/SubRecords.h"

#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"

int Dock::GetCurrentDeck() const {
    // An empty fleet also ends here, whatever current holds.
    if (current < 0 || static_cast<size_t>(current) >= ships.size()) return 0;
    return ships[static_cast<size_t>(current)].deckIdx;
}

bool Crew::CheckHasAllot() const {
    for (const Deck& d : decks)
        for (const std::string& c : d.crews)
            if (!c.empty()) return true;
    return false;
}

bool Daily::CheckIsRefresh() const { return CheckIsRefresh(GameTime::getTime()); }

int64_t Daily::GetFreeCountDownTime() const { return GetFreeCountDownTime(GameTime::getTime()); }

// Tallies by quality first, then emits names in table order. With three names and filled slots of
// quality 2, 0 and 2, the counts are 1, 0, 2, so the first name comes out with "1" and the third
// with "2".
std::vector<std::pair<std::string, std::string>> Bonus::GetChestsData(const std::vector<std::string>& chestNames) const {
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
    // Cleared first so that a repeated call leaves no members from the previous leader map; an
    // empty map gives no members, an empty leaderId and true.
    teamData.clear();
    leaderId.clear();
    bool all = true;
    for (const auto& [id, text] : leader) {
        // Set before the parse, so the last key becomes leaderId even when its record is
        // unreadable.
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

template <class T>
std::shared_ptr<T> FromRoomText(const std::string& text, const char* what) {
    // With false as the last argument, bad text yields a discarded value instead of an exception.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto rec = j.is_discarded() ? nullptr : kh_record::ParseRecord<T>(j);
    // The text may hold a room's password: only its size goes to the log.
    if (!rec) Outlog::Warn(std::string("unreadable ") + what + " (" + std::to_string(text.size()) + " bytes)");
    return rec;
}

}  // namespace

std::shared_ptr<RoomInfo> RoomInfo::FromText(const std::string& text) {
    auto room = FromRoomText<RoomInfo>(text, "room");
    // The mask still shows that a password is set, while the real text is not kept in the record.
    if (room && !room->password.empty()) room->password = "*";
    return room;
}

std::shared_ptr<RoomNotice> RoomNotice::FromText(const std::string& text) {
    return FromRoomText<RoomNotice>(text, "room notice");
}

std::vector<RoomInfo> DecodeRooms(const std::vector<std::string>& texts) {
    std::vector<RoomInfo> out;
    // Unreadable texts are skipped, so an index in the result need not match the one in texts.
    for (const auto& t : texts)
        if (auto r = RoomInfo::FromText(t)) out.push_back(std::move(*r));
    return out;
}

std::vector<RoomNotice> DecodeNotices(const std::vector<std::string>& texts) {
    std::vector<RoomNotice> out;
    for (const auto& t : texts)
        if (auto n = RoomNotice::FromText(t)) out.push_back(std::move(*n));
    return out;
}
