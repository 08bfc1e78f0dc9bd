/*
 * Keeps a capped list of entries beside per-name counts and newest details that have no cap, so
 * lookups by name stay right once the list is full.
 */
#include "core/StandInLog.h"

StandInLog& StandInLog::Get() {
    static StandInLog log;
    return log;
}

void StandInLog::Add(const std::string& name, const std::string& detail) {
    ++counts[name];
    last[name] = detail;
    // When full, the list keeps its oldest entries.
    if (entries.size() < kMaxEntries) entries.push_back({name, detail});
}

int StandInLog::Count(const std::string& name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

std::string StandInLog::Last(const std::string& name) const {
    auto it = last.find(name);
    return it == last.end() ? std::string() : it->second;
}

void StandInLog::Clear() {
    entries.clear();
    counts.clear();
    last.clear();
}
