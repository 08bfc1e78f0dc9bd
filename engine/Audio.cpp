/*
 * Models audio playback as state and timing; the code here decodes no samples. AudioClip::Load
 * gathers a clip's name, length and format figures from files under the content directory.
 * AudioSource then advances a playback position in Update, using the clip's length to loop or
 * stop. Update takes an idle source out of the frame loop, and PlayDelayed and UnPause put it
 * back.
 */
#include "engine/Audio.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/EngineState.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace engine {

namespace {
bool ReadAll(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
// Reads four bytes, lowest first. The caller must ensure that o + 3 is inside the string. The
// unsigned char casts keep bytes above 127 from being sign-extended.
std::uint32_t Le32(const std::string& b, std::size_t o) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[o])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 3])) << 24);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    if (!Resources::IsSafePath(path)) {
        LogError("audio clip path '" + path + "' refused");
        return nullptr;
    }
    const auto& base = St().settings.contentDir;
    std::error_code ec;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::filesystem::path(path).filename().string();
    bool found = false;
    std::string bytes;
    if (ReadAll(base / (path + ".wav"), bytes)) {
        found = true;
        // RIFF header: channels at 22, rate at 24, byte rate at 28; find the data chunk.
        if (bytes.size() >= 44 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) {
            clip->channels = static_cast<int>(static_cast<unsigned char>(bytes[22]));
            clip->frequency = static_cast<int>(Le32(bytes, 24));
            std::uint32_t byteRate = Le32(bytes, 28);
            // Chunks start after the 12-byte RIFF header, each with an 8-byte header of its own.
            std::size_t o = 12;
            while (o + 8 <= bytes.size()) {
                std::uint32_t len = Le32(bytes, o + 4);
                if (bytes.compare(o, 4, "data") == 0) {
                    // For example, 352800 data bytes at 176400 bytes per second give 2 seconds.
                    if (byteRate > 0) clip->length = static_cast<float>(len) / static_cast<float>(byteRate);
                    break;
                }
                // Chunks are padded to an even size: a length of 5 advances by 8 + 5 + 1 = 14.
                o += 8 + static_cast<std::size_t>(len) + (len & 1u);
            }
        } else {
            LogWarning("audio clip '" + path + "': not a WAVE file; length 0");
        }
    } else if (std::filesystem::exists(base / (path + ".ogg"), ec) || std::filesystem::exists(base / (path + ".mp3"), ec)) {
        found = true;
        // The compressed file is not opened, so 1 second stands in unless the .clip file below
        // gives a length.
        clip->length = 1.0f;
    }
    std::string meta;
    // Read last, so its length overrides the one found above. A .clip file is enough on its own to
    // make the clip count as found.
    if (ReadAll(base / (path + ".clip"), meta)) {
        found = true;
        auto j = nlohmann::json::parse(meta, nullptr, false);
        if (j.is_object() && j.contains("length") && j["length"].is_number()) clip->length = j["length"].get<float>();
        else LogWarning("audio clip '" + path + ".clip': expected {\"length\": seconds}");
    }
    if (!found) {
        LogWarning("audio clip '" + path + "' not found");
        return nullptr;
    }
    return clip;
}

void AudioSource::PlayDelayed(float seconds) {
    // Update may have parked this source while it was stopped or paused; without this call the
    // position would not advance.
    SetLoopIdle(false);
    playing_ = true;
    paused_ = false;
    time_ = 0.0f;
    delay_ = seconds > 0 ? seconds : 0.0f;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) return;
    // Records the name and the volume as they are at this moment; the source's own playing state
    // is not touched.
    oneShots_.push_back({c->name, volume * volumeScale});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    delay_ = 0.0f;
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    SetLoopIdle(false);
    paused_ = false;
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
    // Stopped or paused: out of the frame loop until it plays again.
    if (!playing_ || paused_) {
        SetLoopIdle(true);
        return;
    }
    float dt = Time::unscaledDeltaTime();
    if (delay_ > 0) {
        if (dt <= delay_) {
            delay_ -= dt;
            return;
        }
        // The part of the frame left after the delay counts as playback: a 0.016 s frame with
        // 0.010 s of delay left plays 0.006 s.
        dt -= delay_;
        delay_ = 0;
    }
    float len = clip ? clip->length : 0.0f;
    // A pitch of zero or below holds the position still.
    time_ += dt * (pitch > 0 ? pitch : 0.0f);
    // A clip of no length ends in its first played frame unless it loops. This exit also keeps a
    // zero divisor from fmod below.
    if (len <= 0) {
        playing_ = loop;
        time_ = 0;
        return;
    }
    if (time_ >= len) {
        // Keeps the overshoot, so the loop stays in time: 2.5 s into a 2 s clip becomes 0.5 s.
        if (loop) time_ = std::fmod(time_, len);
        else Stop();
    }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace engine
