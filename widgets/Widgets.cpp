/*
 * Implements the widget toolkit's state: rectangles with inherited alpha, sprites cut from named
 * atlases, labels with bracket markup, textures, clipping panels and the root that scales the tree
 * to the screen. Widgets, panels and roots enter shared registries in OnEnable and leave them in
 * OnDisable, and lookups such as Widget::all, Panel::On and Root::list read those registries.
 * Authored values arrive through each Deserialize, where the derived widgets run
 * Widget::Deserialize first. Root and Panel updates also drive the event system, and widgets and
 * panels invalidate it whenever they come or go.
 */
#include "widgets/Widgets.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "widgets/Events.h"

namespace widgets {

// The result is a fraction of the widget's size measured from its bottom left corner; localRect
// multiplies it by width and height to place the rectangle around the object's origin.
Vector2 PivotOffset(Pivot p) {
    switch (p) {
        case Pivot::TopLeft: return {0, 1};
        case Pivot::Top: return {0.5f, 1};
        case Pivot::TopRight: return {1, 1};
        case Pivot::Left: return {0, 0.5f};
        case Pivot::Center: return {0.5f, 0.5f};
        case Pivot::Right: return {1, 0.5f};
        case Pivot::BottomLeft: return {0, 0};
        case Pivot::Bottom: return {0.5f, 0};
        case Pivot::BottomRight: return {1, 0};
    }
    // Reached only by a value outside the enumerators, which is treated as centred.
    return {0.5f, 0.5f};
}

// Names must match exactly, case included. Widget::Deserialize passes the current pivot as the
// fallback, so an unknown name changes nothing.
Pivot ParsePivot(const std::string& s, Pivot fallback) {
    static const std::pair<const char*, Pivot> names[] = {
        {"TopLeft", Pivot::TopLeft}, {"Top", Pivot::Top}, {"TopRight", Pivot::TopRight},
        {"Left", Pivot::Left}, {"Center", Pivot::Center}, {"Right", Pivot::Right},
        {"BottomLeft", Pivot::BottomLeft}, {"Bottom", Pivot::Bottom}, {"BottomRight", Pivot::BottomRight}};
    for (auto& [n, p] : names)
        if (s == n) return p;
    return fallback;
}

// Boxes that do not meet give a result whose minimum exceeds its maximum; Box::empty reports that
// as empty, so callers need no separate overlap test.
Box Box::Intersect(const Box& o) const {
    return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
}

// Accepts three or four numbers and returns `c` for any other count. The scale is chosen for the
// whole list: {255, 128, 0, 51} has a part above 1, so all are divided by 255, giving about (1,
// 0.5, 0, 0.2), while {1, 0.5, 0} is used as it stands. Three parts set alpha to 1 rather than
// keeping the alpha of `c`.
static Color ReadColor(const engine::Fields& f, const char* key, Color c) {
    std::vector<float> v;
    if (f.Get(key, v) && (v.size() == 3 || v.size() == 4)) {
        // Bytes when any part is above 1.
        const bool bytes = std::any_of(v.begin(), v.end(), [](float x) { return x > 1.0f; });
        const float k = bytes ? 1.0f / 255.0f : 1.0f;
        c = {v[0] * k, v[1] * k, v[2] * k, v.size() == 4 ? v[3] * k : 1.0f};
    }
    return c;
}

// --- UIRect ------------------------------------------------------------------

UIRect* UIRect::parentRect() const {
    // The walk starts at the parent object, so a rectangle never finds itself or another one on
    // its own object.
    for (GameObject* g = gameObject().parentObject(); g; g = g->parentObject())
        if (auto* r = g->GetComponent<UIRect>()) return r;
    return nullptr;
}

float UIRect::finalAlpha() const {
    // A panel is itself a UIRect, so GetComponent may return this very object; the comparison
    // below keeps its alpha from being multiplied in twice.
    float a = alpha();
    // A panel on the same object as a widget scales it too.
    if (auto* p = GetComponent<Panel>(); p && p != static_cast<const UIRect*>(this)) a *= p->alpha();
    // Each step moves to the next object above that holds a rectangle. A widget at 0.5 under a
    // panel at 0.8 under another widget at 0.5 ends at 0.2.
    for (UIRect* r = parentRect(); r; r = r->parentRect()) {
        a *= r->alpha();
        if (auto* p = r->GetComponent<Panel>(); p && p != r) a *= p->alpha();
    }
    return a;
}

// --- Widget ------------------------------------------------------------------

static std::vector<Widget*>& WidgetList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<Widget*>();
    return v;
}
const std::vector<Widget*>& Widget::all() { return WidgetList(); }

// Appending keeps the list in enable order, and slot_ remembers the index so that OnDisable can
// remove the widget without searching.
void Widget::OnEnable() {
    auto& v = WidgetList();
    slot_ = v.size();
    v.push_back(this);
    EventSystem::Invalidate();
}

void Widget::OnDisable() {
    auto& v = WidgetList();
    // The slot is -1 while disabled, which fails the bounds test, so a second disable removes
    // nothing. The identity test guards against removing another widget.
    if (slot_ < v.size() && v[slot_] == this) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(slot_));
        // Erasing moves every later widget down one place, so their stored slots must follow or
        // their own OnDisable would miss them.
        for (std::size_t i = slot_; i < v.size(); ++i) v[i]->slot_ = i;
    }
    slot_ = static_cast<std::size_t>(-1);
    EventSystem::Invalidate();
}

// The object's origin sits at the pivot. A 100 by 40 widget with a TopLeft pivot has offset (0,
// 1), so its box runs from (0, -40) to (100, 0), to the right of and below the origin.
Box Widget::localRect() const {
    Vector2 po = pivotOffset();
    float x0 = -po.x * static_cast<float>(width), y0 = -po.y * static_cast<float>(height);
    return {x0, y0, x0 + static_cast<float>(width), y0 + static_cast<float>(height)};
}

// `out` must have room for four points. Each corner is transformed on its own, so a rotated widget
// yields its real corners and not an upright box around them.
void Widget::worldCorners(Vector3 out[4]) const {
    Box b = localRect();
    const engine::Transform& t = transform();
    out[0] = t.TransformPoint({b.xMin, b.yMin, 0});
    out[1] = t.TransformPoint({b.xMin, b.yMax, 0});
    out[2] = t.TransformPoint({b.xMax, b.yMax, 0});
    out[3] = t.TransformPoint({b.xMax, b.yMin, 0});
}

Panel* Widget::panel() const { return GetComponentInParent<Panel>(); }

void Widget::Deserialize(const engine::Fields& f) {
    f.Get("depth", depth);
    f.Get("width", width);
    f.Get("height", height);
    std::string p;
    if (f.Get("pivot", p)) pivot = ParsePivot(p, pivot);
    color = ReadColor(f, "color", color);
    float a;
    // Read after the colour on purpose: a separate alpha replaces whatever alpha the colour
    // brought, including the 1 implied by a three-part colour.
    if (f.Get("alpha", a)) color.a = a;
}

// --- Atlas -------------------------------------------------------------------

static std::map<std::string, std::shared_ptr<Atlas>>& Atlases() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& m = *new std::map<std::string, std::shared_ptr<Atlas>>();
    return m;
}

// Searches the atlas at the end of the replacement chain, so this atlas's own sprites are ignored
// while a replacement is set. The first of several equal names wins. The pointer leads into that
// atlas's sprite list and owns nothing, so it must not outlive the atlas or a change to the list.
const SpriteData* Atlas::GetSprite(const std::string& sprite) const {
    const Atlas& a = resolved();
    for (const auto& s : a.sprites)
        if (s.name == sprite) return &s;
    return nullptr;
}

const Atlas& Atlas::resolved() const {
    const Atlas* a = this;
    // At most 16 links are followed, so atlases that replace each other in a ring still end the
    // loop.
    for (int guard = 0; a->replacement && guard < 16; ++guard) a = a->replacement.get();
    return *a;
}
Atlas& Atlas::resolved() { return const_cast<Atlas&>(static_cast<const Atlas*>(this)->resolved()); }

// When the materialSource hook is set, it decides the material entirely, and it receives this
// atlas, not the resolved one.
std::shared_ptr<engine::Material> Atlas::spriteMaterial() const {
    if (materialSource) return materialSource(*this);
    return mMaterial();
}

// The material is stored on the atlas at the end of the replacement chain, so all atlases that
// resolve to it share the change. The count goes up before the callback runs, so a listener sees
// the new material and the new count together.
void Atlas::SetSpriteMaterial(std::shared_ptr<engine::Material> m) {
    Atlas& last = resolved();
    last.material = std::move(m);
    ++last.changeCount;
    if (materialChanged) materialChanged(last);
}

// Returns the cached atlas when there is one, otherwise loads it from the resources and caches it
// under the requested name. Failures give null and are not cached, so an atlas that becomes
// available later can still be found.
std::shared_ptr<Atlas> Atlas::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    auto& m = Atlases();
    if (auto it = m.find(name); it != m.end()) return it->second;
    const std::string path = "Atlas/" + name;
    if (!engine::Resources::IsSafePath(path) || !engine::Resources::Exists(path)) return nullptr;
    // With exceptions turned off, a syntax error yields a discarded value, which is not an object
    // and so falls into the warning below.
    auto doc = nlohmann::json::parse(engine::Resources::LoadText(path), nullptr, false);
    if (!doc.is_object()) {
        engine::LogWarning("atlas " + name + ": not a JSON object");
        return nullptr;
    }
    auto a = std::make_shared<Atlas>();
    a->name = name;
    a->textureWidth = doc.value("textureWidth", 0);
    a->textureHeight = doc.value("textureHeight", 0);
    if (auto it = doc.find("sprites"); it != doc.end() && it->is_array())
        for (const auto& s : *it) {
            // Entries that are not objects are skipped, so one bad entry does not lose the rest of
            // the atlas.
            if (!s.is_object()) continue;
            SpriteData d;
            d.name = s.value("name", std::string());
            d.x = s.value("x", 0);
            d.y = s.value("y", 0);
            d.width = s.value("width", 0);
            d.height = s.value("height", 0);
            a->sprites.push_back(d);
        }
    m[name] = a;
    return a;
}

void Atlas::Register(std::shared_ptr<Atlas> atlas) {
    // A null atlas is ignored and an existing entry of the same name is replaced. std::move is
    // only a cast here, so the name is read before the assignment empties the pointer.
    if (atlas) Atlases()[atlas->name] = std::move(atlas);
}
// Drops only the registry's references; an atlas that someone else still shares lives on, but the
// next Find loads a new one.
void Atlas::ClearAll() { Atlases().clear(); }

// --- Sprite ------------------------------------------------------------------

void Sprite::SetFillAmount(float f) { fillAmount_ = engine::Mathf::Clamp01(f); }

// Spreads the fill over the cells from index 0 up. At 0.5 with 5 cells the product is 2.5, so
// cells 0 and 1 are full, cell 2 is at 0.5 and the rest are empty. Without cells, index 0 stands
// for the whole sprite; indices out of range give 0.
float Sprite::CellFill(int i) const {
    if (cellCount <= 0) return i == 0 ? fillAmount_ : 0.0f;
    if (i < 0 || i >= cellCount) return 0.0f;
    return engine::Mathf::Clamp01(fillAmount_ * static_cast<float>(cellCount) - static_cast<float>(i));
}

const SpriteData* Sprite::spriteData() const {
    auto a = atlas();
    return a ? a->GetSprite(spriteName) : nullptr;
}

void Sprite::MakePixelPerfect() {
    // Sliced and tiled sprites keep their size, as does a sprite whose atlas or name is not found.
    if (const SpriteData* d = spriteData(); d && type != SpriteType::Sliced && type != SpriteType::Tiled) {
        width = d->width;
        height = d->height;
    }
}

std::string Sprite::Describe() const {
    std::string s = "sprite=" + (atlasName.empty() ? std::string() : atlasName + "/") + spriteName;
    if (type == SpriteType::Filled) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " fill=%.2f", fillAmount_);
        s += buf;
        if (cellCount > 0) {
            int full = 0;
            // Only completely filled cells count, so a fill of 0.5 over 5 cells prints cells=2/5.
            for (int i = 0; i < cellCount; ++i) full += CellFill(i) >= 1.0f ? 1 : 0;
            s += " cells=" + std::to_string(full) + "/" + std::to_string(cellCount);
        }
    }
    if (isGrey) s += " grey";
    return s;
}

void Sprite::Deserialize(const engine::Fields& f) {
    Widget::Deserialize(f);
    f.Get("atlas", atlasName);
    f.Get("spriteName", spriteName);
    std::string t;
    if (f.Get("type", t)) {
        // A name that matches none of these leaves the type unchanged.
        if (t == "Simple") type = SpriteType::Simple;
        else if (t == "Sliced") type = SpriteType::Sliced;
        else if (t == "Tiled") type = SpriteType::Tiled;
        else if (t == "Filled") type = SpriteType::Filled;
        else if (t == "Advanced") type = SpriteType::Advanced;
    }
    float fill;
    // Goes through the setter so that authored values are clamped to 0..1 like those set from
    // code.
    if (f.Get("fillAmount", fill)) SetFillAmount(fill);
    f.Get("invert", invert);
    f.Get("isGrey", isGrey);
    f.Get("applyGradient", applyGradient);
    f.Get("cellCount", cellCount);
    f.Get("cellGap", cellGap);
}

// --- Label -------------------------------------------------------------------

static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // The negative result marks a character that is no hex digit; CodeLength relies on it to tell
    // colour codes from ordinary text.
    return -1;
}

// kind: 1 colour start, 2 colour end, 3 style code.
std::size_t Label::CodeLength(const std::string& s, std::size_t i, Color* color, int* kind) {
    // Returns the length in bytes of the markup code starting at `i`, brackets included, or 0 when
    // the text there is to be shown as it is. Both `color` and `kind` may be null, and they are
    // written only when a code is recognised.
    if (i >= s.size() || s[i] != '[') return 0;
    auto close = s.find(']', i + 1);
    if (close == std::string::npos) return 0;
    const std::string body = s.substr(i + 1, close - i - 1);
    const std::size_t len = close - i + 1;
    if (body == "[") {  // "[[]": a "[" shown as it is
        if (kind) *kind = 4;
        return len;
    }
    if (body == "-") {
        if (kind) *kind = 2;
        return len;
    }
    // Six digits are RRGGBB and eight add alpha; without them alpha is 1. For "[ff8000]" the pairs
    // 255, 128 and 0 give about (1, 0.5, 0, 1) and the returned length is 8.
    if (body.size() == 6 || body.size() == 8) {
        int v[8];
        bool ok = true;
        // After the first bad digit `ok` stops further conversion, leaving later entries of `v`
        // unset, so they may be read only when `ok` holds.
        for (std::size_t k = 0; k < body.size(); ++k) ok = ok && (v[k] = Hex(body[k])) >= 0;
        if (ok) {
            if (color) {
                color->r = static_cast<float>(v[0] * 16 + v[1]) / 255.0f;
                color->g = static_cast<float>(v[2] * 16 + v[3]) / 255.0f;
                color->b = static_cast<float>(v[4] * 16 + v[5]) / 255.0f;
                color->a = body.size() == 8 ? static_cast<float>(v[6] * 16 + v[7]) / 255.0f : 1.0f;
            }
            if (kind) *kind = 1;
            return len;
        }
    }
    static const char* styles[] = {"b", "i", "u", "s", "c", "sub", "sup", "/b", "/i", "/u", "/s", "/c", "/sub", "/sup", "/url"};
    for (const char* st : styles)
        if (body == st) {
            if (kind) *kind = 3;
            return len;
        }
    // The address ends at the first closing bracket, so it cannot contain one itself.
    if (body.rfind("url=", 0) == 0) {
        if (kind) *kind = 3;
        return len;
    }
    return 0;
}

// Splits the text into runs of one colour, with a stack for nested colour codes. "a[ff0000]b[-]c"
// gives "a" in the base colour, "b" in red and marked as coloured, and "c" in the base colour
// again.
std::vector<TextRun> Label::ParseMarkup(const std::string& text, Color base) {
    std::vector<TextRun> out;
    std::vector<Color> stack;
    TextRun cur{"", base, false};
    // Must run before the current colour changes, since the text gathered so far belongs to the
    // old one. Empty runs are dropped.
    auto flush = [&] {
        if (!cur.text.empty()) out.push_back(cur);
        cur.text.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        Color c;
        int kind = 0;
        if (std::size_t n = CodeLength(text, i, &c, &kind)) {
            if (kind == 1) {
                flush();
                stack.push_back(c);
                cur.color = c;
                cur.colored = true;
            } else if (kind == 2) {
                flush();
                // A colour end without a start is tolerated: the stack stays empty and the colour
                // returns to the base.
                if (!stack.empty()) stack.pop_back();
                cur.colored = !stack.empty();
                cur.color = stack.empty() ? base : stack.back();
            } else if (kind == 4) {
                cur.text += '[';
            }
            // Style codes, kind 3, reach this point without a branch of their own: they vanish
            // from the text and do not split the run.
            i += n;
            continue;
        }
        cur.text += text[i++];
    }
    flush();
    return out;
}

// Uses the same CodeLength as ParseMarkup, so the plain text equals the texts of the runs joined
// together.
std::string Label::StripMarkup(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        int kind = 0;
        if (std::size_t n = CodeLength(text, i, nullptr, &kind)) {
            if (kind == 4) out += '[';
            i += n;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string Label::EscapeSymbols(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Only the opening bracket needs escaping, as no code can start without it. "[b]" becomes
        // "[[]b]", which StripMarkup turns back into "[b]".
        if (c == '[') out += "[[]";
        else out += c;
    }
    return out;
}

void Label::SetTextRaw(const std::string& t) { text_ = t; }

std::string Label::processedText() const { return supportEncoding ? StripMarkup(text_) : text_; }

std::vector<TextRun> Label::runs() const {
    // With markup off, brackets are ordinary text and the whole label is one run in the widget's
    // colour.
    if (!supportEncoding) return {TextRun{text_, color, false}};
    return ParseMarkup(text_, color);
}

static int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// An estimate without font metrics: half the font size per code point and one font size per line.
// "ab" over "abcd" at size 20 gives 40 by 40. Markup codes are removed first, so they take no
// room.
Vector2 Label::printedSize() const {
    const std::string t = processedText();
    int lines = 1, longest = 0, cur = 0;
    std::size_t start = 0;
    // Runs one step past the last character so that the final line, which has no newline, is
    // measured too.
    for (std::size_t i = 0; i <= t.size(); ++i)
        if (i == t.size() || t[i] == '\n') {
            cur = CodePoints(t.substr(start, i - start));
            longest = std::max(longest, cur);
            if (i < t.size()) ++lines;
            start = i + 1;
        }
    // The loop starts from one line, which would give empty text a height.
    if (t.empty()) lines = 0;
    return {static_cast<float>(longest) * static_cast<float>(fontSize) * 0.5f,
            static_cast<float>(lines) * static_cast<float>(fontSize)};
}

void Label::MakePixelPerfect() {
    // ResizeFreely fits both sides, ResizeHeight keeps the width, and the other modes leave the
    // size alone. Sizes round up and stay at least 1, so an empty label still has a rectangle.
    if (overflow == Overflow::ResizeFreely) {
        Vector2 s = printedSize();
        width = std::max(1, static_cast<int>(std::ceil(s.x)));
        height = std::max(1, static_cast<int>(std::ceil(s.y)));
    } else if (overflow == Overflow::ResizeHeight) {
        height = std::max(1, static_cast<int>(std::ceil(printedSize().y)));
    }
}

std::string Label::Describe() const { return "\"" + processedText() + "\""; }

void Label::Deserialize(const engine::Fields& f) {
    Widget::Deserialize(f);
    std::string t;
    if (f.Get("text", t)) SetTextRaw(t);
    f.Get("fontSize", fontSize);
    std::string o;
    if (f.Get("overflow", o)) {
        if (o == "ShrinkContent") overflow = Overflow::ShrinkContent;
        else if (o == "ClampContent") overflow = Overflow::ClampContent;
        else if (o == "ResizeFreely") overflow = Overflow::ResizeFreely;
        else if (o == "ResizeHeight") overflow = Overflow::ResizeHeight;
    }
    f.Get("supportEncoding", supportEncoding);
    f.Get("applyGradient", applyGradient);
    f.Get("maxLineCount", maxLineCount);
    f.Get("font", fontName);
}

// --- Texture -----------------------------------------------------------------

void Texture::MakePixelPerfect() {
    if (mainTexture && mainTexture->width > 0 && mainTexture->height > 0) {
        // The size covers just the part of the texture shown: 256 pixels with a uv width of 0.5
        // give 128. Fractions are cut off.
        width = static_cast<int>(static_cast<float>(mainTexture->width) * uvRect.width);
        height = static_cast<int>(static_cast<float>(mainTexture->height) * uvRect.height);
    }
}

std::string Texture::Describe() const {
    // The assigned texture's name takes precedence; the authored name is the stand-by while none
    // is assigned.
    return "texture=" + (mainTexture ? mainTexture->name : textureName);
}

void Texture::Deserialize(const engine::Fields& f) {
    Widget::Deserialize(f);
    f.Get("texture", textureName);
}

// --- Panel -------------------------------------------------------------------

Vector4 Panel::finalClipRegion() const {
    // x and y are the centre and z and w the full size, so the offset slides the region without
    // resizing it.
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z, baseClipRegion.w};
}

Box Panel::worldClip() const {
    // A panel that does not clip returns an unbounded box, which leaves the others unchanged when
    // combinedWorldClip intersects them.
    if (!clips()) return Box::Everything();
    Vector4 r = finalClipRegion();
    const engine::Transform& t = transform();
    Vector3 a = t.TransformPoint({r.x - r.z / 2, r.y - r.w / 2, 0});
    Vector3 b = t.TransformPoint({r.x + r.z / 2, r.y + r.w / 2, 0});
    // Taking the minimum and maximum again keeps the edges in order when a negative scale swaps
    // the two corners.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Panel* Panel::parentPanel() const {
    // Starts from the parent object so that the search cannot return this panel, which would make
    // the loop in combinedWorldClip endless.
    GameObject* p = gameObject().parentObject();
    return p ? p->GetComponentInParent<Panel>() : nullptr;
}

Box Panel::combinedWorldClip() const {
    Box b = worldClip();
    for (Panel* p = parentPanel(); p; p = p->parentPanel()) b = b.Intersect(p->worldClip());
    return b;
}

void Panel::Update() { EventSystem::Process(); }

static std::unordered_map<const GameObject*, Panel*>& PanelsByObject() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& m = *new std::unordered_map<const GameObject*, Panel*>();
    return m;
}
void Panel::OnEnable() {
    PanelsByObject()[&gameObject()] = this;
    EventSystem::Invalidate();
}
void Panel::OnDisable() {
    auto& m = PanelsByObject();
    // The entry is removed only if it is still this panel's, since another panel enabled on the
    // same object may have taken it over.
    if (auto it = m.find(&gameObject()); it != m.end() && it->second == this) m.erase(it);
    EventSystem::Invalidate();
}
// Finds the panel registered on exactly this object, without searching its parents; null when none
// is enabled there.
Panel* Panel::On(const GameObject* go) {
    auto& m = PanelsByObject();
    auto it = m.find(go);
    return it == m.end() ? nullptr : it->second;
}

void Panel::Deserialize(const engine::Fields& f) {
    f.Get("depth", depth);
    f.Get("sortingOrder", sortingOrder);
    f.Get("alpha", alpha_);
    std::string c;
    if (f.Get("clipping", c)) {
        if (c == "None") clipping = Clipping::None;
        else if (c == "SoftClip") clipping = Clipping::SoftClip;
        else if (c == "TextureMask") clipping = Clipping::TextureMask;
        else if (c == "ConstrainButDontClip") clipping = Clipping::ConstrainButDontClip;
    }
    std::vector<float> v;
    // The region needs exactly four numbers and the offset two; lists of another length are
    // ignored.
    if (f.Get("clipRegion", v) && v.size() == 4) baseClipRegion = {v[0], v[1], v[2], v[3]};
    if (f.Get("clipOffset", v) && v.size() == 2) clipOffset = {v[0], v[1]};
}

// --- Root --------------------------------------------------------------------

static std::vector<Root*>& RootList() {
    // Never destroyed: components still reach it while the engine tears down at exit.
    static auto& v = *new std::vector<Root*>();
    return v;
}
const std::vector<Root*>& Root::list() { return RootList(); }

// At least 1, like ScreenH, so the aspect ratio in activeHeight is never zero and can be divided
// by.
int Root::ScreenW() { return std::max(1, engine::Screen::width()); }
int Root::ScreenH() { return std::max(1, engine::Screen::height()); }

// The number of virtual pixels the screen's height stands for. Every style other than Flexible
// takes the constrained path.
int Root::activeHeight() const {
    const int h = ScreenH();
    const float aspect = static_cast<float>(ScreenW()) / static_cast<float>(h);
    // std::clamp needs its upper bound to be no lower than its lower one; the inner max ensures
    // this even if maximumHeight is set below minimumHeight.
    if (scalingStyle == Scaling::Flexible) return std::clamp(h, minimumHeight, std::max(minimumHeight, maximumHeight));
    const float design = static_cast<float>(manualWidth) / static_cast<float>(std::max(1, manualHeight));
    if (fitWidth && fitHeight) {
        // The screen is narrower than the design, so the height grows until the full width fits. A
        // 1280 by 720 design on a 1024 by 768 screen has aspect 1.333 and gets 1280 / 1.333 = 960;
        // a wider screen keeps 720.
        if (aspect < design) return static_cast<int>(std::lround(static_cast<float>(manualWidth) / aspect));
        return manualHeight;
    }
    if (fitWidth) return static_cast<int>(std::lround(static_cast<float>(manualWidth) / aspect));
    return manualHeight;
}

void Root::UpdateScale() {
    // An active height of 720 gives 2 / 720, so 720 virtual pixels span two units in the parent's
    // space.
    const float s = 2.0f / static_cast<float>(std::max(1, activeHeight()));
    transform().SetLocalScale({s, s, s});
}

void Root::OnEnable() {
    RootList().push_back(this);
    UpdateScale();
    // The rule runs after the scale is set, so it can override it. Calling a copy lets the rule
    // replace frameRule while it is running.
    if (auto f = frameRule) f(*this);
}
void Root::OnDisable() { std::erase(RootList(), this); }

void Root::Update() {
    EventSystem::Process();
    // Recomputed on each update so that a changed screen size or setting takes effect; frameRule
    // and then onUpdate follow and see the new scale.
    UpdateScale();
    if (auto f = frameRule) f(*this);
    if (onUpdate) onUpdate(*this);
}

Root* Root::Find(const GameObject* go) { return go ? go->GetComponentInParent<Root>() : nullptr; }

void Root::Deserialize(const engine::Fields& f) {
    std::string s;
    if (f.Get("scalingStyle", s)) {
        if (s == "Flexible") scalingStyle = Scaling::Flexible;
        else if (s == "Constrained") scalingStyle = Scaling::Constrained;
        else if (s == "ConstrainedOnMobiles") scalingStyle = Scaling::ConstrainedOnMobiles;
    }
    f.Get("manualWidth", manualWidth);
    f.Get("manualHeight", manualHeight);
    f.Get("fitWidth", fitWidth);
    f.Get("fitHeight", fitHeight);
    f.Get("adaptFullScreen", adaptFullScreen);
}

}  // namespace widgets
