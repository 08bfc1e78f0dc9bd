#pragma once
// What the game hands the desktop host, told line by line: notifications
// scheduled and cleared, the activity's and the library's actions by name,
// the browser, mail and share sheet, the tracker's milestones. The
// executable prints them with the lobby road; empty hooks print nothing.
#include <functional>
#include <string>

struct HostTrace {
    HostTrace() = delete;
    // Each line goes to `print` ("notification ...", "activity pay",
    // "share ...", "tracker PVP_BATTLE"); an empty `print` unhooks them all.
    static void Install(std::function<void(const std::string&)> print);
};
