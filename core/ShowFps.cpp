/*
 * Measures frame rates in three independent components, each counting frames over a window of real
 * time and dividing by the time that really passed. ShowFps feeds a static sample list that
 * GetAvgFps averages without an instance, and holds the battle state and counters that dumpText
 * turns into rich text. DebugScreen counts in Tick and formats the last result in DrawFps.
 * ProfilerOverlay is created on demand by Apply, then refreshes its own label in Update.
 */
#include "core/ShowFps.h"

#include <cmath>
#include <cstdio>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "widgets/Label.h"

// --- ShowFps ----------------------------------------------------------------------

void ShowFps::Start() {
    f_LastInterval = static_cast<float>(engine::Time::realtimeSinceStartup());
    i_Frames = 0;
    style = TextStyle{};
    instance = this;
    // The list is static, so a new start drops an earlier instance's samples. The reserve only
    // spares reallocations; the list may grow past it.
    fpsList.clear();
    fpsList.reserve(LIST_ROOM);
}

void ShowFps::Update() { Sample(static_cast<float>(engine::Time::realtimeSinceStartup())); }

void ShowFps::OnDestroy() {
    // A newer instance may have taken the pointer in its Start, so only the current one clears it.
    if (instance == this) instance = nullptr;
}

void ShowFps::Sample(float now) {
    ++i_Frames;
    if (now > f_LastInterval + f_UpdateInterval) {
        // The window overshoots half a second, so its real length is the divisor: 31 frames in
        // 0.52 s give 59.6, stored as 59 while f_Fps keeps the fraction.
        f_Fps = static_cast<float>(i_Frames) / (now - f_LastInterval);
        i_Frames = 0;
        f_LastInterval = now;
        fpsList.push_back(std::trunc(f_Fps));
    }
}

int ShowFps::GetAvgFps() {
    // 31 samples take over 15 seconds; a shorter run reports the configured rate, and the division
    // below never meets an empty list.
    if (fpsList.size() < MIN_SAMPLES) return GameConfig::REAL_FRAME;
    double sum = 0;
    for (float f : fpsList) sum += f;
    return static_cast<int>(sum / static_cast<double>(fpsList.size()));
}

void ShowFps::SetGameBattle(const std::shared_ptr<GameBattleSeam>& battle, int hp_, int damage_, int subGunDamage,
                            int torpedoDamage_) {
    gb = battle;
    hp = hp_;
    damage = damage_;
    subDamage = subGunDamage;
    torpedoDamage = torpedoDamage_;
}

void ShowFps::UpdateDic(const Dic& counters) {
    for (const auto& [k, v] : counters) {
        // Updates in place to keep the order of first arrival; names absent from the argument keep
        // their old value.
        bool found = false;
        for (auto& e : dic)
            if (e.first == k) {
                e.second = v;
                found = true;
                break;
            }
        if (!found) dic.emplace_back(k, v);
    }
}

void ShowFps::Switch() { GameConfig::SetSHOWPROFILER(!GameConfig::GetSHOWPROFILER()); }

std::string ShowFps::dumpText() const {
    if (!GameConfig::GetSHOWPROFILER()) return {};
    auto line = [](const std::string& item) { return "\n<color=#ece058ff><b>" + item + "</b></color>"; };
    std::string out = line("Time: " + gTime);
    // The battle is held weakly and may be gone; the count then reads 0.
    const auto battle = gb.lock();
    out += line("remoteStop: " + std::to_string(battle ? battle->RemoteStopCount() : 0));
    for (const auto& [k, v] : dic) out += line(k + ": " + std::to_string(v));
    return out;
}

std::string ShowFps::GameTime(int minutes, int seconds) {
    // 3 and 7 give "3:07"; minutes are not padded.
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

// --- DebugScreen --------------------------------------------------------------------

void DebugScreen::UpdateTick() {
    Tick(static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000.0));
}

void DebugScreen::Tick(int64_t nowMs) {
    ++mFrameCount;
    // Zero means no window yet: the first frame opens it at its own time and is counted in it.
    if (mLastFrameTime == 0) mLastFrameTime = nowMs;
    const int64_t elapsed = nowMs - mLastFrameTime;
    if (elapsed >= 1000) {
        // 61 frames in 1016 ms give 60.04, cut to 60.
        mLastFps = static_cast<int64_t>(static_cast<double>(mFrameCount) / (static_cast<double>(elapsed) / 1000.0));
        mFrameCount = 0;
        mLastFrameTime = nowMs;
    }
}

void DebugScreen::DrawFps() {
    // Green from 51, yellow from 41 to 50, red up to 40.
    if (mLastFps > 50) color = {0, 1, 0, 1};
    else if (mLastFps <= 40) color = {1, 0, 0, 1};
    else color = {1, 0.92f, 0.016f, 1};
    fpsText = "fps: " + std::to_string(mLastFps);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(engine::Time::deltaTime()));
    deltaText = std::string("deltaTime: ") + buf + "12";
}

// --- ProfilerOverlay ---------------------------------------------------------------

namespace {
engine::Ref<ProfilerOverlay>& TheOverlay() {
    static engine::Ref<ProfilerOverlay> overlay;  // empty once the object is gone (a new engine)
    return overlay;
}
}  // namespace

ProfilerOverlay* ProfilerOverlay::Current() { return TheOverlay().get(); }

void ProfilerOverlay::Apply(bool on) {
    ProfilerOverlay* overlay = Current();
    if (!on) {
        if (overlay) overlay->gameObject().SetActive(false);
        return;
    }
    if (!overlay) {
        auto* o = engine::GameObject::Create(OBJECT_NAME);
        engine::SceneManager::DontDestroyOnLoad(o);
        overlay = o->AddComponent<ProfilerOverlay>();
        TheOverlay() = overlay;
        auto* c = engine::GameObject::Create("Counter", &o->transform());
        overlay->counter = c->AddComponent<widgets::Label>();
        auto* d = engine::GameObject::Create("DeviceInfo", &o->transform());
        overlay->deviceInfo = d->AddComponent<widgets::Label>();
    }
    overlay->gameObject().SetActive(true);
    const int height = engine::Screen::height();
    // Rounded up: a height of 800 gives 33.3, so size 34. Each switch-on takes the height anew.
    const int size = static_cast<int>(std::ceil(static_cast<float>(height) / 1080.0f * FONT_PER_1080));
    if (overlay->counter) overlay->counter->fontSize = size;
    if (overlay->deviceInfo) {
        overlay->deviceInfo->fontSize = size;
        overlay->deviceInfo->gameObject().SetActive(false);
    }
}

void ProfilerOverlay::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    if (windowStart < 0) windowStart = now;
    ++frames;
    if (now - windowStart >= 0.5 && counter) {
        const double fps = frames / (now - windowStart);
        char buf[64];
        // 30 frames in 0.5 s read "60 FPS 16.7 ms"; the time is the window's mean.
        std::snprintf(buf, sizeof buf, "%d FPS %.1f ms", static_cast<int>(fps), fps > 0 ? 1000.0 / fps : 0.0);
        counter->SetTextRaw(buf);
        frames = 0;
        windowStart = now;
    }
}
