#pragma once
// Content that follows the finger: once a drag is started on it, the target
// moves each frame with the pointer's motion on a plane facing the camera and
// remembers its speed, so subclasses can settle it on release. The starters
// that hand a drag to a horizontal or a vertical panel, the five-page pager
// with its bar and drag area, and the stackable windows over the registry.
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/ButtonInterface.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "widgets/TouchHandler.h"

class NDragPanel;

class BaseDragPanelInterface {
public:
    virtual NDragPanel* GetPanelTarget() = 0;

protected:
    ~BaseDragPanelInterface() = default;
};

struct DragPlane {
    engine::Vector3 normal{0, 0, -1};
    engine::Vector3 point;
    // Distance along the ray to the plane; false when parallel or behind.
    bool Raycast(const engine::Ray& ray, float& enter) const;
};

// The primary pointer (first touch, else the left mouse button).
bool PointerHeld();
engine::Vector2 PointerPosition();

class NDragPanel : public ButtonInterface, public BaseDragPanelInterface {
public:
    engine::Ref<engine::Camera> _dragCam;
    engine::Ref<engine::GameObject> target;
    engine::Vector2 dragAmount{1, 1};
    bool isDragging = false;
    bool dragStart = false;
    engine::Vector3 lastDragPos;
    DragPlane dragPlane;
    engine::Vector2 lastDragSpeed;

    NDragPanel* GetPanelTarget() override { return this; }
    virtual void DragStart();
    virtual void Dragging();
    virtual void DragEnd();
    void Init(engine::Camera* cam, engine::GameObject* tf, engine::Vector2 drag);

    void Start() override;
    void Update() override;
    template <class V> void Visit(V& v) { v("target", target); v("dragAmount", dragAmount); }
    void Deserialize(const engine::Fields& f) override;

protected:
    engine::Ray PointerRay();
};

// On a touchable object: the toolkit's drag events pick a panel by direction.
class NDragView : public engine::Component, public widgets::TouchHandler {
public:
    engine::Ref<NDragPanel> xPanel, yPanel;
    float Xweight = 0.5f;
    bool isDragging = false;
    void OnDrag(engine::Vector2 d) override;
    void OnDragEnd() override { isDragging = false; }
    template <class V> void Visit(V& v) { v("xPanel", xPanel); v("yPanel", yPanel); v("Xweight", Xweight); }
    void Deserialize(const engine::Fields& f) override;
};

// Polls the pointer against 3D colliders each fixed step.
class GlobalDragView : public engine::Component {
public:
    engine::Ref<engine::Camera> viewCamera;
    int maskLayer = -1;
    engine::Ref<NDragPanel> xPanel, yPanel;
    float Xweight = 0.5f;
    bool isTouch = false;
    bool isDragging = false;
    engine::Vector3 dragPos;
    bool dragFirst = false;

    virtual void DragStart() {}
    virtual void Drag(engine::Vector2 delta);
    virtual void DragEnd() { dragFirst = false; }
    void FixedUpdate() override;
};

// Picks the panel for a drag: x when |dx|*w >= |dy|*(1-w).
NDragPanel* PickPanel(NDragPanel* x, NDragPanel* y, float xWeight, engine::Vector2 d);

class NaviPanel : public NDragPanel {
public:
    float pageLength = 500;
    int minPage = -2, maxPage = 2;
    float dragFlipSpeed = 5;
    std::function<void(int)> switchPageAction;
    int curPage = 0;

    void Init() { SwitchPage(0); }
    void SwitchPage(int page);
    void DragEnd() override;
    float PageNaviPos() const;
    template <class V> void Visit(V& v) {
        NDragPanel::Visit(v); v("pageLength", pageLength); v("minPage", minPage); v("maxPage", maxPage);
        v("dragFlipSpeed", dragFlipSpeed);
    }
    void Deserialize(const engine::Fields& f) override;
};

class NaviGrid : public engine::Component {
public:
    engine::Ref<widgets::Sprite> gridSprite, iconSprite;
    engine::Ref<widgets::Label> nameLabel;
    engine::Ref<widgets::Sprite> leftArrow, rightArrow;
    void SpringGrid(bool centerGrid, engine::Vector3 posDest, engine::Vector2 gridSize, bool closeLeft, bool closeRight);
    template <class V> void Visit(V& v) {
        v("gridSprite", gridSprite); v("iconSprite", iconSprite); v("nameLabel", nameLabel);
        v("leftArrow", leftArrow); v("rightArrow", rightArrow);
    }
    void Deserialize(const engine::Fields& f) override;
};

class NaviBar : public ButtonInterface {
public:
    engine::Ref<NaviPanel> naviPanel;
    engine::Ref<engine::GameObject> naviHighLight;
    float barCenterWidth = 150, defaultHeight = 80, barLength = 450;
    int minPage = -2, maxPage = 2;
    std::vector<engine::Ref<NaviGrid>> naviGrids;

    void Init();
    void Start() override { Init(); }
    void OnDestroy() override;
    void procTouchUp(engine::GameObject* n) override;
    void FixedUpdate() override;
    void SetPage(int page);
    // The five "naviSelect" events: pages -2 to 2 of the pager.
    void SwitchPage0() { SwitchTo(-2); }
    void SwitchPage1() { SwitchTo(-1); }
    void SwitchPage2() { SwitchTo(0); }
    void SwitchPage3() { SwitchTo(1); }
    void SwitchPage4() { SwitchTo(2); }
    template <class V> void Visit(V& v) {
        v("naviPanel", naviPanel); v("naviHighLight", naviHighLight); v("barCenterWidth", barCenterWidth);
        v("defaultHeight", defaultHeight); v("barLength", barLength);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    void SwitchTo(int page) {
        if (NaviPanel* p = naviPanel.get()) p->SwitchPage(page);
    }
};

class NaviDrag : public engine::Component, public widgets::TouchHandler {
public:
    enum class DragDir { Wait = 0, XAxis = 1, YAxis = 2 };
    engine::Ref<NaviPanel> naviPanel;
    engine::Vector2 dragDis;
    DragDir dirDrag = DragDir::Wait;
    void OnDrag(engine::Vector2 d) override;
    void OnDragEnd() override;
    template <class V> void Visit(V& v) { v("naviPanel", naviPanel); }
    void Deserialize(const engine::Fields& f) override;
};

// --- stackable windows ---------------------------------------------------------

class WindowBase : public NDragPanel {
public:
    const std::string& regCode() const { return _regCode; }
    void Register(const std::string& code);
    void UnRegister();
    void RegEvent(const std::string& key, int level, std::function<void()> cb, bool append);
    void UnRegEvent(const std::string& key);
    void ProcEvent(const std::string& key);
    virtual void ResetWindow() {}
    virtual void RegisterWindow() {}
    virtual void UnRegisterWindow() {}
    virtual void ShowIN() { gameObject().SetActive(true); }
    virtual void ShowOUT() { gameObject().SetActive(false); }
    void OnDestroy() override;

protected:
    std::string _regCode;
};

class WindowManage : public ButtonInterface {
public:
    std::vector<engine::Ref<WindowBase>> windowPanels;
    void Awake() override;
    void Deserialize(const engine::Fields& f) override;
};

class ExWindow : public WindowBase {
public:
    void RegisterWindow() override;
    void UnRegisterWindow() override;
    void procTouchUp(engine::GameObject* n) override;
};

class WindowPanel : public engine::Component {
public:
    void ProBtn1() {}
    void ProBtn2() {}
};
