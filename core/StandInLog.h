#pragma once
// Until the battle view and the HUD are drawn, their stand-ins keep a record
// of what the battle tells them: one entry per call, in order, with a short
// text of its arguments. The tests, the demo and the headless host read it.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class StandInLog {
public:
    struct Entry {
        std::string name;
        std::string detail;
    };

    static StandInLog& Get();

    void Add(const std::string& name, const std::string& detail = {});
    int Count(const std::string& name) const;
    // The detail of the newest entry of that name, empty when none.
    std::string Last(const std::string& name) const;
    void Clear();

    const std::vector<Entry>& Entries() const { return entries; }
    const std::map<std::string, int>& Counts() const { return counts; }

    // Entries beyond this are counted but not kept: a long battle makes many,
    // and its memory stays flat once the first ones are in.
    static constexpr size_t kMaxEntries = 4096;

private:
    std::vector<Entry> entries;
    std::map<std::string, int> counts;
    std::map<std::string, std::string> last;
};
