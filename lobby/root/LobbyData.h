#pragma once
// The profile's sub-records as the lobby root and its pages read them: the
// profile keeps several as JSON values; these read them by the record rules,
// and a missing or unreadable one reads as empty.
#include <optional>
#include <string>
#include <vector>

#include "session/Player.h"
#include "session/records/SubRecords.h"

namespace lobbydata {

template <class T>
T As(const nlohmann::json& j) {
    T r{};
    if (!j.is_null()) kh_record::ReadRecord(j, r);
    return r;
}

inline Daily DailyOf(const Player& p) { return p.daily ? As<Daily>(p.daily->raw) : Daily{}; }
inline const Dock& DockOf(const Player& p) { return p.dock; }
inline const Crew& CrewOf(const Player& p) { return p.crew; }
inline Statistic StatisticOf(const Player& p) { return As<Statistic>(p.statistic); }
// The trophies the page thresholds are compared with.
inline int Trophies(const Player& p) { return StatisticOf(p).score; }
inline const std::vector<ResultChest>& ChestsOf(const Player& p) {
    static const std::vector<ResultChest> none;
    return p.bonus ? p.bonus->chests : none;
}
// A counter of today's quest statistic ("battle", "win", ...); 0 when absent.
inline int DailyCounter(const Player& p, const std::string& name) {
    if (!p.daily || !p.daily->raw.is_object()) return 0;
    auto st = p.daily->raw.find("statistic");
    if (st == p.daily->raw.end() || !st->is_object()) return 0;
    int v = 0;
    if (auto it = st->find(name); it != st->end()) kh_record::ReadRecord(*it, v);
    return v;
}

}  // namespace lobbydata
