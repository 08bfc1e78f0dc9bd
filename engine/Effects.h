#pragma once
// Presentation as state only: what a renderer shows, whether a particle
// effect plays, which state an animator is in. Nothing is drawn; tests and
// the game read the state.
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Resources.h"

namespace engine {

class Renderer : public Component {
public:
    std::shared_ptr<Material> material;
    bool visible = true;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    // Sorting-layer and order writes, so a caller can tell work from none.
    int sortingWrites = 0;
    void SetSortingLayerName(const std::string& n) {
        sortingLayerName = n;
        ++sortingWrites;
    }
    void SetSortingOrder(int o) {
        sortingOrder = o;
        ++sortingWrites;
    }
    template <class V> void Visit(V& v) {
        v("material", material); v("visible", visible); v("sortingOrder", sortingOrder);
        v("sortingLayerName", sortingLayerName);
    }
    void Deserialize(const engine::Fields& f) override;
};

// Plays for `duration` seconds of scaled time (looping when asked), then stops.
class ParticleSystem : public Component {
public:
    float duration = 1.0f;
    bool playOnAwake = false;
    float simulationSpeed = 1.0f;
    Color startColor{1, 1, 1, 1};

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_; }
    bool loop() const { return loop_; }
    // Switching the loop off lets a playing system run to its end and stop.
    void SetLoop(bool on);
    // Scaled seconds into the current play (within its duration when it loops).
    float time() const;
    int playCount() const { return plays_; }

    void Play();
    void Stop();
    void Pause();
    void Clear();
    // Brings `c` out of its loop idle when this system stops, so a component
    // waiting for the end need not look every frame.
    void WakeOnStop(Component* c) { stopWaker_ = c; }
    // Brings each `c` out of its loop idle when this system plays or is shown
    // again, so a component with work only while it shows need not look every frame.
    void WakeOnPlay(Component* c);

    void Awake() override;
    // A pooled effect shown again plays again, as it did when first made.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("duration", duration); v("loop", loop_); v("playOnAwake", playOnAwake);
        v("simulationSpeed", simulationSpeed); v("startColor", startColor);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool hidden_ = false;
    float time_ = 0.0f;
    // A playing system has nothing to do on a frame: after its first frame it
    // leaves the frame loop, and its time is read from the clock, counted from
    // here (a one-shot system is woken at its end to stop). Negative: counted
    // frame by frame.
    double since_ = -1.0;
    float speedSince_ = 1.0f;
    int plays_ = 0;
    void Fold();
    Ref<Component> stopWaker_;
    std::vector<Ref<Component>> playWakers_;
    void WakePlayWakers();
};

// An animation state machine reduced to its parameters and the current state.
class Animator : public Component {
public:
    float speed = 1.0f;

    const std::string& currentState() const { return state_; }
    // Scaled seconds spent in the current state.
    float stateTime() const { return stateTime_; }
    void Play(const std::string& state);

    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int v) { ints_[name] = v; }
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name) { bools_[name] = true; triggers_[name] = true; }
    void ResetTrigger(const std::string& name) { bools_[name] = false; triggers_.erase(name); }
    // True once per SetTrigger: reading consumes it.
    bool ConsumeTrigger(const std::string& name);

    void Update() override;
    template <class V> void Visit(V& v) { v("speed", speed); v("state", state_); }
    void Deserialize(const engine::Fields& f) override;

private:
    std::string state_;
    float stateTime_ = 0.0f;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> triggers_;
};

}  // namespace engine
