#pragma once
// The bar over a running replay: playback at 1x or 2x, the elapsed and total
// time with a progress bar, a drag area that moves the replay camera, and the
// way back to the lobby.
#include <string>

#include "engine/Object.h"
#include "ui/BasePop.h"
#include "widgets/All.h"

class GameReplay;

class ReplayToolbarModules : public BasePop {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/ItemReplayToolbar";
    static constexpr int MIN_SPEED = 1;
    static constexpr int MAX_SPEED = 2;

    engine::Ref<engine::GameObject> widgetDrag, btnUp, btnDown, btnClose;
    engine::Ref<widgets::Label> labelSpeed, labelTime;
    engine::Ref<widgets::ProgressBar> progressTime;
    GameReplay* gameReplay = nullptr;
    int speed = 1;

    template <class V> void Visit(V& v) {
        v("widgetDrag", widgetDrag); v("btnUp", btnUp); v("btnDown", btnDown); v("btnClose", btnClose);
        v("labelSpeed", labelSpeed); v("labelTime", labelTime); v("progressTime", progressTime);
    }
    void Deserialize(const engine::Fields& f) override;

    // Starts the bar for this replay at the engine's time scale (1x or 2x).
    void Show(GameReplay* replay);
    void SpeedUp();
    void SpeedDown();
    void RefreshSpeeUI();
    void LateUpdate() override;
    void OnDestroy() override;

    // Shown progress, 0..1.
    float Progress() const;

private:
    bool started = false;
    bool firstFrame = true;
    std::string totalText;
    // The clock's second and the label's text as last set by LateUpdate.
    bool timeShown = false;
    int shownSecond = 0;
    std::string shownTime;
    int lastFrame = 0;
    float showFrame = 0.0f;
};

void RegisterReplayToolbar(engine::ComponentRegistry& registry);
