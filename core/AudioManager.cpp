/*
 * Plays background music through one source with fades, and sound effects through reused or newly
 * made sources. Awake must run first, since it makes the music source and the name tables that
 * lookups use. Music requests set a state and a target volume, and Update then moves the fade
 * level each frame and swaps tracks. Effects with a target are also entered as followers, whose
 * position or pan and volume Update refreshes until they end.
 */
#include "core/AudioManager.h"

#include <algorithm>
#include <random>

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "engine/Camera.h"
#include "engine/Registry.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace {

float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// First clip of a name wins; empty slots are skipped.
std::map<std::string, AudioManager::Clip> Table(const std::vector<AudioManager::Clip>& list) {
    std::map<std::string, AudioManager::Clip> t;
    for (const auto& c : list)
        if (c) t.emplace(c->name, c);
    return t;
}

}  // namespace

void AudioManager::Deserialize(const engine::Fields& f) {
    f.Read(*this);
    // The negated test also catches NaN. Update divides by this value, so zero must not get
    // through.
    if (!(fadeDuration > 0.f)) fadeDuration = 2.f;  // a fade must take some time
}

void AudioManager::Awake() {
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    auto* s = gameObject().AddComponent<engine::AudioSource>();
    s->loop = true;
    bgmSource = s;
    // The tables are built once, so clips added to the lists later are not found by name.
    mBGMDict = Table(mBGMList);
    mRdBGMDict = Table(mRandomBgmList);
    mSEDict = Table(mSEList);
    mOEDict = Table(mOEList);
}

// Without a main camera the manager's own position serves as the ear.
engine::Transform* AudioManager::Listener() {
    if (engine::Camera* cam = engine::Camera::main()) return &cam->transform();
    return &transform();
}

bool AudioManager::HighTier() const { return GameConfig::GAME_SETTING == GameConfig::HI_DEVICE; }

// Here delay comes before volume, while the clip overload takes volume before delay; keep the
// order in mind when forwarding.
engine::AudioSource* AudioManager::PlaySE(const std::string& name, engine::GameObject* target, float delay,
                                          bool loop, float volume, const std::string& tag) {
    auto it = name.empty() ? mSEDict.end() : mSEDict.find(name);
    if (it == mSEDict.end()) {
        Outlog::Debug(name + " not found", true);
        return nullptr;
    }
    return PlaySE(it->second, target, volume, delay, loop, tag);
}

engine::AudioSource* AudioManager::PlayOE(const std::string& name, engine::GameObject* target, float delay,
                                          bool loop, float volume) {
    auto it = name.empty() ? mOEDict.end() : mOEDict.find(name);
    if (it == mOEDict.end()) {
        Outlog::Debug(name + " not found", true);
        return nullptr;
    }
    return PlaySE(it->second, target, volume, delay, loop, std::string());
}

// Returns null when effects are off, the volume is not positive, the clip is null or the target is
// too far away. Otherwise it takes an idle source or makes one, sets it up and returns it.
engine::AudioSource* AudioManager::PlaySE(const Clip& clip, engine::GameObject* target, float volume, float delay,
                                          bool loop, const std::string& tag) {
    if (!isSEOn || volume <= 0.f || !clip) return nullptr;
    // A dead target counts as none, so the effect still plays, centred and at the given volume.
    if (target && !engine::IsAlive(target)) target = nullptr;
    engine::Transform* listener = Listener();
    engine::Vector3 offset{};
    float sqrDis = 0.f;
    if (target) {
        offset = target->transform().position() - listener->position();
        sqrDis = offset.sqrMagnitude();
        // The limit is compared with a squared distance, so it is itself in squared units: a limit
        // of 400 would cut sounds beyond 20 units.
        if (sqrDis > GameConfig::maxSoundDis) return nullptr;
    }

    engine::AudioSource* source = nullptr;
    for (const auto& ref : seSources) {
        engine::AudioSource* s = ref.get();
        if (!engine::IsAlive(s) || s->isPlaying()) continue;
        // With a target, only a source on the object named after this clip will do; without one,
        // any idle source is taken.
        if (target && s->gameObject().name != clip->name) continue;
        source = s;
        break;
    }
    if (!source) {
        if (target && HighTier()) {
            // This object serves a single play, so it stays out of seSources, and UpdateFollower
            // destroys it when the sound is done.
            auto* g = engine::GameObject::Create(clip->name + "|" + target->name, &transform());
            g->transform().SetPosition(target->transform().position());
            source = g->AddComponent<engine::AudioSource>();
        } else if (target) {
            // One object per clip name holds all the sources of that clip, so overlapping plays
            // add components to it. It is made again if it was destroyed.
            auto& box = sourceContainer[clip->name];
            if (!engine::IsAlive(box.get())) box = engine::GameObject::Create(clip->name, &transform());
            source = box->AddComponent<engine::AudioSource>();
            seSources.emplace_back(source);
        } else {
            source = gameObject().AddComponent<engine::AudioSource>();
            seSources.emplace_back(source);
        }
    }

    source->loop = loop;
    source->clip = clip;
    source->spatialBlend = 0.f;
    source->playOnAwake = false;
    if (target) {
        // The requested volume is stored, not the attenuated one, so each refresh starts from the
        // same base and the falloff does not compound.
        followerAudios.push_back({&target->transform(), source, volume, 0.f, tag});
        // Applied at once so that the sound starts with the right placement instead of waiting for
        // the next Update.
        if (HighTier()) ApplyReal3D(*source, target);
        else ApplyFake3D(*source, listener->right(), offset, sqrDis, volume);
    } else {
        source->volume = volume;
        source->panStereo = 0.f;
    }
    // A source that is not active and enabled is still returned, but not started.
    if (source->isActiveAndEnabled()) source->PlayDelayed(delay);
    return source;
}

// Distance falloff is left to the engine through the full spatial blend and the 10 to 500 range.
// While the target is inactive the source stays where it was.
void AudioManager::ApplyReal3D(engine::AudioSource& s, engine::GameObject* target) {
    if (target && target->activeInHierarchy()) s.transform().SetPosition(target->transform().position());
    s.spatialBlend = 1.f;
    s.dopplerLevel = 0.f;
    s.minDistance = 10.f;
    s.maxDistance = 500.f;
    s.volume = 1.f;
}

// Imitates position with pan and volume on a flat source. With right (1, 0, 0) and offset (3, 0,
// 4), k is 3 and sqrDis 25, so the pan is 9/25 = 0.36 to the right.
void AudioManager::ApplyFake3D(engine::AudioSource& s, engine::Vector3 right, engine::Vector3 offset, float sqrDis,
                               float volume) {
    const float k = engine::Vector3::Dot(right, offset);
    // A target at the listener has no side: centred, not 0/0.
    s.panStereo = sqrDis > 0.f ? (k > 0.f ? 1.f : -1.f) * Clamp01(k * k / sqrDis) : 0.f;
    s.spatialBlend = 0.f;
    // The falloff is cubic in the squared distance: at half of maxSoundDis a is 0.5, leaving 0.125
    // of the volume. Results under 0.01 become silence.
    const float a = 1.f - Clamp01(sqrDis / GameConfig::maxSoundDis);
    float v = a * a * a * Clamp01(volume);
    s.volume = v < 0.01f ? 0.f : v;
}

// Refreshes each follower and drops those whose source is gone, has stopped or was asked for at
// 0.01 or less.
void AudioManager::UpdateFollower() {
    engine::Transform* listener = Listener();
    const bool high = HighTier();
    auto keep = [&](audioFollower& f) {
        engine::AudioSource* s = f.source.get();
        const bool alive = engine::IsAlive(s);
        if (alive && s->isPlaying() && f.volume > 0.01f) {
            engine::Transform* t = f.follow.get();
            if (!engine::IsAlive(t)) return true;  // the target is gone: play on where it was
            if (high) {
                ApplyReal3D(*s, &t->gameObject());
            } else {
                const engine::Vector3 d = t->position() - listener->position();
                ApplyFake3D(*s, listener->right(), d, d.sqrMagnitude(), f.volume);
            }
            return true;
        }
        if (alive) {
            if (f.volume <= 0.01f || s->loop) s->Stop();
            // On the high tier the object was made for this one sound, so it goes too; on the low
            // tier the source stays for reuse.
            if (high) engine::Destroy(&s->gameObject());
        }
        return false;
    };
    std::vector<audioFollower> kept;
    kept.reserve(followerAudios.size());
    for (auto& f : followerAudios)
        if (keep(f)) kept.push_back(std::move(f));
    followerAudios = std::move(kept);
}

// fadeVolume is left alone, so Update carries on from its present level: after StopBGM that is 0,
// and a level already above the target is cut to it on the next Update.
void AudioManager::StartTrack(const Clip& clip, float targetVolume, bool loop) {
    engine::AudioSource* s = bgmSource.get();
    if (!engine::IsAlive(s)) return;
    mBGMVolume = targetVolume;
    s->loop = loop;
    bgmState = BGMState::eFadeIn;
    s->volume = targetVolume;
    s->clip = clip;
    s->Play();
}

void AudioManager::PlayBGM(const std::string& name) {
    // Stored before the switch is checked, so a track asked for while music is off starts when
    // SwitchBGM turns it on.
    mBGMName = name;
    if (!isBGMOn) return;
    Clip clip = engine::AudioClip::Load("BGM/" + name);
    if (!clip) Outlog::Debug("audio clip is null...", true);
    // The fade-in runs from the current fade level.
    StartTrack(clip, name == "BattleBg" ? battleBGMVol : normalBGMVol, true);
}

void AudioManager::PlayBGM() {
    if (!mBGMName.empty()) PlayBGM(mBGMName);
}

// The name is not stored, so PlayBGM without arguments does not return to this track.
void AudioManager::PlayBattleBGM(const std::string& name, bool loop) {
    if (!isBGMOn) return;
    Clip clip = engine::AudioClip::Load("BGM/" + name);
    if (!clip) Outlog::Debug("audio clip is null...", true);
    StartTrack(clip, battleBGMVol, loop);
}

// Takes its clip from the tables filled in Awake, not from the "BGM/" path. False means the name
// was not found; with music off the request is only remembered and counts as success.
bool AudioManager::PlayBGM(const std::string& name, bool fade, bool random, float volume) {
    Outlog::Debug("playBGM = " + name);
    useRandomBgm = random;
    mBGMName = name;
    if (!isBGMOn) return true;
    Clip clip = GetBgmClip(name, random);
    if (!clip) {
        Outlog::Error(name + " not found (bgmName)");
        return false;
    }
    preBgmName = name;
    engine::AudioSource* s = bgmSource.get();
    // Asking for the clip already on the source does not restart it.
    if (!engine::IsAlive(s) || s->clip == clip) return true;
    mBGMVolume = volume;
    // A random track must not loop, or Update would never see it end.
    s->loop = !random;
    if (fade && s->isPlaying()) {
        bgmState = BGMState::eFadeOut;
        // The old track plays on until Update has faded it to zero. Another request in the
        // meantime just replaces the waiting clip.
        bgmClipStandby = clip;
        return true;
    }
    if (fade) {
        bgmState = BGMState::eFadeIn;
        fadeVolume = 0.01f;
        s->volume = 0.01f;
    } else {
        s->Stop();
    }
    s->clip = clip;
    s->Play();
    return true;
}

AudioManager::Clip AudioManager::GetBgmClip(const std::string& name, bool random) const {
    const auto& t = random ? mRdBGMDict : mBGMDict;
    if (random) Outlog::Debug("bgName ================= " + name);
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

// Avoids the track played last: with A, B, C and B last, picks holds 0 and 2. Gives -1 for an
// empty list, and 0 when every entry has the last name.
int AudioManager::GetRandomIndex() const {
    if (mRandomBgmList.empty()) {
        Outlog::Debug("randomBgm list is null, can't use random mode");
        return -1;
    }
    if (mRandomBgmList.size() == 1) return 0;
    std::vector<int> picks;
    for (size_t i = 0; i < mRandomBgmList.size(); ++i)
        if (!mRandomBgmList[i] || mRandomBgmList[i]->name != preBgmName) picks.push_back(static_cast<int>(i));
    if (picks.empty()) return 0;
    static std::minstd_rand rng{std::random_device{}()};
    return picks[std::uniform_int_distribution<size_t>(0, picks.size() - 1)(rng)];
}

void AudioManager::StopBGM() {
    engine::AudioSource* s = bgmSource.get();
    if (!engine::IsAlive(s)) return;
    s->Stop();
    // Without this, a fading PlayBGM for the same track would see its clip still on the source and
    // return without starting it.
    s->clip = nullptr;
    fadeVolume = 0.f;
    bgmState = BGMState::eStop;
}

void AudioManager::SwitchBGM(bool on) {
    // Set before the call, because PlayBGM does nothing while the flag is off.
    isBGMOn = on;
    if (on) PlayBGM();
    else StopBGM();
}

void AudioManager::Update() {
    const float dt = engine::Time::deltaTime();
    engine::AudioSource* s = bgmSource.get();
    if (engine::IsAlive(s)) {
        switch (bgmState) {
        case BGMState::eFadeOut:
            // A full swing from 1 to 0 takes fadeDuration seconds: at 2 seconds and a dt of 0.02
            // each step is 0.01, so a fade from 0.5 lasts 50 frames.
            fadeVolume -= dt / fadeDuration;
            if (fadeVolume <= 0.f) {
                fadeVolume = 0.f;
                s->volume = 0.f;
                s->Stop();
                // The swap happens only at zero, so the new track enters in silence and rises from
                // there.
                if (bgmClipStandby) {
                    s->clip = bgmClipStandby;
                    s->Play();
                    bgmClipStandby = nullptr;
                    bgmState = BGMState::eFadeIn;
                } else {
                    bgmState = BGMState::eStop;
                }
            }
            s->volume = fadeVolume;
            break;
        case BGMState::eFadeIn:
            fadeVolume += dt / fadeDuration;
            if (fadeVolume >= mBGMVolume) {
                fadeVolume = mBGMVolume;
                bgmState = BGMState::ePlaying;
            }
            s->volume = fadeVolume;
            break;
        case BGMState::ePlaying:
            // A finished random track gives way to "BattleBg", which loops.
            if (useRandomBgm && !s->isPlaying()) PlayBGM("BattleBg");
            break;
        case BGMState::eStop:
            break;
        }
    }
    // Outside the check on the music source, so effects keep following even when that source is
    // gone.
    UpdateFollower();
}

// Matches the clip now on the source, since a reused source can have played others before.
void AudioManager::StopSE(const std::string& clipName) {
    for (const auto& r : seSources)
        if (auto* s = r.get(); engine::IsAlive(s) && s->clip && s->clip->name == clipName) s->Stop();
}

void AudioManager::StopSE() {
    for (const auto& r : seSources)
        if (auto* s = r.get(); engine::IsAlive(s)) s->Stop();
}

// Reaches only sources that exist now; one made later starts with its own pitch.
void AudioManager::SetPitch(float pitch) {
    for (const auto& r : seSources)
        if (auto* s = r.get(); engine::IsAlive(s)) s->pitch = pitch;
    if (auto* s = bgmSource.get(); engine::IsAlive(s)) s->pitch = pitch;
}

void AudioManager::Clear() {
    // Only the components are destroyed here, because untargeted effects sit on the manager's own
    // object, which must survive. The music source is not in this list and plays on.
    for (const auto& r : seSources)
        if (auto* s = r.get(); engine::IsAlive(s)) engine::Destroy(s);
    seSources.clear();
    for (auto& f : followerAudios) {
        engine::AudioSource* s = f.source.get();
        // Never the player's own object: followed sources live on objects of their own.
        if (engine::IsAlive(s) && &s->gameObject() != &gameObject()) engine::Destroy(&s->gameObject());
    }
    followerAudios.clear();
    // A box may already have gone through one of its followers above, hence the check that it is
    // alive.
    for (auto& [name, box] : sourceContainer)
        if (engine::IsAlive(box.get())) engine::Destroy(box.get());
    sourceContainer.clear();
}
