/*
 * Runs the small scene components of the battle view: ship materials and fire, particle groups,
 * flags, vertex colours, draw order and simple cameras. Several of them leave the frame loop
 * through SetLoopIdle(true) when they have nothing to do, and must be woken by the call or event
 * that gives them work again. References are held weakly and fetched with get() at each use, so a
 * part that is gone is skipped. RegisterBattleViewComponents ties these classes, and those of the
 * neighbouring view modules, to the names the registry knows them by.
 */
#include "battle/view/ViewComponents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/view/CameraFllow.h"
#include "battle/view/ImageEffects.h"
#include "battle/view/SceneLook.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewObjects.h"
#include "core/PrefabManager.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/Atlas.h"

// --- ship materials -----------------------------------------------------------------------

namespace {
// Walks depth first, parent before children. An inactive child is skipped with all below it, but
// the root is taken even when inactive, so a ship that is hidden at the time still yields its
// materials.
void Collect(engine::Transform& t, std::vector<std::shared_ptr<engine::Material>>& out, bool root) {
    if (!root && !t.gameObject().activeSelf()) return;
    if (auto* r = t.gameObject().GetComponent<engine::Renderer>()) {
        // An empty slot gets a material now, so that the pointer collected is the one the renderer
        // draws with and later writes to it show.
        if (!r->material) r->material = std::make_shared<engine::Material>();
        out.push_back(r->material);
    }
    for (int i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), out, false);
}
}  // namespace

const std::vector<std::shared_ptr<engine::Material>>& ShipMatController::mats() {
    if (!collected) {
        collected = true;
        // Done once, at the first call: parts that are inactive then, or materials swapped in
        // later, are not picked up. The marker is removed by comparing pointers, so a ship part
        // sharing the marker's material would drop out too.
        Collect(transform(), _mats, true);
        // The marker is no ship material.
        if (auto* r = subRender.get())
            _mats.erase(std::remove(_mats.begin(), _mats.end(), r->material), _mats.end());
    }
    return _mats;
}

void ShipMatController::SetMatColor(engine::Color color) {
    auto* r = subRender.get();
    if (!r) return;
    // The colour is stored in the material, so there must be one, and another renderer sharing it
    // changes colour as well.
    if (!r->material) r->material = std::make_shared<engine::Material>();
    r->material->color = color;
    r->SetSortingLayerName("Particles");
}

void ShipMatController::SwitchSubRender(bool active) {
    if (auto* r = subRender.get()) {
        r->gameObject().SetActive(active);
        // Update runs at once so that the marker does not show at its old place until the next
        // frame. Hiding needs no such step, since Update goes idle by itself when it finds the
        // marker off.
        if (active) {
            SetLoopIdle(false);  // the marker follows the ship again
            Update();
        }
    }
}

bool ShipMatController::SubRenderShown() const {
    auto* r = subRender.get();
    return r && r->gameObject().activeSelf();
}

void ShipMatController::SetShipBurn(float intensity) {
    // clamp would let NaN through to the shader, so non-finite values become 0 first; 1.7 becomes
    // 1.
    const float v = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
    for (const auto& m : mats()) m->floats["_BurnIntensity"] = v;
}

void ShipMatController::Update() {
    // The marker stays on the water under the ship, whatever its depth (placed while it shows).
    auto* r = subRender.get();
    if (!r || !r->gameObject().activeSelf()) {
        // Nothing to place: out of the frame loop until SwitchSubRender shows the marker.
        SetLoopIdle(true);
        return;
    }
    const engine::Vector3 p = transform().position();
    r->transform().SetPosition({p.x, 0.1f, p.z});
}

void ShipMatController::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- ship fire ----------------------------------------------------------------------------

void ShipBurnEmitSys::BurnSet(float hpRate) {
    // Acts at half health or less, and the negated form also rejects NaN. A higher rate does not
    // put out a fire already burning; that ends by its own time.
    if (!(hpRate <= 0.5f)) return;
    // Each accepted call restarts the burn time: with burnTime 10 and a second call after 8
    // seconds, the fire burns until second 18.
    burnCount = 0.0f;
    PlayBurn();
}

void ShipBurnEmitSys::PlayBurn() {
    SetLoopIdle(false);  // counts the burn time again
    for (auto* ps : {pSysFire.get(), pSysGlow.get(), pSysSmoke.get()}) {
        if (!ps) continue;
        ps->SetLoop(true);
        // A system still fading out only gets its loop back and is not restarted, so the flames do
        // not jump.
        if (!ps->isPlaying()) ps->Play();
    }
}

void ShipBurnEmitSys::StopBurn() {
    for (auto* ps : {pSysFire.get(), pSysGlow.get(), pSysSmoke.get()})
        if (ps) ps->SetLoop(false);
}

bool ShipBurnEmitSys::Burning() const {
    auto* f = pSysFire.get();
    // Turns false as soon as StopBurn clears the loop, even while the last particles are still in
    // the air.
    return f && f->isPlaying() && f->loop();
}

void ShipBurnEmitSys::Update() {
    auto* f = pSysFire.get();
    if (!f || !f->isPlaying()) {
        // No fire: out of the frame loop until PlayBurn lights it.
        SetLoopIdle(true);
        return;
    }
    // The count goes on while the fire fades, because isPlaying still holds then. Reaching
    // burnTime a second time merely clears loops that are already off.
    burnCount += engine::Time::deltaTime();
    if (burnCount >= burnTime) {
        burnCount = 0.0f;
        StopBurn();
    }
}

void ShipBurnEmitSys::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- particle groups -------------------------------------------------------------------------

void ParticleBase::Awake() {
    // A system assigned beforehand wins over the one on this object.
    if (!ps) ps = GetComponent<engine::ParticleSystem>();
}

void ParticleBase::EmitSet(bool b, bool isPlayer) {
    (void)isPlayer;
    Loop(b);
}

void ParticleBase::Loop(bool b) {
    auto* p = ps.get();
    if (!p) return;
    // Starting needs a system that is not playing and stopping one that is, so repeating the same
    // call changes nothing.
    if (b && !p->isPlaying()) {
        p->SetLoop(true);
        p->Play();
    } else if (!b && p->isPlaying()) {
        p->SetLoop(false);  // the running particles finish
    }
}

void ParticlesController::Awake() {
    // A list that is already filled is taken as it is; the search below only serves an empty one.
    if (!psList.empty()) return;
    std::vector<engine::Transform*> stack{&transform()};
    while (!stack.empty()) {
        auto* t = stack.back();
        stack.pop_back();
        if (auto* pb = t->gameObject().GetComponent<ParticleBase>()) psList.push_back(pb);
        // Pushed last to first, so the stack gives the children back in their scene order.
        // Inactive objects are searched as well.
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
}

void ParticlesController::SetEmit(bool b, bool isPlayer) {
    isEmit = b;
    for (const auto& p : psList)
        if (auto* pb = p.get()) pb->EmitSet(b, isPlayer);
}

void AutoDead::Awake() {
    ps = GetComponent<engine::ParticleSystem>();
    // Update goes idle while the system is alive, so without this request nothing would call it
    // again when the particles end.
    if (auto* p = ps.get()) p->WakeOnStop(this);
}

void AutoDead::Update() {
    auto* p = ps.get();
    if (!p) return;
    if (!p->isStopped()) {  // alive: playing, or paused with its particles
        needCheck = true;
        SetLoopIdle(true);  // the system's stop brings it back
        return;
    }
    // A stopped system can mean "not started" or "finished", and needCheck tells them apart: it is
    // set only once the system has been seen alive.
    if (!needCheck) return;  // not started yet
    // Cleared before the object goes back to the pool, so that on its next use it is not returned
    // again before its particles have started.
    needCheck = false;
    if (PrefabManager::instance) PrefabManager::instance->Destory(&gameObject());
}

void CameraLookAt::Update() {
    const float y = lookYaw * 0.017453292f;
    transform().SetEulerAngles({lookView, lookYaw, 0.0f});
    // Stands lookDis behind the point, against the viewing direction. With yaw 90 and distance 10,
    // sin is 1 and cos is 0, so the camera sits at x - 10 with z unchanged, looking along +x.
    // lookHeight is a scene height and is not added to the point's own.
    transform().SetPosition({lookAtPos.x - lookDis * std::sin(y), lookHeight, lookAtPos.z - lookDis * std::cos(y)});
}

void CameraLookAt::Deserialize(const engine::Fields& f) { f.Read(*this); }

void AnimateFlag::NextTime() {
    // currentSpeed is the time in seconds left until the next mesh, not a rate. With playSpeed 0.2
    // and playSpeedRandom 0.15 it is drawn between max(0.1, 0.05) = 0.1 and 0.35.
    currentSpeed = playSpeedRandom <= 0.0f ? playSpeed
                                           : engine::Random::Range(std::max(0.1f, playSpeed - playSpeedRandom),
                                                                   playSpeed + playSpeedRandom);
}

void AnimateFlag::ShowFrame() {
    auto* mf = meshFilter.get();
    if (!mf || currentFrame < 0 || currentFrame >= static_cast<int>(meshCache.size())) return;
    // A frame that has no mesh filter leaves the previous mesh showing.
    if (auto* frame = meshCache[static_cast<size_t>(currentFrame)].get()) mf->sharedMesh = frame->sharedMesh;
}

void AnimateFlag::Start() {
    if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
    meshCache.clear();
    // Every child adds an entry, even an empty one when it has no mesh filter, so a frame number
    // always matches the child's position.
    if (auto* c = meshConainerFBX.get())
        for (int i = 0; i < c->transform().childCount(); ++i)
            meshCache.emplace_back(c->transform().GetChild(i)->gameObject().GetComponent<engine::MeshFilter>());
    meshCacheCount = static_cast<int>(meshCache.size());
    // The random first frame keeps flags that start together from waving in step.
    currentFrame = meshCacheCount > 0 ? engine::Random::Range(0, meshCacheCount) : 0;
    ShowFrame();
    NextTime();
    if (playOnStart) isPlay = true;
}

void AnimateFlag::Update() {
    // The countdown also runs while isPlay is false, so a flag switched on later may change frame
    // at once. Time past zero is not carried over: each Update moves on by one mesh at most.
    currentSpeed -= engine::Time::deltaTime();
    if (currentSpeed > 0.0f || !isPlay || meshCacheCount <= 0) return;
    currentFrame = (currentFrame + 1) % meshCacheCount;
    ShowFrame();
    NextTime();
}

void AnimateFlag::SetFlag(const std::string& flagName) {
    if (!atlas) return;
    const widgets::SpriteData* sprite = atlas->GetSprite(flagName);
    auto* r = rendererComponent.get();
    // An unknown name hides the flag but leaves sd at the last name that was found.
    if (!sprite) {
        if (r) r->SetEnabled(false);
        return;
    }
    sd = flagName;
    if (!r) return;
    r->SetEnabled(true);
    // A texture size of 0 counts as 1, which keeps the divisions below finite.
    const float W = static_cast<float>(std::max(atlas->textureWidth, 1)), H = static_cast<float>(std::max(atlas->textureHeight, 1));
    const float uMin = static_cast<float>(sprite->x) / W, uMax = static_cast<float>(sprite->x + sprite->width) / W;
    // Sprite rows count from the top of the atlas and v from the bottom, hence the flip. In a
    // texture 256 high, a sprite at y 64 with height 32 gives vMin 1 - 96/256 = 0.625 and vMax 1 -
    // 64/256 = 0.75, so the scale is 0.125 and the offset 0.625.
    const float vMin = 1.0f - static_cast<float>(sprite->y + sprite->height) / H, vMax = 1.0f - static_cast<float>(sprite->y) / H;
    if (!r->material) r->material = std::make_shared<engine::Material>();
    r->material->SetTextureScale("_MainTex", {uMax - uMin, vMax - vMin});
    r->material->SetTextureOffset("_MainTex", {uMin, vMin});
    r->SetSortingLayerName(sortLayerName);
}

void AnimateFlag::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- vertex colour ---------------------------------------------------------------------------------

engine::MeshFilter* MeshColorSet::meshFilter() {
    if (!_meshFilter) _meshFilter = GetComponent<engine::MeshFilter>();
    return _meshFilter.get();
}

void MeshColorSet::Start() { Paint(); }

void MeshColorSet::Update() {
    if (!(meshColor == lastMeshColor)) Paint();
}

void MeshColorSet::Paint() {
    auto* mf = meshFilter();
    if (!mf || !mf->sharedMesh) return;
    // The object's own copy while the game runs, so the shared asset keeps its colours.
    auto mesh = mf->mesh();
    std::vector<engine::Color> colors = mesh->colors;
    // Colours must match the vertices one to one; a mesh with none, or with another number, gets a
    // new list before the fill.
    if (static_cast<int>(colors.size()) != mesh->vertexCount())
        colors.assign(static_cast<size_t>(mesh->vertexCount()), engine::Color{});
    std::fill(colors.begin(), colors.end(), meshColor);
    mesh->SetColors(std::move(colors));
    // Reached only after a real paint. If the mesh was missing, a colour that differs from the
    // last one painted is tried again on the next Update.
    lastMeshColor = meshColor;
}

void MeshColorSet::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- draw order ------------------------------------------------------------------------------------

void TarnwickRenderLayer::Start() {
    if (auto* r = GetComponent<engine::Renderer>()) r->SetSortingLayerName(sortLayerName);
}

void TarnwickRenderLayer::Deserialize(const engine::Fields& f) { f.Read(*this); }

void TarnwickRenderQueue::Start() {
    // The queue number belongs to the material, so every renderer sharing it moves in the draw
    // order too.
    if (auto* r = GetComponent<engine::Renderer>(); r && r->material) r->material->renderQueue = renderQueueIndex;
}

void TarnwickRenderQueue::Deserialize(const engine::Fields& f) { f.Read(*this); }

void SortLayerSet::Start() {
    auto* r = render.get();
    // The renderer set in the scene comes first; the one on this object is only the fallback.
    if (!r) r = GetComponent<engine::Renderer>();
    if (!r) return;
    r->SetSortingLayerName(sortName);
    r->SetSortingOrder(order);
}

void SortLayerSet::Deserialize(const engine::Fields& f) { f.Read(*this); }

engine::Renderer* RenderSortSet::meshRender() {
    // Looked up once and kept; while none is found, the search repeats at each call.
    if (!_meshRender) _meshRender = GetComponent<engine::Renderer>();
    return _meshRender.get();
}

void RenderSortSet::Update() {
    auto* r = meshRender();
    if (!r) return;
    // The setters are called only when a value differs from the last one applied. lastLayer stores
    // the name as entered, so an empty one is sent as "Default" once and then compares equal.
    if (renderLayer != lastLayer) {
        r->SetSortingLayerName(renderLayer.empty() ? std::string("Default") : renderLayer);
        lastLayer = renderLayer;
    }
    if (renderSort != lastSort) {
        r->SetSortingOrder(renderSort);
        lastSort = renderSort;
    }
}

void RenderSortSet::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- display camera ----------------------------------------------------------------------------------

void CameraUI::Update() {
    auto* t = target.get();
    if (!t) return;
    const engine::Vector3 goal = t->transform().rotation() * engine::Vector3{0.0f, 0.0f, ZoomSpeed};
    // vli carries the smoothing's velocity from frame to frame and must not be reset in between,
    // or the movement would stutter.
    transform().SetPosition(view::SmoothDamp(transform().position(), goal, vli, 0.3f, view::FrameDt()));
    // Turned after the move, so that the view is aimed from the new position.
    transform().LookAt(t->transform().position());
}

void CameraUI::Deserialize(const engine::Fields& f) { f.Read(*this); }

void RegisterBattleViewComponents(engine::ComponentRegistry& registry) {
    // The first name stands for the whole set, so a repeated call ends here.
    if (registry.Has("ShipMatController")) return;
    registry.Add<ShipMatController>("ShipMatController");
    registry.Add<ShipBurnEmitSys>("ShipBurnEmitSys");
    registry.Add<ParticleBase>("ParticleBase");
    registry.Add<ParticlesController>("ParticlesController");
    registry.Add<AutoDead>("AutoDead");
    registry.Add<CameraLookAt>("CameraLookAt");
    registry.Add<FoothView>("FoothView");
    registry.Add<FoothBaseIcon>("FoothBaseIcon");
    registry.Add<LineDrawer>("LineDrawer");
    registry.Add<AnimateFlag>("AnimateFlag");
    registry.Add<MeshColorSet>("MeshColorSet");
    registry.Add<TarnwickRenderLayer>("TarnwickRenderLayer");
    registry.Add<TarnwickRenderQueue>("TarnwickRenderQueue");
    registry.Add<SortLayerSet>("SortLayerSet");
    registry.Add<RenderSortSet>("RenderSortSet");
    registry.Add<CameraUI>("CameraUI");
    // Checked on its own because the name may already have been registered separately from this
    // set.
    if (!registry.Has("CameraFllow")) registry.Add<CameraFllow>("CameraFllow");
    RegisterImageEffectComponents(registry);
    RegisterPlaneViewComponents(registry);
    RegisterSceneLookComponents(registry);
}
