#pragma once
// The platform's local notification service on the desktop host: channels
// registered, notifications scheduled (title, text, fire time), cancelled.
#include <cstdint>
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
    void CancelAll() {
        scheduled.clear();
        ++cancels;
    }
};
