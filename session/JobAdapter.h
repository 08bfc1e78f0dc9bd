#pragma once
// Legion jobs as the lobby server numbers them (not in order of seniority)
// turned into ranks, names and the rights that decide which legion controls
// a player sees. The server decides every legion action; these answers only
// pick the controls. Any job value not in the table, -1 (no legion)
// included, counts as rank 0 and grants nothing.
#include <array>
#include <string>

#include "core/Singleton.h"

class JobAdapter : public Singleton<JobAdapter> {
public:
    static constexpr int RANKS = 5;
    // Job values in rank order, lowest first.
    const std::array<int, RANKS> realJobOrder{0, 4, 1, 2, 3};
    // Language keys, in rank order.
    const std::array<const char*, RANKS> jobName{"Recruit", "Regular", "Veteran", "Vice Commander", "Commander"};

    int GetRealJobIndex(int job) const;
    std::string GetJobName(int job) const;
    int GetPromoteJobIndex(int job) const;
    std::string GetPromoteJobName(int job) const;
    int GetDemoteJobIndex(int job) const;
    std::string GetDemoteJobName(int job) const;
    bool IsCo_Leader(int job) const { return GetRealJobIndex(job) == 3; }
    bool AllowProcJoinAsk(int job) const { return GetRealJobIndex(job) >= 2; }
    bool AllowSetting(int job) const { return GetRealJobIndex(job) >= 3; }
    bool IsRecruit(int job) const { return GetRealJobIndex(job) == 0; }
    // The rank of a is at least the rank of b.
    bool MatchJob(int a, int b) const { return GetRealJobIndex(a) >= GetRealJobIndex(b); }

private:
    friend class Singleton<JobAdapter>;
    JobAdapter() = default;
};
