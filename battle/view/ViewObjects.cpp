/*
 * Shows torpedoes, pickups, capture and assault points and the escort payload from the
 * simulation's state. Simulation coordinates (x, y) become world (x, height, z), so the second
 * component lands on z. Torpedoes and the payload smooth their pose from a queue, while points and
 * the payload own a ground ring and a marker for when they are out of view. Owners set the
 * marker's icon, colours and fill before placing or hiding it, because it is drawn inside those
 * calls. The payload's route is thinned to sparse points, then built into one strip mesh with end
 * markers.
 */
#include "battle/view/ViewObjects.h"

#include <algorithm>
#include <cmath>

#include "battle/sim/AssaultPointObj.h"
#include "battle/sim/FootholdObj.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/view/ViewCommon.h"
#include "battle/view/ViewShipObj.h"
#include "core/GameConfig.h"
#include "core/ResourceLoader.h"
#include "ui/NSpringTween.h"
#include "ui/UISys.h"
#include "widgets/EventSystem.h"
#include "engine/Camera.h"
#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"

// --- torpedo ------------------------------------------------------------------------------

ViewTorpedoObj::ViewTorpedoObj(std::shared_ptr<PhysicsTorpedoObj> pobj, float x, float y, float ang, bool friendly,
                               bool isSelf)
    : physicsTorpedo(std::move(pobj)), isFriend(friendly) {
    (void)isSelf;
    id = physicsTorpedo ? physicsTorpedo->GetId() : 0;
    pos = {x, 2.0f, y};
    // The simulation's angle is in radians and turns the opposite way to the world yaw, which is
    // in degrees: an angle of pi/2 becomes a yaw of 270.
    yaw = 360.0f - ang * MathSP::RAD2DEG;
    torpedoTrans = ViewEffects::Create(friendly ? "torpedoFriend" : "torpedo", pos, {0.0f, yaw, 0.0f});
}

// Moves the torpedo one frame along its queued poses. Only the position is applied to the effect,
// which keeps the rotation it was created with.
void ViewTorpedoObj::Update(PoseQueue* prs, engine::Camera* cam) {
    (void)cam;
    const Vec3f cur{pos.x, pos.z, yaw * MathSP::DEG2RAD};
    const Vec3f p = MathSP::SmoothPosRotFrame(prs, cur, smoothCount, smoothTime, smoothPRdis, "torpedo", view::FrameDt());
    // A pose that is not finite is dropped whole, so the torpedo stays at its last good position
    // and the next frame smooths from there.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    pos = {p.x, 0.0f, p.y};
    if (auto* t = torpedoTrans.get()) t->transform().SetPosition(pos);
}

// Clears the reference after destroying the effect, so a later Update still advances the position
// but has nothing to move.
void ViewTorpedoObj::Dis() {
    ViewEffects::Destroy(torpedoTrans.get());
    torpedoTrans = nullptr;
}

// --- pickup ----------------------------------------------------------------------------------

ViewPropObject::ViewPropObject(const all_msg::PB_WS_SC_PropInfo& pi) {
    id = pi.id();
    // Each coordinate from the message is checked by itself: a non-finite x becomes 0 while a good
    // y is kept, so the effect is never created at an invalid position.
    const float x = std::isfinite(pi.x()) ? pi.x() : 0.0f;
    const float y = std::isfinite(pi.y()) ? pi.y() : 0.0f;
    pos = {x, 2.0f, y};
    propTrans = ViewEffects::Create("Armor", pos, {0.0f, 0.0f, 0.0f});
}

void ViewPropObject::Dis() {
    ViewEffects::Destroy(propTrans.get());
    propTrans = nullptr;
}

// --- capture and assault points ----------------------------------------------------------------

void FoothView::SetColor(engine::Color c) {
    color = c;
    // Counts calls, not real changes: setting the same colour again also adds one.
    ++colorChanges;
    // Looked up when the template set none; a renderer without a material gets its own.
    auto materialOf = [](engine::GameObject* o) -> std::shared_ptr<engine::Material> {
        auto* r = o ? o->GetComponent<engine::Renderer>() : nullptr;
        if (!r) return nullptr;
        if (!r->material) r->material = std::make_shared<engine::Material>();
        return r->material;
    };
    if (!baseMat) baseMat = materialOf(&gameObject());
    if (!frameMat) frameMat = materialOf(frameLight.get());
    if (baseMat) baseMat->SetColor("_Color", c);
    if (frameMat) frameMat->SetColor("_Color", c);
    if (auto* p = psys.get()) p->startColor = c;
}

void FoothView::Deserialize(const engine::Fields& f) {
    f.GetRef("frameLight", frameLight);
    f.GetRef("psys", psys);
}

void FoothBaseIcon::Deserialize(const engine::Fields& f) {
    f.GetRef("fill", fill);
    f.GetRef("foothArrow", foothArrow);
    f.GetRef("foothDir", foothDir);
    f.GetRef("foothHint", foothHint);
    f.GetRef("foothIcon", foothIcon);
}

// Builds the marker from a template and leaves it inactive until Draw shows it. If the template
// gives no sprite, the references stay unset and Draw returns early, but the marker's state is
// still kept up to date by Place and Hide.
void EdgeMarker::Create(const std::string& templateName) {
    widgets::Sprite* s = UISys::CreateSprite(templateName);
    if (!s) return;
    foothMark = s;
    foothBase = s->gameObject().GetComponent<FoothBaseIcon>();
    s->spriteName = sprite;
    s->gameObject().SetActive(false);
}

void EdgeMarker::Hide() {
    shown = false;
    // The next Place then starts at its target instead of gliding in from where the marker was
    // last seen.
    firstpos = true;
    Draw();
}

void EdgeMarker::Destroy() {
    if (auto* s = foothMark.get()) engine::Destroy(&s->gameObject());
    foothMark = nullptr;
    foothBase = nullptr;
}

// Copies the marker's state to its widgets. The active state is settled first, so a hidden marker
// costs nothing more. Sprite names, texts, fill and active flags are written only when they
// differ, while colours, position and the arrow's angle are written on each call. Each part of the
// base icon is optional.
void EdgeMarker::Draw() {
    widgets::Sprite* m = foothMark.get();
    if (!m) return;
    engine::GameObject& go = m->gameObject();
    if (go.activeSelf() != shown) go.SetActive(shown);
    if (!shown) return;
    // Through the UI camera under the root, else the UI's own view of the screen.
    if (!UISys::SetScrPos(&go, {lastScrPos.x, lastScrPos.y}))
        go.transform().SetPosition(widgets::EventSystem::ScreenToWorld({lastScrPos.x, lastScrPos.y}));
    m->color = color;
    if (m->spriteName != sprite) m->spriteName = sprite;
    FoothBaseIcon* b = foothBase.get();
    if (!b) return;
    if (auto* f = b->fill.get()) {
        f->color = fillColor;
        if (f->fillAmount() != fill) f->SetFillAmount(fill);
    }
    if (auto* d = b->foothDir.get()) {
        d->color = color;
        if (d->spriteName != ringSprite) d->spriteName = ringSprite;
    }
    if (auto* i = b->foothIcon.get()) {
        i->color = color;
        if (i->spriteName != icon) i->spriteName = icon;
    }
    if (auto* h = b->foothHint.get()) {
        h->color = color;
        if (h->text() != hint) h->SetTextRaw(hint);
        if (h->gameObject().activeSelf() != hintShown) h->gameObject().SetActive(hintShown);
    }
    if (auto* a = b->foothArrow.get()) {
        if (a->gameObject().activeSelf() != arrowShown) a->gameObject().SetActive(arrowShown);
        a->SetLocalEulerAngles({0.0f, 0.0f, arrowAngle});
    }
}

// Puts the marker at the screen's edge in the direction of a point that is out of view, and hides
// it when the point is visible or there is no camera. It overwrites shown, hintShown and the
// arrow's state, so a caller's own values for those do not outlast this call.
void EdgeMarker::Place(engine::Vector3 p, engine::Camera* cam) {
    if (!cam) {
        Hide();
        return;
    }
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());
    const engine::Vector3 s = cam->WorldToScreenPoint(p + engine::Vector3{0.0f, GameConfig::baseControlPointHeight, 0.0f});
    // The test point is raised by a twentieth of the screen height on top of the world height
    // offset, and the same raised point gives the direction below.
    const float y = s.y + 0.05f * H;
    const bool off = s.z < 0.0f || s.x < scrOffset || y < scrOffset || s.x > W - scrOffset || y > H - scrOffset;
    // The finite checks are needed apart from the range test: NaN fails every comparison and so
    // counts as on screen, but an infinite coordinate counts as off screen and would spoil the
    // direction.
    if (!off || !std::isfinite(s.x) || !std::isfinite(y)) {
        Hide();
        return;
    }
    shown = true;
    hintShown = false;
    Vec2f d = view::Norm({s.x - W / 2.0f, y - H / 2.0f});
    // A point behind the camera projects mirrored through the centre, so its direction is turned
    // round to lead the player the right way.
    if (s.z < 0.0f) d = d * -1.0f;
    const float ratio = W > 0.0f ? H / W : GameConfig::baseAsp;
    // On screens wider than the base aspect the horizontal reach is pulled in by half of the
    // relative difference: a ratio at half of baseAsp gives k = (0.5 + 1) * 0.5 = 0.75. Taller
    // screens keep the full width.
    const float k = ratio < GameConfig::baseAsp ? (ratio / GameConfig::baseAsp + 1.0f) * 0.5f : 1.0f;
    // Markers in the upper half stop lower by topBarClear. The two reaches form an ellipse round
    // the screen centre, so diagonal directions stay inside the corners.
    const float up = H * 0.5f - scrOffset - (d.y > 0.0f ? topBarClear : 0.0f);
    const engine::Vector3 target{W / 2.0f + d.x * (k * W * 0.5f - scrOffset), H / 2.0f + d.y * up, 0.0f};
    // The first placement after Hide jumps straight to the target and clears the velocity. Later
    // ones are damped, so the marker slides along when the target moves.
    if (firstpos) {
        lastScrPos = target;
        scrVel = {};
        firstpos = false;
    } else {
        lastScrPos = view::SmoothDamp(lastScrPos, target, scrVel, scrTime, view::FrameDt());
    }
    arrowShown = true;
    // The arrow follows the smoothed position rather than the target, so it agrees with where the
    // marker is drawn while it is still gliding.
    const Vec2f a = view::Norm({lastScrPos.x - W / 2.0f, lastScrPos.y - H / 2.0f});
    const float alpha = std::acos(std::clamp(a.y, -1.0f, 1.0f)) * MathSP::RAD2DEG;
    const float toRight = std::acos(std::clamp(a.x, -1.0f, 1.0f)) * MathSP::RAD2DEG;
    // acos gives only the size of the angle from straight up, so the side decides the sign: a
    // marker at the right edge, direction (1, 0), gets -90 and one at the left edge gets 90.
    arrowAngle = toRight > 90.0f ? alpha : -alpha;
    Draw();
}

// Creates the ground ring scaled from the template's base radius: a radius of 30 with a base of 20
// gives 1.5 on x and z, with the height left at 1. A non-finite radius or a base of 0 falls back
// to scale 1, and non-finite coordinates fall back to 0.
void ViewFoothold::MakeRing(float x, float y, float r) {
    const float base = GameConfig::baseFoothRadius;
    const float k = base > 0.0f && std::isfinite(r) ? r / base : 1.0f;
    ringScale = {k, 1.0f, k};
    pos = {std::isfinite(x) ? x : 0.0f, 0.1f, std::isfinite(y) ? y : 0.0f};
    baseTF = ResourceLoader::CreateAndInitObject(ResourceLoader::UI_PATH + "footholdSelf", nullptr);
    if (auto* t = baseTF.get()) {
        t->transform().SetPosition(pos);
        t->transform().SetLocalScale(ringScale);
    }
}

// A view is built for either a capture point or an assault point, and only that one's reference is
// set. The references do not keep the point alive, so the matching Update locks its own and does
// nothing once the point is gone. A null point leaves the view without ring and marker.
ViewFoothold::ViewFoothold(std::shared_ptr<FootholdObj> point, all_msg::TEAM_TYPE selfTeamId)
    : baseFooth(point), self(selfTeamId) {
    if (!point) return;
    id = point->GetId();
    radius = point->radian;
    MakeRing(point->x, point->y, point->radian);
    mark.Create("FriendBase");
    mark.hintShown = point->lockFrame <= 0;
    ApplyColors(point->GetPercent(), point->GetScoreState());
    mark.lastScrPos = {static_cast<float>(engine::Screen::width()) / 2.0f,
                       static_cast<float>(engine::Screen::height()) / 2.0f, 0.0f};
    mark.icon.clear();
}

ViewFoothold::ViewFoothold(std::shared_ptr<AssaultPointObj> point, all_msg::TEAM_TYPE selfTeamId)
    : assaultPointObj(point), isAssault(true), self(selfTeamId) {
    if (!point) return;
    id = point->GetId();
    radius = point->GetRadian();
    MakeRing(point->GetPosX(), point->GetPosY(), point->GetRadian());
    // The colour depends only on the player's side and is set once here, since the assault Update
    // never recolours: TEAM_1 gets the enemy colour and the sword, any other team the friend
    // colour and the shield.
    const engine::Color c = selfTeamId == all_msg::TEAM_1 ? emyFootholdCol : friendCol;
    ringColor = c;
    if (auto* t = baseTF.get())
        if (auto* fv = t->GetComponent<FoothView>()) fv->SetColor(c);
    mark.Create("FriendBase");
    mark.color = mark.fillColor = c;
    mark.icon = selfTeamId == all_msg::TEAM_1 ? "sword_logo" : "shield_logo";
    mark.hintShown = false;
    mark.lastScrPos = {static_cast<float>(engine::Screen::width()) / 2.0f,
                       static_cast<float>(engine::Screen::height()) / 2.0f, 0.0f};
}

// Maps a score state to the owning team: odd states from 1 to 5 belong to TEAM_1, even ones from 2
// to 6 to TEAM_2, and anything else is neutral.
all_msg::TEAM_TYPE ViewFoothold::Owner(int st) {
    switch (st) {
        case 1: case 3: case 5: return all_msg::TEAM_1;
        case 2: case 4: case 6: return all_msg::TEAM_2;
        default: return all_msg::TEAM_NEUTRAL;
    }
}

// The sign of per names the capturing team, positive for TEAM_1 and negative for TEAM_2. The fill
// shows who is capturing, while the marker and ring show the owner, or the capturer if nobody owns
// the point. For a TEAM_2 player with per = -30 on a point in state 1, the fill is friendCol, the
// marker emyCol, the ring emyFootholdCol and the hint "ATTACK".
void ViewFoothold::ApplyColors(int per, int scoreState) {
    const all_msg::TEAM_TYPE owner = Owner(scoreState);
    const all_msg::TEAM_TYPE capturing = per > 0 ? all_msg::TEAM_1 : per < 0 ? all_msg::TEAM_2 : all_msg::TEAM_NEUTRAL;
    const bool ours = (per != 0 && capturing == self) || (per == 0 && owner == self);
    const engine::Color fillCol = per == 0 && owner == all_msg::TEAM_NEUTRAL ? normalCol : ours ? friendCol : emyCol;
    engine::Color c;
    if (owner != all_msg::TEAM_NEUTRAL) c = owner == self ? friendCol : emyCol;
    else c = per == 0 ? normalCol : fillCol;
    mark.fillColor = fillCol;
    mark.color = c;
    ringColor = c == emyCol ? emyFootholdCol : c;
    if (auto* t = baseTF.get())
        if (auto* fv = t->GetComponent<FoothView>()) fv->SetColor(ringColor);
    mark.hint = c == friendCol ? "DEFEND" : "ATTACK";
}

// Gates only the marker, which is hidden at once when switched off. The ring is not touched, and
// switching on takes effect at the next Update.
void ViewFoothold::SetActive(bool b) {
    active = b;
    if (!b) {
        mark.Hide();
        markShown = false;
    }
}

// The update for capture points. With isActive set, the ring is taken away and the marker hidden;
// otherwise the colours are refreshed and the marker shows the capture progress, unless the point
// is locked or switched off.
void ViewFoothold::Update(int per, bool isActive, bool showMark, engine::Camera* cam) {
    auto f = baseFooth.lock();
    if (!f) return;
    percent = per;
    const bool locked = f->lockFrame > 0;
    mark.icon = locked ? "CapLock" : "CapFlag";
    if (isActive) {
        // lastState remembers the previous frame, so the shrink starts only on the change and is
        // not restarted each frame; the growth back is likewise started once.
        if (!lastState) {
            ringScale = {0, 0, 0};
            // The ring shrinks away and goes at the end.
            if (auto* t = baseTF.get()) NSpringScale::TempBegin(t, 1.0f, ringScale, TweenType::EaseIn);
        }
        lastState = true;
        mark.Hide();
        markShown = false;
        return;
    }
    if (lastState) GrowRingBack();
    lastState = false;
    ApplyColors(per, f->GetScoreState());
    if (showMark && !locked && active) {
        const float full = GameConfig::MAX_FOOTHOLD > 0 ? static_cast<float>(GameConfig::MAX_FOOTHOLD) : 1.0f;
        // The fill uses the size of per without its sign, since the colour already tells the side:
        // per = -50 with MAX_FOOTHOLD at 200 fills a quarter.
        mark.fill = std::clamp(std::fabs(static_cast<float>(per)) / full, 0.0f, 1.0f);
        mark.Place(pos, cam);
    } else {
        mark.Hide();
    }
    markShown = mark.shown;
}

void ViewFoothold::GrowRingBack() {
    ringScale = {1, 1, 1};
    if (auto* t = baseTF.get()) NSpringScale::Begin(t, 1.0f, ringScale, TweenType::EaseOut);
}

// Moves the ring only when the simulation has flagged a change, and clears that flag in the
// simulation's own object, so a second reader of the flag would miss the move.
void ViewFoothold::RefreshPointPos() {
    auto a = assaultPointObj.lock();
    if (!a || !a->pointHasChange) return;
    // A display flag of the point: the ring has now followed the move.
    a->pointHasChange = false;
    pos = {a->GetPosX(), 0.1f, a->GetPosY()};
    radius = a->GetRadian();
    if (auto* t = baseTF.get()) t->transform().SetPosition(pos);
}

// The update for assault points. The position is refreshed first because the marker is placed from
// pos and would otherwise lag a frame behind a moved point.
void ViewFoothold::Update(bool showMark, engine::Camera* cam) {
    auto a = assaultPointObj.lock();
    if (!a) return;
    RefreshPointPos();
    if (lastState) GrowRingBack();
    lastState = false;
    // The point reports a fraction while percent holds whole hundredths, cut off rather than
    // rounded: 0.755 becomes 75.
    percent = static_cast<int>(a->GetCurPointPercent() * 100.0f);
    if (showMark && a->GetLockFrames() <= 0 && active) {
        mark.fill = std::clamp(a->GetCurPointPercent(), 0.0f, 1.0f);
        mark.Place(pos, cam);
    } else {
        mark.Hide();
    }
    markShown = mark.shown;
}

// --- escort payload ------------------------------------------------------------------------------

std::vector<int> LineDrawer::GenerateIndex(int vertexCount, int indexCount) {
    std::vector<int> idx;
    idx.reserve(static_cast<size_t>(std::max(indexCount, 0)));
    for (int o = 0; o + 3 < vertexCount && static_cast<int>(idx.size()) + 6 <= indexCount; o += 4)
        for (int k : {o, o + 1, o + 2, o + 2, o + 3, o}) idx.push_back(k);
    return idx;
}

// Builds a flat square marker turned along the line. pm holds the segment's unit direction in x, y
// and its side vector in z, w, each stretched to 3, so the square is 6 wide: at (10, 10) with
// direction (0, 1) and side (1, 0), the corners are (7, 7), (7, 13), (13, 13) and (13, 7).
LineDrawer::Mesh LineDrawer::GenerateStartEndPoint(Vec2f point, engine::Vector4 pm, bool isStart) {
    Mesh m;
    m.name = isStart ? "StartLine" : "EndLine";
    const Vec2f a{3.0f * pm.x, 3.0f * pm.y}, b{3.0f * pm.z, 3.0f * pm.w};
    for (Vec2f c : {point - a - b, point + a - b, point + a + b, point - a + b}) m.vertices.push_back({c.x, 0.0f, c.y});
    m.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m.colors.assign(4, color);
    m.triangles = GenerateIndex(4, 6);
    // The template's marker object, or a new child of the line of its own.
    engine::GameObject* obj = (isStart ? startPoint : endPoint).get();
    if (!obj) {
        obj = engine::GameObject::Create(isStart ? "StartPoint" : "EndPoint");
        // Only markers created here are recorded, so the next DrawPoints destroys these and leaves
        // the template's own objects in place.
        madeMarkers.emplace_back(obj);
    }
    obj->transform().SetParent(&transform(), false);
    // The vertices are already in the line's local space, so the marker must add no offset, turn
    // or scale of its own.
    obj->transform().SetLocalPosition({0, 0, 0});
    obj->transform().SetLocalRotation(engine::Quaternion::identity());
    obj->transform().SetLocalScale({1, 1, 1});
    Show(*obj, m, isStart ? startMat : endMat, 1);
    return m;
}

void LineDrawer::Show(engine::GameObject& obj, const Mesh& m, const std::shared_ptr<engine::Material>& mat, int order) {
    auto* filter = obj.GetComponent<engine::MeshFilter>();
    if (!filter) filter = obj.AddComponent<engine::MeshFilter>();
    // The renderer gets its own copy of the mesh, so the one kept by the drawer can be reset
    // without changing what is displayed.
    auto mesh = std::make_shared<engine::Mesh>(m);
    mesh->dynamic = true;
    filter->sharedMesh = std::move(mesh);
    auto* r = obj.GetComponent<engine::Renderer>();
    if (!r) r = obj.AddComponent<engine::Renderer>();
    r->material = mat;
    r->SetSortingLayerName("Particles");
    r->SetSortingOrder(order);
}

// Rebuilds the strip: one quad of four vertices per segment, all in one mesh, then the markers at
// the ends and at the middle index. Markers created by an earlier call are destroyed first, so
// repeated calls do not pile them up.
void LineDrawer::DrawPoints(const std::vector<Vec2f>& ps, int middle) {
    points = ps;
    line = Mesh{};
    markers.clear();
    for (const auto& m : madeMarkers)
        if (auto* o = m.get()) engine::Destroy(o);
    madeMarkers.clear();
    const int count = static_cast<int>(ps.size());
    // A segment needs two points, and the calls to front and back below rely on this check.
    if (count < 2) return;
    line.name = "LineDraw";
    engine::Vector4 startRec{}, endRec{}, midRec{};
    engine::Vector3 prevEndMinus, prevEndPlus;
    for (int i = 1; i < count; ++i) {
        const Vec2f d = ps[static_cast<size_t>(i)] - ps[static_cast<size_t>(i - 1)];
        const Vec2f n = view::Norm(d);
        // The direction turned a quarter to the right: (0, 1) gives (1, 0). Half the line width
        // along it sets the strip's two edges.
        const Vec2f sd{n.y, -n.x};
        const Vec2f w = sd * (lineWidth * 0.5f);
        // Texture repeats for the segment, rounded up to a whole number so that the pattern is not
        // cut at a joint: a length of 25 with uvLength 1 gives 3.
        const float l = std::ceil(view::Len(d) / 10.0f * static_cast<float>(uvLength));
        const engine::Vector4 rec{n.x, n.y, sd.x, sd.y};
        if (i == 1) startRec = rec;
        if (i == count - 1) endRec = rec;
        if (i == middle) midRec = rec;
        const Vec2f a = ps[static_cast<size_t>(i - 1)], b = ps[static_cast<size_t>(i)];
        // Later segments start from the previous segment's end corners instead of their own, which
        // closes the gap a bend would otherwise leave.
        const engine::Vector3 v0 = i == 1 ? engine::Vector3{a.x - w.x, 0.0f, a.y - w.y} : prevEndMinus;
        const engine::Vector3 v3 = i == 1 ? engine::Vector3{a.x + w.x, 0.0f, a.y + w.y} : prevEndPlus;
        const engine::Vector3 v1{b.x - w.x, 0.0f, b.y - w.y}, v2{b.x + w.x, 0.0f, b.y + w.y};
        prevEndMinus = v1;
        prevEndPlus = v2;
        for (const auto& v : {v0, v1, v2, v3}) line.vertices.push_back(v);
        const float U = uRepeat ? l : 1.0f, V = vRepeat ? l : 1.0f;
        // The three flips form a number from 0 to 7 that picks the corner order: horFlip with
        // rotFlip gives 4 + 1 = 5. The table holds only 0 or 1, scaled to the repeat counts below.
        const int key = (horFlip ? 4 : 0) + (verFlip ? 2 : 0) + (rotFlip ? 1 : 0);
        static const int table[8][4][2] = {
            {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
            {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
            {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, {{1, 1}, {1, 0}, {0, 0}, {0, 1}}};
        for (const auto& c : table[key]) line.uv.push_back({c[0] ? U : 0.0f, c[1] ? V : 0.0f});
        for (int k = 0; k < 4; ++k) line.colors.push_back(color);
    }
    const int vc = static_cast<int>(line.vertices.size());
    line.triangles = GenerateIndex(vc, vc / 4 * 6);
    Show(gameObject(), line, lineMat, 0);
    markers.push_back(GenerateStartEndPoint(ps.front(), startRec, true));
    markers.push_back(GenerateStartEndPoint(ps.back(), endRec, false));
    // A middle index of 0 or of the last point means there is no separate checkpoint to mark.
    if (middle > 0 && middle < count - 1)
        markers.push_back(GenerateStartEndPoint(ps[static_cast<size_t>(middle)], midRec, true));
}

void LineDrawer::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Thins the route to every hundredth point plus the checkpoint and the last point, and reports the
// checkpoint's index in the result. For 250 points and a checkpoint of 150 it takes 0, 100, 150
// and 249, with middle = 2; after the checkpoint the steps of 100 count from there. An empty route
// gives an empty result.
std::vector<Vec2f> ViewPayloadObj::SampleRoute(const std::vector<Vec2f>& route, int checkpoint, int& middle) {
    std::vector<Vec2f> out;
    const int n = static_cast<int>(route.size());
    middle = checkpoint / 100;
    if (n == 0) return out;
    out.push_back(route[0]);
    int at = 0;
    // A checkpoint outside the route counts as passed already, so the loop never indexes with it.
    bool passed = checkpoint <= 0 || checkpoint >= n;
    while (true) {
        int next = at + 100;
        // A step that would reach or cross the checkpoint is shortened to land on it. Setting
        // passed makes this happen once, and the route's last point is left to the code after the
        // loop so it is not added twice.
        if (!passed && next >= checkpoint) {
            next = checkpoint;
            passed = true;
            if (next < n - 1) {
                middle = static_cast<int>(out.size());
                out.push_back(route[static_cast<size_t>(next)]);
                at = next;
                continue;
            }
        }
        if (next >= n - 1) break;
        out.push_back(route[static_cast<size_t>(next)]);
        at = next;
    }
    // A checkpoint on the route's last point is sampled as that point.
    if (n > 1 && checkpoint == n - 1) middle = static_cast<int>(out.size());
    if (n > 1) out.push_back(route[static_cast<size_t>(n - 1)]);
    return out;
}

ViewPayloadObj::ViewPayloadObj(std::shared_ptr<PhysicsPayloadObj> payload, all_msg::TEAM_TYPE team)
    : phyPayload(std::move(payload)), self(team) {
    if (!phyPayload) return;
    id = phyPayload->GetId();
    shipTrans = ResourceLoader::CreateAndInitObject(ResourceLoader::SHIP_PATH + "100", nullptr);
    if (auto* s = shipTrans.get())
        if (auto* fp = s->transform().Find("FirePoint"))
            for (int i = 0; i < fp->childCount(); ++i) firePoints.push_back(&fp->GetChild(i)->gameObject());
    const float base = GameConfig::baseFoothRadius;
    const float r = base > 0.0f ? escortRadian / base : 1.0f;
    // The ring is a child of the ship, so it follows the payload without updates of its own; its
    // position is therefore a local one.
    baseTF = ResourceLoader::CreateAndInitObject(ResourceLoader::UI_PATH + "escortSelf",
                                                 shipTrans ? &shipTrans->transform() : nullptr);
    if (auto* t = baseTF.get()) {
        t->transform().SetLocalScale({r, 1.0f, r});
        t->transform().SetLocalPosition({0.0f, 0.05f, 0.0f});
    }
    lineDraw = ResourceLoader::CreateAndInitObject(
        ResourceLoader::UI_PATH + (team == all_msg::TEAM_1 ? "LineDrawSelf" : "LineDrawEmy"), nullptr);
    if (auto* l = lineDraw.get()) l->transform().SetPosition({0.0f, 0.1f, 0.0f});
    std::vector<Vec2f> route;
    if (const auto& r = phyPayload->GetRoute())
        for (const auto& q : *r) route.push_back({q.x, q.y});
    sampled = SampleRoute(route, phyPayload->middlepoint, middleIndex);
    if (auto* l = lineDraw.get())
        if (auto* drawer = l->GetComponent<LineDrawer>()) drawer->DrawPoints(sampled, middleIndex);
    const bool escort = team == all_msg::TEAM_1;
    mark.Create("EscortBase");
    mark.color = escort ? ViewFoothold::friendCol : ViewFoothold::emyCol;
    mark.hint = escort ? "ESCORT" : "STOP";
    const bool locked = phyPayload->lockFrame > 0;
    mark.icon = locked ? "CapLock" : "EscortIcon";
    mark.hintShown = !locked;
    RingColor();
    mark.lastScrPos = {static_cast<float>(engine::Screen::width()) / 2.0f,
                       static_cast<float>(engine::Screen::height()) / 2.0f, 0.0f};
    // Takes the simulation's pose directly, so the first smoothed frame starts from the real
    // position rather than from the origin.
    const b2Vec2 p = phyPayload->GetPosition();
    ApplyShipPosRot({p.x, p.y, phyPayload->GetAngle()});
}

// Without TEAM_1 ships counted at the payload the ring is neutral; otherwise TEAM_1 players see
// the friend colour and others the enemy one.
void ViewPayloadObj::RingColor() {
    if (!phyPayload || phyPayload->team1Count <= 0) ringColor = ViewFoothold::normalCol;
    else ringColor = self == all_msg::TEAM_1 ? ViewFoothold::friendCol : ViewFoothold::emyFootholdCol;
    if (auto* t = baseTF.get())
        if (auto* fv = t->GetComponent<FoothView>()) fv->SetColor(ringColor);
}

// Takes a pose as (x, y, angle in radians) and stores it as a world position and a yaw in degrees.
// If any part is not finite the whole pose is refused and the previous one stays.
void ViewPayloadObj::ApplyShipPosRot(Vec3f pr) {
    if (!std::isfinite(pr.x) || !std::isfinite(pr.y) || !std::isfinite(pr.z)) return;
    posVector = {pr.x, 0.0f, pr.y};
    rotVector = {0.0f, pr.z * MathSP::RAD2DEG, 0.0f};
    if (auto* t = shipTrans.get()) {
        t->transform().SetPosition(posVector);
        t->transform().SetEulerAngles(rotVector);
    }
}

void ViewPayloadObj::UpdateEx() {
    if (!phyPayload) return;
    // The stored yaw goes back to radians, the unit of the queued poses, before smoothing
    // continues from what is now displayed.
    const Vec3f cur{posVector.x, posVector.z, rotVector.y * MathSP::DEG2RAD};
    ApplyShipPosRot(MathSP::SmoothPosRotFrame(phyPayload->GetShipPosQueue(), cur, smoothCount, smoothTime, smoothPRdis,
                                              "Payload", view::FrameDt()));
}

// Unlike a capture point, a locked payload still shows its marker, with the lock icon.
void ViewPayloadObj::UpdateUIEscort(bool showMark, engine::Camera* cam) {
    if (!phyPayload) return;
    const bool locked = phyPayload->lockFrame > 0;
    mark.icon = locked ? "CapLock" : "EscortIcon";
    RingColor();
    if (showMark && escortActive) mark.Place(posVector, cam);
    else mark.Hide();
    markShown = mark.shown;
}

// Compares squared distances, which gives the same order without a root; on a tie the earlier
// point wins. Points that no longer exist are skipped, and if none is left the answer is 2 above
// the payload's position.
engine::Vector3 ViewPayloadObj::GetNearestFirePoint(engine::Vector3 hitPos) const {
    const engine::GameObject* best = nullptr;
    float bestD = 0.0f;
    for (const auto& r : firePoints) {
        const auto* o = r.get();
        if (!o) continue;
        const float d = (o->transform().position() - hitPos).sqrMagnitude();
        if (!best || d < bestD) {
            best = o;
            bestD = d;
        }
    }
    return best ? best->transform().position() : posVector + engine::Vector3{0.0f, 2.0f, 0.0f};
}

// Gives a muzzle position at most once per AirGunInterval. A refusal leaves both the timer and the
// output untouched, so a caller may ask each frame and must use the position only on true.
bool ViewPayloadObj::GetRandomAirGunForFire(engine::Vector3& at) {
    const double now = view::EngineTime();
    if (now - lastAirTime < GameConfig::AirGunInterval || firePoints.empty()) return false;
    lastAirTime = now;
    const size_t i = firePoints.size() == 1 ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(firePoints.size())));
    const auto* o = firePoints[i].get();
    // If the chosen fire point is gone, the payload's own position is used and the shot still
    // counts towards the interval.
    at = o ? o->transform().position() : posVector;
    return true;
}
