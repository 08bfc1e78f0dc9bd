#pragma once
// The smaller views of a battle: torpedoes in the water, pickups, carrier
// planes in flight, capture and assault points, and the escort payload.
#include <memory>
#include <string>
#include <vector>

#include "battle/sim/BaseObject.h"
#include "battle/view/Ballistic.h"
#include "battle/view/ViewPlaneObj.h"
#include "core/MathSP.h"
#include "engine/Math.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "proto/all_msg.pb.h"

class PhysicsTorpedoObj;
class PhysicsPayloadObj;
class FootholdObj;
class AssaultPointObj;
class ViewShipObj;
class CannonObject;
namespace engine { class Camera; class GameObject; class Material; class ParticleSystem; }

class ViewTorpedoObj : public BaseObject {
public:
    ViewTorpedoObj(std::shared_ptr<PhysicsTorpedoObj> pobj, float x, float y, float ang, bool isFriend, bool isSelf);
    engine::Ref<engine::GameObject> torpedoTrans;
    std::shared_ptr<PhysicsTorpedoObj> physicsTorpedo;
    bool isDanger = false;
    bool isFriend = false;
    // Shown pose: (x, z) and yaw in degrees.
    engine::Vector3 pos;
    float yaw = 0.0f;
    void Update(PoseQueue* prs, engine::Camera* cam);
    void Dis();
};
using ViewTorpedoPtr = std::shared_ptr<ViewTorpedoObj>;

class ViewPropObject : public BaseObject {
public:
    explicit ViewPropObject(const all_msg::PB_WS_SC_PropInfo& pi);
    engine::Ref<engine::GameObject> propTrans;
    engine::Vector3 pos;
    engine::GameObject* GetTrans() const { return propTrans.get(); }
    void Dis();
};
using ViewPropPtr = std::shared_ptr<ViewPropObject>;

// Carrier planes in flight: ViewPlaneObj (ViewPlaneObj.h).

// The colour component of a point's ring: the materials of the ring's own
// mesh and of its frame light, and the start colour of its particles.
class FoothView : public engine::Component {
public:
    std::shared_ptr<engine::Material> baseMat;
    std::shared_ptr<engine::Material> frameMat;
    engine::Ref<engine::GameObject> frameLight;
    engine::Ref<engine::ParticleSystem> psys;
    engine::Color color{1, 1, 1, 1};
    int colorChanges = 0;
    void SetColor(engine::Color c);
    void Deserialize(const engine::Fields& f) override;
};

// The widgets a capture point's or payload's screen marker fills (its
// template, "FriendBase" or "EscortBase", carries them).
class FoothBaseIcon : public engine::Component {
public:
    engine::Ref<widgets::Sprite> fill;
    engine::Ref<engine::Transform> foothArrow;
    engine::Ref<widgets::Sprite> foothDir;
    engine::Ref<widgets::Label> foothHint;
    engine::Ref<widgets::Sprite> foothIcon;
    void Deserialize(const engine::Fields& f) override;
};

// The edge marker of a point or the payload while it is off screen: its
// smoothed screen position, the arrow toward the point, icon, fill and hint,
// and the marker sprite under the UI root that shows them.
struct EdgeMarker {
    engine::Ref<widgets::Sprite> foothMark;
    engine::Ref<FoothBaseIcon> foothBase;
    bool shown = false;
    engine::Vector3 lastScrPos;
    engine::Vector3 scrVel;
    float scrTime = 0.1f;
    bool firstpos = true;
    bool arrowShown = false;
    float arrowAngle = 0.0f;
    bool hintShown = false;
    std::string hint;
    std::string icon;
    std::string ringSprite = "NormalBaseHint";
    std::string sprite = "WhiteCircle";
    engine::Color color{1, 1, 1, 1};
    engine::Color fillColor{1, 1, 1, 1};
    float fill = 0.0f;
    static constexpr float scrOffset = 50.0f;
    // Above the screen's middle the marker also keeps clear of the HUD's top bar (the scores).
    static constexpr float topBarClear = 50.0f;
    // The marker sprite from its template under the UI root, hidden.
    void Create(const std::string& templateName);
    // Puts the marker at the screen edge toward world point p, or hides it while p is on screen.
    void Place(engine::Vector3 p, engine::Camera* cam);
    void Hide();
    // Writes the marker's state to its widgets.
    void Draw();
    void Destroy();
};

// A capture point's or an assault point's ring and its screen marker.
class ViewFoothold {
public:
    static inline const engine::Color normalCol{1.0f, 1.0f, 1.0f, 1.0f};
    static inline const engine::Color emyCol{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const engine::Color emyFootholdCol{1.0f, 0.0f, 0.0f, 1.0f};
    static inline const engine::Color friendCol{0.0f, 210.0f / 255.0f, 1.0f, 1.0f};

    ViewFoothold(std::shared_ptr<FootholdObj> point, all_msg::TEAM_TYPE selfTeamId);
    ViewFoothold(std::shared_ptr<AssaultPointObj> point, all_msg::TEAM_TYPE selfTeamId);
    ~ViewFoothold() { mark.Destroy(); }
    ViewFoothold(const ViewFoothold&) = delete;
    ViewFoothold& operator=(const ViewFoothold&) = delete;

    std::weak_ptr<FootholdObj> baseFooth;
    std::weak_ptr<AssaultPointObj> assaultPointObj;
    engine::Ref<engine::GameObject> baseTF;
    bool isAssault = false;
    all_msg::TEAM_TYPE self = all_msg::TEAM_1;
    engine::Vector3 pos;      // the ring's place (x, 0.1, y)
    engine::Vector3 ringScale{1, 1, 1};
    engine::Color ringColor{1, 1, 1, 1};
    float radius = 0.0f;
    int percent = 0;
    bool lastState = false;
    bool active = true;
    EdgeMarker mark;
    bool markShown = false;   // the marker is shown this frame

    int GetId() const { return id; }
    // The ring is gone (it shrank away, or its scene object was destroyed).
    bool isEmptyTF() const { return !baseTF; }
    engine::GameObject* GetFoothTrans() const { return baseTF.get(); }
    void SetActive(bool b);
    void Update(int per, bool isActive, bool showMark, engine::Camera* cam);
    void Update(bool showMark, engine::Camera* cam);
    void RefreshPointPos();
    // Owner and capturing team of a capture point, and the colours they give.
    static all_msg::TEAM_TYPE Owner(int scoreState);
    void ApplyColors(int per, int scoreState);

private:
    void MakeRing(float x, float y, float r);
    void GrowRingBack();
    int id = 0;
};
using ViewFootholdPtr = std::shared_ptr<ViewFoothold>;

// The escort route drawn on the water: one quad per sampled segment and
// markers at its start, its end and its middle checkpoint, kept as mesh data.
class LineDrawer : public engine::Component {
public:
    using Mesh = engine::Mesh;
    std::vector<Vec2f> points;
    float lineWidth = 0.5f;
    engine::Color color{1, 1, 1, 1};
    int uvLength = 5;
    bool uRepeat = true, vRepeat = false, horFlip = false, verFlip = false, rotFlip = false;
    std::shared_ptr<engine::Material> lineMat, startMat, endMat;
    engine::Ref<engine::GameObject> startPoint, endPoint;
    Mesh line;
    std::vector<Mesh> markers;  // start, end, then the middle one when drawn
    std::vector<engine::Ref<engine::GameObject>> madeMarkers;  // marker objects the template did not give

    void DrawPoints(const std::vector<Vec2f>& ps, int middleIndex);
    Mesh GenerateStartEndPoint(Vec2f point, engine::Vector4 pointMove, bool isStart);
    static std::vector<int> GenerateIndex(int vertexCount, int indexCount);
    template <class V> void Visit(V& v) {
        v("lineWidth", lineWidth); v("color", color); v("uvLength", uvLength); v("uRepeat", uRepeat); v("vRepeat", vRepeat);
        v("horFlip", horFlip); v("verFlip", verFlip); v("rotFlip", rotFlip); v("startPoint", startPoint);
        v("endPoint", endPoint); v("lineMat", lineMat); v("startMat", startMat); v("endMat", endMat);
    }
    // Puts a built mesh on obj's mesh filter and renders it with mat (both added when missing).
    static void Show(engine::GameObject& obj, const Mesh& m, const std::shared_ptr<engine::Material>& mat, int order);
    void Deserialize(const engine::Fields& f) override;
};

// The escort payload: its ship follows the simulated payload, its ring tells
// who escorts it, its route is drawn on the water, the edge marker points at
// it off screen, and its fire points are where its guns shoot from.
class ViewPayloadObj : public BaseObject {
public:
    static constexpr float escortRadian = 50.0f;
    ViewPayloadObj(std::shared_ptr<PhysicsPayloadObj> payload, all_msg::TEAM_TYPE team);
    ~ViewPayloadObj() { mark.Destroy(); }
    ViewPayloadObj(const ViewPayloadObj&) = delete;
    ViewPayloadObj& operator=(const ViewPayloadObj&) = delete;
    std::shared_ptr<PhysicsPayloadObj> phyPayload;
    engine::Ref<engine::GameObject> shipTrans;
    engine::Ref<engine::GameObject> lineDraw;
    engine::Ref<engine::GameObject> baseTF;
    all_msg::TEAM_TYPE self = all_msg::TEAM_1;
    engine::Vector3 posVector;
    engine::Vector3 rotVector;
    engine::Color ringColor{1, 1, 1, 1};
    EdgeMarker mark;
    bool markShown = false;
    bool escortActive = true;
    bool lineActive = true;
    std::vector<engine::Ref<engine::GameObject>> firePoints;
    double lastAirTime = -1e9;
    std::vector<Vec2f> sampled;  // the route as drawn
    int middleIndex = 0;

    void UpdateEx();
    void ApplyShipPosRot(Vec3f shipPr);
    void UpdateUIEscort(bool showMark, engine::Camera* cam);
    Vec2f GetPos2() const { return {posVector.x, posVector.z}; }
    engine::Vector3 GetPos() const { return posVector; }
    // The payload's ship is gone from the scene.
    bool isEmptyTF() const { return !shipTrans; }
    engine::GameObject* GetEscortTrans() const { return shipTrans.get(); }
    engine::GameObject* GetLineDraw() const { return lineDraw.get(); }
    engine::Vector3 GetNearestFirePoint(engine::Vector3 hitPos) const;
    // A fire point for an anti-air shot, at most one per interval; its place in `at`.
    bool GetRandomAirGunForFire(engine::Vector3& at);
    void RingColor();
    // Route point 0, every 100th after it with a stop on the checkpoint, and the last.
    static std::vector<Vec2f> SampleRoute(const std::vector<Vec2f>& route, int checkpoint, int& middle);
};
using ViewPayloadPtr = std::shared_ptr<ViewPayloadObj>;
