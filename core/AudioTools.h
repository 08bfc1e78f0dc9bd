#pragma once
// The audio facade every subsystem calls; the player behind it is made on the
// first Init and lives for the process. The two switches, "se" and "bgm", are
// kept in the settings store ("open" / "close").
#include <string>

#include "core/AudioManager.h"
#include "core/Singleton.h"

class AudioTools : public Singleton<AudioTools> {
public:
    static constexpr const char* PREFAB = "JD-Prefabs/AudioPrefab";
    static constexpr const char* BATTLE_BGM = "BattleBg";

    engine::Ref<AudioManager> audio;

    // Makes the player when it does not exist yet, then re-reads both switches
    // and replays the current track when music is on.
    void Init();
    bool BmgOn() const;
    bool SeOn() const;
    void OpenBgm();
    void CloseBgm();
    void OpenSe();
    void CloseSe();
    void PlayBgm(const std::string& name);
    void PlayRandomBgm() { PlayBgm(BATTLE_BGM); }
    void StopBGM();
    // The battle is over: the music stops, and the battle's track is no longer
    // the one a later Init (the boot after a restart) plays again.
    void StopBattleBGM();
    void Clear();
    // Null when the effect is unknown, switched off, silent or too far.
    engine::AudioSource* PlaySE(const std::string& name, engine::GameObject* target = nullptr, float delay = 0.f,
                                bool loop = false, float volume = 1.f, const std::string& tag = {});
    engine::AudioSource* PlayOE(const std::string& name, engine::GameObject* target = nullptr, float delay = 0.f,
                                bool loop = false, float volume = 1.f);

private:
    AudioManager* Player() const;
};
