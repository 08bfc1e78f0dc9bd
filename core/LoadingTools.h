#pragma once
// Parts of the loading screens that are not the login flow: the
// generic scene loader LoadingTools with its progress views (LoadingUI and
// LoadingBattleGround), and the loading spinner LoadingPan.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace widgets { class Sprite; }

// A progress view: RefreshUI does nothing here.
class LoadingUI : public engine::Component {
public:
    float progress = 0.0f;  // the last progress given
    virtual void RefreshUI(float p) { progress = p; }
};

// Shows the progress as the fill of its sprite (0 when it starts).
class LoadingBattleGround : public LoadingUI {
public:
    engine::Ref<widgets::Sprite> progressSprite;  // authored as "progress"
    engine::Ref<engine::Component> label;          // nothing reads it
    void Start() override;
    void RefreshUI(float p) override;
    template <class V> void Visit(V& v) { v("progress", progressSprite); v("label", label); }
    void Deserialize(const engine::Fields& f) override;
};

// Loads a scene in the background with activation held back: follows the
// load to 0.9 (state 0), fills the shown progress to 1 (state 1), holds it
// for a second (state 2), then lets the scene appear (state 3), reporting
// the shown progress every frame until then.
class LoadingTools : public engine::Component {
public:
    static constexpr float STEP = 0.02f;
    static constexpr float HOLD_SECONDS = 1.0f;

    std::function<void(float)> progressCallback;
    std::shared_ptr<engine::SceneLoadOperation> aop;
    float cacheLoading = 0.0f;
    int state = -1;  // -1 idle, 0 loading, 1 filling, 2 holding, 3 done
    std::string sceneName;
    float tempTime = 0.0f;

    // False (logged) when the scene cannot be loaded.
    bool StartLoad(const std::string& sceneName, std::function<void(float)> onProgress);
    void ActiveScene();
    void Update() override;
    std::shared_ptr<engine::SceneLoadOperation> operation() const { return aop; }

private:
    engine::Routine Follow(std::shared_ptr<engine::SceneLoadOperation> op);
};

// The spinner's colour by position 0..1, linear between keys (JSON: [{"t": 0, "color": [r, g, b, a]}, ...]).
struct SpinnerGradient {
    struct Key {
        float t = 0;
        engine::Color color;
        template <class V> void Visit(V& v) { v("t", t); v("color", color); }
    };
    std::vector<Key> keys;
    engine::Color Evaluate(float t) const;
};

// A ring of sprites whose colours trail round once per rotTime seconds.
class LoadingPan : public engine::Component {
public:
    std::vector<engine::Ref<widgets::Sprite>> pans;
    float rotTime = 2.0f;
    SpinnerGradient rotGrad;
    bool rotDir = true;
    float rotCount = 0.0f;

    void Start() override;  // without authored pans: the sprites of the direct children
    void Update() override;
    // One step of the spinner by that much time.
    void Step(float dt);
    template <class V> void Visit(V& v) { v("rotTime", rotTime); v("rotDir", rotDir); v("rotGrad", rotGrad.keys); }
    void Deserialize(const engine::Fields& f) override;
};
