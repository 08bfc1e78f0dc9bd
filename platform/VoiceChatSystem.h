#pragma once
// Team voice chat in battle: the one voice engine of the process, the team
// channel (match id + team id) and the driver that follows the saved hear and
// speak switches each frame. Off when the lobby's client configuration does
// not allow it, or without an application id (a setting).
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class HostVoice;
class VoiceChatDriver;

class VoiceChatSystem {
public:
    VoiceChatSystem() = delete;
    static constexpr const char* VOICE_CHAT_JOIN_STATUS = "join";
    static constexpr const char* VOICE_CHAT_LEAVE_STATUS = "leave";
    static constexpr const char* DRIVER_TEMPLATE = "OutsiderPrefab/VoiceChatDriver";

    // What voice chat reads of the logged-in profile; the game fills it.
    struct ProfileFacts {
        bool hasProfile = false;
        int arena = 0;
        bool voiceChat = false;
        int hearVolume = 100;
        int speakVolume = 100;
    };
    static inline std::function<ProfileFacts()> profile;

    static void Init();
    static void SetChannelId(const std::string& battleId, const std::string& teamId, bool alone);
    static void JoinChannel();
    static void LeaveChannel();
    static void OpenOrCloseSpeak(bool open);
    static void PauseVoiceChat();
    static void ResumeVoiceChat();
    static void PauseVoice() { PauseVoiceChat(); }
    static void ResumeVoice() { ResumeVoiceChat(); }
    static void SetParametersOnOptimization();
    static ProfileFacts Facts() { return profile ? profile() : ProfileFacts{}; }

    // The voice service's application id, a setting of the build: 32
    // lowercase hexadecimal digits. It ships as a placeholder, as the shared
    // page's address does, which the host's voice engine takes as any other;
    // a build for the real service sets its own. Empty: voice off.
    static constexpr const char* PLACEHOLDER_APP_ID = "00000000000000000000000000000000";
    static inline std::string appId = PLACEHOLDER_APP_ID;
    static inline HostVoice* mRtcEngine = nullptr;  // the voice engine, created once per process
    static inline bool mInitialized = false;
    static inline std::string channelId;  // the team channel
    static inline engine::Ref<VoiceChatDriver> voiceChatDriver;
    static inline std::string voiceChatStatus = VOICE_CHAT_LEAVE_STATUS;
    static inline bool isSelfAlone = true;  // fewer than two real players in the own team, or no battle
    static inline bool paused = false;
    static inline int initCalls = 0;
    static inline int leaves = 0;

    // Back to a process without an engine (tests).
    static void ResetForTests();

private:
    static void BindRtcEngineEvent();
    static void AddVoiceChatDriver();
    static void SetLogStatus();
    static void SetVolume();
};

// Follows the saved switches each frame: joins or leaves the team channel and
// opens or closes the microphone.
class VoiceChatDriver : public engine::Component {
public:
    bool speakIsOpen = true;
    bool localHearIsOpen = false;
    bool localSpeakIsOpen = false;
    static inline bool localHearOrSpeakChange = true;

    void Start() override;
    void Update() override;
    void InitData();
    static bool CheckCanRunVoiceChat();
    void RefreshLocalHearOrSpeak();
    void JoinOrLeaveChannel();
    void OpenOrCloseSpeak();
};

// The two switches as the HUD's buttons change them: speaking needs hearing.
class VoiceChatSwitches {
public:
    VoiceChatSwitches() = delete;
    static bool CheckCanShowUI();
    // The hear button: on -> both off; off -> hear on.
    static void OpenOrCloseHear();
    // The speak button: on -> speak off; off -> both on.
    static void OpenOrCloseSpeak();
};
