/*
 * Turns two saved switches, hear and speak, into calls recorded on the host's voice engine. Init
 * comes first: it takes the engine and puts a driver in the scene, and until then the other calls
 * leave the engine alone. From then on the driver compares the saved switches with the shared
 * status on each frame it may run, and joins, leaves or toggles the microphone where they differ.
 * The switch functions do not touch the engine; they save the new values and raise a shared change
 * flag that the driver picks up.
 */
#include "platform/VoiceChatSystem.h"

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Scene.h"
#include "platform/host/HostVoice.h"

namespace {
// Null until Init has got past its checks, so the public calls test it before use; the private
// setup helpers run only once it is set.
HostVoice* Engine() { return VoiceChatSystem::mRtcEngine; }
}  // namespace

// The application id and the profile source keep their values, so a test that changed them has to
// put them back itself.
void VoiceChatSystem::ResetForTests() {
    mInitialized = false;
    mRtcEngine = nullptr;
    channelId.clear();
    voiceChatDriver = nullptr;
    voiceChatStatus = VOICE_CHAT_LEAVE_STATUS;
    isSelfAlone = true;
    paused = false;
    initCalls = leaves = 0;
    VoiceChatDriver::localHearOrSpeakChange = true;
}

// May be called again: the first call that passes the checks creates the engine, a later one
// leaves the channel and keeps the engine with its events. The status and the alone flag are reset
// even when voice is off.
void VoiceChatSystem::Init() {
    ++initCalls;
    Outlog::Debug("voice chat init");
    isSelfAlone = true;
    voiceChatStatus = VOICE_CHAT_LEAVE_STATUS;
    if (!Facts().voiceChat || appId.empty()) return;
    if (mInitialized) {
        LeaveChannel();
    } else {
        mInitialized = true;
        // Set before BindRtcEngineEvent, which reaches the engine through this pointer.
        mRtcEngine = &HostVoice::Current();
        ++mRtcEngine->engines;
        mRtcEngine->Record("create", {appId});
        BindRtcEngineEvent();
    }
    AddVoiceChatDriver();
}

void VoiceChatSystem::BindRtcEngineEvent() {
    // The engine's events only write console lines; none changes this state.
    HostVoice* e = Engine();
    // The engine pointer is captured by value and each handler copies this helper, so the handlers
    // stay usable after the function has returned.
    const auto line = [e](const std::string& pattern, const std::vector<std::string>& args) {
        e->Console(TextTool::Format(pattern, args));
    };
    using std::to_string;
    e->onJoinChannelSuccess = [line](const std::string& channel, uint32_t uid, int) {
        line("joinChannel callback uid: {0}, channel: {1}, version: {2}", {to_string(uid), channel, HostVoice::VERSION});
    };
    e->onLeaveChannel = [line](const VoiceStats& s) {
        line("onLeaveChannel callback duration {0}, tx: {1}, rx: {2}, tx kbps: {3}, rx kbps: {4}",
             {to_string(s.duration), to_string(s.txBytes), to_string(s.rxBytes), to_string(s.txKbps), to_string(s.rxKbps)});
    };
    e->onUserJoined = [line](uint32_t uid, int elapsed) {
        line("onUserJoined callback uid {0} {1}", {to_string(uid), to_string(elapsed)});
    };
    e->onUserOffline = [line](uint32_t uid, int reason) {
        line("onUserOffline callback uid {0} {1}", {to_string(uid), HostVoice::OfflineReasonName(reason)});
    };
    e->onVolumeIndication = [line](const std::vector<VoiceSpeaker>* speakers, int count, int total) {
        // A null list or a zero count is written as local sound only, which also keeps the loop
        // below from reading a null list.
        if (!speakers || count == 0) {
            line("onVolumeIndication only local {0}", {to_string(total)});
            return;
        }
        for (const VoiceSpeaker& v : *speakers)
            line("{0} onVolumeIndication {1} {2}", {to_string(count), to_string(v.uid), to_string(v.volume)});
    };
    e->onWarning = [line](int code, const std::string& msg) {
        line("onWarning callback {0} {1} {2}", {to_string(code), msg, HostVoice::Describe(code)});
    };
    e->onError = [line](int code, const std::string& msg) {
        line("onError callback {0} {1} {2}", {to_string(code), msg, HostVoice::Describe(code)});
    };
    e->onAudioRouteChanged = [line](int route) { line("onAudioRouteChanged {0}", {HostVoice::RouteName(route)}); };
    e->onRequestToken = [line] { line("OnRequestToken", {}); };
    e->onConnectionInterrupted = [line] { line("OnConnectionInterrupted", {}); };
    e->onConnectionLost = [line] { line("OnConnectionLost", {}); };
    e->Record("bindEvents");
    Engine()->Record("setChannelProfile", {"2"});
    SetLogStatus();
    SetVolume();
}

// A release build sets its filter and returns before any log file is named.
void VoiceChatSystem::SetLogStatus() {
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::RELEASE) {
        Engine()->Record("setLogFilter", {"0"});
        return;
    }
    Engine()->Record("setLogFilter", {"2063"});
    Engine()->Record("setLogFile", {FileSystem::PersistentDataPath() + "/VoiceChatSystem.log"});
}

// Runs once, as the engine is created, so a second Init does not send the volumes again. Without a
// profile no volume is sent at all.
void VoiceChatSystem::SetVolume() {
    const ProfileFacts f = Facts();
    if (!f.hasProfile) return;
    Engine()->Record("adjustRecordingSignalVolume", {std::to_string(f.speakVolume)});
    Engine()->Record("adjustPlaybackSignalVolume", {std::to_string(f.hearVolume)});
}

void VoiceChatSystem::AddVoiceChatDriver() {
    if (voiceChatDriver) return;
    // The driver comes from its template; without content (or its component) it is made in place.
    if (engine::ComponentRegistry::Instance().Has("VoiceChatDriver"))
        if (auto t = engine::Resources::LoadTemplate(DRIVER_TEMPLATE))
            if (engine::GameObject* go = t->Instantiate()) {
                // An instance lacking the driver component is destroyed, and the line at the end
                // builds a plain object in its place.
                if (VoiceChatDriver* d = go->GetComponent<VoiceChatDriver>()) {
                    voiceChatDriver = d;
                    return;
                }
                engine::Destroy(go);
            }
    voiceChatDriver = engine::GameObject::Create("VoiceChatDriver")->AddComponent<VoiceChatDriver>();
}

// Match "m7" and team "2" give channel "m72". With teammates the status drops to leave without an
// engine call, so the driver sees "not joined" and joins the new channel if hearing is on. Alone,
// the status stays and CheckCanRunVoiceChat holds the driver back.
void VoiceChatSystem::SetChannelId(const std::string& battleId, const std::string& teamId, bool alone) {
    channelId = battleId + teamId;
    isSelfAlone = alone;
    if (!alone) voiceChatStatus = VOICE_CHAT_LEAVE_STATUS;
    Outlog::Debug("voice channel " + channelId + (alone ? " alone" : ""));
}

void VoiceChatSystem::JoinChannel() {
    if (!Engine()) return;
    // Set on request, not on the engine's confirmation, so the driver does not ask to join again
    // every frame.
    voiceChatStatus = VOICE_CHAT_JOIN_STATUS;
    HostVoice& v = *Engine();
    v.Record("setParameters", {R"({"che.audio.keep.audiosession":true})"});
    v.Record("setDefaultAudioRouteToSpeakerphone", {"true"});
    // No lobby operation gives a token: the channel is joined without one.
    v.Record("joinChannel", {channelId, "keelhorn", "0"});
    Outlog::Debug("voice join " + channelId);
}

void VoiceChatSystem::LeaveChannel() {
    // Counted even when there is no engine to leave.
    ++leaves;
    if (!Engine()) return;
    voiceChatStatus = VOICE_CHAT_LEAVE_STATUS;
    Engine()->Record("leaveChannel");
    Outlog::Debug("voice leave");
}

void VoiceChatSystem::OpenOrCloseSpeak(bool open) {
    if (!Engine()) return;
    Engine()->Record("enableLocalAudio", {open ? "true" : "false"});
}

// The flag is kept without an engine too; the channel status does not change, so a pause is not a
// leave.
void VoiceChatSystem::PauseVoiceChat() {
    paused = true;
    if (Engine()) Engine()->Record("pause");
}

void VoiceChatSystem::ResumeVoiceChat() {
    paused = false;
    if (Engine()) Engine()->Record("resume");
}

void VoiceChatSystem::SetParametersOnOptimization() {
    if (!Engine()) return;
    for (const char* p : {R"({"che.audio.stream_type":3})", R"({"che.audio.audioMode":0})",
                          R"({"che.audio.enable.aec":true})", R"({"che.audio.enable.agc":true})",
                          R"({"che.audio.enable.ns":true})"})
        Engine()->Record("setParameters", {p});
}

// --- the driver ---

void VoiceChatDriver::Start() {
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    InitData();
}

void VoiceChatDriver::InitData() {
    speakIsOpen = true;
    localHearIsOpen = false;
    localSpeakIsOpen = false;
    localHearOrSpeakChange = true;
}

bool VoiceChatDriver::CheckCanRunVoiceChat() {
    const auto f = VoiceChatSystem::Facts();
    return f.hasProfile && f.arena > 0 && f.voiceChat && !VoiceChatSystem::isSelfAlone;
}

// The order matters: the switches are loaded first because both later steps use them, and the flag
// falls last because OpenOrCloseSpeak still reads it. While chat cannot run the flag stays up, so
// a switch changed outside battle takes effect on the first allowed frame.
void VoiceChatDriver::Update() {
    if (!CheckCanRunVoiceChat()) return;
    RefreshLocalHearOrSpeak();
    JoinOrLeaveChannel();
    OpenOrCloseSpeak();
    localHearOrSpeakChange = false;
}

void VoiceChatDriver::RefreshLocalHearOrSpeak() {
    if (!localHearOrSpeakChange) return;
    localHearIsOpen = KeelhornFileMgr::Instance().LoadVoiceChatHear();
    localSpeakIsOpen = KeelhornFileMgr::Instance().LoadVoiceChatSpeak();
}

void VoiceChatDriver::JoinOrLeaveChannel() {
    const bool joined = VoiceChatSystem::voiceChatStatus == VoiceChatSystem::VOICE_CHAT_JOIN_STATUS;
    if (localHearIsOpen && !joined) VoiceChatSystem::JoinChannel();
    else if (!localHearIsOpen && joined) VoiceChatSystem::LeaveChannel();
}

void VoiceChatDriver::OpenOrCloseSpeak() {
    // The flag forces a call even when the values agree, so the engine is told the microphone
    // state on the first running frame.
    if (localSpeakIsOpen == speakIsOpen && !localHearOrSpeakChange) return;
    speakIsOpen = localSpeakIsOpen;
    Outlog::Debug(speakIsOpen ? "voice speak open" : "voice speak close");
    VoiceChatSystem::OpenOrCloseSpeak(speakIsOpen);
}

// --- the switches ---

bool VoiceChatSwitches::CheckCanShowUI() {
    const auto f = VoiceChatSystem::Facts();
    return f.arena > 0 && f.voiceChat;
}

void VoiceChatSwitches::OpenOrCloseHear() {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    if (store.LoadVoiceChatHear()) {
        store.SaveVoiceChatHear(false);
        store.SaveVoiceChatSpeak(false);
    } else {
        store.SaveVoiceChatHear(true);
    }
    // Raised after the saves, so the driver's reload finds the new values.
    VoiceChatDriver::localHearOrSpeakChange = true;
}

void VoiceChatSwitches::OpenOrCloseSpeak() {
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    if (store.LoadVoiceChatSpeak()) {
        store.SaveVoiceChatSpeak(false);
    } else {
        store.SaveVoiceChatSpeak(true);
        // Hearing is saved too because the driver joins on the hear switch alone; speaking without
        // it would have no channel.
        store.SaveVoiceChatHear(true);
    }
    VoiceChatDriver::localHearOrSpeakChange = true;
}
