#pragma once
// The outside voice engine on the desktop host: every call recorded in order
// with its arguments (only the newest are kept).
#include <deque>
#include <string>
#include <vector>

struct VoiceCall {
    std::string op;
    std::vector<std::string> args;
};

class HostVoice {
public:
    static HostVoice& Current() {
        static HostVoice voice;
        return voice;
    }
    static constexpr size_t KEEP = 2000;
    void Record(std::string op, std::vector<std::string> args = {}) {
        if (calls.size() >= KEEP) calls.pop_front();
        calls.push_back({std::move(op), std::move(args)});
    }
    int Count(const std::string& op) const {
        int n = 0;
        for (const auto& c : calls) n += c.op == op;
        return n;
    }
    std::deque<VoiceCall> calls;
    int engines = 0;  // engines created in this process
};
