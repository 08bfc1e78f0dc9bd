#pragma once
// The outside reporting services on the desktop host (analytics, attribution,
// app events): each call is recorded, in order, with its arguments and its
// parameters in the order they were given. Only the newest calls are kept.
#include <deque>
#include <string>
#include <utility>
#include <vector>

struct ServiceCall {
    std::string service;  // "analytics", "attribution", "appevent"
    std::string op;       // "event", "chargeRequest", ...
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> params;
};

class HostServices {
public:
    static HostServices& Current();
    static constexpr size_t KEEP = 2000;
    void Record(ServiceCall call) {
        if (calls.size() >= KEEP) calls.pop_front();
        calls.push_back(std::move(call));
    }
    std::vector<ServiceCall> Of(const std::string& service) const {
        std::vector<ServiceCall> out;
        for (const auto& c : calls)
            if (c.service == service) out.push_back(c);
        return out;
    }
    std::deque<ServiceCall> calls;
};
