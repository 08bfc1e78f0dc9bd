#include "engine/Effects.h"

#include <cmath>

#include "engine/Registry.h"
#include "engine/Time.h"

namespace engine {

void Renderer::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ParticleSystem::WakeOnPlay(Component* c) {
    for (const auto& w : playWakers_)
        if (w.get() == c) return;
    playWakers_.emplace_back(c);
}

void ParticleSystem::WakePlayWakers() {
    for (const auto& w : playWakers_)
        if (Component* c = w.get()) c->SetLoopIdle(false);
}

void ParticleSystem::Play() {
    SetLoopIdle(false);
    WakePlayWakers();
    if (paused_) {
        paused_ = false;
        return;
    }
    playing_ = true;
    time_ = 0.0f;
    since_ = -1.0;
    ++plays_;
}

void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    since_ = -1.0;
    CancelWake();
    if (Component* w = stopWaker_.get()) w->SetLoopIdle(false);
}

void ParticleSystem::Pause() {
    if (!playing_) return;
    Fold();
    paused_ = true;
}

void ParticleSystem::Clear() {
    time_ = 0.0f;
    if (since_ < 0.0) return;
    if (loop_) {
        since_ = Time::time();
    } else {
        // A one-shot system's end moves with it: counted again from the next frame.
        since_ = -1.0;
        CancelWake();
        if (playing_ && !paused_) SetLoopIdle(false);
    }
}

float ParticleSystem::time() const {
    if (since_ < 0.0) return time_;
    double t = static_cast<double>(time_) + (Time::time() - since_) * static_cast<double>(speedSince_);
    const double d = duration;
    // A one-shot system's time ends at its duration (a microsecond short of it
    // is taken as there, as the engine's clock meets its waits).
    if (d > 0) t = loop_ ? std::fmod(t, d) : (t >= d - 1e-6 ? d : t);
    return static_cast<float>(t);
}

// Back to counting frame by frame, from the time the clock gives.
void ParticleSystem::Fold() {
    if (since_ < 0.0) return;
    time_ = time();
    since_ = -1.0;
    CancelWake();
}

void ParticleSystem::SetLoop(bool on) {
    if (on == loop_) return;
    Fold();
    loop_ = on;
    if (playing_ && !paused_) SetLoopIdle(false);  // its end is counted frame by frame again
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    WakePlayWakers();  // a playing system hidden until now shows again
    if (!hidden_) return;  // the first enabling is Awake's
    hidden_ = false;
    if (playOnAwake) Play();
    else if (playing_ && !paused_) SetLoopIdle(false);  // counts on from where it was hidden
}

void ParticleSystem::OnDisable() {
    hidden_ = true;
    Fold();  // a hidden system's time stands still
}

void ParticleSystem::Update() {
    // Stopped or paused: out of the frame loop until it plays again.
    if (!playing_ || paused_) {
        SetLoopIdle(true);
        return;
    }
    if (since_ >= 0.0) Fold();  // woken at its end: the clock counted for it
    else time_ += Time::deltaTime() * simulationSpeed;
    if (duration > 0 && time_ >= duration) {
        if (loop_) {
            time_ = std::fmod(time_, duration);
        } else {
            Stop();
            return;
        }
    }
    // Nothing more happens to it on a frame: the clock counts for it, and a
    // one-shot system is woken at its end to stop.
    since_ = Time::time();
    speedSince_ = simulationSpeed;
    if (!loop_ && duration > 0 && simulationSpeed > 0)
        WakeAfter(static_cast<double>(duration - time_) / static_cast<double>(simulationSpeed));
    SetLoopIdle(true);
}

void ParticleSystem::Deserialize(const engine::Fields& f) { f.Read(*this); }

void Animator::Play(const std::string& state) {
    state_ = state;
    stateTime_ = 0.0f;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}
bool Animator::ConsumeTrigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end()) return false;
    triggers_.erase(it);
    bools_[name] = false;
    return true;
}

void Animator::Update() { stateTime_ += Time::deltaTime() * speed; }

void Animator::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace engine
