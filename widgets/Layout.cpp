/*
 * Lays out children in grids and tables, scrolls a clipped panel, and runs progress bars and input
 * fields. The two layouts share one step that filters and sorts children, then write local
 * positions and tell the event system and the owner. Scrolling shifts the panel object one way and
 * its clip offset the other; press, drag and the late frame step hand over through shared momentum
 * and spring state, and content bounds are measured again at each query. Bars and inputs store a
 * new value first, redraw, then call handlers from a copy of the list, so a handler may change
 * that list.
 */
#include "widgets/Layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "widgets/Tween.h"

namespace widgets {

// All four corners go through world space into `space`, so turned or scaled widgets are still
// covered. Disabled widgets don't count, and with no widget left the result is a default Box.
Box CalculateRelativeBounds(const engine::Transform& space, const engine::Transform& t, bool includeSelf) {
    bool any = false;
    Box b;
    for (Widget* w : t.gameObject().GetComponentsInChildren<Widget>()) {
        if (!includeSelf && &w->gameObject() == &t.gameObject()) continue;
        if (!w->enabled()) continue;
        Vector3 c[4];
        w->worldCorners(c);
        for (const Vector3& p : c) {
            const Vector3 l = space.InverseTransformPoint(p);
            // Seeding from the first corner keeps the origin out of the result: corners from x 100
            // to 300 give xMin 100, not 0.
            if (!any) {
                b = {l.x, l.y, l.x, l.y};
                any = true;
            }
            b.xMin = std::min(b.xMin, l.x);
            b.yMin = std::min(b.yMin, l.y);
            b.xMax = std::max(b.xMax, l.x);
            b.yMax = std::max(b.yMax, l.y);
        }
    }
    return b;
}

// A missing or unknown name returns the `s` passed in, so the component's current setting
// survives.
static Sorting ReadSorting(const engine::Fields& f, Sorting s) {
    std::string v;
    if (f.Get("sorting", v)) {
        if (v == "None") s = Sorting::None;
        else if (v == "Alphabetic") s = Sorting::Alphabetic;
        else if (v == "Horizontal") s = Sorting::Horizontal;
        else if (v == "Vertical") s = Sorting::Vertical;
        else if (v == "Custom") s = Sorting::Custom;
    }
    return s;
}

static std::vector<engine::Transform*> SortedChildren(const engine::Transform& t, bool hideInactive, Sorting sorting,
                                                      const ChildComparison& custom) {
    std::vector<engine::Transform*> list;
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* c = t.GetChild(i);
        // A child waiting to be destroyed is still listed by its parent and would otherwise take
        // up a cell.
        if (!c || c->gameObject().destroyPending()) continue;
        // Tests the child's own switch, not the whole chain above, so a layout under a hidden
        // parent still counts its children.
        if (hideInactive && !c->gameObject().activeSelf()) continue;
        list.push_back(c);
    }
    // Stable sorts keep sibling order among equals, so repeated layouts don't shuffle them.
    // Vertical puts the larger y first because y grows upwards. Custom with no comparison set
    // leaves sibling order, as None does.
    switch (sorting) {
        case Sorting::Alphabetic:
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->gameObject().name < b->gameObject().name; });
            break;
        case Sorting::Horizontal:
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->localPosition().x < b->localPosition().x; });
            break;
        case Sorting::Vertical:
            std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->localPosition().y > b->localPosition().y; });
            break;
        case Sorting::Custom:
            if (custom) std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return custom(a, b) < 0; });
            break;
        case Sorting::None: break;
    }
    return list;
}

// --- Grid --------------------------------------------------------------------

std::vector<engine::Transform*> Grid::GetChildList() const {
    return SortedChildren(transform(), hideInactive, sorting, onCustomSort);
}

// Works in two passes: cells are first counted from a top left origin, then all are shifted for
// the pivot, since the extent is known only once every child has been counted.
void Grid::Reposition() {
    // Cleared before the work, so a request raised by onReposition stays set for the next Update.
    repositionNow = false;
    const auto list = GetChildList();
    int x = 0, y = 0, maxX = 0, maxY = 0;
    std::vector<Vector3> pos;
    pos.reserve(list.size());
    for (engine::Transform* t : list) {
        const float z = t->localPosition().z;
        // x counts along a line and y counts lines; Vertical swaps their axes. With maxPerLine 3
        // and cells of 200, the sixth child has x 2, y 1 and lands at (400, -200), or at (200,
        // -400) when Vertical. Each child keeps its own z.
        pos.push_back(arrangement == Arrangement::Horizontal
                          ? Vector3{cellWidth * static_cast<float>(x), -cellHeight * static_cast<float>(y), z}
                          : Vector3{cellWidth * static_cast<float>(y), -cellHeight * static_cast<float>(x), z});
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        // The increment stands first so that x advances even when maxPerLine is 0, where the line
        // never wraps.
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
    const Vector2 po = PivotOffset(pivot);
    // Measured between the first and last cell origins, not their outer edges. Three cells of 200
    // in a row give w 400; a pivot offset of 0.5 then shifts by 200, for positions -200, 0 and
    // 200.
    const float w = arrangement == Arrangement::Horizontal ? static_cast<float>(maxX) * cellWidth : static_cast<float>(maxY) * cellWidth;
    const float h = arrangement == Arrangement::Horizontal ? static_cast<float>(maxY) * cellHeight : static_cast<float>(maxX) * cellHeight;
    const float dx = w * po.x, dy = -h * (1 - po.y);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Vector3 p{pos[i].x - dx, pos[i].y - dy, pos[i].z};
        if (animateSmoothly && engine::Application::isPlaying()) SpringPosition::Begin(&list[i]->gameObject(), p, 15);
        else list[i]->SetLocalPosition(p);
    }
    EventSystem::Invalidate();
    // Runs a copy, so the callback may replace or clear onReposition while it is running.
    if (auto f = onReposition) f();
}

void Grid::Update() {
    // Any number of requests before this call cost a single layout.
    if (repositionNow) Reposition();
}

void Grid::Deserialize(const engine::Fields& f) {
    std::string a;
    if (f.Get("arrangement", a)) arrangement = a == "Vertical" ? Arrangement::Vertical : Arrangement::Horizontal;
    sorting = ReadSorting(f, sorting);
    std::string p;
    if (f.Get("pivot", p)) pivot = ParsePivot(p, pivot);
    f.Get("maxPerLine", maxPerLine);
    f.Get("cellWidth", cellWidth);
    f.Get("cellHeight", cellHeight);
    f.Get("hideInactive", hideInactive);
    f.Get("animateSmoothly", animateSmoothly);
}

// --- Table -------------------------------------------------------------------

std::vector<engine::Transform*> Table::GetChildList() const {
    return SortedChildren(transform(), hideInactive, sorting, onCustomSort);
}

// Measures every child first, because a column is as wide as its widest cell and a row as high as
// its tallest, then places them row by row.
void Table::Reposition() {
    repositionNow = false;
    const auto list = GetChildList();
    const std::size_t n = list.size();
    // An empty table still reports to onReposition, so a listener waiting for the layout isn't
    // left hanging.
    if (n == 0) {
        if (auto f = onReposition) f();
        return;
    }
    // Zero columns puts everything in one row. The row count rounds up: 7 children in 3 columns
    // give (7 + 2) / 3 = 3 rows. The early return above keeps cols from being 0 here.
    const std::size_t cols = columns > 0 ? static_cast<std::size_t>(columns) : n;
    const std::size_t rows = (n + cols - 1) / cols;
    std::vector<Box> b(n);
    std::vector<float> colW(cols, 0), rowH(rows, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // Measured in the child's own space, so where it stands now has no effect and a second
        // layout gives the same result.
        b[i] = CalculateRelativeBounds(*list[i], *list[i]);
        colW[i % cols] = std::max(colW[i % cols], b[i].width());
        rowH[i / cols] = std::max(rowH[i / cols], b[i].height());
    }
    float y = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (std::size_t c = 0; c < cols; ++c) {
            const std::size_t i = r * cols + c;
            // The last row may be short.
            if (i >= n) break;
            Vector3 p = list[i]->localPosition();
            // Aligns the content's left edge rather than the child's origin: with x 0, padding 5
            // and xMin -50, the child goes to 55 and its edge to 5.
            p.x = x + padding.x - b[i].xMin;
            // Going down, a cell hangs by its top edge from y; going up, it stands on its bottom
            // edge.
            if (direction == Direction::Down) p.y = y - padding.y - b[i].yMax;
            else p.y = y + padding.y - b[i].yMin;
            list[i]->SetLocalPosition(p);
            // Padding counts on both sides, so a column 100 wide with padding 5 advances x by 110.
            x += colW[c] + padding.x * 2;
        }
        y += (direction == Direction::Down ? -1.0f : 1.0f) * (rowH[r] + padding.y * 2);
    }
    EventSystem::Invalidate();
    if (auto f = onReposition) f();
}

void Table::Update() {
    if (repositionNow) Reposition();
}

void Table::Deserialize(const engine::Fields& f) {
    f.Get("columns", columns);
    std::string d;
    if (f.Get("direction", d)) direction = d == "Up" ? Direction::Up : Direction::Down;
    sorting = ReadSorting(f, sorting);
    f.Get("hideInactive", hideInactive);
    std::vector<float> p;
    // Taken only as exactly two numbers; anything else leaves the current padding.
    if (f.Get("padding", p) && p.size() == 2) padding = {p[0], p[1]};
}

// --- ScrollView --------------------------------------------------------------

Box ScrollView::bounds() const { return CalculateRelativeBounds(transform(), transform(), false); }

// The region holds a centre (x, y) and a size (z, w): centre 0 with width 400 becomes -200 to 200.
// Without a panel the box is a default one.
Box ScrollView::clipBox() const {
    Panel* p = panel();
    if (!p) return {};
    const Vector4 r = p->finalClipRegion();
    return {r.x - r.z / 2, r.y - r.w / 2, r.x + r.z / 2, r.y + r.w / 2};
}

// Half a unit of slack keeps rounding from making fitted content scrollable: 400.4 in a view of
// 400 doesn't move.
bool ScrollView::shouldMove() const {
    const Box b = bounds(), c = clipBox();
    if (movement == Movement::Vertical) return b.height() > c.height() + 0.5f;
    if (movement == Movement::Horizontal) return b.width() > c.width() + 0.5f;
    return b.height() > c.height() + 0.5f || b.width() > c.width() + 0.5f;
}

// The shift that would bring the content back within the clip area, zero when nothing is out of
// place. With a clip from -200 to 200 and content 1000 high whose top is at 150, off.y is 50.
// Nothing is moved here.
Vector3 ScrollView::ConstrainOffset() const {
    const Box b = bounds(), c = clipBox();
    Vector3 off;
    // Content smaller than the view rests at its top (left) edge.
    if (b.width() <= c.width()) off.x = c.xMin - b.xMin;
    else if (b.xMin > c.xMin) off.x = c.xMin - b.xMin;
    else if (b.xMax < c.xMax) off.x = c.xMax - b.xMax;
    if (b.height() <= c.height()) off.y = c.yMax - b.yMax;
    else if (b.yMax < c.yMax) off.y = c.yMax - b.yMax;
    else if (b.yMin > c.yMin) off.y = c.yMin - b.yMin;
    // A locked axis is dropped last, whatever its bounds say.
    if (movement == Movement::Vertical) off.x = 0;
    if (movement == Movement::Horizontal) off.y = 0;
    return off;
}

// All scrolling here ends in this method, because both halves must change together. The clip
// region moves with the object, so the opposite offset holds the window still while the content
// slides: a rel.y of 30 raises the object by 30 and lowers the offset by 30.
void ScrollView::MoveRelative(Vector3 rel) {
    transform().SetLocalPosition(transform().localPosition() + rel);
    if (Panel* p = panel()) p->clipOffset = {p->clipOffset.x - rel.x, p->clipOffset.y - rel.y};
    EventSystem::Invalidate();
}

// Subtracting the converted origin cancels the object's position, leaving `abs` as a pure
// displacement in local units.
void ScrollView::MoveAbsolute(Vector3 abs) {
    const Vector3 a = transform().InverseTransformPoint(abs);
    const Vector3 b = transform().InverseTransformPoint({0, 0, 0});
    MoveRelative(a - b);
}

// Returns true when a correction was needed, even if the spring has only just been started and
// nothing has moved yet. Effects without a spring snap at once whatever `instant` says.
bool ScrollView::RestrictWithinBounds(bool instant) {
    const Vector3 off = ConstrainOffset();
    if (off.sqrMagnitude() < 1e-6f) return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring) {
        MoveRelative(off);
        springing_ = false;
        momentum_ = {};
    } else {
        // Stored as a local position, not as a remaining distance; LateUpdate closes in on it.
        springTarget_ = transform().localPosition() + off;
        springing_ = true;
    }
    return true;
}

void ScrollView::SetDragAmount(float x, float y) {
    const Box b = bounds(), c = clipBox();
    Vector3 off;
    // x0 and y0 are the shifts from the present place to the top left end, x1 and y1 to the bottom
    // right. With a clip from -200 to 200 and content from -800 to 200, y0 is 0 and y1 is 600, so
    // an amount of 0.5 moves the content up by 300. Content that fits ignores the amount.
    const float x0 = c.xMin - b.xMin, x1 = c.xMax - b.xMax;
    const float y0 = c.yMax - b.yMax, y1 = c.yMin - b.yMin;
    off.x = b.width() <= c.width() ? x0 : x0 + (x1 - x0) * engine::Mathf::Clamp01(x);
    off.y = b.height() <= c.height() ? y0 : y0 + (y1 - y0) * engine::Mathf::Clamp01(y);
    if (movement == Movement::Vertical) off.x = 0;
    if (movement == Movement::Horizontal) off.y = 0;
    // A running spring or glide would carry the view away from the place just set.
    springing_ = false;
    momentum_ = {};
    MoveRelative(off);
}

void ScrollView::Press(bool p) {
    // A new touch catches the view, ending any spring or glide.
    if (p) {
        pressed_ = true;
        dragStarted_ = false;
        springing_ = false;
        momentum_ = {};
        return;
    }
    // A release with no press before it is ignored.
    if (!pressed_) return;
    pressed_ = false;
    if (restrictWithinPanel) RestrictWithinBounds(dragEffect == DragEffect::None);
    // Only a touch that really dragged reports an end, so a plain tap stays silent.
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
    // Dividing by the world scale turns the world distance into local units: 0.5 at scale 0.005 is
    // 100 units. An axis with zero scale stays still instead of dividing by zero.
    const Vector3 s = transform().lossyScale();
    Vector3 off{s.x != 0 ? (w1.x - w0.x) / s.x : 0, s.y != 0 ? (w1.y - w0.y) / s.y : 0, 0};
    if (movement == Movement::Vertical) off.x = 0;
    if (movement == Movement::Horizontal) off.y = 0;
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring && ConstrainOffset().sqrMagnitude() > 1e-3f)
        off = off * 0.5f;  // resist past the ends
    MoveRelative(off);
    if (dragEffect != DragEffect::None) {
        // Each drag step adds to the speed but keeps only 0.67 of the addition. An off of 10 with
        // momentumAmount 35 asks for 3.5 more and gains 2.345.
        const Vector3 want = momentum_ + off * (0.01f * momentumAmount);
        momentum_ = momentum_ + (want - momentum_) * 0.67f;
    }
    // Without a spring the view may not pass its ends even while held, so each step is corrected
    // at once.
    if (restrictWithinPanel && dragEffect != DragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

// Uses unscaled time, so scrolling goes on while game time is slowed or stopped. A spring comes
// first, a held view otherwise stays put, and only then does momentum move it.
void ScrollView::LateUpdate() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (springing_) {
        const Vector3 cur = transform().localPosition();
        // The exponential covers the same share of the distance per second at any frame rate; at
        // 1/60 s one step is about 19 percent of what is left.
        Vector3 step = (springTarget_ - cur) * (1.0f - std::exp(-13.0f * dt));
        // The curve never quite arrives, so once less than 0.1 unit would remain (0.01 squared)
        // the step goes all the way.
        if ((springTarget_ - cur - step).sqrMagnitude() < 0.01f) {
            step = springTarget_ - cur;
            springing_ = false;
        }
        MoveRelative(step);
        if (!springing_ && onStoppedMoving) onStoppedMoving();
        return;
    }
    if (pressed_) return;
    if (momentum_.sqrMagnitude() > 1e-4f) {
        moving_ = true;
        const float decay = std::exp(-9.0f * dt);
        // The distance is ten times the momentum lost in this frame, so the glide's length hardly
        // depends on frame rate: a momentum of 20 carries the view about 200 units if no end stops
        // it.
        MoveRelative(momentum_ * (1 - decay) * 10.0f);
        momentum_ = momentum_ * decay;
        if (onMomentumMove) onMomentumMove();
        // Past an end the rest of the glide is dropped, and the view springs or snaps back
        // according to dragEffect.
        if (restrictWithinPanel && ConstrainOffset().sqrMagnitude() > 1e-3f) {
            momentum_ = {};
            RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
        }
    } else if (moving_) {
        // moving_ records that a glide ran, so an idle view doesn't call onStoppedMoving every
        // frame.
        moving_ = false;
        momentum_ = {};
        if (onStoppedMoving) onStoppedMoving();
    }
}

void ScrollView::Deserialize(const engine::Fields& f) {
    std::string m;
    // Unknown names here and for dragEffect leave the current setting.
    if (f.Get("movement", m)) {
        if (m == "Horizontal") movement = Movement::Horizontal;
        else if (m == "Vertical") movement = Movement::Vertical;
        else if (m == "Unrestricted") movement = Movement::Unrestricted;
    }
    std::string d;
    if (f.Get("dragEffect", d)) {
        if (d == "None") dragEffect = DragEffect::None;
        else if (d == "Momentum") dragEffect = DragEffect::Momentum;
        else if (d == "MomentumAndSpring") dragEffect = DragEffect::MomentumAndSpring;
    }
    f.Get("restrictWithinPanel", restrictWithinPanel);
    f.Get("disableDragIfFits", disableDragIfFits);
    f.Get("momentumAmount", momentumAmount);
}

// --- DragScrollView ------------------------------------------------------------

ScrollView* DragScrollView::view() {
    // Looked up again on each call while empty, so an item placed under its view after Start still
    // finds it. Once found, the view is kept.
    if (!scrollView) scrollView = GetComponentInParent<ScrollView>();
    return scrollView.get();
}
void DragScrollView::Start() { view(); }
void DragScrollView::OnPress(bool p) {
    if (ScrollView* v = view()) v->Press(p);
}
void DragScrollView::OnDrag(Vector2 d) {
    if (ScrollView* v = view()) v->Drag(d);
}

// --- ProgressBar ---------------------------------------------------------------

void ProgressBar::SetValue(float v) {
    v = engine::Mathf::Clamp01(v);
    // Snaps to evenly spaced stops that include both ends. Five steps allow 0, 0.25, 0.5, 0.75 and
    // 1, so 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    // Compared after snapping, so small moves within one step call no handler, and a handler
    // setting the same value again doesn't loop.
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    const auto copy = onChange;
    for (const auto& f : copy)
        if (f) f();
}

void ProgressBar::ForceUpdate() {
    Widget* fg = foregroundWidget.get();
    if (!fg) return;
    const bool reversed = fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    // A filled sprite keeps its size and shows the value through its fill amount; other widgets
    // are resized below.
    if (auto* s = dynamic_cast<Sprite*>(fg); s && s->type == SpriteType::Filled) {
        s->invert = reversed;
        s->fillDirection = (fillDirection == FillDirection::BottomToTop || fillDirection == FillDirection::TopToBottom)
                               ? widgets::FillDirection::Vertical
                               : widgets::FillDirection::Horizontal;
        s->SetFillAmount(value_);
        return;
    }
    // The full size is taken once, before the first resize, with -1 meaning not yet measured.
    // Reading the foreground later would take an already shortened bar as full. A full width of
    // 200 at value 0.25 gives 50.
    if (fullWidth_ < 0) {
        Widget* bg = backgroundWidget.get();
        fullWidth_ = bg ? bg->width : fg->width;
        fullHeight_ = bg ? bg->height : fg->height;
    }
    if (fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft)
        fg->width = static_cast<int>(std::lround(static_cast<float>(fullWidth_) * value_));
    else
        fg->height = static_cast<int>(std::lround(static_cast<float>(fullHeight_) * value_));
}

void ProgressBar::Deserialize(const engine::Fields& f) {
    f.GetRef("foreground", foregroundWidget);
    f.GetRef("background", backgroundWidget);
    // Goes straight into the field, so loading calls no handler; Start draws it.
    f.Get("value", value_);
    f.Get("numberOfSteps", numberOfSteps);
    std::string d;
    if (f.Get("fillDirection", d)) {
        if (d == "LeftToRight") fillDirection = FillDirection::LeftToRight;
        else if (d == "RightToLeft") fillDirection = FillDirection::RightToLeft;
        else if (d == "BottomToTop") fillDirection = FillDirection::BottomToTop;
        else if (d == "TopToBottom") fillDirection = FillDirection::TopToBottom;
    }
}

// --- InputField ----------------------------------------------------------------

static bool Accept(InputField::Validation v, const std::string& sofar, unsigned char ch) {
    using V = InputField::Validation;
    // Line breaks and tabs are refused under every validation, None included.
    if (ch == '\n' || ch == '\r' || ch == '\t') return false;
    switch (v) {
        case V::None: return true;
        case V::Integer: return std::isdigit(ch) || (ch == '-' && sofar.empty());
        // `sofar` holds only what was accepted, so a minus counts as first even after refused
        // characters.
        case V::Float:
            return std::isdigit(ch) || (ch == '-' && sofar.empty()) || (ch == '.' && sofar.find('.') == std::string::npos);
        case V::Alphanumeric: return std::isalnum(ch);
        case V::Username: return std::isalnum(ch) || ch == '_';
        case V::Name: return std::isalpha(ch) || ch == ' ' || ch == '\'' || ch >= 0x80;
    }
    return true;
}

// Walks the text one UTF-8 character at a time, so the limit counts characters rather than bytes
// and never cuts one in half. Refused characters don't use up the limit: with Integer and a limit
// of 3, "a1b2c3" becomes "123".
void InputField::SetValue(const std::string& v) {
    std::string out;
    int chars = 0;
    for (std::size_t i = 0; i < v.size();) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A byte that fits
        // no pattern is taken as a single one.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A character cut off at the end of the text is dropped.
        if (i + n > v.size()) break;
        if (characterLimit > 0 && chars >= characterLimit) break;
        // Characters of several bytes pass only under None and Name; the other validations are
        // limited to ASCII.
        if (n == 1 ? Accept(validation, out, c) : (validation == Validation::None || validation == Validation::Name)) {
            out.append(v, i, n);
            ++chars;
        }
        i += n;
    }
    // Compares the filtered text, so typing a refused character calls no handler.
    if (out == value_) return;
    value_ = out;
    UpdateLabel();
    const auto copy = onChange;
    for (const auto& f : copy)
        if (f) f();
}

void InputField::Submit() {
    const auto copy = onSubmit;
    for (const auto& f : copy)
        if (f) f();
}

void InputField::RemoveFocus() {
    // Goes through OnSelect so that the shared selection and the label are updated too.
    if (selected_) OnSelect(false);
}

void InputField::Start() {
    if (!label) label = GetComponentInChildren<Label>();
    // Text already on the label becomes the placeholder when none is set. This must come before
    // UpdateLabel, which overwrites the label.
    if (label && defaultText.empty() && value_.empty()) defaultText = label->text();
    UpdateLabel();
}

void InputField::OnSelect(bool s) {
    selected_ = s;
    // The shared selection is cleared only if it still names this field, so a late deselect can't
    // wipe out a field selected in the meantime.
    if (s) current_ = this;
    else if (current_.get() == this) current_.reset();
    UpdateLabel();
}

void InputField::UpdateLabel() {
    Label* l = label.get();
    if (!l) return;
    // The placeholder shows only while the field is empty and unfocused; selecting an empty field
    // blanks the label.
    if (value_.empty() && !selected_) {
        l->SetTextRaw(defaultText);
        return;
    }
    if (inputType == InputType::Password) {
        // Counts the bytes that don't continue a UTF-8 character, so an accented letter of two
        // bytes shows one star.
        int n = 0;
        for (unsigned char c : value_)
            if ((c & 0xC0) != 0x80) ++n;
        l->SetTextRaw(std::string(static_cast<std::size_t>(n), '*'));
    } else {
        l->SetTextRaw(value_);
    }
}

void InputField::Deserialize(const engine::Fields& f) {
    f.GetRef("label", label);
    f.Get("defaultText", defaultText);
    f.Get("characterLimit", characterLimit);
    std::string v;
    if (f.Get("validation", v)) {
        if (v == "Integer") validation = Validation::Integer;
        else if (v == "Float") validation = Validation::Float;
        else if (v == "Alphanumeric") validation = Validation::Alphanumeric;
        else if (v == "Username") validation = Validation::Username;
        else if (v == "Name") validation = Validation::Name;
    }
    std::string t;
    if (f.Get("inputType", t) && t == "Password") inputType = InputType::Password;
    std::string val;
    // Stored without calling handlers. A loaded value that isn't empty also stops Start from
    // taking the label's text as the placeholder.
    if (f.Get("value", val)) value_ = val;
}

}  // namespace widgets
