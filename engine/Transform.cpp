/*
 * Stores each object's pose relative to its parent and works out world values only when they are
 * read. Writers change the local values and mark the world ones stale down the tree; readers
 * recompute by climbing through the parents and keep the result. The keptBelow mark ties the two
 * together: a reader sets it on the parent it used, and invalidation goes down only where it is
 * set. Some rotations are held back as angles or a direction until first read. Changes of parent
 * or sibling order move the owning pointers between lists.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineState.h"
#include "engine/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = gameObject().parentObject();
    return p ? &p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

std::vector<Transform*>& Transform::MovedList() {
    // Never destroyed: transforms still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<Transform*>();
    return v;
}

Transform::~Transform() { DropFromMoved(); }

// Counts each noted move, but lists the transform once until ClearMovedWatched. movedSlot_ is its
// index in the list, or kNotMoved.
void Transform::NoteWatchedMove() {
    ++watchedMoves_;
    if (movedSlot_ != kNotMoved) return;
    auto& v = MovedList();
    movedSlot_ = static_cast<std::uint32_t>(v.size());
    v.push_back(this);
}

void Transform::DropFromMoved() {
    if (movedSlot_ == kNotMoved) return;
    auto& v = MovedList();
    // The entry is nulled, not erased, so the slots of the transforms after it stay right.
    // ClearMovedWatched skips the nulls.
    if (movedSlot_ < v.size() && v[movedSlot_] == this) v[movedSlot_] = nullptr;
    movedSlot_ = kNotMoved;
}

void Transform::ClearMovedWatched() {
    auto& v = MovedList();
    for (Transform* t : v)
        if (t) t->movedSlot_ = kNotMoved;
    v.clear();
}

void Transform::InvalidateSubtree() {
    world_.matrixDirty = world_.rotationDirty = true;
    if (watchers_ > 0) NoteWatchedMove();
    // Without the mark nothing below holds a value worked out from this one, so the walk can stop.
    // It is cleared before descending, and the next child to read through this transform sets it
    // again.
    if (!world_.keptBelow) return;
    world_.keptBelow = false;
    for (const auto& ch : gameObject().children()) ch->transform().InvalidateWorld();
}

void Transform::InvalidatePlaceSubtree() {
    world_.matrixDirty = true;
    if (watchers_ > 0) NoteWatchedMove();
    // Rotations below stay kept: the mark below stays too.
    if (!world_.keptBelow) return;
    // Since rotations below may still be kept, clearing the mark here would let a later
    // InvalidateSubtree stop too early and leave them stale.
    for (const auto& ch : gameObject().children()) ch->transform().InvalidatePlace();
}

namespace {

// The product of two placement matrices (bottom row 0 0 0 1): the same sums as
// the general product, without the bottom row, which stays 0 0 0 1.
Matrix4x4 PlacementProduct(const Matrix4x4& a, const Matrix4x4& b) {
    // A new matrix is the identity, which supplies the bottom row that the loops never write.
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 3; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

// The inverse of a placement matrix from its parts: the inverse of its 3x3
// block (its adjugate over its determinant, in double as the general inverse
// works) and the translation taken back through it. False where the block is
// near singular; the general inverse decides those.
bool PlacementInverse(const Matrix4x4& m, Matrix4x4& out) {
    const double a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const double d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const double g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const double A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    // Written as a negation so that NaN fails as well. The limit is on the volume factor: a
    // uniform scale of 0.0005 gives a determinant of 1.25e-10 and goes to the general inverse.
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) return false;
    const double k = 1.0 / det;
    const double inv[3][3] = {{A * k, (c * h - b * i) * k, (b * f - c * e) * k},
                              {B * k, (a * i - c * g) * k, (c * d - a * f) * k},
                              {C * k, (b * g - a * h) * k, (a * e - b * d) * k}};
    const double t[3] = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    out = Matrix4x4{};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) out.at(r, col) = static_cast<float>(inv[r][col]);
        // The inverse translation is minus the inverse block times the translation. For scale 2
        // and x offset 5 it is -2.5, so world x 7 gives 3.5 - 2.5 = 1.
        out.at(r, 3) = static_cast<float>(-(inv[r][0] * t[0] + inv[r][1] * t[1] + inv[r][2] * t[2]));
    }
    return true;
}

// A world point in the space of the placement m.
Vector3 IntoPlacement(const Matrix4x4& m, Vector3 p) {
    const double a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const double d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const double g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const double A = e * i - f * h, B = f * g - d * i, C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    // The same limit as in PlacementInverse, so both send the same matrices to the general
    // inverse.
    if (!(std::fabs(det) > 1e-9) || !std::isfinite(det)) {
        Matrix4x4 inv;
        m.Inverse(inv);
        return inv.MultiplyPoint3x4(p);
    }
    const double k = 1.0 / det;
    // Takes the translation off first, in double, then applies the inverse block, without building
    // an inverse matrix. With scale 2 and x offset 5, world x 7 gives (7 - 5) / 2 = 1.
    const double x = static_cast<double>(p.x) - m.at(0, 3), y = static_cast<double>(p.y) - m.at(1, 3),
                 z = static_cast<double>(p.z) - m.at(2, 3);
    return {static_cast<float>((A * x + (c * h - b * i) * y + (b * f - c * e) * z) * k),
            static_cast<float>((B * x + (a * i - c * g) * y + (c * d - a * f) * z) * k),
            static_cast<float>((C * x + (b * g - a * h) * y + (a * e - b * d) * z) * k)};
}

// An exact comparison without tolerance: a tiny offset is not identity, nor is a matrix holding
// NaN.
bool IsIdentity(const Matrix4x4& m) {
    const Matrix4x4 id;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            if (!(m.m[col][row] == id.m[col][row])) return false;
    return true;
}

}  // namespace

bool Transform::WorldIsIdentity() const {
    // Both calls are made for their effect: the identity flags are only right once the matrix and
    // rotation are up to date.
    WorldMatrix();
    WorldRotation();
    return world_.identityMatrix && world_.identityRotation;
}

const Matrix4x4& Transform::WorldMatrix() const {
    if (world_.matrixDirty) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, LocalRotation(), localScale_);
        if (Transform* p = parent()) {
            // Reading the parent's matrix first brings the whole chain above up to date.
            world_.localToWorld = PlacementProduct(p->WorldMatrix(), local);
            // This transform now keeps a value that depends on the parent. Without the mark, the
            // parent's next move would not reach it and the old matrix would be returned.
            p->world_.keptBelow = true;
        } else {
            world_.localToWorld = local;
        }
        world_.matrixDirty = false;
        world_.identityMatrix = IsIdentity(world_.localToWorld);
    }
    return world_.localToWorld;
}

// Turns the held-back angles or direction into localRotation_. Under and UnderEuler hold a wanted
// world rotation plus the parent's; Euler and Look are local already.
void Transform::TakePendingRotation() const {
    if (pending_ >= Pending::Under) {
        // As SetRotation takes a world rotation back through the parent's.
        const Quaternion parent = pending_ == Pending::UnderEuler
                                      ? Quaternion::Euler(pendingParent_.x, pendingParent_.y, pendingParent_.z)
                                      : pendingParent_;
        // The parent's rotation is the one noted at the write, so the result is the same as
        // converting then, even if the parent has turned since.
        localRotation_ = Quaternion::Inverse(parent) * Quaternion::Euler(pendingFrom_);
        pending_ = Pending::None;
        // The world rotation was marked at the write and is worked out by its reader.
        return;
    }
    localRotation_ = pending_ == Pending::Euler ? Quaternion::Euler(pendingFrom_) : Quaternion::LookRotation(pendingFrom_);
    pending_ = Pending::None;
    // Still kept from the write (no parent has moved since): the world rotation is the local one.
    if (!world_.rotationDirty) {
        world_.rotation = localRotation_;
        // SetPendingRotation left this flag from the earlier rotation, so it is renewed along with
        // the value.
        world_.identityRotation = localRotation_ == Quaternion::identity();
    }
}

const Quaternion& Transform::WorldRotation() const {
    // Must come before the dirty test: a pending write can leave the rotation marked as kept while
    // world_.rotation still holds the old value.
    if (pending_ != Pending::None) TakePendingRotation();
    if (world_.rotationDirty) {
        if (Transform* p = parent()) {
            // Parent on the left: the local rotation applies first, then the parent's.
            world_.rotation = p->WorldRotation() * localRotation_;
            p->world_.keptBelow = true;
        } else {
            world_.rotation = localRotation_;
        }
        world_.rotationDirty = false;
        world_.identityRotation = world_.rotation == Quaternion::identity();
    }
    return world_.rotation;
}

Matrix4x4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

Matrix4x4 Transform::worldToLocalMatrix() const {
    Matrix4x4 inv;
    if (!PlacementInverse(WorldMatrix(), inv)) WorldMatrix().Inverse(inv);
    return inv;
}

Vector3 Transform::position() const {
    // Needs only the parent's matrix, so this transform's own matrix can stay stale.
    if (Transform* p = parent()) return p->WorldMatrix().MultiplyPoint3x4(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(Vector3 pos) {
    if (Transform* p = parent()) localPosition_ = IntoPlacement(p->WorldMatrix(), pos);
    else localPosition_ = pos;
    // Rotations do not depend on position, so only matrices are marked and kept rotations stay
    // usable.
    InvalidatePlace();
}

Quaternion Transform::rotation() const { return WorldRotation(); }

void Transform::SetRotation(Quaternion q) {
    if (Transform* p = parent()) localRotation_ = Quaternion::Inverse(p->rotation()) * q;
    else localRotation_ = q;
    // Drops any held-back rotation; otherwise the next reader would convert it and overwrite the
    // one just set.
    pending_ = Pending::None;
    InvalidateWorld();
}

// Sets a world rotation in degrees but leaves the conversion to the first reader. The parent's
// rotation is captured now, because it may change before that read.
void Transform::SetEulerAnglesWhenRead(Vector3 deg) {
    const Transform* p = parent();
    if (!p) {
        SetEulerAngles(deg);
        return;
    }
    Vector3 parentDeg;
    if (p->PendingWorldEuler(parentDeg)) {
        // Here the quaternion only carries the parent's angles in degrees, with w unused;
        // UnderEuler tells the reader to convert them first.
        pendingParent_ = {parentDeg.x, parentDeg.y, parentDeg.z, 0.0f};
        pending_ = Pending::UnderEuler;
    } else {
        pendingParent_ = p->rotation();
        pending_ = Pending::Under;
    }
    pendingFrom_ = deg;
    // Marks the world rotation too, so every reader comes through the local one.
    InvalidateWorld();
}

// Under a placed parent: the world pose taken back through it. Kept out of
// the common path, which then copies the rotation whole from its registers
// (worked on here too, it was put together again through memory, a stall).
[[gnu::noinline]] void Transform::SetPlacedUnder(const Transform& p, Vector3 pos, Quaternion q) {
    localPosition_ = IntoPlacement(p.WorldMatrix(), pos);
    localRotation_ = Quaternion::Inverse(p.rotation()) * q;
    pending_ = Pending::None;
    InvalidateWorld();
}

void Transform::SetPositionAndRotation(Vector3 pos, Quaternion q) {
    // Under a parent placed nowhere (a holder at the origin) the values are
    // the world ones, as taking them back through it gives them.
    Transform* p = parent();
    // Both the matrix and the rotation must be exactly identity to skip the conversion, and a
    // missing parent counts the same.
    if (p && !p->WorldIsIdentity()) {
        SetPlacedUnder(*p, pos, q);
        return;
    }
    localPosition_ = pos;
    localRotation_ = q;
    pending_ = Pending::None;
    // Must come before the lines that keep the rotation, since it marks everything stale.
    InvalidateWorld();
    // The world rotation is the one just given: kept at once, so the first
    // reader (the splash, the turrets) does not work it out again.
    world_.rotation = q;
    world_.rotationDirty = false;
    world_.identityRotation = q == Quaternion::identity();
    // The rotation is kept without having been read through the parent, so the mark that a reader
    // would set is set here.
    if (p) p->world_.keptBelow = true;
}

void Transform::SetPositionAndEulerAngles(Vector3 pos, Vector3 deg) { SetPendingRotation(pos, Pending::Euler, deg); }

void Transform::SetPositionAndLookRotation(Vector3 pos, Vector3 forward) {
    SetPendingRotation(pos, Pending::Look, forward);
}

// Holds the angles or direction back only where local and world rotation are the same. Under a
// placed parent they are converted at once.
void Transform::SetPendingRotation(Vector3 pos, std::uint8_t kind, Vector3 v) {
    Transform* p = parent();
    if (p && !p->WorldIsIdentity()) {
        SetPlacedUnder(*p, pos, kind == Pending::Euler ? Quaternion::Euler(v) : Quaternion::LookRotation(v));
        return;
    }
    localPosition_ = pos;
    pendingFrom_ = v;
    pending_ = kind;
    InvalidateWorld();
    // The world rotation is the local one, kept with it: the first reader works both out.
    world_.rotationDirty = false;
    // If the parent turns before the first read, this mark lets the invalidation reach here and
    // set rotationDirty, and the reader then goes through the parent instead of taking the local
    // rotation as the world one.
    if (p) p->world_.keptBelow = true;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplies the local scales axis by axis up the chain and ignores rotation: 2 under a parent
    // of 3 gives 6.
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const { return IntoPlacement(WorldMatrix(), p); }

void Transform::Translate(Vector3 d, Space space) {
    if (space == Space::World) SetPosition(position() + d);
    else SetPosition(position() + TransformDirection(d));
}

void Transform::Rotate(Vector3 eulerDeg, Space space) {
    Quaternion e = Quaternion::Euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) SetLocalRotation(LocalRotation() * e);
    else SetRotation(e * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // A target closer than about 1e-6 gives no usable direction, so the rotation is left alone.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

// True for the transform itself as well, which also makes SetParent refuse to put an object under
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& g = gameObject();
    // Already there counts as success and leaves the sibling order alone.
    if (newParent == parent()) return true;
    // Checked before anything is detached: a loop of parents would make every climb to the root
    // endless.
    if (newParent && newParent->IsChildOf(this)) {
        LogError("SetParent: '" + path() + "' cannot go under its own descendant '" + newParent->path() + "'");
        return false;
    }
    if (!g.alive()) return false;
    EngineState& s = St();
    // The world pose to keep, worked out only when it is kept.
    Vector3 wp, ws;
    Quaternion wr;
    if (worldPositionStays) {
        // Must be read before Detach, while the old parents still define the world pose.
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    // Read before Detach, so an object that becomes a root stays in the scene it was in.
    Scene* sc = g.scene();
    // From here this local is the owner. It has to be moved into a new list, or the object would
    // be destroyed on return.
    auto owned = s.Detach(&g);
    if (!owned) return false;
    if (newParent) {
        GameObject* p = &newParent->gameObject();
        g.parent_ = p;
        s.SetSceneRecursive(&g, p->scene_);
        p->children_.push_back(std::move(owned));
    } else {
        if (!sc) sc = s.SceneForNewObject();
        g.parent_ = nullptr;
        s.SetSceneRecursive(&g, sc);
        sc->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // Needs parent_ already changed, since the setters take the world pose back through the
        // new parent.
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // An axis where the new parent's scale is 0 cannot be divided out and takes the world
        // scale as it is. Otherwise a world scale of 6 under a parent of 3 becomes 2.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Needed even when the local values were kept, because the same values mean another place
    // under the new parent. It also covers localScale_, written directly above.
    InvalidateWorld();
    // A root counts as being under an active parent. The active state is updated last, with the
    // links, scene and pose in place.
    bool parentActive = newParent ? newParent->gameObject().activeInHierarchy() : true;
    s.UpdateActive(&g, parentActive);
    return true;
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<std::size_t>(index)]->transform();
}

// Follows a path such as "Body/Arm" one level of direct children at a time, taking the first match
// that is not being destroyed. Empty parts find nothing: "", "/Body", "Body//Arm" and "Body/" all
// give null.
Transform* Transform::Find(std::string_view p) const {
    const Transform* cur = this;
    if (p.empty()) return nullptr;
    while (!p.empty()) {
        auto slash = p.find('/');
        std::string_view part = p.substr(0, slash);
        if (part.empty()) return nullptr;
        const Transform* next = nullptr;
        for (const auto& ch : cur->gameObject().children())
            if (ch->name == part && !ch->destroyPending()) {
                next = &ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        p = p.substr(slash + 1);
        if (p.empty()) return nullptr;  // trailing slash
    }
    return const_cast<Transform*>(cur);
}

// Searches depth first: a child's whole subtree comes before the next sibling, so a deeper match
// under the first child wins over a direct second child.
Transform* Transform::FindDeep(std::string_view n) const {
    for (const auto& ch : gameObject().children()) {
        if (ch->name == n && !ch->destroyPending()) return &ch->transform();
        if (Transform* t = ch->transform().FindDeep(n)) return t;
    }
    return nullptr;
}

static std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject& g) { return St().Siblings(&g); }

int Transform::GetSiblingIndex() const {
    GameObject& g = gameObject();
    auto* list = SiblingList(g);
    // 0 stands for both "first" and "not in a list".
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == &g) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& g = gameObject();
    auto* list = SiblingList(g);
    if (!list) return;
    int cur = GetSiblingIndex();
    int n = static_cast<int>(list->size());
    // Out-of-range values go to the nearest end: with 3 siblings, 9 becomes 2 and -1 becomes 0.
    index = std::clamp(index, 0, n - 1);
    if (index == cur) return;
    // Taken out of the slot before the erase, which would otherwise destroy the object. The index
    // is the final position: moving A to 2 in A, B, C leaves B, C, then inserts at 2 for B, C, A.
    auto owned = std::move((*list)[static_cast<std::size_t>(cur)]);
    list->erase(list->begin() + cur);
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    auto* list = SiblingList(gameObject());
    if (list) SetSiblingIndex(static_cast<int>(list->size()) - 1);
}

std::string Transform::path() const {
    std::string out = gameObject().name;
    // Climbs to the root and puts each name in front, as in "Panel/Body". Siblings may share a
    // name, so a path need not be unique.
    for (Transform* p = parent(); p; p = p->parent()) out = p->gameObject().name + "/" + out;
    return out;
}

}  // namespace engine
