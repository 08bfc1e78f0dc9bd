#pragma once
// The floating labels over the ships: nickname, ship name, type logo and
// stars, level icons and a segmented life bar whose shown value drains
// toward the real hit points with a flash. One manager on "ShipObjects"
// turns the labels to the camera, scales and lifts them with distance, hides
// those beyond the lock distance (the lock target's excepted) and orders
// their drawing, nearest and lock target on top.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/view/ViewCommon.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "widgets/All.h"

class ViewShipObj;
class ShipUIMag;

class LifeBar : public engine::Component {
public:
    int maxLife = 1;
    engine::Ref<widgets::Sprite> lifeBar;
    engine::Ref<widgets::Sprite> barBg;
    int lifeLength = 200;
    int lifeHeight = 20;
    engine::Ref<widgets::Sprite> recoverDrop;

    int curLife() const { return _curLife; }
    void SetCurLife(int v);
    int tempLife() const { return _tempLife; }
    void SetTempLife(int v);

    // Cells of a bar for a maximum life (halves to even, at least one).
    static int Cells(int life);
    // Hit points the shown value moves in one frame.
    static int DrainStep(float dt, int maxLife, bool empty);

    void ResetLifeBar(int maxLife, int curLife);
    void ResetMaxLife(int life, int cLife);
    void UpdateLife(int life, int mLife, bool needShow);
    void SetColor(engine::Color col0, engine::Color col1, engine::Color backCol);
    bool isEmptyLife() const { return _tempLife <= 0; }
    void RefreshLifeBar(float dt);
    void Update() override;
    void Deserialize(const engine::Fields& f) override;

private:
    int _curLife = 0;
    int _tempLife = 0;
    void WakeWhenDraining();
};

class ShipUI : public ShipLabel {
public:
    static constexpr int MaxNameWidth = 250;
    static constexpr engine::Color enemyLife0{1, 0, 0, 1};
    static constexpr engine::Color friendLife0{99.0f / 255, 227.0f / 255, 235.0f / 255, 1};
    static constexpr engine::Color enemyDropColor{40.0f / 255, 0, 12.0f / 255, 128.0f / 255};
    static constexpr engine::Color friendDropColor{0, 25.0f / 255, 35.0f / 255, 128.0f / 255};
    static constexpr engine::Color enemyBackLifeColor{1, 0, 0, 0};
    static constexpr engine::Color friendBackLifeColor{0, 210.0f / 255, 1, 0};

    engine::Ref<widgets::Label> nameLabel;
    engine::Ref<LifeBar> lifeBar;
    engine::Ref<widgets::Sprite> typeLogo;
    engine::Ref<widgets::Label> shipName;
    engine::Ref<widgets::Sprite> battleLevel;
    engine::Ref<widgets::Widget> infoWidget;
    engine::Ref<widgets::Sprite> deadIcon;
    engine::Ref<widgets::Sprite> backDropPic;
    engine::Ref<widgets::Sprite> levelIcon;
    engine::Ref<widgets::Sprite> starsIcon;
    engine::Ref<widgets::Panel> shipPanel;
    std::weak_ptr<ViewShipObj> shipObj;
    bool isFront = false;
    bool lastFront = false;
    int lastDepth = -1;
    bool isShow = true;
    bool isVisiable = true;

    // The ship-name colour of a quality (false: the template's stays).
    static bool QualityColor(int quality, engine::Color& out);

    void SetShipObj(std::weak_ptr<ViewShipObj> obj) override { shipObj = std::move(obj); }
    void SetLogoType(const std::string& ty, const std::string& sName, int sQuality, bool isFriend) override;
    void SetLevelIcon(int index, int currentLevel) override;
    void SetName(const std::string& n, bool isSelf, bool isPlayer) override;
    void Reset(int chp, int mhp) override;
    void UpdateBlood(int chp, int mhp, bool needShow) override;
    void SetUIFront(bool front) override;
    void SetActive(bool b) override;
    void UpdateShipLevel(int level) override;
    void TargetedUI(bool) override {}
    void AimTargetUI(bool, bool) override {}
    void Refresh(int chp, int mhp, int level, engine::Vector3 shipPos, engine::Camera* cam, bool needShow) override;
    void UpdateVisiable(float ctDis);
    void SetUIDepth(int curDepth, int maxDepth);
    void SetDepth(int depth);
    // The dead marker once the bar has drained.
    void CheckDead();

    void FixedUpdate() override { CheckDead(); }
    void Deserialize(const engine::Fields& f) override;

protected:
    void ApplyActive();

private:
    friend class ShipUIMag;
    // The manager that places this label, and its key there: a label shown
    // between the manager's passes is placed at once.
    engine::Ref<ShipUIMag> placer_;
    std::int64_t placeKey_ = 0;
    int shownDead_ = -1;   // the dead look last set (-1: none yet)
    int shownLevel_ = -1;  // the level its sprite shows
    int shownFront_ = -1;  // the backdrop's front look last set (-1: none yet)
    int givenHp_ = -1, givenMaxHp_ = -1;  // what the life bar was last given (-1: nothing yet)
    const widgets::Sprite* frontDrop_ = nullptr;
};

class ShipUIMag : public engine::Component, public ShipLabelRegistry {
public:
    engine::Ref<engine::Camera> targetCam;
    float minScale = 0.02f;
    float maxScale = 0.2f;
    float maxRange = 250.0f;
    float minHeight = 6.0f;
    float maxHeight = 12.0f;
    struct sortShipUI {
        float distance = 0.0f;
        ShipUI* ui = nullptr;
    };
    std::vector<sortShipUI> sorts;
    struct Entry {
        engine::Ref<engine::Transform> ship;
        engine::Ref<ShipUI> ui;
        float parentScale = 1.0f;  // the model's world scale
        // What the label's pose was last worked out from, and that pose: with
        // the same camera and settings, the same ship place, the same turn of
        // the label's parent and the label's pose as it was left, the result
        // is the same and is not worked out again.
        bool placed = false;
        engine::Vector3 shipPos;
        engine::Quaternion parentRot;
        engine::Quaternion localRot;
        engine::Vector3 localScale, localPos;
        float distance = 0.0f;
    };
    // By the ship model's instance id; entries whose model or label is gone are dropped.
    std::map<std::int64_t, Entry> shipUIDic;

    void AddShipUI(engine::Transform* shipTrans, ShipLabel* shipUI) override;
    void Start() override;
    void LateUpdate() override;
    void Deserialize(const engine::Fields& f) override;

private:
    // The camera and settings the entries' kept poses were worked out with.
    struct View {
        engine::Vector3 camPos;
        engine::Quaternion camRot;
        float minScale = 0, maxScale = 0, maxRange = 0, minHeight = 0, maxHeight = 0;
        bool operator==(const View&) const = default;
    };
    View lastView_;
    bool hasView_ = false;
    engine::Quaternion face_;  // the labels' world turn for lastView_
    bool inPass_ = false;
    struct Pass {
        std::map<std::int64_t, Entry>::iterator it;
        engine::Transform* ship = nullptr;
        ShipUI* ui = nullptr;
        engine::Vector3 shipPos;
    };
    std::vector<Pass> pass_;  // the pass's labels (kept: no allocation per frame)
    friend class ShipUI;
    void Place(Entry& e, engine::Transform& t, engine::Vector3 camPos, engine::Quaternion face);
    static engine::Quaternion Face(const engine::Transform& camT);
    // A label shown outside the pass: placed from the camera as it is now.
    void PlaceShown(std::int64_t key);
};

class FollowObj : public engine::Component {
public:
    bool dangerShow = false;
    engine::Ref<widgets::Sprite> markSprite;
    std::string commonSprite;

    // Whether the ship's screen point is on screen (p is the camera's screen point of the ship raised by 1).
    static bool OnScreen(engine::Vector3 p, int screenW, int screenH);
    void Refresh(engine::Vector3 shipPos, engine::Camera* cam, bool isPlayer);
    void RefreshPos(engine::Vector3 shipPos, engine::Camera* cam);
    void SpringMark(bool active);
    void SetDangerShow(bool b) { dangerShow = b; }
    void Deserialize(const engine::Fields& f) override;
};
