#pragma once
// The only gateway to the 2D physics engine: one world per battle, one
// wrapped body per wall, ship, torpedo or payload, the step length and the ray
// casts. Coordinates are world units, angles radians counter-clockwise; a
// body's forward direction is its local +y axis.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <box2d/box2d.h>

#include "core/MathSP.h"

class BaseObject;
class SVGObject;

// Thin records that keep the engine's own types out of the battle code.
namespace DB::QV {

class b2MassData {
public:
    float mass = 0.f;
    b2Vec2 center{0.1f, 0.f};
    float I = 0.f;
};

class b2PolygonShape {
public:
    // A new polygon shape of density 1.
    b2PolygonShape();
    explicit b2PolygonShape(const ::b2PolygonShape& s);
    // A wall outline as read from the map; it may be concave and have any
    // number of corners (the wall body decomposes it).
    explicit b2PolygonShape(std::vector<b2Vec2> outlineVertices);

    void SetAsBox(float halfWidth, float halfHeight);
    ::b2PolygonShape* GetShape() { return &shape; }
    const ::b2PolygonShape& GetShape() const { return shape; }

    ::b2PolygonShape shape;
    float density = 1.f;
    std::vector<b2Vec2> outline;
};

class b2BodyDef {
public:
    b2BodyDef() = default;
    explicit b2BodyDef(b2World* world) { Init(world); }
    void Init(b2World* world);

    b2BodyType type() const;
    void type(b2BodyType t);
    bool active() const;
    void active(bool b);
    bool bullet() const;
    void bullet(bool b);

    void SetMassData(const b2MassData& md);
    void ResetMassData();
    void SetTransform(b2Vec2 v, float rot);
    void SetAngularDamping(float f);
    float GetAngularDamping() const;
    void SetLinearDamping(float f);
    float GetLinearDamping() const;
    void SetUserData(BaseObject* obj);
    BaseObject* GetUserData() const;
    b2Fixture* CreateFixture(const b2PolygonShape& shape);
    void ApplyForce(b2Vec2 vf);
    void ApplyForce(b2Vec2 vf, b2Vec2 tPos);
    b2Vec2 bodyForward() const;  // local (0, 1) in world coordinates, not normalised
    b2Body* GetBody() const { return body; }
    b2Vec2 GetPos() const;

    b2Body* body = nullptr;
    b2MassData massData;
    // The body's linear damping, kept beside it (set with the body and by
    // SetLinearDamping, its only writers): the view reads it for every ship
    // on every frame, and the body's own copy lies on a line of its own.
    float linearDamping = 0.f;
};

// Fixture of a shape on a body with restitution 0.01 and friction 0.
class b2FixtureDef {
public:
    b2FixtureDef(b2Body* body, const b2PolygonShape& shape);
    b2Fixture* GetFixture() const { return fix; }
    b2Fixture* fix = nullptr;
};

// Cubic Bezier sampler used by the map reader.
class b2Bezier {
public:
    // `resolution` points from the first four control points (start, two
    // controls, end); the last point is always the end. Nothing for 0 or
    // fewer than four points.
    static std::optional<std::vector<b2Vec2>> parseCurve(const std::vector<b2Vec2>& cPoints,
                                                         int resolution);
};

}  // namespace DB::QV

class XBox2D {
public:
    // Step length in seconds; start-up sets it to 0.1.
    static inline float DT = 0.066f;

    // The engine moves a body at most b2_maxTranslation (2 units) per step, so
    // at the 0.1 s battle step no body goes faster than 20 units per second.
    // Ship speeds (content/tables/newShip.json, the server's ship data) and
    // torpedo speeds must stay below this.
    static constexpr float MAX_STEP_TRANSLATION = b2_maxTranslation;
    static float MaxSpeed() { return MAX_STEP_TRANSLATION / DT; }

    static constexpr int VELOCITY_ITERATIONS = 8;
    static constexpr int POSITION_ITERATIONS = 3;

    static constexpr const char* LOW_WALL_DEF = "LOW_WALL";
    static constexpr const char* NORMAL_WALL_DEF = "NORMAL_WALL";
    static constexpr const char* AIR_WALL_DEF = "AIR_WALL";
    static constexpr const char* PLAYER_DEF = "PLAYER";
    static constexpr const char* TORPEDO_DEF = "TORPEDO";
    static constexpr const char* PAYLOAD_DEF = "PAYLOAD";

    using RayCastFn = std::function<float(b2Fixture*, const b2Vec2& point, const b2Vec2& normal,
                                          float fraction)>;

    // Counts every change that can alter what a ray cast meets: a new world,
    // a step, a body made, moved, retyped, switched on or off or destroyed, a
    // fixture added. Whoever keeps a cast's hits keeps them only while this
    // stands; a writer of a body that goes round the wrappers notes its change.
    static std::uint64_t ChangeCount() { return changes; }
    static void NoteChange() { ++changes; }

    // --- the world ---
    static void InitWorld();  // a new zero-gravity world; the previous one goes with its bodies
    static b2World* Getb2World();
    // One step of DT, then the accumulated forces are cleared.
    static void Step();
    static void RayCast(b2RayCastCallback* callback, b2Vec2 p1, b2Vec2 p2);
    static void RayCast(const RayCastFn& callback, b2Vec2 p1, b2Vec2 p2);
    // The same cast for callers that must know when it could not run: empty
    // when it ran, else why not (no world, an end that is not a finite point,
    // a segment of zero length, a callback that threw).
    static std::string TryRayCast(const RayCastFn& callback, b2Vec2 p1, b2Vec2 p2);
    // True when a fixture on the segment carries one of the tags.
    static bool RayCastByUserData(const std::vector<std::string>& tags, b2Vec2 from, b2Vec2 to);

    static b2Vec2 ToFVector2(Vec2f v) { return {v.x, v.y}; }
    static b2Vec2 ToFVector2(Vec3f v) { return {v.x, v.z}; }
    static Vec2f ToVector2(b2Vec2 v) { return {v.x, v.y}; }

    // Tag text of a fixture ("PLAYER", "NORMAL_WALL" ...), empty when it has none.
    static std::string_view FixtureTag(const b2Fixture* f);
    // The battle object that owns a body, null for walls.
    static BaseObject* BodyOwner(const b2Body* b);

    // Wall outlines: duplicate, closing and collinear corners removed, turned
    // counter-clockwise. Fewer than three corners when nothing is left.
    static std::vector<b2Vec2> CleanOutline(const std::vector<b2Vec2>& outline);
    // Convex pieces of at most b2_maxPolygonVertices corners covering the
    // outline (concave outlines too), but for slivers the engine would refuse
    // (too thin, or corners it would weld into one). Empty when the outline
    // cannot be decomposed: it crosses itself, has no area or more than 256 corners.
    static std::vector<std::vector<b2Vec2>> ConvexPieces(const std::vector<b2Vec2>& outline);
    // Wall pieces (convex pieces and loop edges) one world builds at most. The
    // engine pairs every piece whose box meets another's when it first steps,
    // in a buffer counted in int: a map of a few hundred thousand thin or
    // overlapping pieces overruns it and stops the client. Real maps have tens.
    static constexpr int MAX_WALL_PIECES = 8192;
    // Collision category of torpedo fixtures; every other fixture keeps the
    // engine's default category and mask.
    static constexpr uint16_t TORPEDO_CATEGORY = 0x0002;

    // --- bodies ---
    XBox2D();  // torpedo: InitTorpedo follows
    explicit XBox2D(const SVGObject& obj);  // wall: the first outline of obj.shapes
    XBox2D(float mass, float drag, float angDrag, Vec2f size, BaseObject* ship);  // ship
    XBox2D(Vec2f size, BaseObject* payload);  // payload
    ~XBox2D();
    XBox2D(const XBox2D&) = delete;
    XBox2D& operator=(const XBox2D&) = delete;

    void InitTorpedo(Vec2f size, b2Vec2 pos, b2Vec2 vel, float ang, BaseObject* torpedo);

    void AddColAudio(std::function<void(bool)> callback);
    bool Col(b2Fixture* fixtureA, b2Fixture* fixtureB, b2Contact* contact);

    void SetActive(bool b);
    bool IsActive() const;
    float GetMass() const;
    b2Vec2 bodyForward() const;
    b2Vec2 bodyRight() const;
    float GetAngle() const;
    b2Vec2 GetPosition() const;
    float GetPos_X() const;
    float GetPos_Y() const;
    float GetAngularVelocitys() const;
    int GetBodyId() const { return bodyId; }
    void ApplyForce(b2Vec2 force, b2Vec2 pos);
    void ApplyForce(b2Vec2 force);
    void SetTransform1(b2Vec2 position, float rot);
    float GetLinearSpeed() const;
    float GetNauticalMile() const;
    float GetLinearDamping() const;
    // Speed, turn rate and damping together, read under one check of the body:
    // the view's rocking reads all three for every ship on every frame.
    struct Motion {
        float linearSpeed = 0.f;
        float angularVelocity = 0.f;
        float linearDamping = 0.f;
    };
    Motion GetMotion() const;
    float GetAngularDamping() const;
    void SetAngularVelocity(float angAcc);
    void SetLinearVelocity(float x, float y);
    float GetLinearVelocityX() const;
    float GetLinearVelocityY() const;
    b2Vec2 GetLinearVelocity() const;
    b2Vec2 GetTempLinearVel() const { return tempLinearVelocity; }
    void ResetVelocity();
    void SetSleep(bool b);
    float GetRestitution() const;

    // The engine body, or null once its world has been replaced.
    b2Body* GetBody() const;

    // The body and what the view reads with it for every ship on every frame come first.
    DB::QV::b2BodyDef bodyDef;

private:
    uint64_t generation = 0;

public:
    b2Vec2 tempLinearVelocity{0.f, 0.f};
    float tempAngularVelocitys = 0.f;
    std::function<void(bool)> audioCallBack;
    std::shared_ptr<const SVGObject> svg;

    // Number of convex pieces the wall outlines were built from (walls only).
    int WallPieceCount() const { return wallPieces; }

private:
    // The one world of the current battle, made by InitWorld.
    static inline std::unique_ptr<b2World> b2dWorld;
    static inline std::uint64_t changes = 0;

    // Each constructor builds its body here, with the same arguments.
    void InitBody(const SVGObject& obj);
    void InitBody(float mass, float drag, float angDrag, Vec2f size, BaseObject* ship);
    void InitBody(Vec2f size, BaseObject* payload);
    void InitBody(Vec2f size, b2Vec2 pos, b2Vec2 vel, float ang, BaseObject* torpedo);
    // The body itself in the current world, stamped with its id.
    bool CreateBody(const ::b2BodyDef& def, const char* what);
    void AddBoxFixture(Vec2f size, const char* tag, bool sensor);
    bool Live() const;
    int bodyId = -1;
    int wallPieces = 0;
};
