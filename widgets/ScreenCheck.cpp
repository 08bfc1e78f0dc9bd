#include "widgets/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cctype>
#include <functional>
#include <limits>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/Transform.h"
#include "widgets/BoxCollider.h"
#include "widgets/Button.h"
#include "widgets/Driver.h"
#include "widgets/EventListener.h"
#include "widgets/EventSystem.h"
#include "widgets/EventTrigger.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/ScrollView.h"
#include "widgets/Snapshot.h"
#include "widgets/Sprite.h"
#include "widgets/Texture.h"

namespace widgets {

namespace {

using Kind = ScreenFinding::Kind;

struct Rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
    Rect Intersect(const Rect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool Contains(const Rect& o, float slack) const {
        return o.x0 >= x0 - slack && o.y0 >= y0 - slack && o.x1 <= x1 + slack && o.y1 <= y1 + slack;
    }
    bool Contains(Vector2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

Rect RectOf(const SnapshotItem& i) {
    return {static_cast<float>(i.x), static_cast<float>(i.y), static_cast<float>(i.x + i.w), static_cast<float>(i.y + i.h)};
}

std::string Show(const Rect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%ld,%ld %ldx%ld]", std::lround(r.x0), std::lround(r.y0), std::lround(r.x1 - r.x0),
                  std::lround(r.y1 - r.y0));
    return buf;
}

// The draw key the snapshot and the touch routing sort by.
using Key = std::tuple<EventSystem::DrawKey, int>;
Key KeyOf(const GameObject* go, int depth) { return {EventSystem::KeyOf(go), depth}; }
Key KeyOf(const EventSystem::HitEntry& e) { return {{e.layer, e.opened, e.order, e.panelDepth}, e.depth}; }

// The panel that opened the layer the object lies in (a pop-up, a window, a
// tip, a dialog), or null for a page's.
const Panel* LayerRootOf(const GameObject* go) {
    for (const Panel* p = go ? go->GetComponentInParent<Panel>() : nullptr; p; p = p->parentPanel())
        if (p->layer() != Layer::Inherit) return p;
    return nullptr;
}

// Draws something a player can see (not an empty text or picture).
bool Draws(const Widget* w) {
    if (auto* l = dynamic_cast<const Label*>(w)) return !l->processedText().empty();
    if (auto* s = dynamic_cast<const Sprite*>(w)) return !s->spriteName.empty();
    if (auto* t = dynamic_cast<const Texture*>(w)) return t->mainTexture || !t->textureName.empty();
    return false;
}

bool IsButton(const GameObject& go) {
    for (const auto& c : go.components()) {
        const engine::Component* p = c.get();
        if (!p->enabled()) continue;
        if (dynamic_cast<const Button*>(p) || dynamic_cast<const EventListener*>(p) ||
            dynamic_cast<const EventTrigger*>(p) || dynamic_cast<const InputField*>(p))
            return true;
    }
    return false;
}

bool Under(const GameObject* go, const GameObject* top) {
    return go && top && go->transform().IsChildOf(&top->transform());
}

bool PathEndsWith(std::string_view s, std::string_view e) {
    if (e.size() > s.size() || s.substr(s.size() - e.size()) != e) return false;
    return s.size() == e.size() || s[s.size() - e.size() - 1] == '/';
}

// The exception covers the object or one of those above it.
const ScreenException* Excepted(const std::vector<ScreenException>& list, Kind kind, std::string_view path) {
    for (const ScreenException& x : list) {
        if (x.kind != kind) continue;
        if (x.alone) {
            if (PathEndsWith(path, x.path)) return &x;
            continue;
        }
        for (std::size_t end = path.size();; end = path.rfind('/', end - 1)) {
            if (PathEndsWith(path.substr(0, end), x.path)) return &x;
            if (end == 0 || end == std::string_view::npos) break;
        }
    }
    return nullptr;
}

// The printed text's box inside the label, where its pivot puts it, in the
// label's screen rectangle.
Rect TextBox(const Label& l, const Rect& full) {
    const Vector2 printed = l.printedSize();
    const float w = static_cast<float>(l.width), h = static_cast<float>(l.height);
    if (w <= 0 || h <= 0) return full;
    const float sx = (full.x1 - full.x0) / w, sy = (full.y1 - full.y0) / h;
    const float tw = std::min(printed.x, w) * sx, th = std::min(printed.y, h) * sy;
    const Vector2 pv = l.pivotOffset();  // (0, 0) bottom left .. (1, 1) top right
    const float x0 = full.x0 + ((full.x1 - full.x0) - tw) * pv.x;
    const float y0 = full.y0 + ((full.y1 - full.y0) - th) * pv.y;
    return {x0, y0, x0 + tw, y0 + th};
}

Rect FullRect(const Widget& w) {
    Vector3 c[4];
    w.worldCorners(c);
    Rect r{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vector3& p : c) {
        const Vector2 s = EventSystem::WorldToScreen(p);
        r.x0 = std::min(r.x0, s.x);
        r.y0 = std::min(r.y0, s.y);
        r.x1 = std::max(r.x1, s.x);
        r.y1 = std::max(r.y1, s.y);
    }
    return r;
}

// Where each clip was seen first, in its parent's space.
struct ClipSeen {
    engine::Ref<Panel> panel;
    Vector3 centre;
};
std::unordered_map<const Panel*, ClipSeen>& Clips() {
    static auto& m = *new std::unordered_map<const Panel*, ClipSeen>();
    return m;
}

using AddFinding = std::function<void(Kind, const std::string&, std::string)>;

// The text's own box on the screen, cut by what clips it.
Rect ShownTextBox(const SnapshotItem& i, const Label& l) { return TextBox(l, FullRect(l)).Intersect(RectOf(i)); }

// Two texts drawn on one spot: the later one is drawn over the earlier, and
// neither reads. A touch of their boxes (a line's descent on the next line's
// cap) is not a pile: the smaller text must lie a quarter under the other.
// A text with a picture drawn over it (a panel dropped over a list) is hidden, not piled: that is
// the text-under finding's, or its exception's. A half see-through text is a watermark.
void CheckPiledTexts(const std::vector<const SnapshotItem*>& shown, const AddFinding& add) {
    struct Text {
        const SnapshotItem* item;
        Rect box;
        std::size_t at;  // its place in the draw order
    };
    std::vector<Text> texts;
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const SnapshotItem* i = shown[n];
        if (i->sceneSpace || i->alpha < 0.2f) continue;
        auto* l = dynamic_cast<const Label*>(i->widget);
        if (!l) continue;
        const Rect box = ShownTextBox(*i, *l);
        if (box.area() > 0) texts.push_back({i, box, n});
    }
    // A picture between them over the lower text, or over the whole place where they meet (a hint
    // on its own backdrop over part of a long line), leaves the upper text on the picture.
    auto pictureBetween = [&](const Text& lower, const Text& upper) {
        const Rect meet = lower.box.Intersect(upper.box);
        for (std::size_t k = lower.at + 1; k < upper.at; ++k) {
            const SnapshotItem& w = *shown[k];
            if (w.sceneSpace || w.alpha < 0.5f || dynamic_cast<const Label*>(w.widget)) continue;
            const Rect r = RectOf(w);
            if (lower.box.Intersect(r).area() >= 0.3f * lower.box.area()) return true;
            if (meet.Intersect(r).area() >= 0.9f * meet.area()) return true;
        }
        return false;
    };
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const Rect& box = texts[n].box;
        const SnapshotItem* i = texts[n].item;
        for (std::size_t m = n + 1; m < texts.size(); ++m) {
            const Rect& over = texts[m].box;
            const SnapshotItem* o = texts[m].item;
            const float smaller = std::min(box.area(), over.area());
            if (box.Intersect(over).area() < 0.25f * smaller) continue;
            if (pictureBetween(texts[n], texts[m])) continue;
            // A half see-through text over others is a watermark (a result's stamp): they read through it.
            if (o->alpha <= 0.5f || i->alpha <= 0.5f) continue;
            // The same text twice (a glow or a shadow copy under it) reads as one.
            if (static_cast<const Label*>(i->widget)->processedText() == static_cast<const Label*>(o->widget)->processedText())
                continue;
            auto quoted = [](const SnapshotItem* s) { return "\"" + static_cast<const Label*>(s->widget)->processedText() + "\""; };
            add(Kind::PiledText, i->path, quoted(i) + " " + Show(box) + " lies under " + o->path + " " + quoted(o) + " " + Show(over));
            break;
        }
    }
}

std::mutex& MissingKeysLock() {
    static auto& m = *new std::mutex();
    return m;
}
std::set<std::string, std::less<>>& MissingKeys() {
    static auto& s = *new std::set<std::string, std::less<>>();
    return s;
}

bool KeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The key inside the text as a whole (not a piece of a longer word).
bool HoldsKey(std::string_view text, std::string_view key) {
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        const bool before = at == 0 || !KeyChar(text[at - 1]);
        const std::size_t end = at + key.size();
        const bool after = end == text.size() || !KeyChar(text[end]);
        if (before && after) return true;
    }
    return false;
}

// A label that shows a key the tables do not hold: the player reads the key.
void CheckRawTextKeys(const std::vector<const SnapshotItem*>& shown, const AddFinding& add) {
    std::vector<std::string> keys;
    {
        std::lock_guard<std::mutex> lock(MissingKeysLock());
        keys.assign(MissingKeys().begin(), MissingKeys().end());
    }
    if (keys.empty()) return;
    for (const SnapshotItem* i : shown) {
        auto* l = dynamic_cast<const Label*>(i->widget);
        if (!l) continue;
        const std::string text = l->processedText();
        for (const std::string& k : keys)
            if (HoldsKey(text, k)) {
                add(Kind::RawTextKey, i->path, "\"" + text + "\" shows the text key \"" + k + "\" that no language table holds");
                break;
            }
    }
}

// A box of the UI's world plane on the screen.
Rect ScreenOf(const Box& b) {
    const Vector2 a = EventSystem::WorldToScreen({b.xMin, b.yMin, 0});
    const Vector2 c = EventSystem::WorldToScreen({b.xMax, b.yMax, 0});
    return Rect{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// Where a touch area takes touches: its box as its clip cuts it.
Rect HitRect(const EventSystem::HitEntry& e) { return ScreenOf(e.box.Intersect(e.clip)); }

Rect ScreenRect() { return {0, 0, static_cast<float>(Root::ScreenW()), static_cast<float>(Root::ScreenH())}; }

// A window, pop-up, tip or dialog opened after the full-screen backdrop on top
// but drawn under it, or whose buttons a touch meets the backdrop's screen on.
void FindUnderBackdrop(const std::vector<SnapshotItem>& items, const std::vector<EventSystem::HitEntry>& hits,
                       const GameObject* coverGo, const Key& coverKey, const Panel* coverRoot, std::uint64_t after,
                       const AddFinding& add) {
    const Rect screen = ScreenRect();
    const GameObject* coverTop = coverRoot ? &coverRoot->gameObject() : coverGo;
    for (const Panel* root : Panel::LayerRoots()) {
        const GameObject* go = &root->gameObject();
        if (root->opened() <= after || Under(go, coverTop) || Under(coverGo, go)) continue;
        std::string why;
        for (const SnapshotItem& i : items) {
            if (i.sceneSpace || !Under(&i.widget->gameObject(), go) || !Draws(i.widget)) continue;
            if (RectOf(i).Intersect(screen).area() <= 0) continue;
            if (KeyOf(&i.widget->gameObject(), i.depth) < coverKey) {
                why = "is drawn under it (" + i.path + ")";
                break;
            }
        }
        if (why.empty())
            for (const EventSystem::HitEntry& e : hits) {
                if (e.go->destroyPending() || !Under(e.go, go) || !IsButton(*e.go)) continue;
                const auto centre = UIDriver::ScreenPointOf(e.go);
                if (!centre || !screen.Contains(*centre)) continue;
                GameObject* taker = EventSystem::Raycast(*centre);
                if (taker && (taker == coverGo || Under(taker, coverTop))) {
                    why = "its " + e.go->name + " is touched under it";
                    break;
                }
            }
        if (!why.empty())
            add(Kind::UnderBackdrop, go->transform().path(),
                std::string("a ") + std::string(LayerName(root->layer())) + " opened after the backdrop " +
                    coverGo->transform().path() + " " + why);
    }
}

// When the cover went up: its layer's opening, or later, when the cover or an
// object between it and that root was shown since (the loading mask is a
// touch area shown inside a dialog opened long before).
std::uint64_t CoverUp(const GameObject* coverGo, const Panel* coverRoot) {
    if (!coverRoot) return 0;
    std::uint64_t at = coverRoot->opened();
    for (const GameObject* g = coverGo; g && g != &coverRoot->gameObject(); g = g->parentObject())
        at = std::max(at, g->shownAt());
    return at;
}

// A button or input a player sees whose tap does nothing now: its screen
// switched the buttons off and it is not one of those that still answer.
template <class Behind>
void FindUnanswerable(const std::vector<EventSystem::HitEntry>& hits, const std::vector<const SnapshotItem*>& shown,
                      const Behind& behind, const AddFinding& add) {
    if (!tapRefusal) return;
    const Rect screen = ScreenRect();
    for (const EventSystem::HitEntry& e : hits) {
        if (e.go->destroyPending() || !IsButton(*e.go) || behind(e.go, KeyOf(e))) continue;
        if (HitRect(e).Intersect(screen).area() <= 0) continue;
        const bool seen = std::any_of(shown.begin(), shown.end(), [&](const SnapshotItem* i) {
            return Under(&i->widget->gameObject(), e.go) && RectOf(*i).Intersect(screen).area() > 0;
        });
        if (!seen) continue;
        const std::string why = tapRefusal(*e.go);
        if (!why.empty()) add(Kind::Unanswerable, e.go->transform().path(), why);
    }
}

// Lists whose content runs past their clip along their movement that a drag
// started on them does not move. Each list is tried at the visible middle of
// every widget it shows and on a grid over its clip (the gaps between rows);
// a place where something drawn over the list takes the touch is that
// thing's, not the list's.
void CheckListDrags(const std::vector<const SnapshotItem*>& shown, const Rect& screen, const AddFinding& add) {
    std::vector<std::pair<ScrollView*, std::vector<const SnapshotItem*>>> lists;
    for (const SnapshotItem* i : shown) {
        if (i->sceneSpace) continue;
        ScrollView* sv = nullptr;
        for (const GameObject* g = &i->widget->gameObject(); g && !sv; g = g->parentObject()) sv = g->GetComponent<ScrollView>();
        if (!sv) continue;
        auto it = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == sv; });
        if (it == lists.end()) it = lists.insert(lists.end(), {sv, {}});
        it->second.push_back(i);
    }
    for (const auto& [sv, items] : lists) {
        const Panel* p = sv->panel();
        if (!p || !p->clips()) continue;
        const Box b = sv->bounds(), c = sv->clipBox();
        const bool vertical = sv->movement != ScrollView::Movement::Horizontal;
        const bool horizontal = sv->movement != ScrollView::Movement::Vertical;
        const bool pastY = vertical && b.height() > c.height() + 1.0f;
        const bool pastX = horizontal && b.width() > c.width() + 1.0f;
        if (!pastY && !pastX) continue;
        const Rect clip = ScreenOf(p->combinedWorldClip()).Intersect(screen);
        if (clip.area() <= 0) continue;
        std::vector<Vector2> places;
        for (const SnapshotItem* i : items) {
            const Rect r = RectOf(*i).Intersect(clip);
            if (r.area() > 0) places.push_back({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2});
        }
        for (float u : {0.2f, 0.5f, 0.8f})
            for (float v : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
                const float fx = pastY ? u : v, fy = pastY ? v : u;
                places.push_back({clip.x0 + (clip.x1 - clip.x0) * fx, clip.y0 + (clip.y1 - clip.y0) * fy});
            }
        const Vector2 along = pastY ? Vector2{0, 1} : Vector2{1, 0};
        const GameObject* listGo = &sv->gameObject();
        // Drawn over the list as the touches rank it: layer and opening first, then sorting order and depth.
        const EventSystem::DrawKey listKey = EventSystem::KeyOf(listGo);
        int stuck = 0, tried = 0;
        std::string first;
        for (const Vector2 at : places) {
            GameObject* hit = EventSystem::Raycast(at);
            ++tried;
            if (hit && EventSystem::ScrollFor(hit, along) == sv) continue;
            if (hit && hit != listGo && !Under(hit, listGo)) {
                if (EventSystem::KeyOf(hit) >= listKey) {  // lies over the list here
                    --tried;
                    continue;
                }
            }
            if (stuck++) continue;
            char pt[48];
            std::snprintf(pt, sizeof pt, "[%ld,%ld]", std::lround(at.x), std::lround(at.y));
            std::string why;
            if (!hit) why = "nothing takes the touch";
            else if (ScrollView* other = EventSystem::ScrollFor(hit, along)) why = "it moves " + other->transform().path();
            else if (!Under(hit, listGo) && hit != listGo) why = hit->transform().path() + ", behind the list, takes it";
            else if (!sv->isActiveAndEnabled()) why = "the list does not scroll (switched off)";
            else why = hit->transform().path() + " keeps it";
            first = std::string("a drag at ") + pt + ": " + why;
        }
        if (!stuck) continue;
        char size[96];
        std::snprintf(size, sizeof size, "content %ldx%ld runs past its %ldx%ld clip, ", std::lround(b.width()),
                      std::lround(b.height()), std::lround(c.width()), std::lround(c.height()));
        add(Kind::StuckList, sv->transform().path(),
            size + first + " (" + std::to_string(stuck) + " of " + std::to_string(tried) + " places do not move it)");
    }
}

}  // namespace

std::string_view KindName(Kind k) {
    switch (k) {
        case Kind::OffScreen: return "off-screen";
        case Kind::CutByEdge: return "cut-by-edge";
        case Kind::Covered: return "covered";
        case Kind::TextUnder: return "text-under";
        case Kind::TextOverflow: return "text-overflow";
        case Kind::ClipMoves: return "clip-moves";
        case Kind::PiledText: return "piled-text";
        case Kind::RawTextKey: return "raw-text-key";
        case Kind::Unanswerable: return "unanswerable";
        case Kind::UnderBackdrop: return "under-backdrop";
        case Kind::StuckList: return "stuck-list";
    }
    return "?";
}

std::string ScreenFinding::Line() const { return std::string(KindName(kind)) + " " + path + ": " + detail; }

std::string FormatFindings(const std::vector<ScreenFinding>& findings) {
    if (findings.empty()) return "screen check: clean\n";
    std::string out = "screen check: " + std::to_string(findings.size()) + " finding" + (findings.size() == 1 ? "" : "s") + "\n";
    for (const ScreenFinding& f : findings) out += "  " + f.Line() + "\n";
    return out;
}

void ForgetClips() { Clips().clear(); }

bool LooksLikeTextKey(std::string_view t) {
    if (t.size() < 3) return false;
    bool letter = false, mark = false;
    for (std::size_t n = 0; n < t.size(); ++n) {
        const unsigned char c = static_cast<unsigned char>(t[n]);
        if (std::isspace(c) || c >= 0x80) return false;  // words, or a text in another script
        if (std::isalpha(c)) letter = true;
        if (c == ':' || c == '_') mark = true;
        // A dot between letters ("shop.title"), not an abbreviation's ("Lv.10").
        if (c == '.' && n > 0 && n + 1 < t.size() && std::isalpha(static_cast<unsigned char>(t[n - 1])) &&
            std::isalpha(static_cast<unsigned char>(t[n + 1])))
            mark = true;
        // A capital right after a small letter ("updateF"), a digit right after a word ("diamonds1", not "x31").
        const bool afterSmall = n > 0 && std::islower(static_cast<unsigned char>(t[n - 1]));
        if (afterSmall && std::isupper(c)) mark = true;
        if (afterSmall && n > 1 && std::islower(static_cast<unsigned char>(t[n - 2])) && std::isdigit(c)) mark = true;
    }
    // A sentence's end ("Done.") or a count ("1.5") is no key.
    if (t.back() == '.' || t.back() == ':') return false;
    return letter && mark;
}

void NoteMissingTextKey(std::string_view key) {
    if (!LooksLikeTextKey(key)) return;
    std::lock_guard<std::mutex> lock(MissingKeysLock());
    auto& keys = MissingKeys();
    if (keys.size() < 4096 && keys.find(key) == keys.end()) keys.emplace(key);
}

void ForgetMissingTextKeys() {
    std::lock_guard<std::mutex> lock(MissingKeysLock());
    MissingKeys().clear();
}

std::vector<ScreenFinding> CheckScreen(const std::vector<ScreenException>& exceptions) {
    std::vector<ScreenFinding> out;
    const AddFinding add = [&](Kind kind, const std::string& path, std::string detail) {
        if (Excepted(exceptions, kind, path)) return;
        out.push_back({kind, path, std::move(detail)});
    };
    // A picture over the whole screen hides every widget and touch area: none is seen.
    if (!ScreenPicture().empty()) return out;
    const Rect screen = ScreenRect();
    const std::vector<SnapshotItem> items = VisibleWidgets();
    const auto& hits = EventSystem::hitEntries();

    // The topmost cover: everything drawn below it is the page behind.
    const GameObject* coverGo = nullptr;
    Key coverKey{EventSystem::DrawKey{std::numeric_limits<int>::min(), 0, 0, 0}, 0};
    bool anyCover = false;
    auto takeCover = [&](const GameObject* go, Key k) {
        if (!anyCover || k >= coverKey) {
            coverGo = go;
            coverKey = k;
            anyCover = true;
        }
    };
    for (const SnapshotItem& i : items)
        if (!i.sceneSpace && i.alpha >= 0.2f && Draws(i.widget) && RectOf(i).Contains(screen, 1.0f) &&
            !Excepted(exceptions, Kind::Covered, i.path))
            takeCover(&i.widget->gameObject(), KeyOf(&i.widget->gameObject(), i.depth));
    for (const EventSystem::HitEntry& e : hits) {
        if (e.go->destroyPending() || !HitRect(e).Contains(screen, 1.0f)) continue;
        // A touch area over the whole screen covers what is behind its pop-up
        // only when that pop-up shows something; an empty one takes touches
        // from what the player sees, and is reported below.
        const GameObject* popup = e.go;
        for (const GameObject* g = e.go; g; g = g->parentObject())
            if (Panel::On(g)) {
                popup = g;
                break;
            }
        bool shows = false;
        for (const SnapshotItem& i : items)
            if (Under(&i.widget->gameObject(), popup) && Draws(i.widget) && RectOf(i).Intersect(screen).area() > 0) {
                shows = true;
                break;
            }
        if (shows) takeCover(e.go, KeyOf(e));
    }
    // The cover hides only what was there before it: what was opened after it
    // and still lies under it is a fault, and checked.
    const Panel* coverRoot = anyCover ? LayerRootOf(coverGo) : nullptr;
    const std::uint64_t coverOpened = CoverUp(coverGo, coverRoot);
    const bool finalCover = anyCover && endsSession && endsSession(*coverGo);
    auto behind = [&](const GameObject* go, Key k) {
        if (!anyCover) return false;
        if (!finalCover && std::get<0>(k).opened > coverOpened) return false;
        return k < coverKey || (k == coverKey && !Under(go, coverGo));
    };

    // The widgets the check reads: shown, in front of the cover.
    std::vector<const SnapshotItem*> shown;
    for (const SnapshotItem& i : items) {
        if (!Draws(i.widget)) continue;
        if (!i.sceneSpace && behind(&i.widget->gameObject(), KeyOf(&i.widget->gameObject(), i.depth))) continue;
        shown.push_back(&i);
    }

    for (std::size_t n = 0; n < shown.size(); ++n) {
        const SnapshotItem& i = *shown[n];
        const Rect r = RectOf(i);
        // Off the screen, or cut by its edge (a backdrop larger than the screen is neither).
        // A widget its clip cuts down to a line on the screen is inside it, not outside.
        if (!i.sceneSpace && !r.Contains(screen, 1.0f) && !screen.Contains(r, 1.0f)) {
            if (r.Intersect(screen).area() <= 0)
                add(Kind::OffScreen, i.path, Show(r) + " lies outside the " + Show(screen) + " screen");
            else
                add(Kind::CutByEdge, i.path, Show(r) + " is cut by the screen's edge");
        }
        auto* label = dynamic_cast<const Label*>(i.widget);
        if (!label) continue;
        // A text that does not fit its widget.
        const bool sizesItself = label->overflow == Overflow::ResizeFreely || label->overflow == Overflow::ResizeHeight;
        if (!sizesItself) {
            const Vector2 printed = label->printedSize();
            const float h = static_cast<float>(label->height);
            const float charW = static_cast<float>(label->fontSize) * 0.5f;
            std::string why;
            if (label->width < charW) why = "its widget is " + std::to_string(label->width.get()) + " wide, less than one character";
            else if (label->overflow == Overflow::ClampContent && printed.y > h + 1.0f)
                why = std::to_string(label->printedLines()) + " lines need " + std::to_string(std::lround(printed.y)) +
                      " of its " + std::to_string(label->height.get()) + " height: the rest is cut";
            // Shrunk to under 60% of its size it is no longer read.
            else if (label->overflow == Overflow::ShrinkContent && printed.y > h / 0.6f)
                why = std::to_string(label->printedLines()) + " lines need " + std::to_string(std::lround(printed.y)) +
                      " of its " + std::to_string(label->height.get()) + " height";
            else if (label->printedCut() && !label->ellipsis)
                why = "its lines past " + std::to_string(label->maxLineCount) + " are dropped with no mark";
            if (!why.empty()) add(Kind::TextOverflow, i.path, "\"" + label->processedText() + "\": " + why);
        }
        // A text under a picture drawn over it.
        if (i.sceneSpace) continue;
        const Rect box = TextBox(*label, FullRect(*label)).Intersect(r);
        const float area = box.area();
        if (area <= 0) continue;
        for (std::size_t m = n + 1; m < shown.size(); ++m) {
            const SnapshotItem& o = *shown[m];
            if (o.sceneSpace || o.alpha < 0.5f || dynamic_cast<const Label*>(o.widget)) continue;
            if (Excepted(exceptions, Kind::Covered, o.path) && RectOf(o).Contains(screen, 1.0f)) continue;  // see-through
            if (Excepted(exceptions, Kind::TextUnder, o.path)) continue;  // an overlay meant to lie on what it points at
            if (box.Intersect(RectOf(o)).area() >= 0.3f * area) {
                add(Kind::TextUnder, i.path,
                    "\"" + label->processedText() + "\" " + Show(box) + " is drawn under " + o.path + " " + Show(RectOf(o)));
                break;
            }
        }
    }

    CheckPiledTexts(shown, add);
    CheckRawTextKeys(shown, add);

    // Buttons and inputs whose centre another touch area takes.
    for (const EventSystem::HitEntry& e : hits) {
        if (e.go->destroyPending() || !IsButton(*e.go)) continue;
        if (behind(e.go, KeyOf(e))) continue;
        bool seen = false;
        for (const SnapshotItem* i : shown)
            if (Under(&i->widget->gameObject(), e.go) && RectOf(*i).Intersect(screen).area() > 0) {
                seen = true;
                break;
            }
        if (!seen) continue;
        const auto centre = UIDriver::ScreenPointOf(e.go);
        if (!centre || !screen.Contains(*centre)) continue;
        // A button its list's clip cuts at its centre is scrolled out of reach, not covered.
        if (const Panel* p = e.go->GetComponentInParent<Panel>()) {
            const Vector3 w = EventSystem::ScreenToWorld(*centre);
            if (!p->combinedWorldClip().Contains({w.x, w.y})) continue;
        }
        GameObject* taker = EventSystem::Raycast(*centre);
        if (!taker || taker == e.go || Under(taker, e.go)) continue;
        // A control meant to float over what passes under it (a hint over a list's rows), drawn over it.
        if (Excepted(exceptions, Kind::Covered, taker->transform().path()) &&
            EventSystem::KeyOf(taker) > std::get<0>(KeyOf(e)))
            continue;
        char at[48];
        std::snprintf(at, sizeof at, "[%ld,%ld]", std::lround(centre->x), std::lround(centre->y));
        add(Kind::Covered, e.go->transform().path(), std::string("its centre ") + at + " is taken by " + taker->transform().path());
    }

    if (anyCover && !finalCover) FindUnderBackdrop(items, hits, coverGo, coverKey, coverRoot, coverOpened, add);
    FindUnanswerable(hits, shown, behind, add);

    // Clips that moved in their parent's space since they were first seen.
    auto& clips = Clips();
    for (auto it = clips.begin(); it != clips.end();)
        it = it->second.panel ? std::next(it) : clips.erase(it);
    for (const SnapshotItem* i : shown) {
        Panel* p = i->widget->panel();
        for (; p; p = p->parentPanel()) {
            if (!p->clips() || !p->isActiveAndEnabled()) continue;
            const Box b = p->worldClip();
            const Vector3 world{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 0};
            const engine::Transform* parent = p->transform().parent();
            const Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
            auto [at, fresh] = clips.try_emplace(p, ClipSeen{engine::Ref<Panel>(p), local});
            if (fresh) continue;
            const Vector3 d = local - at->second.centre;
            if (std::fabs(d.x) > 1.0f || std::fabs(d.y) > 1.0f) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "its clip moved by (%.0f, %.0f) with its content", d.x, d.y);
                const std::string path = p->transform().path();
                if (std::none_of(out.begin(), out.end(), [&](const ScreenFinding& f) {
                        return f.kind == Kind::ClipMoves && f.path == path;
                    }))
                    add(Kind::ClipMoves, path, buf);
            }
        }
    }

    CheckListDrags(shown, screen, add);
    return out;
}

}  // namespace widgets
