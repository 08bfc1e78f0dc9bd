#include "battle/controller/ReplayToolbarModules.h"

#include <algorithm>
#include <cmath>

#include "battle/controller/GameReplay.h"
#include "battle/hud/ScoreTotalPop.h"
#include "core/GameCoreSeam.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "ui/Btn.h"

namespace {

void SetButton(engine::GameObject* go, bool on) {
    if (!go) return;
    if (auto* b = go->GetComponent<Btn>()) b->SetEnable(on);
    if (auto* w = go->GetComponent<widgets::Widget>()) w->SetAlpha(on ? 1.0f : 0.5f);
}

bool Enabled(engine::GameObject* go) {
    auto* b = go ? go->GetComponent<Btn>() : nullptr;
    return !b || b->isEnable;
}

}  // namespace

void ReplayToolbarModules::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ReplayToolbarModules::Show(GameReplay* replay) {
    gameReplay = replay;
    // The speed the replay was started at (--time-scale) holds until the player
    // changes it; from the lobby that is 1x.
    speed = static_cast<int>(std::lround(engine::Time::timeScale()));
    RefreshSpeeUI();
    if (labelTime) labelTime->SetTextRaw("");
    if (progressTime) progressTime->SetValue(0.0f);
    engine::Ref<ReplayToolbarModules> self(this);
    // A disabled end of the range takes no touch: 2x is the top, 1x the bottom.
    if (btnUp)
        BtnBindEvent(widgets::EventTrigger::Get(btnUp.get()), [self] { if (self && Enabled(self->btnUp.get())) self->SpeedUp(); }, "ClickBtn");
    if (btnDown)
        BtnBindEvent(widgets::EventTrigger::Get(btnDown.get()), [self] { if (self && Enabled(self->btnDown.get())) self->SpeedDown(); }, "ClickBtn");
    if (btnClose)
        BtnBindChangeEvent(widgets::EventTrigger::Get(btnClose.get()), engine::Color{1, 1, 1, 1}, [] { FlowSeam::ToOutSider(); }, "ClickBtn");
    if (widgetDrag) {
        auto* l = widgets::EventListener::Get(widgetDrag.get());
        l->onDrag = [self](engine::GameObject*, engine::Vector2 d) {
            if (self && self->gameReplay) self->gameReplay->RefreshDragDelta({d.x, d.y});
        };
        l->onDragEnd = [self](engine::GameObject*) {
            if (self && self->gameReplay) self->gameReplay->RefreshDragDelta({0.0f, 0.0f});
        };
    }
    started = true;
    firstFrame = true;
    timeShown = false;
}

void ReplayToolbarModules::SpeedUp() {
    ++speed;
    RefreshSpeeUI();
}

void ReplayToolbarModules::SpeedDown() {
    --speed;
    RefreshSpeeUI();
}

void ReplayToolbarModules::RefreshSpeeUI() {
    if (speed < MAX_SPEED) SetButton(btnUp.get(), true);
    else {
        speed = MAX_SPEED;
        SetButton(btnUp.get(), false);
    }
    if (speed > MIN_SPEED) SetButton(btnDown.get(), true);
    else {
        speed = MIN_SPEED;
        SetButton(btnDown.get(), false);
    }
    if (labelSpeed) labelSpeed->SetTextRaw(std::to_string(speed) + "x");
    engine::Time::SetTimeScale(static_cast<float>(speed));
}

void ReplayToolbarModules::LateUpdate() {
    if (!started || !gameReplay) return;
    RemoteWorld* world = gameReplay->GetRemoteWorld();
    if (!world) return;
    const int frame = world->GetFrame();
    const int last = static_cast<int>(ReplayData::endFrame);
    if (firstFrame) {
        firstFrame = false;
        totalText = ScoreTotalPop::GetSpecialTimeFormat(GameReplay::GetReplayTotalTime());
        timeShown = false;
        lastFrame = frame;
        showFrame = static_cast<float>(frame);
    }
    if (auto* label = labelTime.get()) {
        // The clock shows whole seconds: its text is made and set again only
        // when the second changes, or when something else wrote the label.
        const int now = gameReplay->GetReplayNowTime();
        if (!timeShown || now != shownSecond || label->text() != shownTime) {
            // A recording cut before its game over has no total to show after a slash;
            // with one, the first second reads 00:00 before it, not a bare slash.
            std::string played = ScoreTotalPop::GetSpecialTimeFormat(now);
            if (played.empty() && !totalText.empty()) played = "00:00";
            label->SetTextRaw(totalText.empty() ? played : played + "/" + totalText);
            timeShown = true;
            shownSecond = now;
            shownTime = label->text();
        }
    }
    if (frame == lastFrame + 1) {
        showFrame += 0.33333334f;
    } else {
        showFrame = static_cast<float>(frame - 1);
        lastFrame = frame - 1;
    }
    showFrame = std::min(showFrame, static_cast<float>(last));
    if (progressTime) progressTime->SetValue(Progress());
}

float ReplayToolbarModules::Progress() const {
    const int last = static_cast<int>(ReplayData::endFrame);
    // A recording without frames shows no progress rather than dividing by 0.
    return last > 0 ? std::clamp(showFrame / static_cast<float>(last), 0.0f, 1.0f) : 0.0f;
}

void ReplayToolbarModules::OnDestroy() {
    // The whole game runs on the time scale: leaving the replay at 2x must not
    // leave the lobby or the next battle at 2x.
    if (started) engine::Time::SetTimeScale(1.0f);
}

void RegisterReplayToolbar(engine::ComponentRegistry& r) {
    if (!r.Has("ReplayToolbarModules")) r.Add<ReplayToolbarModules>("ReplayToolbarModules");
    if (!r.Has(GameReplayCameraConfig::NAME)) r.Add<GameReplayCameraConfig>(GameReplayCameraConfig::NAME);
}
