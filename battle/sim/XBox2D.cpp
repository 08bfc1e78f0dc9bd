#include "battle/sim/XBox2D.h"

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "battle/sim/BaseObject.h"
#include "battle/sim/ParseSVG.h"
#include "core/Outlog.h"

// Box2D times every step, island and solver phase with this timer, for a
// profile nothing here reads: more than two hundred clock reads per world
// step of a 16-ship battle, a fifth of its time. The timer is defined here
// without the clock. The library calls it through its symbol table, and the
// link exports these definitions (see CMakeLists.txt), so its calls land here.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace {

uint64_t g_generation = 0;
int g_nextBodyId = 0;
// Wall pieces built in the current world.
int g_wallPieces = 0;
// Bodies whose collisions report to a sound callback.
std::map<const b2Body*, XBox2D*> g_audio;

// Fixture tags live for the process; fixtures point at them.
const std::string* InternTag(std::string_view tag) {
    static std::set<std::string, std::less<>> tags;
    auto it = tags.find(tag);
    if (it == tags.end()) it = tags.emplace(tag).first;
    return &*it;
}

class ContactRouter : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (auto it = g_audio.find(a->GetBody()); it != g_audio.end()) it->second->Col(a, b, contact);
        if (auto it = g_audio.find(b->GetBody()); it != g_audio.end()) it->second->Col(b, a, contact);
    }
};
ContactRouter g_router;

class FnRayCast : public b2RayCastCallback {
public:
    explicit FnRayCast(const XBox2D::RayCastFn& f) : fn(f) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        return fn(fixture, point, normal, fraction);
    }
    const XBox2D::RayCastFn& fn;
};

// Minimal half extent of a box body; the engine cannot take a box without area.
constexpr float MIN_HALF_EXTENT = 0.05f;
// Corners closer than this are one corner (well above the engine's own weld distance).
constexpr double WELD = 2.0 * b2_linearSlop;
// Pieces smaller than this are slivers the engine would refuse.
constexpr double MIN_PIECE_AREA = 1e-4;
// Ear clipping grows with the cube of the corners; larger outlines become edge loops.
constexpr size_t MAX_DECOMPOSED_CORNERS = 256;
// Ceiling for wall coordinates; anything beyond is a broken outline.
constexpr double MAX_COORD = 1e7;

struct P {
    double x, y;
};
double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double Dist2(P a, P b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

double SignedArea(const std::vector<P>& v) {
    double a = 0;
    for (size_t i = 0, n = v.size(); i < n; ++i) {
        const P& p = v[i];
        const P& q = v[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5;
}

std::vector<P> Clean(const std::vector<b2Vec2>& in) {
    std::vector<P> v;
    v.reserve(in.size());
    for (const auto& p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > MAX_COORD ||
            std::fabs(p.y) > MAX_COORD)
            return {};
        P q{p.x, p.y};
        if (!v.empty() && Dist2(v.back(), q) <= WELD * WELD) continue;
        v.push_back(q);
    }
    while (v.size() > 1 && Dist2(v.front(), v.back()) <= WELD * WELD) v.pop_back();
    // Collinear corners, in one pass and then across the seam between the last
    // and the first corner.
    auto collinear = [](const P& a, const P& b, const P& c) {
        double lab = std::sqrt(Dist2(a, b)), lbc = std::sqrt(Dist2(b, c));
        return std::fabs(Cross(a, b, c)) <= 1e-9 * lab * lbc + 1e-12;
    };
    std::vector<P> kept;
    kept.reserve(v.size());
    for (const P& p : v) {
        while (kept.size() >= 2 && collinear(kept[kept.size() - 2], kept.back(), p)) kept.pop_back();
        kept.push_back(p);
    }
    size_t first = 0;
    for (bool changed = true; changed && kept.size() - first >= 3;) {
        changed = false;
        if (collinear(kept[kept.size() - 2], kept.back(), kept[first])) {
            kept.pop_back();
            changed = true;
        } else if (collinear(kept.back(), kept[first], kept[first + 1])) {
            ++first;
            changed = true;
        }
    }
    v.assign(kept.begin() + static_cast<long>(first), kept.end());
    if (v.size() < 3) return {};
    if (SignedArea(v) < 0) std::reverse(v.begin(), v.end());
    return v;
}

bool InTriangle(P a, P b, P c, P p) {
    // Inside or on the edge of the counter-clockwise triangle abc.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping over indices; false when no ear is left (the outline crosses itself).
bool Triangulate(const std::vector<P>& v, std::vector<std::vector<int>>& tris) {
    std::vector<int> idx(v.size());
    for (size_t i = 0; i < v.size(); ++i) idx[i] = static_cast<int>(i);
    while (idx.size() > 3) {
        bool clipped = false;
        const size_t n = idx.size();
        for (size_t i = 0; i < n; ++i) {
            int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
            const P &a = v[ia], &b = v[ib], &c = v[ic];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                int ik = idx[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                if (InTriangle(a, b, c, v[ik])) empty = false;
            }
            if (!empty) continue;
            tris.push_back({ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    if (Cross(v[idx[0]], v[idx[1]], v[idx[2]]) <= 0) return false;
    tris.push_back({idx[0], idx[1], idx[2]});
    return true;
}

bool ConvexPoly(const std::vector<P>& v, const std::vector<int>& poly) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(v[poly[i]], v[poly[(i + 1) % n]], v[poly[(i + 2) % n]]) <= 0) return false;
    return true;
}

// Joins a and b along their shared edge, or nothing when they share none.
std::optional<std::vector<int>> Join(const std::vector<int>& a, const std::vector<int>& b) {
    const size_t na = a.size(), nb = b.size();
    for (size_t i = 0; i < na; ++i) {
        int p = a[i], q = a[(i + 1) % na];
        for (size_t j = 0; j < nb; ++j) {
            if (b[j] != q || b[(j + 1) % nb] != p) continue;
            // a: ... p q ...; b: ... q p ... -> a up to p, then b after p around to q.
            std::vector<int> out;
            for (size_t k = 0; k < na; ++k) out.push_back(a[(i + 1 + k) % na]);  // q ... p
            for (size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);      // after p ... before q
            return out;
        }
    }
    return std::nullopt;
}

double PieceArea(const std::vector<P>& v, const std::vector<int>& poly) {
    std::vector<P> pts;
    for (int i : poly) pts.push_back(v[i]);
    return SignedArea(pts);
}

// Whether the engine takes these corners as a polygon, judged in its own float
// arithmetic: it welds corners nearer than half its slop to one kept before,
// wraps the rest in a hull, and refuses (stops the program) when fewer than
// three corners or no area are left. Corners of an outline that are not
// neighbours can lie that near each other, and corners far from the origin
// lose what tells them apart when they become floats.
bool EngineTakesPolygon(const std::vector<b2Vec2>& corners) {
    constexpr float kWeld2 = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    std::vector<b2Vec2> ps;
    for (const b2Vec2& c : corners) {
        bool unique = true;
        for (const b2Vec2& k : ps) unique = unique && b2DistanceSquared(c, k) >= kWeld2;
        if (unique) ps.push_back(c);
    }
    const size_t n = ps.size();
    if (n < 3) return false;
    // The hull from the rightmost (then lowest) corner, turning the engine's way.
    size_t start = 0;
    for (size_t i = 1; i < n; ++i)
        if (ps[i].x > ps[start].x || (ps[i].x == ps[start].x && ps[i].y < ps[start].y)) start = i;
    std::vector<size_t> hull;
    for (size_t h = start;;) {
        hull.push_back(h);
        if (hull.size() > n) return false;  // no closed hull: nothing the engine could build
        size_t e = 0;
        for (size_t j = 1; j < n; ++j) {
            if (e == h) {
                e = j;
                continue;
            }
            const b2Vec2 r = ps[e] - ps[h], v = ps[j] - ps[h];
            const float c = b2Cross(r, v);
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) e = j;
        }
        h = e;
        if (h == start) break;
    }
    if (hull.size() < 3) return false;
    // Its area, as the engine takes it for the centroid (from the first corner).
    float area = 0.0f;
    const b2Vec2 o = ps[hull[0]];
    for (size_t i = 1; i + 1 < hull.size(); ++i) area += 0.5f * b2Cross(ps[hull[i]] - o, ps[hull[i + 1]] - o);
    return area > b2_epsilon;
}

}  // namespace

// ---------------------------------------------------------------- DB::QV records

namespace DB::QV {

b2PolygonShape::b2PolygonShape() = default;
b2PolygonShape::b2PolygonShape(const ::b2PolygonShape& s) : shape(s) {}
b2PolygonShape::b2PolygonShape(std::vector<b2Vec2> outlineVertices)
    : outline(std::move(outlineVertices)) {}

void b2PolygonShape::SetAsBox(float halfWidth, float halfHeight) {
    shape.SetAsBox(std::max(halfWidth, MIN_HALF_EXTENT), std::max(halfHeight, MIN_HALF_EXTENT));
}

void b2BodyDef::Init(b2World* world) {
    if (!world) return;
    ::b2BodyDef def;
    body = world->CreateBody(&def);
    linearDamping = def.linearDamping;
    XBox2D::NoteChange();
}
b2BodyType b2BodyDef::type() const { return body ? body->GetType() : b2_staticBody; }
void b2BodyDef::type(b2BodyType t) {
    if (!body) return;
    body->SetType(t);
    XBox2D::NoteChange();
}
bool b2BodyDef::active() const { return body && body->IsEnabled(); }
void b2BodyDef::active(bool b) {
    if (!body) return;
    body->SetEnabled(b);
    XBox2D::NoteChange();
}
bool b2BodyDef::bullet() const { return body && body->IsBullet(); }
void b2BodyDef::bullet(bool b) { if (body) body->SetBullet(b); }
void b2BodyDef::SetMassData(const b2MassData& md) {
    massData = md;
    if (!body) return;
    ::b2MassData d;
    d.mass = md.mass;
    d.center = md.center;
    d.I = md.I;
    body->SetMassData(&d);
}
void b2BodyDef::ResetMassData() { if (body) body->ResetMassData(); }
void b2BodyDef::SetTransform(b2Vec2 v, float rot) {
    if (!body) return;
    body->SetTransform(v, rot);
    XBox2D::NoteChange();
}
void b2BodyDef::SetAngularDamping(float f) { if (body) body->SetAngularDamping(f); }
float b2BodyDef::GetAngularDamping() const { return body ? body->GetAngularDamping() : 0.f; }
void b2BodyDef::SetLinearDamping(float f) {
    if (!body) return;
    body->SetLinearDamping(f);
    linearDamping = body->GetLinearDamping();
}
float b2BodyDef::GetLinearDamping() const { return body ? linearDamping : 0.f; }
void b2BodyDef::SetUserData(BaseObject* obj) {
    if (body) body->GetUserData().pointer = reinterpret_cast<uintptr_t>(obj);
}
BaseObject* b2BodyDef::GetUserData() const {
    return body ? reinterpret_cast<BaseObject*>(body->GetUserData().pointer) : nullptr;
}
b2Fixture* b2BodyDef::CreateFixture(const b2PolygonShape& s) {
    if (!body) return nullptr;
    XBox2D::NoteChange();
    return body->CreateFixture(&s.shape, s.density);
}
void b2BodyDef::ApplyForce(b2Vec2 vf) { if (body) body->ApplyForceToCenter(vf, true); }
void b2BodyDef::ApplyForce(b2Vec2 vf, b2Vec2 tPos) { if (body) body->ApplyForce(vf, tPos, true); }
b2Vec2 b2BodyDef::bodyForward() const {
    return body ? body->GetWorldVector(b2Vec2(0.f, 1.f)) : b2Vec2(0.f, 0.f);
}
b2Vec2 b2BodyDef::GetPos() const { return body ? body->GetPosition() : b2Vec2(0.f, 0.f); }

b2FixtureDef::b2FixtureDef(b2Body* body, const b2PolygonShape& s) {
    if (!body) return;
    ::b2FixtureDef def;
    def.shape = &s.shape;
    def.density = s.density;
    def.restitution = 0.01f;
    def.friction = 0.f;
    fix = body->CreateFixture(&def);
    XBox2D::NoteChange();
}

std::optional<std::vector<b2Vec2>> b2Bezier::parseCurve(const std::vector<b2Vec2>& c,
                                                        int resolution) {
    if (resolution <= 0 || c.size() < 4) return std::nullopt;
    const b2Vec2 p0 = c[0], p1 = c[1], p2 = c[2], p3 = c[3];
    const float h = 1.f / static_cast<float>(resolution);
    const float h2 = h * h, h3 = h2 * h;
    const b2Vec2 a = -1.f * p0 + 3.f * p1 - 3.f * p2 + p3;
    const b2Vec2 b = 3.f * p0 - 6.f * p1 + 3.f * p2;
    const b2Vec2 cc = -3.f * p0 + 3.f * p1;
    b2Vec2 f = p0;
    b2Vec2 df = h3 * a + h2 * b + h * cc;
    b2Vec2 ddf = 6.f * h3 * a + 2.f * h2 * b;
    const b2Vec2 dddf = 6.f * h3 * a;
    std::vector<b2Vec2> out;
    out.reserve(static_cast<size_t>(resolution));
    for (int i = 0; i + 1 < resolution; ++i) {
        out.push_back(f);
        f += df;
        df += ddf;
        ddf += dddf;
    }
    out.push_back(p3);
    return out;
}

}  // namespace DB::QV

// ---------------------------------------------------------------- world

void XBox2D::InitWorld() {
    g_audio.clear();
    b2dWorld = std::make_unique<b2World>(b2Vec2(0.f, 0.f));
    // Every body is simulated every step, so both sides of the lockstep see the same world.
    b2dWorld->SetAllowSleeping(false);
    b2dWorld->SetContactListener(&g_router);
    ++g_generation;
    g_nextBodyId = 0;
    g_wallPieces = 0;
    NoteChange();
}

b2World* XBox2D::Getb2World() { return b2dWorld.get(); }

void XBox2D::Step() {
    if (!b2dWorld) return;
    b2dWorld->Step(DT, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    b2dWorld->ClearForces();
    NoteChange();
}

void XBox2D::RayCast(b2RayCastCallback* callback, b2Vec2 p1, b2Vec2 p2) {
    if (!b2dWorld || !callback) return;
    // The engine refuses a segment of zero length.
    if (b2DistanceSquared(p1, p2) <= 0.f || !p1.IsValid() || !p2.IsValid()) return;
    b2dWorld->RayCast(callback, p1, p2);
}

void XBox2D::RayCast(const RayCastFn& callback, b2Vec2 p1, b2Vec2 p2) {
    if (!callback) return;
    FnRayCast cb(callback);
    RayCast(&cb, p1, p2);
}

std::string XBox2D::TryRayCast(const RayCastFn& callback, b2Vec2 p1, b2Vec2 p2) {
    if (!callback) return "no ray callback";
    if (!b2dWorld) return "no physics world";
    if (!p1.IsValid() || !p2.IsValid()) return "ray end is not a finite point";
    if (b2DistanceSquared(p1, p2) <= 0.f) return "ray of zero length";
    try {
        FnRayCast cb(callback);
        b2dWorld->RayCast(&cb, p1, p2);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

bool XBox2D::RayCastByUserData(const std::vector<std::string>& tags, b2Vec2 from, b2Vec2 to) {
    if (tags.empty()) return false;
    bool hit = false;
    RayCast(
        [&](b2Fixture* f, const b2Vec2&, const b2Vec2&, float) -> float {
            std::string_view t = FixtureTag(f);
            for (const auto& tag : tags) {
                if (t == tag) {
                    hit = true;
                    return 0.f;
                }
            }
            return -1.f;
        },
        from, to);
    return hit;
}

std::string_view XBox2D::FixtureTag(const b2Fixture* f) {
    if (!f) return {};
    auto* s = reinterpret_cast<const std::string*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    return s ? std::string_view(*s) : std::string_view();
}

BaseObject* XBox2D::BodyOwner(const b2Body* b) {
    return b ? reinterpret_cast<BaseObject*>(const_cast<b2Body*>(b)->GetUserData().pointer) : nullptr;
}

std::vector<b2Vec2> XBox2D::CleanOutline(const std::vector<b2Vec2>& outline) {
    std::vector<b2Vec2> out;
    for (const P& p : Clean(outline))
        out.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    return out;
}

std::vector<std::vector<b2Vec2>> XBox2D::ConvexPieces(const std::vector<b2Vec2>& outline) {
    std::vector<P> v = Clean(outline);
    if (v.size() < 3 || v.size() > MAX_DECOMPOSED_CORNERS || SignedArea(v) < MIN_PIECE_AREA) return {};
    std::vector<std::vector<int>> polys;
    if (!Triangulate(v, polys)) return {};
    // Greedy merging of neighbours while the result stays convex and small enough.
    for (size_t i = 0; i < polys.size(); ++i) {
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t j = i + 1; j < polys.size(); ++j) {
                if (polys[i].size() + polys[j].size() - 2 > b2_maxPolygonVertices) continue;
                auto joined = Join(polys[i], polys[j]);
                if (!joined || !ConvexPoly(v, *joined)) continue;
                polys[i] = std::move(*joined);
                polys.erase(polys.begin() + static_cast<long>(j));
                merged = true;
                break;
            }
        }
    }
    std::vector<std::vector<b2Vec2>> out;
    for (const auto& poly : polys) {
        if (PieceArea(v, poly) < MIN_PIECE_AREA) continue;
        std::vector<b2Vec2> piece;
        for (int i : poly) piece.emplace_back(static_cast<float>(v[i].x), static_cast<float>(v[i].y));
        // A piece the engine would refuse is a sliver too: left out like them.
        if (!EngineTakesPolygon(piece)) continue;
        out.push_back(std::move(piece));
    }
    return out;
}

// ---------------------------------------------------------------- bodies

XBox2D::XBox2D() = default;

XBox2D::XBox2D(const SVGObject& obj) { InitBody(obj); }

XBox2D::XBox2D(float mass, float drag, float angDrag, Vec2f size, BaseObject* ship) {
    InitBody(mass, drag, angDrag, size, ship);
}

XBox2D::XBox2D(Vec2f size, BaseObject* payload) { InitBody(size, payload); }

void XBox2D::InitTorpedo(Vec2f size, b2Vec2 pos, b2Vec2 vel, float ang, BaseObject* torpedo) {
    if (Live()) return;  // one body per wrapper
    InitBody(size, pos, vel, ang, torpedo);
}

bool XBox2D::CreateBody(const ::b2BodyDef& def, const char* what) {
    if (!b2dWorld) {
        Outlog::Error(std::string(what) + " body without a physics world");
        return false;
    }
    bodyDef.body = b2dWorld->CreateBody(&def);
    bodyDef.linearDamping = def.linearDamping;
    generation = g_generation;
    bodyId = g_nextBodyId++;
    NoteChange();
    return true;
}

void XBox2D::InitBody(const SVGObject& obj) {
    ::b2BodyDef def;
    def.type = b2_staticBody;
    if (!CreateBody(def, "wall")) return;
    svg = std::make_shared<SVGObject>(obj);
    // A wall is its element's first polygon only; later subpaths of the same
    // element are not part of it (every peer builds the map this way).
    if (obj.shapes.empty()) {
        Outlog::Debug("wall element without an outline skipped");
        return;
    }
    if (obj.shapes.size() > 1)
        Outlog::Debug("wall element has " + std::to_string(obj.shapes.size()) +
                      " outlines; only the first is built");
    const DB::QV::b2PolygonShape& shape = obj.shapes.front();
    const std::string* tag = InternTag(obj.userData);
    // A wall beyond the world's piece budget is left out whole, in document
    // order, so every peer builds the same map.
    auto overBudget = [](size_t count) {
        if (count <= static_cast<size_t>(MAX_WALL_PIECES - g_wallPieces)) {
            g_wallPieces += static_cast<int>(count);
            return false;
        }
        Outlog::Error("map wall of " + std::to_string(count) + " pieces left out: the map would have more than " +
                      std::to_string(MAX_WALL_PIECES));
        return true;
    };
    // The outline may be concave and have any number of corners: it is built
    // from convex pieces so that ships and rays meet its real shape.
    auto pieces = ConvexPieces(shape.outline);
    if (pieces.empty()) {
        std::vector<b2Vec2> loop = CleanOutline(shape.outline);
        if (loop.size() < 3) {
            Outlog::Debug("wall outline without area skipped");
            return;
        }
        if (overBudget(loop.size())) return;
        // An outline crossing itself (or too large to cut up): its edges
        // still block ships and rays, from either side, since part of a
        // crossing outline faces inward.
        for (size_t i = 0; i < loop.size(); ++i) {
            ::b2EdgeShape edge;
            edge.SetTwoSided(loop[i], loop[(i + 1) % loop.size()]);
            ::b2FixtureDef fd;
            fd.shape = &edge;
            fd.friction = 0.2f;
            fd.restitution = 0.2f;
            fd.userData.pointer = reinterpret_cast<uintptr_t>(tag);
            bodyDef.body->CreateFixture(&fd);
            NoteChange();
        }
        wallPieces = 1;
        Outlog::Warn("wall outline crosses itself or has " + std::to_string(loop.size()) +
                     " corners; built as an edge loop");
        bodyDef.body->ResetMassData();
        return;
    }
    if (overBudget(pieces.size())) return;
    for (const auto& piece : pieces) {
        ::b2PolygonShape poly;
        poly.Set(piece.data(), static_cast<int>(piece.size()));
        ::b2FixtureDef fd;
        fd.shape = &poly;
        fd.density = shape.density;
        fd.friction = 0.2f;
        fd.restitution = 0.2f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(tag);
        bodyDef.body->CreateFixture(&fd);
        NoteChange();
        ++wallPieces;
    }
    bodyDef.body->ResetMassData();
}

void XBox2D::AddBoxFixture(Vec2f size, const char* tag, bool sensor) {
    DB::QV::b2PolygonShape shape;
    if (!(size.x / 2.f >= MIN_HALF_EXTENT) || !(size.y / 2.f >= MIN_HALF_EXTENT))
        Outlog::Error("body size too small, widened: " + std::to_string(size.x) + " x " +
                      std::to_string(size.y));
    float hx = std::isfinite(size.x) ? size.x / 2.f : MIN_HALF_EXTENT;
    float hy = std::isfinite(size.y) ? size.y / 2.f : MIN_HALF_EXTENT;
    shape.SetAsBox(hx, hy);
    ::b2FixtureDef fd;
    fd.shape = &shape.shape;
    fd.density = 1.f;
    fd.isSensor = sensor;
    if (sensor) {
        // Torpedoes meet ships, walls and the payload, not each other: a
        // sensor's contacts move nothing and nobody reads them, and a salvo
        // of a few hundred launched at one spot made a contact for every pair
        // of them, seconds of work and gigabytes of memory in one step.
        fd.filter.categoryBits = TORPEDO_CATEGORY;
        fd.filter.maskBits = static_cast<uint16>(~TORPEDO_CATEGORY);
    }
    fd.userData.pointer = reinterpret_cast<uintptr_t>(InternTag(tag));
    bodyDef.body->CreateFixture(&fd);
    bodyDef.body->ResetMassData();
    NoteChange();
}

void XBox2D::InitBody(float /*mass*/, float drag, float angDrag, Vec2f size, BaseObject* ship) {
    ::b2BodyDef def;
    def.type = b2_dynamicBody;
    def.enabled = false;
    def.bullet = false;
    def.linearDamping = drag;
    def.angularDamping = angDrag;
    def.userData.pointer = reinterpret_cast<uintptr_t>(ship);
    if (CreateBody(def, "ship")) AddBoxFixture(size, PLAYER_DEF, false);
}

void XBox2D::InitBody(Vec2f size, b2Vec2 pos, b2Vec2 vel, float ang, BaseObject* torpedo) {
    ::b2BodyDef def;
    def.type = b2_dynamicBody;
    def.enabled = true;
    def.bullet = false;
    def.position = pos.IsValid() ? pos : b2Vec2(0.f, 0.f);
    def.angle = std::isfinite(ang) ? ang : 0.f;
    def.linearVelocity = vel.IsValid() ? vel : b2Vec2(0.f, 0.f);
    def.linearDamping = 1.f;
    def.angularDamping = 1.f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(torpedo);
    if (CreateBody(def, "torpedo")) AddBoxFixture(size, TORPEDO_DEF, true);
}

void XBox2D::InitBody(Vec2f size, BaseObject* payload) {
    ::b2BodyDef def;
    def.type = b2_staticBody;
    def.enabled = true;
    def.userData.pointer = reinterpret_cast<uintptr_t>(payload);
    if (CreateBody(def, "payload")) AddBoxFixture(size, PAYLOAD_DEF, false);
}

XBox2D::~XBox2D() {
    if (!Live()) return;
    g_audio.erase(bodyDef.body);
    // A wrapper dropped by its owner takes its body out of the world; inside a
    // step the body stays until the world is replaced.
    if (!b2dWorld->IsLocked()) b2dWorld->DestroyBody(bodyDef.body);
    else bodyDef.body->GetUserData().pointer = 0;
    bodyDef.body = nullptr;
    NoteChange();
}

bool XBox2D::Live() const { return bodyDef.body && b2dWorld && generation == g_generation; }
b2Body* XBox2D::GetBody() const { return Live() ? bodyDef.body : nullptr; }

void XBox2D::AddColAudio(std::function<void(bool)> callback) {
    audioCallBack = std::move(callback);
    if (Live()) g_audio[bodyDef.body] = this;
}

bool XBox2D::Col(b2Fixture* fixtureA, b2Fixture* fixtureB, b2Contact* contact) {
    if (!fixtureA || !fixtureB || !contact) return true;
    // Sensor contacts carry no manifold.
    if (fixtureA->IsSensor() || fixtureB->IsSensor()) return true;
    const b2Manifold* m = contact->GetManifold();
    if (m->pointCount <= 0) return true;
    b2Vec2 v = fixtureA->GetBody()->GetLinearVelocity();
    if (std::fabs(b2Dot(v, m->localNormal)) >= 10.f && audioCallBack)
        audioCallBack(fixtureB->GetBody()->GetType() == b2_dynamicBody);
    return true;
}

void XBox2D::SetActive(bool b) {
    if (auto* body = GetBody()) {
        if (!b2dWorld->IsLocked()) body->SetEnabled(b);
        NoteChange();
    }
}
bool XBox2D::IsActive() const { auto* b = GetBody(); return b && b->IsEnabled(); }
float XBox2D::GetMass() const { auto* b = GetBody(); return b ? b->GetMass() : 0.f; }
b2Vec2 XBox2D::bodyForward() const {
    auto* b = GetBody();
    if (!b) return {0.f, 0.f};
    b2Vec2 f = b->GetWorldVector(b2Vec2(0.f, 1.f));
    f.Normalize();
    return f;
}
b2Vec2 XBox2D::bodyRight() const {
    auto* b = GetBody();
    return b ? b->GetWorldVector(b2Vec2(1.f, 0.f)) : b2Vec2(0.f, 0.f);
}
float XBox2D::GetAngle() const { auto* b = GetBody(); return b ? b->GetAngle() : 0.f; }
b2Vec2 XBox2D::GetPosition() const {
    auto* b = GetBody();
    return b ? b->GetPosition() : b2Vec2(0.f, 0.f);
}
float XBox2D::GetPos_X() const { return GetPosition().x; }
float XBox2D::GetPos_Y() const { return GetPosition().y; }
float XBox2D::GetAngularVelocitys() const {
    auto* b = GetBody();
    return b ? b->GetAngularVelocity() : 0.f;
}
void XBox2D::ApplyForce(b2Vec2 force, b2Vec2 pos) {
    if (auto* b = GetBody(); b && force.IsValid() && pos.IsValid()) b->ApplyForce(force, pos, true);
}
void XBox2D::ApplyForce(b2Vec2 force) {
    if (auto* b = GetBody(); b && force.IsValid()) b->ApplyForceToCenter(force, true);
}
void XBox2D::SetTransform1(b2Vec2 position, float rot) {
    if (auto* b = GetBody(); b && position.IsValid() && std::isfinite(rot) && !b2dWorld->IsLocked()) {
        b->SetTransform(position, rot);
        NoteChange();
    }
}
float XBox2D::GetLinearSpeed() const { return GetLinearVelocity().Length(); }
float XBox2D::GetNauticalMile() const { return GetLinearSpeed() * 10.f * 60.f * 60.f / 1852.f; }
float XBox2D::GetLinearDamping() const { return Live() ? bodyDef.GetLinearDamping() : 0.f; }
XBox2D::Motion XBox2D::GetMotion() const {
    if (!Live()) return {};
    const b2Body* b = bodyDef.body;
    return {b->GetLinearVelocity().Length(), b->GetAngularVelocity(), bodyDef.GetLinearDamping()};
}
float XBox2D::GetAngularDamping() const {
    auto* b = GetBody();
    return b ? b->GetAngularDamping() : 0.f;
}
void XBox2D::SetAngularVelocity(float angAcc) {
    if (auto* b = GetBody(); b && std::isfinite(angAcc)) b->SetAngularVelocity(angAcc);
}
void XBox2D::SetLinearVelocity(float x, float y) {
    if (auto* b = GetBody(); b && std::isfinite(x) && std::isfinite(y))
        b->SetLinearVelocity(b2Vec2(x, y));
}
float XBox2D::GetLinearVelocityX() const { return GetLinearVelocity().x; }
float XBox2D::GetLinearVelocityY() const { return GetLinearVelocity().y; }
b2Vec2 XBox2D::GetLinearVelocity() const {
    auto* b = GetBody();
    return b ? b->GetLinearVelocity() : b2Vec2(0.f, 0.f);
}

void XBox2D::ResetVelocity() {
    tempLinearVelocity.SetZero();
    tempAngularVelocitys = 0.f;
    if (auto* b = GetBody()) {
        b->SetLinearVelocity(b2Vec2(0.f, 0.f));
        b->SetAngularVelocity(0.f);
    }
}

void XBox2D::SetSleep(bool b) {
    b2Body* body = GetBody();
    if (!body) return;
    if (b) {
        tempAngularVelocitys = body->GetAngularVelocity();
        tempLinearVelocity = body->GetLinearVelocity();
        // Putting a body to sleep zeroes its velocities, force and torque; it
        // is woken at once so that it stays in the step, at rest.
        body->SetAwake(false);
        body->SetAwake(true);
    } else {
        body->SetAngularVelocity(tempAngularVelocitys);
        body->SetLinearVelocity(tempLinearVelocity);
    }
}

float XBox2D::GetRestitution() const {
    auto* b = GetBody();
    if (!b || !b->GetFixtureList()) return 0.f;
    return b->GetFixtureList()->GetRestitution();
}
