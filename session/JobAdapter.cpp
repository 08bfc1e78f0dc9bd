/*
 * Turns server job values into positions in realJobOrder, from which names and the neighbouring
 * jobs for promotion and demotion are taken.
 */
#include "session/JobAdapter.h"

#include <algorithm>

int JobAdapter::GetRealJobIndex(int job) const {
    auto it = std::find(realJobOrder.begin(), realJobOrder.end(), job);
    return it == realJobOrder.end() ? 0 : static_cast<int>(it - realJobOrder.begin());
}

std::string JobAdapter::GetJobName(int job) const { return jobName[GetRealJobIndex(job)]; }

// Stops at the top rank: job 4 (rank 1) gives job 1, while job 3 (rank 4) gives 3 again.
int JobAdapter::GetPromoteJobIndex(int job) const {
    return realJobOrder[std::min(GetRealJobIndex(job) + 1, RANKS - 1)];
}

std::string JobAdapter::GetPromoteJobName(int job) const { return GetJobName(GetPromoteJobIndex(job)); }

int JobAdapter::GetDemoteJobIndex(int job) const { return realJobOrder[std::max(GetRealJobIndex(job) - 1, 0)]; }

std::string JobAdapter::GetDemoteJobName(int job) const { return GetJobName(GetDemoteJobIndex(job)); }
