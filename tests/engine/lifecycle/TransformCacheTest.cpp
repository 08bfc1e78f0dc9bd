// The kept world pose follows every way an object or one of its parents can
// move or change parent: each read agrees with the pose computed afresh from
// the local values up the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <functional>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// The world pose computed from scratch, without any kept value.
Vector3 FreshPosition(const Transform& t) {
    Vector3 p = t.localPosition();
    for (const Transform* c = &t; Transform* parent = c->parent(); c = parent)
        p = parent->localPosition() + parent->localRotation() * Vector3::Scale(parent->localScale(), p);
    return p;
}

Quaternion FreshRotation(const Transform& t) {
    Quaternion q = t.localRotation();
    for (const Transform* c = &t; Transform* parent = c->parent(); c = parent) q = parent->localRotation() * q;
    return q;
}

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(TransformCache, WorldPoseFollowsMovesReparentingAndCopies) {
    testkit::ScopedEngine eng;
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B", &a->transform());
    auto* c = GameObject::Create("C", &b->transform());
    auto* other = GameObject::Create("Other");
    b->transform().SetLocalPosition({1, 0, 0});
    c->transform().SetLocalPosition({0, 0, 2});
    Transform& tc = c->transform();

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"read once", [] {}},
        {"root moved", [&] { a->transform().SetLocalPosition({5, 1, 0}); }},
        {"root turned", [&] { a->transform().SetLocalEulerAngles({0, 90, 0}); }},
        {"middle scaled", [&] { b->transform().SetLocalScale({2, 2, 2}); }},
        {"middle turned in world space", [&] { b->transform().Rotate({0, 30, 0}, Transform::Space::World); }},
        {"middle placed in world space", [&] { b->transform().SetPosition({-3, 0, 4}); }},
        {"child moved", [&] { tc.SetLocalPosition({0, 1, 2}); }},
        {"middle moved, then turned", [&] {
             b->transform().SetLocalPosition({2, 0, 1});
             b->transform().SetLocalEulerAngles({10, 20, 30});
         }},
        {"child turned, then the root moved", [&] {
             tc.SetLocalEulerAngles({0, 45, 0});
             (void)tc.rotation();
             a->transform().SetPosition({0, 3, 0});
         }},
        {"middle under another root, world kept", [&] { b->transform().SetParent(&other->transform(), true); }},
        {"that root moved", [&] { other->transform().SetLocalPosition({0, 0, 10}); }},
        {"middle to the scene root, local kept", [&] { b->transform().SetParent(nullptr, false); }},
        {"middle back under the first root", [&] { b->transform().SetParent(&a->transform(), false); }},
        {"first root moved again", [&] { a->transform().Translate({1, 2, 3}, Transform::Space::World); }},
        {"child placed and turned in world space at once, its pose read before", [&] {
             (void)tc.position();
             (void)tc.rotation();
             tc.SetPositionAndRotation({4, -1, 2}, Quaternion::Euler({5, 200, -3}));
         }},
    };
    for (const Step& s : steps) {
        s.act();
        // The rotation is read alone first: it is kept apart from the matrix.
        EXPECT_TRUE(Approximately(tc.rotation(), FreshRotation(tc), 1e-6f)) << s.what;
        EXPECT_TRUE(Approximately(b->transform().rotation(), FreshRotation(b->transform()), 1e-6f)) << s.what;
        ExpectNear(tc.position(), FreshPosition(tc), s.what);
        ExpectNear(tc.TransformPoint({0, 0, 0}), tc.position(), s.what);
        // A second read gives the same answer.
        ExpectNear(tc.position(), FreshPosition(tc), s.what);
    }

    // A copy of the middle object placed under another parent reads its own pose.
    (void)a->transform().position();
    (void)tc.position();
    GameObject* copy = Instantiate(b, &other->transform(), false);
    ASSERT_NE(copy, nullptr);
    Transform* cc = copy->transform().Find("C");
    ASSERT_NE(cc, nullptr);
    ExpectNear(cc->position(), FreshPosition(*cc), "copy");
    other->transform().SetLocalPosition({7, 7, 7});
    ExpectNear(cc->position(), FreshPosition(*cc), "copy's parent moved");
    ExpectNear(tc.position(), FreshPosition(tc), "original untouched");
}

// A world point placed under a parent chain lands there, through turned,
// unevenly scaled (so sheared) and tiny or flat parents alike; a point read
// into the chain's space comes back out, and the inverse matrix agrees.
TEST(TransformCache, PlacingUnderAParentChainLandsOnTheWorldPoint) {
    testkit::ScopedEngine eng;
    struct Case {
        const char* what;
        Vector3 rootScale, rootEuler, midScale, midEuler;
        bool flat;  // a zero scale: nothing to invert, the point is taken as it is
    };
    const Case cases[] = {
        {"plain", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, false},
        {"turned", {1, 1, 1}, {10, 120, -30}, {1, 1, 1}, {-45, 15, 80}, false},
        {"uneven scale under a turn (sheared)", {2, 0.5f, 3}, {0, 40, 20}, {0.25f, 4, 1}, {30, -60, 5}, false},
        {"mirrored", {-1, 1, 1}, {0, 90, 0}, {1, 1, -2}, {15, 0, 0}, false},
        {"tiny", {0.02f, 0.02f, 0.02f}, {5, 5, 5}, {0.05f, 0.05f, 0.05f}, {0, 30, 0}, false},
        {"flat", {1, 0, 1}, {0, 30, 0}, {1, 1, 1}, {0, 0, 0}, true},
    };
    for (const Case& k : cases) {
        auto* root = GameObject::Create("Root");
        auto* mid = GameObject::Create("Mid", &root->transform());
        auto* leaf = GameObject::Create("Leaf", &mid->transform());
        root->transform().SetLocalPosition({3, -2, 7});
        root->transform().SetLocalEulerAngles(k.rootEuler);
        root->transform().SetLocalScale(k.rootScale);
        mid->transform().SetLocalPosition({-1, 4, 0.5f});
        mid->transform().SetLocalEulerAngles(k.midEuler);
        mid->transform().SetLocalScale(k.midScale);
        const Vector3 want{12.5f, -3.25f, 40};
        Transform& t = leaf->transform();
        t.SetPosition(want);
        if (k.flat) {
            EXPECT_TRUE(std::isfinite(t.localPosition().x) && std::isfinite(t.localPosition().y) &&
                        std::isfinite(t.localPosition().z))
                << k.what;
        } else {
            const float tol = 1e-4f * std::max(1.0f, want.magnitude());
            EXPECT_LT((t.position() - want).magnitude(), tol) << k.what;
            const Transform& m = mid->transform();
            const Vector3 in = m.InverseTransformPoint(want);
            EXPECT_LT((in - t.localPosition()).magnitude(), 1e-4f * std::max(1.0f, in.magnitude())) << k.what;
            EXPECT_LT((m.TransformPoint(in) - want).magnitude(), tol) << k.what;
            // The inverse undoes the placement (its translation to the rounding of the large local values).
            const Matrix4x4 back = m.worldToLocalMatrix() * m.localToWorldMatrix();
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(back.at(r, c), r == c ? 1.0f : 0.0f, c < 3 ? 1e-4f : 1e-3f * std::max(1.0f, in.magnitude()))
                        << k.what;
        }
        DestroyImmediate(root);
    }
}

// A move marks only the part of the tree that keeps a pose: each read below
// still follows it, whichever of the matrix and the rotation was kept, at any
// depth, and a watched object deep below counts the moves that make its kept
// pose stale. A parent at the origin places a child at the world values
// themselves, and stops doing so once it moves.
TEST(TransformCache, MarkingStopsWhereNothingBelowKeepsAPoseYetEveryKeptPoseFollows) {
    testkit::ScopedEngine eng;
    auto* holder = GameObject::Create("Holder");
    auto* hull = GameObject::Create("Hull", &holder->transform());
    auto* mount = GameObject::Create("Mount", &hull->transform());
    auto* tip = GameObject::Create("Tip", &mount->transform());
    auto* side = GameObject::Create("Side", &hull->transform());
    mount->transform().SetLocalPosition({0, 1, 2});
    mount->transform().SetLocalEulerAngles({0, 30, 0});
    tip->transform().SetLocalPosition({0, 0, 3});
    side->transform().SetLocalPosition({1, 0, 0});
    Transform& h = hull->transform();
    Transform& t = tip->transform();
    Transform& sd = side->transform();

    struct Step {
        const char* what;
        std::function<void()> read;  // what is kept before the move
        std::function<void()> move;
    };
    const Step steps[] = {
        {"tip's rotation kept, hull turned", [&] { (void)t.rotation(); }, [&] { h.SetLocalEulerAngles({3, 40, -2}); }},
        {"tip's rotation kept, hull moved then turned", [&] { (void)t.rotation(); },
         [&] {
             h.SetLocalPosition({5, 0, 1});
             h.SetLocalEulerAngles({-1, 200, 4});
         }},
        {"tip's matrix kept, hull posed at once", [&] { (void)t.position(); },
         [&] { h.SetPositionAndRotation({2, 0.5f, -3}, Quaternion::Euler({2, 90, 1})); }},
        {"nothing kept, hull posed twice", [] {},
         [&] {
             h.SetPositionAndRotation({1, 0, 1}, Quaternion::Euler({0, 10, 0}));
             h.SetPositionAndRotation({-1, 0, 4}, Quaternion::Euler({1, 20, -1}));
         }},
        {"side kept, tip not, hull turned", [&] { (void)sd.position(); }, [&] { h.SetLocalEulerAngles({0, -70, 5}); }},
        {"tip kept, mount turned, then the hull", [&] { (void)t.position(); },
         [&] {
             mount->transform().SetLocalEulerAngles({10, 0, 0});
             (void)t.rotation();
             h.SetLocalEulerAngles({4, 15, 0});
         }},
        {"tip kept, holder moved", [&] { (void)t.position(); }, [&] { holder->transform().SetLocalPosition({0, 2, 0}); }},
        {"tip kept, holder turned", [&] { (void)t.position(); },
         [&] { holder->transform().SetLocalEulerAngles({0, 45, 0}); }},
    };
    for (const Step& s : steps) {
        s.read();
        s.move();
        EXPECT_TRUE(Approximately(t.rotation(), FreshRotation(t), 1e-6f)) << s.what;
        ExpectNear(t.position(), FreshPosition(t), s.what);
        EXPECT_TRUE(Approximately(sd.rotation(), FreshRotation(sd), 1e-6f)) << s.what;
        ExpectNear(sd.position(), FreshPosition(sd), s.what);
    }

    // Placing under the holder: at the origin, turned, and back at the origin.
    holder->transform().SetLocalPosition({0, 0, 0});
    holder->transform().SetLocalRotation(Quaternion::identity());
    const Vector3 at{7, -1, 3};
    const Quaternion q = Quaternion::Euler({2, 120, -3});
    h.SetPositionAndRotation(at, q);
    EXPECT_EQ(h.localPosition(), at);
    EXPECT_EQ(h.localRotation(), q);
    holder->transform().SetLocalEulerAngles({0, 90, 0});
    holder->transform().SetLocalPosition({4, 0, 0});
    h.SetPositionAndRotation(at, q);
    ExpectNear(h.position(), at, "under a turned holder");
    EXPECT_TRUE(Approximately(h.rotation(), q, 1e-6f));
    EXPECT_FALSE(Approximately(h.localRotation(), q, 1e-3f));
    holder->transform().SetLocalRotation(Quaternion::identity());
    holder->transform().SetLocalPosition({0, 0, 0});
    h.SetPositionAndRotation(at, q);
    EXPECT_EQ(h.localPosition(), at);
    EXPECT_EQ(h.localRotation(), q);
    EXPECT_EQ(h.rotation(), q);
    // Posed under it at the origin, nothing read since, then the holder turns.
    holder->transform().SetLocalEulerAngles({0, 5, 0});
    holder->transform().SetLocalRotation(Quaternion::identity());
    (void)holder->transform().rotation();
    h.SetPositionAndRotation(at, q);
    holder->transform().SetLocalEulerAngles({0, 30, 0});
    EXPECT_TRUE(Approximately(h.rotation(), FreshRotation(h), 1e-6f));
    EXPECT_TRUE(Approximately(t.rotation(), FreshRotation(t), 1e-6f));
    holder->transform().SetLocalRotation(Quaternion::identity());

    // A watched tip counts a hull move once its pose is kept, and not while it is not.
    t.Watch();
    (void)t.localToWorldMatrix();
    const auto before = Transform::watchedMoves();
    h.SetLocalEulerAngles({0, 5, 0});
    EXPECT_EQ(Transform::watchedMoves(), before + 1);
    h.SetLocalEulerAngles({0, 6, 0});
    EXPECT_EQ(Transform::watchedMoves(), before + 1);
    (void)t.localToWorldMatrix();
    h.SetLocalPosition({0, 0, 9});
    EXPECT_EQ(Transform::watchedMoves(), before + 2);
    t.Unwatch();
}

// Every bit a reader can take of an object, its child and its parent's space.
std::vector<std::uint32_t> PoseBits(const Transform& t) {
    std::vector<float> f;
    auto v3 = [&](Vector3 v) { f.insert(f.end(), {v.x, v.y, v.z}); };
    auto q4 = [&](Quaternion q) { f.insert(f.end(), {q.x, q.y, q.z, q.w}); };
    auto m = [&](const Matrix4x4& x) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) f.push_back(x.m[c][r]);
    };
    const Transform& child = *t.GetChild(0);
    // The child first: its reads go through the object's kept pose.
    q4(child.rotation());
    v3(child.position());
    v3(t.localPosition());
    q4(t.localRotation());
    v3(t.localEulerAngles());
    q4(t.rotation());
    v3(t.eulerAngles());
    v3(t.position());
    v3(t.forward());
    m(t.localToWorldMatrix());
    m(t.worldToLocalMatrix());
    v3(t.InverseTransformPoint({1, 2, 3}));
    m(child.localToWorldMatrix());
    std::vector<std::uint32_t> bits(f.size());
    std::memcpy(bits.data(), f.data(), f.size() * sizeof(float));
    return bits;
}

// A pose given as angles (or a facing) is the pose given as their rotation,
// bit for bit, for every reader and whatever comes between the write and the
// read: the rotation is only worked out later, under a parent placed nowhere.
TEST(TransformCache, APoseGivenAsAnglesOrAFacingReadsAsTheRotationOfThem) {
    testkit::ScopedEngine eng;
    enum class Holder { None, AtOrigin, Placed };
    struct Between {
        const char* what;
        std::function<void(GameObject& holder, Transform& t)> act;
    };
    const Between betweens[] = {
        {"nothing", [](GameObject&, Transform&) {}},
        {"written again", [](GameObject&, Transform& t) { t.SetPositionAndEulerAngles({-1, 0.5f, 2}, {-2, 91, 4}); }},
        {"moved", [](GameObject&, Transform& t) { t.SetLocalPosition({3, 0, -3}); }},
        {"scaled", [](GameObject&, Transform& t) { t.SetLocalScale({2, 1, 2}); }},
        {"turned about itself", [](GameObject&, Transform& t) { t.Rotate({0, 15, 0}); }},
        {"turned in the world", [](GameObject&, Transform& t) { t.Rotate({5, 0, 0}, Transform::Space::World); }},
        {"its local rotation set", [](GameObject&, Transform& t) { t.SetLocalRotation(Quaternion::Euler(1, 2, 3)); }},
        {"its child placed in the world", [](GameObject&, Transform& t) {
             t.GetChild(0)->SetPositionAndRotation({1, 1, 1}, Quaternion::Euler(0, 30, 0));
         }},
        {"the holder moved", [](GameObject& h, Transform&) { h.transform().SetLocalPosition({0, 2, 9}); }},
        {"the holder turned", [](GameObject& h, Transform&) { h.transform().SetLocalEulerAngles({0, 70, 5}); }},
        {"to the scene root, world kept", [](GameObject&, Transform& t) { t.SetParent(nullptr, true); }},
        {"under a placed parent, local kept", [](GameObject&, Transform& t) {
             auto* p = GameObject::Create("Other");
             p->transform().SetLocalPosition({4, 0, 1});
             p->transform().SetLocalEulerAngles({0, -35, 0});
             t.SetParent(&p->transform(), false);
         }},
    };
    const Vector3 angleSets[] = {{3.5f, 217.0f, -1.25f}, {-0.0f, 90.0f, 0.0f}, {0.0f, -0.0f, 0.0f}};
    for (bool facing : {false, true})
    for (Holder holder : {Holder::None, Holder::AtOrigin, Holder::Placed})
        for (const Vector3 deg : angleSets)
            for (const Between& b : betweens) {
                SCOPED_TRACE(std::string(b.what) + " holder " + std::to_string(static_cast<int>(holder)) +
                             (facing ? " facing " : " angles ") + ToString(deg));
                std::vector<std::uint32_t> bits[2];
                std::uint64_t moves[2];
                for (int lazy = 0; lazy < 2; ++lazy) {
                    auto* h = GameObject::Create("Holder");
                    if (holder == Holder::Placed) {
                        h->transform().SetLocalPosition({10, 0, -4});
                        h->transform().SetLocalEulerAngles({0, 25, 0});
                    }
                    auto* o = GameObject::Create("Hull", holder == Holder::None ? nullptr : &h->transform());
                    auto* c = GameObject::Create("Turret", &o->transform());
                    c->transform().SetLocalPosition({0, 1, 2});
                    c->transform().SetLocalEulerAngles({0, 40, 0});
                    Transform& t = o->transform();
                    (void)c->transform().position();  // a kept pose below, to be marked
                    t.Watch();
                    const std::uint64_t before = Transform::watchedMoves();
                    const Vector3 pos{2.5f, -0.75f, 8};
                    if (facing && lazy) t.SetPositionAndLookRotation(pos, deg);
                    else if (facing) t.SetPositionAndRotation(pos, Quaternion::LookRotation(deg));
                    else if (lazy) t.SetPositionAndEulerAngles(pos, deg);
                    else t.SetPositionAndRotation(pos, Quaternion::Euler(deg));
                    moves[lazy] = Transform::watchedMoves() - before;
                    b.act(*h, t);
                    // A copy taken before any read, under the holder with its local pose.
                    GameObject* copy = Instantiate(o, &h->transform(), false);
                    ASSERT_NE(copy, nullptr);
                    bits[lazy] = PoseBits(t);
                    const auto copied = PoseBits(copy->transform());
                    EXPECT_EQ(PoseBits(t), bits[lazy]);  // a second read gives the same
                    bits[lazy].insert(bits[lazy].end(), copied.begin(), copied.end());
                    t.Unwatch();
                }
                EXPECT_EQ(bits[1], bits[0]);
                EXPECT_EQ(moves[1], moves[0]);
            }
}

// World angles given to be worked out when read are the angles given at once,
// bit for bit, for every reader and whatever comes between the write and the
// read: the local rotation is taken back through the parent as it stood at
// the write (kept as its rotation, or as its angles while those are pending).
TEST(TransformCache, WorldAnglesWorkedOutWhenReadAreTheAnglesGivenAtOnce) {
    testkit::ScopedEngine eng;
    struct Between {
        const char* what;
        std::function<void(Transform& hull, Transform& t)> act;
    };
    const Between betweens[] = {
        {"nothing", [](Transform&, Transform&) {}},
        {"the hull written again", [](Transform& h, Transform&) { h.SetPositionAndEulerAngles({4, 1, -2}, {3, -70, 2}); }},
        {"the hull turned", [](Transform& h, Transform&) { h.Rotate({2, 25, -1}); }},
        {"the hull moved", [](Transform& h, Transform&) { h.SetLocalPosition({-3, 0, 6}); }},
        {"moved", [](Transform&, Transform& t) { t.SetLocalPosition({0, 2, -1}); }},
        {"its child read", [](Transform&, Transform& t) { (void)t.GetChild(0)->rotation(); }},
        {"to the scene root, world kept", [](Transform&, Transform& t) { t.SetParent(nullptr, true); }},
        {"under a placed parent, local kept", [](Transform&, Transform& t) {
             auto* p = GameObject::Create("Other");
             p->transform().SetLocalPosition({4, 0, 1});
             p->transform().SetLocalEulerAngles({0, -35, 0});
             t.SetParent(&p->transform(), false);
         }},
    };
    enum class Hull { Angles, Rotation, PlacedHolder };
    const Vector3 hullDeg{2.5f, 123.0f, -1.5f};
    for (Hull hull : {Hull::Angles, Hull::Rotation, Hull::PlacedHolder})
        for (const float yaw : {0.0f, 47.25f, 301.0f})
            for (const Between& b : betweens) {
                SCOPED_TRACE(std::string(b.what) + " hull " + std::to_string(static_cast<int>(hull)) + " yaw " +
                             std::to_string(yaw));
                std::vector<std::uint32_t> bits[2];
                for (int lazy = 0; lazy < 2; ++lazy) {
                    auto* h = GameObject::Create("Holder");
                    if (hull == Hull::PlacedHolder) {
                        h->transform().SetLocalPosition({10, 0, -4});
                        h->transform().SetLocalEulerAngles({0, 25, 0});
                    }
                    auto* o = GameObject::Create("Hull", &h->transform());
                    auto* c = GameObject::Create("Turret", &o->transform());
                    GameObject::Create("Barrel", &c->transform())->transform().SetLocalPosition({0, 0.5f, 1});
                    c->transform().SetLocalPosition({0, 1, 2});
                    Transform& t = c->transform();
                    (void)t.GetChild(0)->position();  // kept poses below, to be marked
                    Transform& ht = o->transform();
                    if (hull == Hull::Rotation) ht.SetPositionAndRotation({1, 0, 2}, Quaternion::Euler(hullDeg));
                    else ht.SetPositionAndEulerAngles({1, 0, 2}, hullDeg);
                    Vector3 pending;
                    EXPECT_EQ(ht.PendingWorldEuler(pending), hull == Hull::Angles);
                    // Kept again where that leaves the hull's angles pending no longer.
                    if (hull != Hull::Angles) (void)t.GetChild(0)->position();
                    if (lazy) t.SetEulerAnglesWhenRead({0, yaw, 0});
                    else t.SetEulerAngles({0, yaw, 0});
                    b.act(ht, t);
                    GameObject* copy = Instantiate(c, &ht, false);
                    ASSERT_NE(copy, nullptr);
                    bits[lazy] = PoseBits(t);
                    const auto copied = PoseBits(copy->transform());
                    bits[lazy].insert(bits[lazy].end(), copied.begin(), copied.end());
                }
                EXPECT_EQ(bits[1], bits[0]);
            }
}

// Euler angles turn about z, then x, then y (each about the fixed axes), the
// same as composing the three axis rotations; and they read back.
TEST(TransformCache, EulerAnglesComposeTheAxisRotations) {
    const float angles[] = {0, 17, -45, 90, 135, 180, -179.5f, 270, 359};
    for (float x : {0.0f, 30.0f, -60.0f, 80.0f})
        for (float y : angles)
            for (float z : {0.0f, 10.0f, -120.0f, 180.0f}) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Quaternion ref = Quaternion::AngleAxis(y, Vector3::up()) *
                                       Quaternion::AngleAxis(x, Vector3::right()) *
                                       Quaternion::AngleAxis(z, Vector3::forward());
                EXPECT_TRUE(Approximately(q, ref, 1e-6f)) << x << " " << y << " " << z;
                const Vector3 v{0.3f, -0.5f, 0.8f};
                const Vector3 back = Quaternion::Euler(q.eulerAngles()) * v, direct = q * v;
                EXPECT_NEAR(back.x, direct.x, 1e-4f) << x << " " << y << " " << z;
                EXPECT_NEAR(back.y, direct.y, 1e-4f);
                EXPECT_NEAR(back.z, direct.z, 1e-4f);
            }
    // The single parts are the full read-back's own values, at the poles too.
    for (float x : {0.0f, 30.0f, -60.0f, 89.99f, 90.0f, -90.0f})
        for (float y : angles)
            for (float z : {0.0f, 10.0f, -120.0f}) {
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.eulerAngles(), pr = q.eulerPitchRoll();
                EXPECT_EQ(q.eulerYaw(), e.y) << x << " " << y << " " << z;
                EXPECT_EQ(pr.x, e.x);
                EXPECT_EQ(pr.z, e.z);
            }
}

}  // namespace
