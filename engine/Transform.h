#pragma once
// Place of a scene object in its tree: local position, rotation and scale
// relative to the parent, world values computed through the parent chain.
// Every scene object has exactly one; it cannot be removed.
//
// The world matrix and rotation are kept until the object or one of its
// parents moves (a moved object marks its subtree; a marked subtree is all
// marked, so marking stops there), so reading a deep object's pose each frame
// does not walk and multiply the whole chain again. The two are kept apart: a
// rotation is read without building the matrix, and a change of position or
// scale leaves the rotations of the subtree as they are.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& o)
        : Component(o), localPosition_(o.localPosition_), localRotation_(o.LocalRotation()), localScale_(o.localScale_) {}
    ~Transform() override;
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        InvalidatePlace();
    }
    Quaternion localRotation() const { return LocalRotation(); }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q;
        pending_ = Pending::None;
        InvalidateWorld();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        InvalidatePlace();
    }
    Vector3 localEulerAngles() const { return LocalRotation().eulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Both at once, as SetPosition then SetRotation give them, marking the
    // subtree once.
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // The same as SetPositionAndRotation(p, Quaternion::Euler(deg)), bit for
    // bit; under a parent placed nowhere the rotation is worked out from the
    // angles when it is first read (a hull rewritten every frame that no one
    // reads between two writes takes no sines).
    void SetPositionAndEulerAngles(Vector3 p, Vector3 deg);
    // The same as SetPositionAndRotation(p, Quaternion::LookRotation(forward)),
    // bit for bit, the rotation worked out as above (a shell in flight).
    void SetPositionAndLookRotation(Vector3 p, Vector3 forward);
    // True, with the angles, while this object's world rotation is
    // Quaternion::Euler(deg) not yet worked out: a reader that only keeps the
    // rotation for later can keep the angles instead.
    bool PendingWorldEuler(Vector3& deg) const {
        if (pending_ != Pending::Euler || world_.rotationDirty) return false;
        deg = pendingFrom_;
        return true;
    }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    // The same as SetEulerAngles(deg), bit for bit: the parent's world
    // rotation is kept as it stands now (as its angles while it is still to be
    // worked out from them), and the local rotation is worked out from the two
    // when first read (a turret turned on every frame that no one reads
    // between two turns takes no sines, nor its hull's).
    void SetEulerAnglesWhenRead(Vector3 deg);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    enum class Space { Self, World };
    void Translate(Vector3 d, Space space = Space::Self);
    void Rotate(Vector3 eulerDeg, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    // Tree.
    Transform* parent() const;
    Transform* root() const;
    // Keeps the world pose when worldPositionStays (else keeps the local one).
    // A null parent moves the object to the root of its scene. Refuses (and
    // logs) a parent inside its own subtree.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    // Null (no log) when out of range.
    Transform* GetChild(int index) const;
    // Direct child by name, or a path "a/b/c" below this one; null when absent.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree by name (not this one).
    Transform* FindDeep(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;  // true for itself too
    // Slash-separated names from the scene root, for messages.
    std::string path() const;

    // Forgets the kept world pose of this object and its subtree: called on a
    // move, and by the engine when the object changes parent.
    void InvalidateWorld() {
        if (world_.matrixDirty && world_.rotationDirty) return;
        InvalidateSubtree();
    }

    // Watched transforms count the moves that reach them (their own, an
    // ancestor's, a new parent) in `watchedMoves`, so that a cache of world
    // poses (the touch areas) can tell that one it took has changed. A move
    // is counted when it makes a kept pose stale: the watcher reads the pose
    // (localToWorldMatrix) when it takes it. Watch and Unwatch pair up.
    void Watch() { ++watchers_; }
    void Unwatch() {
        if (watchers_ > 0) --watchers_;
        if (watchers_ == 0) DropFromMoved();
    }
    static std::uint64_t watchedMoves() { return watchedMoves_; }
    // The watched transforms whose kept pose went stale since the list was
    // last cleared, each once (null where one went away), so a watcher can take
    // again only what moved.
    static const std::vector<Transform*>& movedWatched() { return MovedList(); }
    static void ClearMovedWatched();

private:
    // Kept world pose; a copy starts out unknown. Either part is dirty in the
    // whole subtree below an object where it is dirty.
    struct WorldCache {
        bool matrixDirty = true;
        bool rotationDirty = true;
        // Some object below may keep a pose worked out from this one's (set by
        // a child that works its own out, cleared when the subtree is marked):
        // marking a subtree where nothing below is kept stops at its top.
        bool keptBelow = true;
        // The kept matrix, the kept rotation is the identity (placing a child
        // under it leaves its values as they are); set where each is worked out.
        bool identityMatrix = false;
        bool identityRotation = false;
        Quaternion rotation;
        Matrix4x4 localToWorld;
        WorldCache() = default;
        WorldCache(const WorldCache&) {}
        WorldCache& operator=(const WorldCache&) {
            matrixDirty = rotationDirty = keptBelow = true;
            return *this;
        }
    };
    void InvalidateSubtree();
    // A move or a new scale: the matrices below change, the rotations do not.
    void InvalidatePlace() {
        if (world_.matrixDirty) return;
        InvalidatePlaceSubtree();
    }
    void InvalidatePlaceSubtree();
    void SetPlacedUnder(const Transform& parent, Vector3 pos, Quaternion q);
    // The local rotation, worked out from angles or a facing still pending:
    // every reader of it goes through here.
    const Quaternion& LocalRotation() const {
        if (pending_ != Pending::None) TakePendingRotation();
        return localRotation_;
    }
    void TakePendingRotation() const;
    void SetPendingRotation(Vector3 p, std::uint8_t kind, Vector3 v);
    const Matrix4x4& WorldMatrix() const;
    const Quaternion& WorldRotation() const;
    // Both kept, and both the identity.
    bool WorldIsIdentity() const;
    void NoteWatchedMove();
    void DropFromMoved();
    static std::vector<Transform*>& MovedList();
    // The local pose, then the kept world one: what a move reads and marks.
    Vector3 localPosition_;
    mutable Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable WorldCache world_;
    // Angles or a facing the local rotation is still to be worked out from
    // (Euler and Look: set only under a parent placed nowhere, where the local
    // rotation is the world one), or world angles under the parent's world
    // rotation as it stood at the write, kept as it was (Under) or as the
    // angles it was still to be worked out from (UnderEuler; x, y, z).
    enum Pending : std::uint8_t { None, Euler, Look, Under, UnderEuler };
    mutable std::uint8_t pending_ = Pending::None;
    Vector3 pendingFrom_;
    Quaternion pendingParent_;
    std::uint32_t watchers_ = 0;
    std::uint32_t movedSlot_ = kNotMoved;
    static constexpr std::uint32_t kNotMoved = 0xffffffffu;
    static inline std::uint64_t watchedMoves_ = 0;
};

}  // namespace engine
