#pragma once
// Audio as state: clips with a length, sources that play, loop, pause and
// advance their time with the frame clock (unscaled, as sound ignores the
// time scale). Nothing is heard.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class AudioClip {
public:
    std::string name;
    float length = 0.0f;  // seconds
    int channels = 1;
    int frequency = 44100;
    // content/<path>.wav (length from the header), .ogg/.mp3 (length 1 s
    // unless a <path>.clip JSON {"length": s} says otherwise) or .clip alone.
    // Null (logged) when none exists.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float panStereo = 0.0f;
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    int priority = 128;

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }
    void SetTime(float t) { time_ = t; }
    // Seconds still to wait before a delayed start begins.
    float pendingDelay() const { return delay_; }

    void Play() { PlayDelayed(0.0f); }
    void PlayDelayed(float seconds);
    void PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    // The one-shot clips fired so far, for tests and diagnostics.
    struct OneShot { std::string clip; float volume; };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    template <class V> void Visit(V& v) {
        v("clip", clip); v("volume", volume); v("pitch", pitch); v("loop", loop); v("mute", mute);
        v("playOnAwake", playOnAwake); v("spatialBlend", spatialBlend); v("panStereo", panStereo);
        v("dopplerLevel", dopplerLevel); v("minDistance", minDistance); v("maxDistance", maxDistance);
        v("priority", priority);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float delay_ = 0.0f;
    std::vector<OneShot> oneShots_;
};

class AudioListener : public Component {
public:
    static inline float volume = 1.0f;
    static inline bool pause = false;
};

}  // namespace engine
