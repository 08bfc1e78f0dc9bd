#include "battle/view/ImageEffects.h"

#include <algorithm>
#include <cmath>

#include "battle/view/ViewCommon.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"

using engine::RenderTexture;

// --- mirror reflection -------------------------------------------------------------------------

engine::Matrix4x4 TarnwickReflection::CalculateReflectionMatrix(engine::Vector4 p) {
    engine::Matrix4x4 r;
    const float n[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) r.at(row, col) = (row == col ? 1.0f : 0.0f) - 2.0f * n[row] * n[col];
        r.at(row, 3) = -2.0f * p.w * n[row];
    }
    r.SetRow(3, {0, 0, 0, 1});
    return r;
}

engine::Matrix4x4 TarnwickReflection::CalculateObliqueMatrix(engine::Matrix4x4 m, engine::Vector4 c) {
    auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
    engine::Matrix4x4 inv;
    if (!m.Inverse(inv)) return m;
    const engine::Vector4 q = inv * engine::Vector4{sgn(c.x), sgn(c.y), 1.0f, 1.0f};
    const float cq = engine::Vector4::Dot(c, q);
    if (cq == 0.0f || !std::isfinite(cq)) return m;
    const engine::Vector4 scaled = c * (2.0f / cq);
    m.SetRow(2, scaled - m.GetRow(3));
    return m;
}

engine::Vector4 TarnwickReflection::CameraSpacePlane(const engine::Camera& cam, engine::Vector3 pos,
                                                     engine::Vector3 normal, float sideSign) const {
    const engine::Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const engine::Matrix4x4 m = cam.worldToCameraMatrix();
    const engine::Vector3 cpos = m.MultiplyPoint3x4(offsetPos);
    const engine::Vector3 cnormal = m.MultiplyVector(normal).normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -engine::Vector3::Dot(cpos, cnormal)};
}

void TarnwickReflection::UpdateCameraModes(const engine::Camera& src, engine::Camera& dest) {
    dest.clearFlags = src.clearFlags;
    dest.backgroundColor = src.backgroundColor;
    dest.farClipPlane = src.farClipPlane;
    dest.nearClipPlane = src.nearClipPlane;
    dest.orthographic = src.orthographic;
    dest.fieldOfView = src.fieldOfView;
    dest.fixedAspect = src.aspect();
    dest.orthographicSize = src.orthographicSize;
}

engine::Camera* TarnwickReflection::CreateMirrorObjects(engine::Camera& current) {
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        m_ReflectionTexture = std::make_shared<RenderTexture>(m_TextureSize, m_TextureSize, 16);
        m_ReflectionTexture->name = "__MirrorReflection" + std::to_string(GetInstanceID());
        m_ReflectionTexture->isPowerOfTwo = true;
        m_ReflectionTexture->hidden = true;
        m_OldReflectionTextureSize = m_TextureSize;
    }
    auto& slot = m_ReflectionCameras[current.GetInstanceID()];
    if (auto* cam = slot.get()) return cam;
    auto* go = engine::GameObject::Create("Mirror Refl Camera id" + std::to_string(GetInstanceID()) + " for " +
                                          std::to_string(current.GetInstanceID()));
    auto* cam = go->AddComponent<engine::Camera>();
    go->AddComponent<engine::Skybox>();
    go->AddComponent<engine::FlareLayer>();
    cam->SetEnabled(false);  // rendered by hand
    go->transform().SetPosition(transform().position());
    go->transform().SetRotation(transform().rotation());
    slot = cam;
    return cam;
}

void TarnwickReflection::Start() {
    if (auto* r = GetComponent<engine::Renderer>(); r && r->material)
        if (r->material->HasProperty("_Distortion")) r->material->SetFloat("_Distortion", 0.08f);
}

void TarnwickReflection::OnWillRenderObject() {
    auto* rend = GetComponent<engine::Renderer>();
    if (!isActiveAndEnabled() || !rend || !rend->enabled() || !rend->material) return;
    engine::Camera* cam = engine::Camera::current();
    if (!cam || s_InsideRendering) return;
    // The reflection camera sees this water (or another one) again: no reflection inside a reflection.
    struct Inside {
        Inside() { s_InsideRendering = true; }
        ~Inside() { s_InsideRendering = false; }
    } inside;

    engine::Camera* refl = CreateMirrorObjects(*cam);
    const engine::Vector3 pos = transform().position();
    const engine::Vector3 normal = transform().up();
    if (firstReflection || !(pos == lastPos) || !(normal == lastNormal)) {
        firstReflection = false;
        lastPos = pos;
        lastNormal = normal;
        const float d = -engine::Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
        reflectionMatrix = CalculateReflectionMatrix({normal.x, normal.y, normal.z, d});
        ++matrixBuilds;
    }
    const int oldPixelLights = engine::QualitySettings::pixelLightCount();
    if (m_DisablePixelLights) engine::QualitySettings::SetPixelLightCount(0);
    struct RestoreLights {
        bool on;
        int count;
        ~RestoreLights() {
            if (on) engine::QualitySettings::SetPixelLightCount(count);
        }
    } restoreLights{m_DisablePixelLights, oldPixelLights};

    UpdateCameraModes(*cam, *refl);
    const engine::Vector3 oldPos = cam->transform().position();
    const engine::Vector3 newPos = reflectionMatrix.MultiplyPoint(oldPos);
    refl->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflectionMatrix);
    const engine::Vector4 clipPlane = CameraSpacePlane(*refl, pos, normal, 1.0f);
    refl->SetProjectionMatrix(CalculateObliqueMatrix(cam->projectionMatrix(), clipPlane));
    refl->cullingMask = ~(1 << 4) & m_ReflectLayers;
    refl->targetTexture = m_ReflectionTexture;
    engine::GL::SetInvertCulling(true);
    refl->transform().SetPosition(newPos);
    const engine::Vector3 euler = cam->transform().eulerAngles();
    refl->transform().SetEulerAngles({0.0f, euler.y, euler.z});
    refl->Render();
    refl->transform().SetPosition(oldPos);
    engine::GL::SetInvertCulling(false);
    if (rend->material->HasProperty("_ReflectionTex")) rend->material->SetTexture("_ReflectionTex", m_ReflectionTexture);
}

void TarnwickReflection::OnDisable() {
    m_ReflectionTexture.reset();
    for (auto& [id, cam] : m_ReflectionCameras)
        if (auto* c = cam.get()) engine::Destroy(&c->gameObject());
    m_ReflectionCameras.clear();
}

void TarnwickReflection::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- the sea ---------------------------------------------------------------------------------

engine::Vector2 TarnwickWater::FlowDir(float a) {
    if (!std::isfinite(a)) a = 0.0f;
    a = a - 360.0f * std::floor(a / 360.0f);
    // Between opposite axes the turn passes through +x for the first half.
    const float t = (a <= 180.0f ? a : a - 180.0f) / 180.0f * 3.1415927f;
    const engine::Vector2 v{std::sin(t), std::cos(t)};
    return a <= 180.0f ? v : engine::Vector2{-v.x, -v.y};
}

void TarnwickWater::Start() {
    auto* r = render.get();
    auto* p = probe.get();
    if (r && r->material && p) r->material->SetTexture("_SkyCube", p->texture);
}

void TarnwickWater::LateUpdate() {
    if (systemTime < 0.0f) systemTime = 0.0f;
    systemTime += engine::Time::deltaTime();
    auto* r = render.get();
    if (!r || !r->material) return;
    if (!(flowDirection == flowFor)) {
        flow = FlowDir(flowDirection);
        flowFor = flowDirection;
    }
    const float scale = waveScale != 0.0f ? 1.0f / waveScale : 0.0f;
    static const std::string kWaveDir = "_WaveDir";
    r->material->SetVector(kWaveDir, {flow.x, 1.0f, flow.y, systemTime * flowSpeed * scale});
}

void TarnwickWater::Deserialize(const engine::Fields& f) { f.Read(*this); }

void WaterEffect::Awake() {
    std::vector<engine::Transform*> stack{&transform()};
    while (!stack.empty()) {
        auto* t = stack.back();
        stack.pop_back();
        if (auto* ps = t->gameObject().GetComponent<engine::ParticleSystem>()) particles.push_back(ps);
        for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
    }
    // Out of the frame loop while nothing shows: a splash that plays or shows brings it back.
    for (const auto& r : particles)
        if (auto* ps = r.get()) ps->WakeOnPlay(this);
}

namespace {

// The half turn of the yaw of q (atan2(a, b), its sine never negative), left
// at the length of q squared times some positive factor: a y axis rotation
// (0, s, 0, c) of that length. False when the direction has none.
bool YawHalf(float a, float b, float& c, float& s) {
    const float n = std::sqrt(a * a + b * b);
    if (!(n > 0.0f)) return false;
    // The bisector of the direction and the x axis, or, near the opposite of
    // that axis, the same one from the direction turned a quarter.
    if (b > -0.5f * n) c = n + b, s = a;
    else c = std::fabs(a), s = std::copysign(n - b, a);
    if (s < 0.0f) c = -c, s = -s;
    return true;
}

// The splash's levelling without a trigonometric call (it runs for every ship
// on every frame, and the hull rocks on every frame): the world yaw of `world`
// alone, then the pitch and roll of that under the parent `pr`, as local
// rotation. The same rotation as the Euler angles give, to rounding; false
// near straight up or down, where those angles take their other form.
//
// The pitch and roll are not taken one by one: a rotation without its yaw is
// the one of its pitch and roll, so the local rotation is the one under the
// parent with its own yaw taken off, in the sign the angles in [0, 360) give
// it. The rotations in between are left unnormalised (every test on them is
// on a ratio), and the result is scaled to unit length once.
bool LevelOnWater(const engine::Quaternion& world, const engine::Quaternion* pr, engine::Quaternion& out) {
    constexpr float kSteep = 0.9999f;
    {
        const float x = world.x, y = world.y, z = world.z, w = world.w;
        if (std::fabs(engine::Mathf::Clamp(-2 * (y * z - w * x), -1.0f, 1.0f)) >= kSteep) return false;
    }
    float yc, ys;
    if (!YawHalf(2 * (world.x * world.z + world.w * world.y), 1 - 2 * (world.x * world.x + world.y * world.y), yc, ys))
        return false;
    const engine::Quaternion level{0.0f, ys, 0.0f, yc};
    const engine::Quaternion q = pr ? engine::Quaternion::Inverse(*pr) * level : level;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w, len2 = xx + yy + zz + ww;
    const float sx = -2 * (y * z - w * x);
    if (!(std::fabs(sx) < kSteep * len2)) return false;
    const float ra = 2 * (x * y + w * z), rb = (ww + yy) - (xx + zz);
    if (!(ra * ra + rb * rb > 0.0f)) return false;
    float oc, os;
    if (!YawHalf(2 * (x * z + w * y), (ww + zz) - (xx + yy), oc, os)) return false;
    // (0, -s, 0, c) * q
    engine::Quaternion t{oc * x - os * z, oc * y - os * w, oc * z + os * x, oc * w + os * y};
    // |t| is |own| |q|: worked out beside t, not after it.
    const float k = 1.0f / std::sqrt(len2 * (oc * oc + os * os));
    if (!std::isfinite(k)) return false;
    // The angles' halves: the pitch's sine and the roll's never negative, the
    // pitch's cosine negative for a pitch below 0, the roll's for a roll past 180.
    const float cx = sx < 0.0f ? -1.0f : 1.0f, cz = ra < 0.0f ? -1.0f : 1.0f;
    // t is (sp cr, -sp sr, cp sr, cp cr) or its opposite: its largest part decides.
    const float ax = std::fabs(t.x), ay = std::fabs(t.y), az = std::fabs(t.z), aw = std::fabs(t.w);
    float v, want;
    if (aw >= ax && aw >= ay && aw >= az) v = t.w, want = cx * cz;
    else if (ax >= ay && ax >= az) v = t.x, want = cz;
    else if (az >= ay) v = t.z, want = cx;
    else v = t.y, want = -1.0f;
    const float sign = (v < 0.0f) != (want < 0.0f) ? -k : k;
    out = {t.x * sign, t.y * sign, t.z * sign, t.w * sign};
    return true;
}

}  // namespace

void WaterEffect::Update() {
    if (!pendingPlays.empty()) {
        const float dt = engine::Time::deltaTime();
        int due = 0;
        for (auto& p : pendingPlays) {
            p -= dt;
            if (p <= 0.0f) ++due;
        }
        pendingPlays.erase(
            std::remove_if(pendingPlays.begin(), pendingPlays.end(), [](float p) { return p <= 0.0f; }),
            pendingPlays.end());
        for (int i = 0; i < due; ++i) PlayEffect();
    }
    // Level on the water whatever the hull's pitch and roll, while a particle
    // shows: a system switched on and playing, or paused on its particles (after
    // a play, so the first shown frame is level too). A splash that has played
    // out, or one switched on that never played, shows nothing: its holder is
    // left as it stands until one plays.
    bool showing = false;
    for (const auto& r : particles)
        if (auto* ps = r.get(); ps && !ps->isStopped() && ps->gameObject().activeSelf()) {
            showing = true;
            break;
        }
    if (!showing) {
        if (pendingPlays.empty()) SetLoopIdle(true);
        return;
    }
    // World yaw only, then the local pitch and roll of that: worked on the
    // rotations directly, so the object's own world pose is not rebuilt for
    // the step in between (the same values as setting it twice).
    engine::Transform& t = transform();
    const engine::Transform* parent = t.parent();
    const engine::Quaternion pr = parent ? parent->rotation() : engine::Quaternion{};
    const engine::Quaternion local = t.localRotation();
    // The same hull pose and the same local rotation as a step that changed
    // nothing: this one would change nothing either.
    if (settled && pr == levelledUnder && local == levelled) return;
    engine::Quaternion next;
    if (!LevelOnWater(parent ? pr * local : local, parent ? &pr : nullptr, next)) {
        // Near straight up or down: the angles themselves, as the rotations' own code gives them.
        const float yaw = (parent ? pr * local : local).eulerYaw();
        const engine::Quaternion level = engine::Quaternion::Euler({0.0f, yaw, 0.0f});
        const engine::Vector3 l = (parent ? engine::Quaternion::Inverse(pr) * level : level).eulerPitchRoll();
        next = engine::Quaternion::Euler({l.x, 0.0f, l.z});
    }
    t.SetLocalRotation(next);
    levelled = t.localRotation();
    levelledUnder = pr;
    settled = levelled == local;
}

void WaterEffect::SetEffectActive(bool b) {
    if (b) {
        pendingPlays.push_back(0.33f);
        SetLoopIdle(false);
    } else {
        StopEffect();
    }
}

void WaterEffect::PlayEffect() {
    for (const auto& r : particles)
        if (auto* ps = r.get()) {
            ps->gameObject().SetActive(true);
            ps->Clear();
        }
}

void WaterEffect::StopEffect() {
    for (const auto& r : particles)
        if (auto* ps = r.get()) ps->gameObject().SetActive(false);
}

void RegisterImageEffectComponents(engine::ComponentRegistry& registry) {
    RegisterCameraEffectComponents(registry);
    if (registry.Has("TarnwickWater")) return;
    registry.Add<TarnwickReflection>("TarnwickReflection");
    registry.Add<TarnwickWater>("TarnwickWater");
    registry.Add<WaterEffect>("WaterEffect");
}
