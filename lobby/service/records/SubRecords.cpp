#include "lobby/service/records/SubRecords.h"

#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/GameConfig.h"
#include "core/TextTool.h"

int Dock::GetCurrentDeck() const {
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
    teamData.clear();
    leaderId.clear();
    bool all = true;
    for (const auto& [id, text] : leader) {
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
    bool replaced = false;
    return TextTool::Instance().Filter(text, replaced);
}

void ClanInfo::Filter() {
    name = FilterText(name);
    description = FilterText(description);
}

void BaseMsg::Filter() { name = FilterText(name); }
