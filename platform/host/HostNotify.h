#pragma once
// The platform's local notification service on the desktop host: channels
// registered, notifications scheduled (title, text, fire time), cancelled.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HostNotification {
    std::string channel, title, text;
    int64_t fireAt = 0;  // local seconds
};

class HostNotify {
public:
    static HostNotify& Current() {
        static HostNotify n;
        return n;
    }
    struct Channel {
        std::string id, name, description;
        int importance = 0;
    };
    std::vector<Channel> channels;
    std::vector<HostNotification> scheduled;
    int cancels = 0;
    // Told of each notification scheduled and of each clear (the executable's
    // print, HostTrace); empty: nothing.
    static inline std::function<void(const std::string&)> trace;
    void Schedule(HostNotification n, int64_t inSeconds) {
        if (trace) trace("notification \"" + n.text + "\" in " + std::to_string(inSeconds) + " s");
        scheduled.push_back(std::move(n));
    }
    void CancelAll() {
        if (trace) trace("notifications cleared (" + std::to_string(scheduled.size()) + ")");
        scheduled.clear();
        ++cancels;
    }
};
