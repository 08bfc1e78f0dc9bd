/*
 * Forwards each report to BugReport and the debug log, keeping a total and the latest few in
 * static storage.
 */
#include "battle/sim/RemoteWorldUtil.h"

#include "core/Outlog.h"
#include "platform/BugReport.h"

#include <algorithm>

void WorldEventReport::AddEvent(const std::string& name, const std::string& text) {
    ++count;
    // The 65th report pushes out the first, while count still reads 65.
    if (recent.size() >= kWindow) recent.erase(recent.begin());
    recent.push_back({name, text});
    BugReport::AddEvent(name, text);
    Outlog::Debug(name + " : " + text);
}

bool WorldEventReport::Has(const std::string& name) {
    return std::any_of(recent.begin(), recent.end(),
                       [&](const Event& e) { return e.name == name; });
}

void WorldEventReport::Clear() {
    count = 0;
    recent.clear();
}
