#pragma once
// The loading screen of the scene "NewLoading", in its least form: it runs
// the caller's pre-load action, waits until the login has completed (or the
// caller lets it go on), loads the next scene behind itself and lets it
// appear, keeping a login pass on screen for at least 5 seconds. Callers
// steer it through the static fields below before they load the scene.
#include <functional>
#include <memory>
#include <string>

#include "core/GameCoreSeam.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class MatchGame;

class LoadScene : public engine::Component {
public:
    static constexpr int MIN_LOGIN_SECONDS = 5;

    // The hand-over fields live in the flow seam, where the subsystems set them.
    static inline std::function<void()>& actionBefore = FlowSeam::loadingActionBefore;
    static inline std::string& forwardSceneName = FlowSeam::loadingForwardScene;
    static inline int& bgIndex = FlowSeam::loadingBgIndex;
    static inline bool& canForward = FlowSeam::loadingCanForward;
    static inline std::string& id = FlowSeam::loadingId;

    bool isOnMatch = false;
    bool isStop = false;
    double startTime = 0;  // engine real time when the screen started
    std::shared_ptr<MatchGame> matchs;

    void Start() override;
    void MatchResult(const std::string& answer, int remaining);
    void ContinueForward();

    static void ResetSteering();

private:
    engine::Routine Run();
};
