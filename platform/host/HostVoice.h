#pragma once
// The outside voice engine on the desktop host: every call recorded in order
// with its arguments (only the newest are kept), the service's events handed
// to the handlers the client added, and the engine console it writes them to.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct VoiceCall {
    std::string op;
    std::vector<std::string> args;
};

struct VoiceSpeaker {
    uint32_t uid = 0;
    int volume = 0;
};

struct VoiceStats {
    int duration = 0;  // seconds in the channel
    int txBytes = 0, rxBytes = 0;
    int txKbps = 0, rxKbps = 0;
};

class HostVoice {
public:
    static HostVoice& Current() {
        static HostVoice voice;
        return voice;
    }
    static constexpr size_t KEEP = 2000;
    static constexpr const char* VERSION = "2.9.1";
    // Told each call by name, a join with its channel (never the application
    // id); the executable's print (HostTrace). Empty: nothing.
    static inline std::function<void(const std::string&)> trace;
    void Record(std::string op, std::vector<std::string> args = {}) {
        if (trace) trace("voice " + op + (op == "joinChannel" && !args.empty() ? " " + args[0] : std::string()));
        if (op == "setLogFilter" && !args.empty()) logFilter = std::stoi(args[0]);
        if (calls.size() >= KEEP) calls.pop_front();
        calls.push_back({op, args});
        // The service answers a join and a leave at once on the host.
        if (op == "joinChannel" && onJoinChannelSuccess) onJoinChannelSuccess(args.empty() ? "" : args[0], 0, 0);
        if (op == "leaveChannel" && onLeaveChannel) onLeaveChannel(VoiceStats{});
    }
    int Count(const std::string& op) const {
        int n = 0;
        for (const auto& c : calls) n += c.op == op;
        return n;
    }
    // The engine console; a log filter of 0 keeps it silent.
    void Console(std::string line) {
        if (logFilter == 0) return;
        if (console.size() >= KEEP) console.pop_front();
        console.push_back(std::move(line));
    }
    static std::string Describe(int code) {
        switch (code) {
            case 2: return "invalid argument";
            case 17: return "join channel rejected";
            case 104: return "lookup channel timed out";
            case 110: return "open channel timed out";
            default: return "unknown " + std::to_string(code);
        }
    }
    enum class OfflineReason { QUIT = 0, DROPPED = 1, BECOME_AUDIENCE = 2 };
    static const char* OfflineReasonName(int reason) {
        switch (static_cast<OfflineReason>(reason)) {
            case OfflineReason::QUIT: return "QUIT";
            case OfflineReason::DROPPED: return "DROPPED";
            case OfflineReason::BECOME_AUDIENCE: return "BECOME_AUDIENCE";
        }
        return "UNKNOWN";
    }
    static const char* RouteName(int route) {
        switch (route) {
            case 0: return "HEADSET";
            case 1: return "EARPIECE";
            case 2: return "HEADSETNOMIC";
            case 3: return "SPEAKERPHONE";
            case 4: return "LOUDSPEAKER";
            case 5: return "HEADSETBLUETOOTH";
            default: return "DEFAULT";
        }
    }

    // The service's events.
    std::function<void(const std::string& channel, uint32_t uid, int elapsed)> onJoinChannelSuccess;
    std::function<void(const VoiceStats&)> onLeaveChannel;
    std::function<void(uint32_t uid, int elapsed)> onUserJoined;
    std::function<void(uint32_t uid, int reason)> onUserOffline;
    std::function<void(const std::vector<VoiceSpeaker>* speakers, int count, int total)> onVolumeIndication;
    std::function<void(int code, const std::string& msg)> onWarning, onError;
    std::function<void(int route)> onAudioRouteChanged;
    std::function<void()> onRequestToken, onConnectionInterrupted, onConnectionLost;

    std::deque<VoiceCall> calls;
    std::deque<std::string> console;
    int logFilter = -1;  // the service's own until the client sets one
    int engines = 0;     // engines created in this process
};
