#include "widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "widgets/BoxCollider.h"
#include "widgets/SpringPosition.h"
#include "widgets/EventSystem.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

namespace widgets {

// --- ScrollView --------------------------------------------------------------

Box ScrollView::bounds() const { return CalculateRelativeBounds(transform(), transform(), false); }

Box ScrollView::clipBox() const {
    Panel* p = panel();
    if (!p) return {};
    const Vector4 r = p->finalClipRegion();
    return {r.x - r.z / 2, r.y - r.w / 2, r.x + r.z / 2, r.y + r.w / 2};
}

bool ScrollView::shouldMove() const {
    const Box b = bounds(), c = clipBox();
    if (movement == Movement::Vertical) return b.height() > c.height() + 0.5f;
    if (movement == Movement::Horizontal) return b.width() > c.width() + 0.5f;
    return b.height() > c.height() + 0.5f || b.width() > c.width() + 0.5f;
}

float ScrollView::RestX(const Box& b, const Box& c) const {
    return c.xMin - b.xMin + (c.width() - b.width()) * PivotOffset(contentPivot).x;
}
float ScrollView::RestY(const Box& b, const Box& c) const {
    return c.yMax - b.yMax - (c.height() - b.height()) * (1 - PivotOffset(contentPivot).y);
}

Vector3 ScrollView::ConstrainOffset() const {
    const Box b = bounds(), c = clipBox();
    Vector3 off;
    // Content smaller than the view rests where its pivot puts it (top left by default).
    if (b.width() <= c.width()) off.x = RestX(b, c);
    else if (b.xMin > c.xMin) off.x = c.xMin - b.xMin;
    else if (b.xMax < c.xMax) off.x = c.xMax - b.xMax;
    if (b.height() <= c.height()) off.y = RestY(b, c);
    else if (b.yMax < c.yMax) off.y = c.yMax - b.yMax;
    else if (b.yMin > c.yMin) off.y = c.yMin - b.yMin;
    if (movement == Movement::Vertical) off.x = 0;
    if (movement == Movement::Horizontal) off.y = 0;
    return off;
}

bool ScrollView::MovesAlong(Vector2 d) const {
    if (d.x == 0 && d.y == 0) return true;
    if (movement == Movement::Horizontal) return std::fabs(d.x) >= std::fabs(d.y);
    if (movement == Movement::Vertical) return std::fabs(d.y) >= std::fabs(d.x);
    return true;
}

void ScrollView::Start() {
    started_ = true;
    FitArea();
}

void ScrollView::OnEnable() {
    if (started_) {
        FitArea();
        return;
    }
    // A list made while a frame runs is drawn at its end, before its Start:
    // its area is fitted then over the rows the frame made, so the frame that
    // first shows it takes a drag between them as every later frame does.
    if (fitQueued_) return;
    fitQueued_ = true;
    engine::Ref<ScrollView> self(this);
    engine::Engine::Get().AtEndOfFrame([self] {
        ScrollView* v = self.get();
        if (!v) return;
        v->fitQueued_ = false;
        if (!v->started_ && v->isActiveAndEnabled() && !v->gameObject().destroyPending()) v->FitArea();
    });
}

bool ScrollView::HasDragArea() const {
    // A touch area above the view that drags it (a drag area laid under the list by its screen).
    for (const GameObject* g = gameObject().parentObject(); g; g = g->parentObject()) {
        auto* d = g->GetComponent<DragScrollView>();
        if (d && g->GetComponent<BoxCollider>() && d->scrollView.get() == this) return true;
    }
    return false;
}

void ScrollView::FitArea() {
    Panel* p = panel();
    if (!p || !p->clips()) return;
    auto* col = GetComponent<BoxCollider>();
    if (!col && HasDragArea()) return;
    if (!col) {
        col = gameObject().AddComponent<BoxCollider>();
        col->behindContent = true;
        EventSystem::Invalidate();
    } else if (!col->behindContent && !GetComponent<Widget>()) {
        // An authored area on the view itself: the rows lie over it.
        col->behindContent = true;
        EventSystem::Invalidate();
    }
    if (!col->behindContent) return;
    // Over the rows as far as the clip shows them: an empty list, or the clip
    // below a short one, takes no touch from what lies there.
    const Box r = bounds().Intersect(clipBox());
    const bool any = r.xMax > r.xMin && r.yMax > r.yMin;
    const Vector3 c = any ? Vector3{(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2, 0} : Vector3{};
    const Vector3 sz = any ? Vector3{r.xMax - r.xMin, r.yMax - r.yMin, 0} : Vector3{};
    if (col->center.get() != c) col->center = c;
    if (col->size.get() != sz) col->size = sz;
}

void ScrollView::MoveRelative(Vector3 rel) {
    transform().SetLocalPosition(transform().localPosition() + rel);
    if (Panel* p = panel()) p->clipOffset = {p->clipOffset.x - rel.x, p->clipOffset.y - rel.y};
    if (started_) FitArea();
    EventSystem::Invalidate();
}

void ScrollView::MoveAbsolute(Vector3 abs) {
    const Vector3 a = transform().InverseTransformPoint(abs);
    const Vector3 b = transform().InverseTransformPoint({0, 0, 0});
    MoveRelative(a - b);
}

bool ScrollView::RestrictWithinBounds(bool instant) {
    // A hidden list measures as no content: kept inside that, it would spring
    // off its place as soon as it shows again (a row's tap that hid it).
    if (!gameObject().activeInHierarchy()) return false;
    const Vector3 off = ConstrainOffset();
    if (off.sqrMagnitude() < 1e-6f) {
        springing_ = false;  // placed inside meanwhile: an older spring's target is stale
        return false;
    }
    if (instant || dragEffect != DragEffect::MomentumAndSpring) {
        MoveRelative(off);
        springing_ = false;
        momentum_ = {};
    } else {
        springTarget_ = transform().localPosition() + off;
        springing_ = true;
    }
    return true;
}

void ScrollView::SetDragAmount(float x, float y) {
    const Box b = bounds(), c = clipBox();
    Vector3 off;
    const float x0 = c.xMin - b.xMin, x1 = c.xMax - b.xMax;
    const float y0 = c.yMax - b.yMax, y1 = c.yMin - b.yMin;
    off.x = b.width() <= c.width() ? RestX(b, c) : x0 + (x1 - x0) * engine::Mathf::Clamp01(x);
    off.y = b.height() <= c.height() ? RestY(b, c) : y0 + (y1 - y0) * engine::Mathf::Clamp01(y);
    if (movement == Movement::Vertical) off.x = 0;
    if (movement == Movement::Horizontal) off.y = 0;
    springing_ = false;
    momentum_ = {};
    MoveRelative(off);
}

void ScrollView::Scroll(float delta) {
    const Box c = clipBox();
    Vector3 off;
    if (movement == Movement::Horizontal) off.x = -delta * c.width();
    else off.y = delta * c.height();
    springing_ = false;
    momentum_ = {};
    MoveRelative(off);
    if (restrictWithinPanel) RestrictWithinBounds(true);
}

void ScrollView::Press(bool p) {
    if (p) {
        // The finger holds the list: a spring moving it there (a jump to its end) stops.
        if (auto* spring = GetComponent<SpringPosition>(); spring && spring->enabled()) spring->SetEnabled(false);
        pressed_ = true;
        dragStarted_ = false;
        springing_ = false;
        momentum_ = {};
        return;
    }
    if (!pressed_) return;
    pressed_ = false;
    if (restrictWithinPanel) RestrictWithinBounds(dragEffect == DragEffect::None);
    if (dragStarted_ && onDragFinished) onDragFinished();
    dragStarted_ = false;
}

void ScrollView::Drag(Vector2 d) {
    if (!pressed_) return;
    if (disableDragIfFits && !shouldMove()) return;
    if (!dragStarted_) {
        dragStarted_ = true;
        if (onDragStarted) onDragStarted();
    }
    // Screen pixels to the panel's units.
    const Vector3 w0 = EventSystem::ScreenToWorld({0, 0}), w1 = EventSystem::ScreenToWorld({d.x, d.y});
    const Vector3 s = transform().lossyScale();
    Vector3 off{s.x != 0 ? (w1.x - w0.x) / s.x : 0, s.y != 0 ? (w1.y - w0.y) / s.y : 0, 0};
    if (movement == Movement::Vertical) off.x = 0;
    if (movement == Movement::Horizontal) off.y = 0;
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring && ConstrainOffset().sqrMagnitude() > 1e-3f)
        off = off * 0.5f;  // resist past the ends
    MoveRelative(off);
    if (dragEffect != DragEffect::None) {
        const Vector3 want = momentum_ + off * (0.01f * momentumAmount);
        momentum_ = momentum_ + (want - momentum_) * 0.67f;
    }
    if (restrictWithinPanel && dragEffect != DragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

void ScrollView::LateUpdate() {
    FitArea();  // the clip may have been laid out anew
    const float dt = engine::Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (springing_) {
        const Vector3 cur = transform().localPosition();
        Vector3 step = (springTarget_ - cur) * (1.0f - std::exp(-13.0f * dt));
        if ((springTarget_ - cur - step).sqrMagnitude() < 0.01f) {
            step = springTarget_ - cur;
            springing_ = false;
        }
        MoveRelative(step);
        if (!springing_ && onStoppedMoving) onStoppedMoving();
        return;
    }
    if (pressed_) {
        // A finger that slows or rests takes the fling out of its release.
        momentum_ = momentum_ * std::exp(-9.0f * dt);
        return;
    }
    if (momentum_.sqrMagnitude() > 1e-4f) {
        moving_ = true;
        const float decay = std::exp(-9.0f * dt);
        MoveRelative(momentum_ * (1 - decay) * 10.0f);
        momentum_ = momentum_ * decay;
        if (onMomentumMove) onMomentumMove();
        if (restrictWithinPanel && ConstrainOffset().sqrMagnitude() > 1e-3f) {
            momentum_ = {};
            RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
        }
    } else if (moving_) {
        moving_ = false;
        momentum_ = {};
        if (onStoppedMoving) onStoppedMoving();
    }
}

void ScrollView::Deserialize(const engine::Fields& f) { f.Read(*this); }

// --- DragScrollView ------------------------------------------------------------

ScrollView* DragScrollView::view() {
    if (!scrollView) scrollView = GetComponentInParent<ScrollView>();
    return scrollView.get();
}
void DragScrollView::Start() { view(); }
void DragScrollView::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
