/*
 * Moves panels with the pointer, snaps them to pages and keeps a navigation bar in step, and also
 * gives windows their own event keys. A starter such as NDragView or NaviDrag picks a panel from
 * the drag direction and calls DragStart; the panel then follows the pointer by itself in Update
 * until release, when DragEnd runs. NaviPanel uses that moment to choose a page and reports a
 * change through switchPageAction, which NaviBar::Init connects to SetPage. Bar buttons and
 * windows go through EventManage, with the component as owner so that its callbacks end with it.
 */
#include "ui/NDragPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "ui/EventManage.h"
#include "ui/NSpringTween.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventSystem.h"
#include "widgets/SpringPosition.h"
#include "widgets/Sprite.h"
#include "widgets/UICamera.h"

using engine::Vector2;
using engine::Vector3;

bool DragPlane::Raycast(const engine::Ray& ray, float& enter) const {
    const float denom = Vector3::Dot(normal, ray.direction);
    // A ray almost parallel to the plane has no usable hit, and dividing by so small a value would
    // give a huge distance.
    if (std::fabs(denom) < 1e-9f) return false;
    enter = Vector3::Dot(point - ray.origin, normal) / denom;
    // A negative distance means the plane lies behind the ray's origin.
    return enter >= 0;
}

// A finger that has just ended or been cancelled is still in the list for that frame, so its phase
// is checked too. Without a live touch the left mouse button decides.
bool PointerHeld() {
    for (const auto& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return true;
    return engine::Input::GetMouseButton(0);
}

Vector2 PointerPosition() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    const Vector3 m = engine::Input::mousePosition();
    return {m.x, m.y};
}

// --- NDragPanel ------------------------------------------------------------------

void NDragPanel::Start() {
    if (!target) target = &gameObject();
}

void NDragPanel::Update() {
    if (isDragging) Dragging();
}

void NDragPanel::Init(engine::Camera*, engine::GameObject* tf, Vector2 drag) {
    target = tf;
    dragAmount = drag;
}

engine::Ray NDragPanel::PointerRay() {
    // The camera is looked up again once the held reference is empty, for example after it was
    // destroyed.
    if (!_dragCam) _dragCam = widgets::UICamera::mainCamera();
    const Vector2 p = PointerPosition();
    if (engine::Camera* cam = _dragCam.get()) return cam->ScreenPointToRay({p.x, p.y, 0});
    return widgets::UICamera::ScreenPointToRay(p);
}

void NDragPanel::DragStart() {
    if (!target) target = &gameObject();
    if (!_dragCam) _dragCam = widgets::UICamera::mainCamera();
    Vector3 forward{0, 0, 1};
    if (engine::Camera* cam = _dragCam.get()) forward = cam->transform().forward();
    // The plane faces the camera and passes through the target, so pointer movement is measured at
    // the target's own depth.
    dragPlane.normal = -forward;
    dragPlane.point = target->transform().position();
    isDragging = true;
    // Marks that no hit point has been stored yet. The first Dragging call only records one;
    // otherwise the panel would jump by the distance from an old lastDragPos.
    dragStart = true;
}

void NDragPanel::Dragging() {
    // Release is noticed here by polling. DragEnd may be a subclass's version, as with NaviPanel.
    if (!PointerHeld()) {
        if (isDragging) DragEnd();
        return;
    }
    const engine::Ray ray = PointerRay();
    float enter = 0;
    if (!dragPlane.Raycast(ray, enter)) return;
    const Vector3 hit = ray.GetPoint(enter);
    if (dragStart) {
        lastDragPos = hit;
        dragStart = false;
        return;
    }
    const Vector3 d = hit - lastDragPos;
    lastDragPos = hit;
    // A dragAmount of 0 on x or y locks that axis; z is passed on unscaled.
    const Vector3 m{d.x * dragAmount.x, d.y * dragAmount.y, d.z};
    const float dt = engine::Time::deltaTime();
    // Kept for NaviPanel::DragEnd, which reads it as the flick speed. A frame with zero delta time
    // keeps the previous value instead of dividing by zero.
    if (dt > 0) lastDragSpeed = Vector2{m.x, m.y} / dt;
    if (target) target->transform().Translate(m, engine::Transform::Space::Self);
    widgets::EventSystem::Invalidate();
}

void NDragPanel::DragEnd() { isDragging = false; }

void NDragPanel::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- starters --------------------------------------------------------------------

NDragPanel* PickPanel(NDragPanel* x, NDragPanel* y, float xWeight, Vector2 d) {
    const float w = engine::Mathf::Clamp01(xWeight);
    return std::fabs(d.x) * w >= std::fabs(d.y) * (1 - w) ? x : y;
}

void NDragView::OnDrag(Vector2 d) {
    // Only the first delta chooses a panel; after that the panel tracks the pointer without
    // further calls from here.
    if (isDragging) return;
    isDragging = true;
    if (NDragPanel* p = PickPanel(xPanel.get(), yPanel.get(), Xweight, d)) p->DragStart();
}

void NDragView::Deserialize(const engine::Fields& f) { f.Read(*this); }

void GlobalDragView::Drag(Vector2 delta) {
    if (dragFirst) return;
    dragFirst = true;
    if (NDragPanel* p = PickPanel(xPanel.get(), yPanel.get(), Xweight, delta)) p->DragStart();
}

void GlobalDragView::FixedUpdate() {
    engine::Camera* cam = viewCamera.get();
    if (!cam) return;
    if (PointerHeld()) {
        const Vector2 p = PointerPosition();
        widgets::RaycastHit3D hit;
        // A ray that hits nothing, or hits this object, leaves the drag state untouched, so only
        // releasing the pointer ends a drag.
        if (!widgets::Raycast3D(cam->ScreenPointToRay({p.x, p.y, 0}), 1000, maskLayer, hit)) return;
        if (&hit.collider->gameObject() == &gameObject()) return;
        const Vector3 pointer{p.x, p.y, 0};
        // The first frame of a press only stores the position; movement is measured from the next
        // one.
        if (!isTouch) {
            isTouch = true;
            isDragging = false;
            dragPos = pointer;
            DragStart();
            return;
        }
        const Vector3 delta = pointer - dragPos;
        if (std::fabs(delta.x) < 0.0001f && std::fabs(delta.y) < 0.0001f) return;
        isDragging = true;
        dragPos = pointer;
        Drag({delta.x, delta.y});
        return;
    }
    isTouch = false;
    // A press that never moved did not set isDragging and so gets no DragEnd.
    if (isDragging) {
        isDragging = false;
        DragEnd();
    }
}

// --- pager ---------------------------------------------------------------------------

void NaviPanel::SwitchPage(int page) {
    if (page < minPage || page > maxPage) return;
    engine::GameObject* t = target ? target.get() : &gameObject();
    Vector3 p = t->transform().localPosition();
    p.x = -pageLength * static_cast<float>(page);
    widgets::SpringPosition::Begin(t, p, 15);
    if (page != curPage) {
        curPage = page;
        if (auto a = switchPageAction) a(page);
    }
}

void NaviPanel::DragEnd() {
    // Clears isDragging first, so the panel no longer follows the pointer while the spring moves
    // it.
    NDragPanel::DragEnd();
    int page = curPage;
    if (std::fabs(lastDragSpeed.x) >= dragFlipSpeed) {
        // Moving the content to the right uncovers the page on the left, hence the lower number.
        page = lastDragSpeed.x > 0 ? curPage - 1 : curPage + 1;
    } else {
        engine::GameObject* t = target ? target.get() : &gameObject();
        const float x = -t->transform().localPosition().x / pageLength;
        // A slow drag turns the page once it has gone more than 0.3 of a page. With length 100 and
        // page 1 current, a local x of -140 gives 1.4 and selects page 2, while -120 stays on page
        // 1.
        if (std::fabs(x - static_cast<float>(curPage)) > 0.3f) page = x > static_cast<float>(curPage) ? curPage + 1 : curPage - 1;
    }
    // SwitchPage ignores pages out of range, so without the clamp a drag past the last page would
    // not spring back.
    page = std::clamp(page, minPage, maxPage);
    SwitchPage(page);
}

// Gives the scroll position as a fraction of the whole bar, with a resting page at the middle of
// its share. For pages 0 to 4 of length 100, page 0 gives 50 / 500 = 0.1 and page 2 gives 250 /
// 500 = 0.5.
float NaviPanel::PageNaviPos() const {
    const engine::GameObject* t = target ? target.get() : &gameObject();
    const float x = t->transform().localPosition().x;
    const float v = (-x - pageLength * (static_cast<float>(minPage) - 0.5f)) /
                    (pageLength * static_cast<float>(maxPage - minPage + 1));
    return engine::Mathf::Clamp01(v);
}

void NaviPanel::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Animates one bar cell to its place and size. The selected cell lifts its icon and shows its name
// and arrows, except an arrow closed because there is no further page on that side.
void NaviGrid::SpringGrid(bool centerGrid, Vector3 posDest, Vector2 gridSize, bool closeLeft, bool closeRight) {
    auto lift = [](widgets::Sprite* s, float y) {
        if (!s) return;
        Vector3 p = s->transform().localPosition();
        p.y = y;
        NSpringPos::Begin(&s->gameObject(), 0.5f, p, TweenType::Spring, false);
    };
    auto arrow = [](widgets::Sprite* a, bool closed) {
        if (!a) return;
        a->gameObject().SetActive(!closed);
        if (closed) return;
        if (auto* s = a->GetComponent<NSpringScale>()) s->Play();
        if (auto* p = a->GetComponent<NSpringPos>()) p->Play();
    };
    if (centerGrid) {
        lift(iconSprite.get(), 30);
        if (nameLabel) nameLabel->gameObject().SetActive(true);
        arrow(leftArrow.get(), closeLeft);
        arrow(rightArrow.get(), closeRight);
    } else {
        lift(iconSprite.get(), 0);
        if (nameLabel) nameLabel->gameObject().SetActive(false);
        if (leftArrow) leftArrow->gameObject().SetActive(false);
        if (rightArrow) rightArrow->gameObject().SetActive(false);
    }
    if (widgets::Sprite* g = gridSprite.get()) {
        NSpringPos::Begin(&g->gameObject(), 0.5f, posDest, TweenType::Spring, false);
        NSpringSpriteSize::Begin(&g->gameObject(), 0.5f, gridSize, TweenType::Spring);
    }
}

void NaviGrid::Deserialize(const engine::Fields& f) { f.Read(*this); }

void NaviBar::Init() {
    static void (NaviBar::*const pages[5])() = {&NaviBar::SwitchPage0, &NaviBar::SwitchPage1, &NaviBar::SwitchPage2,
                                                 &NaviBar::SwitchPage3, &NaviBar::SwitchPage4};
    for (int i = 0; i < 5; ++i) {
        engine::Ref<NaviBar> self(this);
        auto page = pages[i];
        // Registered without appending, so these callbacks replace any already held under the same
        // keys.
        EventManage::SetEvent("naviSelect" + std::to_string(i),
                              [self, page] {
                                  if (NaviBar* b = self.get()) (b->*page)();
                              },
                              0, false, this);
    }
    if (NaviPanel* p = naviPanel.get()) {
        engine::Ref<NaviBar> self(this);
        p->switchPageAction = [self](int page) {
            if (NaviBar* b = self.get()) b->SetPage(page);
        };
    }
}

void NaviBar::OnDestroy() { EventManage::RemoveOwner(this); }

void NaviBar::procTouchUp(engine::GameObject* n) {
    if (!n) return;
    // Object names count from 1 and event keys from 0: NaviGrid3 fires naviSelect2.
    for (int i = 1; i <= 5; ++i)
        if (n->name == "NaviGrid" + std::to_string(i)) {
            EventManage::ProcessEvent("naviSelect" + std::to_string(i - 1));
            return;
        }
}

void NaviBar::FixedUpdate() {
    NaviPanel* p = naviPanel.get();
    engine::GameObject* hl = naviHighLight.get();
    if (!p || !hl || naviGrids.empty()) return;
    const float pos = p->PageNaviPos();
    const float a = 1.0f / static_cast<float>(maxPage - minPage + 1);
    int i = static_cast<int>(pos / a);
    // A position of exactly 1 would index one past the last cell; clamped, it becomes the right
    // edge of the last one.
    i = std::min(i, static_cast<int>(naviGrids.size()) - 1);
    const float f = (pos - a * static_cast<float>(i)) / a;
    NaviGrid* g = naviGrids[static_cast<std::size_t>(i)].get();
    if (!g || !g->gridSprite) return;
    const float w = static_cast<float>(g->gridSprite->width);
    const float left = g->transform().localPosition().x + g->gridSprite->transform().localPosition().x - w / 2;
    Vector3 h = hl->transform().localPosition();
    // The fraction within the page's share is applied to the cell's current width, so the
    // highlight follows cells that are still resizing. With five pages, position 0.5 gives cell 2
    // and fraction 0.5, its middle.
    h.x = left + w * std::min(1.0f, std::max(0.0f, f));
    hl->transform().SetLocalPosition(h);
}

// Lays the cells out from the left end, the selected one at barCenterWidth and the others sharing
// the rest. With barLength 500, barCenterWidth 180 and five pages, the others are 80 wide;
// selecting the third puts its left edge at -90 and its centre at 0.
void NaviBar::SetPage(int page) {
    if (page < minPage || page > maxPage) return;
    // The widths fill the bar only if there is one cell for each page.
    if (static_cast<int>(naviGrids.size()) != maxPage - minPage + 1) return;
    float x = -barLength / 2;
    const float other = (barLength - barCenterWidth) / static_cast<float>(maxPage - minPage);
    for (int k = 0; k < static_cast<int>(naviGrids.size()); ++k) {
        NaviGrid* g = naviGrids[static_cast<std::size_t>(k)].get();
        const bool selected = minPage + k == page;
        const float w = selected ? barCenterWidth : other;
        if (g) {
            Vector3 cur = g->gridSprite ? g->gridSprite->transform().localPosition() : Vector3{};
            g->SpringGrid(selected, {x + w / 2, cur.y, cur.z}, {w, defaultHeight}, selected && page <= minPage,
                          selected && page >= maxPage);
        }
        // Advances even for a null cell, so the later ones keep their places.
        x += w;
    }
}

void NaviBar::Deserialize(const engine::Fields& f) {
    f.Read(*this);
    // Templates name the grids "naviGrid0" .. "naviGrid4", left to right.
    for (int i = 0; i <= maxPage - minPage; ++i) {
        engine::Ref<NaviGrid> g;
        // An absent grid is left out rather than stored as null; the list is then too short and
        // SetPage returns early.
        if (f.GetRef("naviGrid" + std::to_string(i), g)) naviGrids.push_back(g);
    }
}

void NaviDrag::OnDrag(Vector2 d) {
    // The axis is fixed by the first delta and holds until OnDragEnd. A vertical drag starts
    // nothing here.
    dragDis += d;
    if (dirDrag != DragDir::Wait) return;
    if (std::fabs(dragDis.x) >= std::fabs(dragDis.y)) {
        dirDrag = DragDir::XAxis;
        if (NaviPanel* p = naviPanel.get()) p->DragStart();
    } else {
        dirDrag = DragDir::YAxis;
    }
}

void NaviDrag::OnDragEnd() {
    dragDis = {};
    dirDrag = DragDir::Wait;
}

void NaviDrag::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- windows ---------------------------------------------------------------------------

void WindowBase::Register(const std::string& code) {
    _regCode = code;
    RegisterWindow();
}

void WindowBase::UnRegister() {
    // The window takes its events back under the code they were registered
    // with; the code goes after.
    UnRegisterWindow();
    _regCode.clear();
}

// The code is appended to the key, so _regCode has to be set first, as Register does before
// calling RegisterWindow.
void WindowBase::RegEvent(const std::string& key, int level, std::function<void()> cb, bool append) {
    EventManage::SetEvent(key, _regCode, std::move(cb), level, append, this);
}
// Removes the whole entry, including callbacks appended by others under the same key and code.
void WindowBase::UnRegEvent(const std::string& key) { EventManage::RemoveEvent(key, _regCode); }
void WindowBase::ProcEvent(const std::string& key) { EventManage::ProcessEvent(key, _regCode); }
void WindowBase::OnDestroy() { EventManage::RemoveOwner(this); }

void WindowManage::Deserialize(const engine::Fields& f) {
    // Templates name the windows "windowPanel0", "windowPanel1" and on, in order.
    for (int i = 0;; ++i) {
        engine::Ref<WindowBase> w;
        if (!f.GetRef("windowPanel" + std::to_string(i), w)) break;
        windowPanels.push_back(w);
    }
}

void WindowManage::Awake() {
    for (std::size_t i = 0; i < windowPanels.size(); ++i)
        if (WindowBase* w = windowPanels[i].get()) w->Register(std::to_string(i));
}

void ExWindow::RegisterWindow() {
    for (int i = 1; i <= 3; ++i) {
        // The callback captures its own copy of the code and so does not depend on the window's
        // _regCode, which UnRegister clears.
        const std::string code = _regCode;
        RegEvent("Btn" + std::to_string(i) + "Act", 1,
                 [i, code] { engine::LogDebug("Process Act" + std::to_string(i) + code); }, false);
    }
}

void ExWindow::UnRegisterWindow() {
    for (int i = 1; i <= 3; ++i) UnRegEvent("Btn" + std::to_string(i) + "Act");
}

void ExWindow::procTouchUp(engine::GameObject* n) {
    if (!n) return;
    for (int i = 1; i <= 3; ++i)
        if (n->name == "Btn" + std::to_string(i)) ProcEvent("Btn" + std::to_string(i) + "Act");
}
