#pragma once
// Components the ship and effect templates carry: the ship materials' damage
// glow and submerged marker, the ship's fire, switchable looping particle
// groups, pooled one-shot effects that return themselves, and a fixed
// look-at camera for scenes, vertex colouring, draw-order settings and the
// smoothed camera of a scene's ship display.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Effects.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Render.h"

namespace engine { class ComponentRegistry; }
namespace widgets { class Atlas; }

class ShipMatController : public engine::Component {
public:
    engine::Ref<engine::Renderer> subRender;

    // Every renderer's own material of the object and its active children, collected once.
    const std::vector<std::shared_ptr<engine::Material>>& mats();
    void SetMatColor(engine::Color color);
    // Shows or hides the submerged marker. Its Update keeps the shown marker
    // under the ship; while none shows it is out of the frame loop, and
    // showing it here brings it back.
    void SwitchSubRender(bool active);
    void SetShipBurn(float intensity);
    bool SubRenderShown() const;
    void Update() override;
    template <class V> void Visit(V& v) { v("subRender", subRender); }
    void Deserialize(const engine::Fields& f) override;

private:
    std::vector<std::shared_ptr<engine::Material>> _mats;
    bool collected = false;
};

class ShipBurnEmitSys : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> pSysFire, pSysGlow, pSysSmoke;
    float burnTime = 10.0f;
    float burnCount = 0.0f;

    void BurnSet(float hpRate);
    // Lights the fire; Update counts its burn time while the fire plays and
    // leaves the frame loop once it is out, until the next PlayBurn.
    void PlayBurn();
    void StopBurn();
    bool Burning() const;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("pSysFire", pSysFire); v("pSysGlow", pSysGlow); v("pSysSmoke", pSysSmoke); v("burnTime", burnTime);
    }
    void Deserialize(const engine::Fields& f) override;
};

class ParticleBase : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    void Awake() override;
    void EmitSet(bool b, bool isPlayer);
    void Loop(bool b);
};

class ParticlesController : public engine::Component {
public:
    std::vector<engine::Ref<ParticleBase>> psList;
    bool isEmit = false;
    void Awake() override;
    void SetEmit(bool b, bool isPlayer);
};

// Returns a pooled one-shot effect to the battle's pool once its particles are over.
class AutoDead : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> ps;
    bool needCheck = false;
    void Awake() override;
    void Update() override;
};

class CameraLookAt : public engine::Component {
public:
    engine::Vector3 lookAtPos;
    float lookDis = 30.0f;
    float lookHeight = 10.0f;
    float lookView = 30.0f;
    float lookYaw = 0.0f;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("lookAtPos", lookAtPos); v("lookDis", lookDis); v("lookHeight", lookHeight); v("lookView", lookView);
        v("lookYaw", lookYaw);
    }
    void Deserialize(const engine::Fields& f) override;
};

// A flag animated by swapping whole meshes: the frames are the mesh filters
// of its container's children; its cloth shows one sprite of an atlas (the
// player's country).
class AnimateFlag : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshFilter>> meshCache;
    engine::Ref<engine::GameObject> meshConainerFBX;
    float playSpeed = 1.0f;
    float playSpeedRandom = 0.0f;
    float currentSpeed = 0.0f;
    int currentFrame = 0;
    int meshCacheCount = 0;
    engine::Ref<engine::MeshFilter> meshFilter;  // the object's own when unset
    engine::Ref<engine::Renderer> rendererComponent;
    bool isPlay = false;
    bool playOnStart = true;
    std::shared_ptr<widgets::Atlas> atlas;
    std::string sd;  // the sprite shown
    static constexpr const char* sortLayerName = "Particles";

    void Start() override;
    void Update() override;
    template <class V> void Visit(V& v) {
        v("meshConainerFBX", meshConainerFBX); v("meshFilter", meshFilter); v("rendererComponent", rendererComponent);
        v("playSpeed", playSpeed); v("playSpeedRandom", playSpeedRandom); v("playOnStart", playOnStart);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetFlag(const std::string& flagName);
    void Play() { isPlay = true; }
    void Stop() { isPlay = false; }
    void NextTime();
    void ShowFrame();
};

// Paints every vertex of the object's mesh in one colour, again only when the colour changes.
class MeshColorSet : public engine::Component {
public:
    engine::Color meshColor{1, 1, 1, 1};
    engine::Color lastMeshColor{1, 1, 1, 1};
    engine::MeshFilter* meshFilter();
    void Start() override;
    void Update() override;
    void Paint();
    template <class V> void Visit(V& v) { v("meshColor", meshColor); }
    void Deserialize(const engine::Fields& f) override;

private:
    engine::Ref<engine::MeshFilter> _meshFilter;
};

class TarnwickRenderLayer : public engine::Component {
public:
    std::string sortLayerName = "Default";
    void Start() override;
    template <class V> void Visit(V& v) { v("sortLayerName", sortLayerName); }
    void Deserialize(const engine::Fields& f) override;
};

class TarnwickRenderQueue : public engine::Component {
public:
    int renderQueueIndex = -1;
    void Start() override;
    template <class V> void Visit(V& v) { v("renderQueueIndex", renderQueueIndex); }
    void Deserialize(const engine::Fields& f) override;
};

class SortLayerSet : public engine::Component {
public:
    engine::Ref<engine::Renderer> render;
    std::string sortName = "Particles";
    int order = 0;
    void Start() override;
    template <class V> void Visit(V& v) { v("render", render); v("sortName", sortName); v("order", order); }
    void Deserialize(const engine::Fields& f) override;
};

// Applies a sorting layer and order each frame, touching the renderer only on a change.
class RenderSortSet : public engine::Component {
public:
    std::string renderLayer;
    int renderSort = 0;
    std::string lastLayer;
    int lastSort = 0;
    engine::Renderer* meshRender();
    void Update() override;
    template <class V> void Visit(V& v) { v("renderLayer", renderLayer); v("renderSort", renderSort); }
    void Deserialize(const engine::Fields& f) override;

private:
    engine::Ref<engine::Renderer> _meshRender;
};

// Follows the point its target's rotation gives for (0, 0, ZoomSpeed), smoothed, and looks at the target.
class CameraUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    float ZoomSpeed = -40.0f;
    engine::Vector3 vli;
    void Update() override;
    template <class V> void Visit(V& v) { v("target", target); v("ZoomSpeed", ZoomSpeed); }
    void Deserialize(const engine::Fields& f) override;
};

// Registers the view's component types for templates (once; later calls do nothing).
void RegisterBattleViewComponents(engine::ComponentRegistry& registry);
