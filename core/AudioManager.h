#pragma once
// The one player of music and sound: a looping music channel with fades and a
// pool of effect sources, on the object made from "JD-Prefabs/AudioPrefab"
// that survives scene loads. Effects are found by name in the SE table (battle
// and game sounds) and the OE table (interface sounds). An effect with a
// target is positional: dropped when the target is too far from the listener,
// and followed while it plays. Music tracks load from "BGM/" + name.
//
// Template fields: "mBGMList", "mRandomBgmList", "mSEList", "mOEList" (each a
// list whose entries are a clip path, or {"name": n, "length": seconds} for a
// clip made in place), "fadeDuration", "battleBGMVol", "normalBGMVol".
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

enum class BGMState : int { ePlaying = 0, eStop = 1, eFadeIn = 2, eFadeOut = 3 };

struct audioFollower {
    engine::Ref<engine::Transform> follow;
    engine::Ref<engine::AudioSource> source;
    float volume = 0.f;
    float fadeRate = 0.f;
    std::string tag;
};

class AudioManager : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    int MaxSE = 200;
    float fadeDuration = 2.f;
    std::vector<Clip> mBGMList, mRandomBgmList, mSEList, mOEList;
    std::map<std::string, Clip> mBGMDict, mRdBGMDict, mSEDict, mOEDict;
    engine::Ref<engine::AudioSource> bgmSource;
    std::vector<engine::Ref<engine::AudioSource>> seSources;
    std::map<std::string, engine::Ref<engine::GameObject>> sourceContainer;
    std::string preBgmName;
    bool useRandomBgm = false;
    BGMState bgmState = BGMState::eStop;
    Clip bgmClipStandby;
    float fadeVolume = 0.f;
    float mBGMVolume = 0.15f;
    float battleBGMVol = 0.2f;
    float normalBGMVol = 0.4f;
    float bgmFaderate = 1.f, backBgmFadeRate = 1.f, fadeSpeed = 1.f;
    bool isSEOn = true;
    bool isBGMOn = true;
    std::string mBGMName;  // empty: no track
    float curFocusSqrDis = 0.f;
    std::vector<audioFollower> followerAudios;

    template <class V> void Visit(V& v) {

    
    v("mBGMList", mBGMList); v("mRandomBgmList", mRandomBgmList); v("mSEList", mSEList); v("mOEList", mOEList);

    
    v("fadeDuration", fadeDuration); v("battleBGMVol", battleBGMVol); v("normalBGMVol", normalBGMVol);

    }

    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Update() override;

    engine::AudioSource* PlaySE(const std::string& name, engine::GameObject* target, float delay, bool loop,
                                float volume, const std::string& tag);
    engine::AudioSource* PlayOE(const std::string& name, engine::GameObject* target, float delay, bool loop,
                                float volume);
    // The core both tables share.
    engine::AudioSource* PlaySE(const Clip& clip, engine::GameObject* target, float volume, float delay, bool loop,
                                const std::string& tag);

    void PlayBGM(const std::string& name);
    // Replays the current track.
    void PlayBGM();
    // From the track tables, with an optional fade; false (logged) for a name
    // that is in neither table.
    bool PlayBGM(const std::string& name, bool fade, bool random, float volume);
    void PlayBattleBGM(const std::string& name, bool loop);
    void StopBGM();
    void Clear();

    Clip GetBgmClip(const std::string& name, bool random) const;
    int GetRandomIndex() const;
    void StopSE(const std::string& clipName);
    void StopSE();
    void SetPitch(float pitch);
    void SwitchSE(bool on) { isSEOn = on; }
    void SwitchBGM(bool on);
    bool BgmIsOpen() const { return isBGMOn; }
    bool SeIsOpen() const { return isSEOn; }

    // The follower step of Update.
    void UpdateFollower();

    // Pan and volume of a positional effect below the high tier, from the
    // listener's right direction, the offset to the target, its squared
    // length and the asked volume. A target at the listener is centred.
    static void ApplyFake3D(engine::AudioSource& s, engine::Vector3 right, engine::Vector3 offset, float sqrDis,
                            float volume);
    static void ApplyReal3D(engine::AudioSource& s, engine::GameObject* target);

private:
    engine::Transform* Listener();
    bool HighTier() const;
    void StartTrack(const Clip& clip, float targetVolume, bool loop);
};
