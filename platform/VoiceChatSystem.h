#pragma once
// In-battle voice chat. The voice engine is not part of this platform: the
// calls keep only the state that the battle reads.
#include <string>

class VoiceChatSystem {
public:
    VoiceChatSystem() = delete;
    static void Init() { ++initCalls; }
    static void LeaveChannel() { ++leaves; }
    static void PauseVoice() { paused = true; }
    static void ResumeVoice() { paused = false; }
    static void SetChannelId(const std::string& battleId, const std::string& teamId, bool alone) {
        channel = battleId + teamId;
        isAlone = alone;
    }

    static inline int initCalls = 0;
    static inline int leaves = 0;
    static inline bool paused = false;
    static inline bool isAlone = false;
    static inline std::string channel;
};
