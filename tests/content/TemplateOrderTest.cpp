// Every template under content/prefabs as authored, in the toolkit's draw and
// touch order (sorting order, panel depth, widget depth): a child drawn in its
// parent's panel is drawn over its parent (only a frame, glow or backdrop that
// reaches past the parent on both sides may lie under it); a panel inside
// another is drawn over it; and no touch area lies mostly under the touch
// areas of others, which would take its presses. Parts laid over others on
// purpose are listed with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Testing.h"
#include "ui/ShellRegister.h"
#include "widgets/All.h"

namespace {

using widgets::Box;

struct Key {
    int order = 0, panelDepth = 0, depth = 0;
};

Key KeyOf(const engine::GameObject& go, int depth) {
    Key k;
    widgets::EventSystem::PanelKey(&go, k.order, k.panelDepth);
    k.depth = depth;
    return k;
}

bool Above(const Key& a, const Key& b) {
    if (a.order != b.order) return a.order > b.order;
    if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
    return a.depth > b.depth;
}

Box Bounds(const engine::Matrix4x4& m, const Box& lb) {
    const engine::Vector3 p[4] = {m.MultiplyPoint3x4({lb.xMin, lb.yMin, 0}), m.MultiplyPoint3x4({lb.xMin, lb.yMax, 0}),
                                  m.MultiplyPoint3x4({lb.xMax, lb.yMax, 0}), m.MultiplyPoint3x4({lb.xMax, lb.yMin, 0})};
    Box b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const auto& q : p) {
        b.xMin = std::min(b.xMin, q.x);
        b.yMin = std::min(b.yMin, q.y);
        b.xMax = std::max(b.xMax, q.x);
        b.yMax = std::max(b.yMax, q.y);
    }
    return b;
}

Box WidgetBox(const widgets::Widget& w) { return Bounds(w.transform().localToWorldMatrix(), w.localRect()); }

// The touch area as the hit test takes it: its own box, or its widget's rectangle at size zero.
Box TouchBox(const widgets::BoxCollider& col) {
    const auto* w = col.gameObject().GetComponent<widgets::Widget>();
    const bool fitted = col.size.get().x == 0 && col.size.get().y == 0 && w;
    return Bounds(col.transform().localToWorldMatrix(), fitted ? w->localRect() : col.localBox());
}

// The hit test's depth of a touch area: its widget's, or the lowest below it.
int TouchDepth(const widgets::BoxCollider& col) {
    if (const auto* w = col.gameObject().GetComponent<widgets::Widget>()) return w->depth;
    int d = 0;
    bool any = false;
    for (const auto* w : col.gameObject().GetComponentsInChildren<widgets::Widget>(true)) {
        d = any ? std::min(d, w->depth.get()) : w->depth.get();
        any = true;
    }
    return d;
}

bool Inside(const engine::Transform& t, const engine::Transform& root) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

const widgets::Panel* PanelOf(const engine::GameObject& go) { return go.GetComponentInParent<widgets::Panel>(); }

// A picture reaching past its parent on both sides of one axis frames it from below.
bool Frames(const widgets::Widget& child, const Box& c, const Box& parent) {
    const std::string kind = child.kind();
    if (kind != "Sprite" && kind != "Texture") return false;
    return (c.xMin < parent.xMin && c.xMax > parent.xMax) || (c.yMin < parent.yMin && c.yMax > parent.yMax);
}

// Touch areas lying over others on purpose, by template and the two parts' paths under its root:
// views a screen shows one at a time, and lists that open over what they drop down on.
struct Layered {
    const char* templ;
    const char* a;
    const char* b;
};
const Layered kLayered[] = {
    // The legion tab shows one of its views.
    {"OutsiderPrefab/N_ContainerClan", "Left/CreatePanelView", "Left/ChatPanelView"},
    {"OutsiderPrefab/N_ContainerClan", "Left/SearchPanelView", "Left/ChatPanelView"},
    {"OutsiderPrefab/Older/ClanPanel", "Left/CreatePanelView", "Left/ChatPanelView"},
    // The room screen shows the list or the room.
    {"OutsiderPrefab/RoomModule", "ItemList", "ItemRoom"},
    // The settings' tabs: the base settings or the controls.
    {"OutsiderPrefab/PopSet", "ItemBaseSet", "ItemRudder"},
    // The advanced search opens over the search form (and the create form beside it, which is hidden
    // while it is open); the deck list over the seats, until the next press.
    {"OutsiderPrefab/N_ContainerClan", "Left/SearchPanelView/AdSearchPanel", "Left/SearchPanelView"},
    {"OutsiderPrefab/N_ContainerClan", "Left/SearchPanelView/AdSearchPanel", "Left/CreatePanelView"},
    {"OutsiderPrefab/Older/ClanPanel", "Left/SearchPanelView/AdSearchPanel", "Left/SearchPanelView/AdSearchBtn"},
    {"OutsiderPrefab/ItemCrewAllot", "DeckList", "GridGray"},
    {"OutsiderPrefab/ItemCrewAllot", "DeckList", "GridWhite"},
    {"OutsiderPrefab/ItemCrewAllot", "DeckList", "GridBlue"},
};

// Panels placed under their parent on purpose: the battle's drag area lies under the whole HUD.
const std::pair<const char*, const char*> kPanelsUnder[] = {{"Prefab/BatUI", "DragArea"}};

struct Found {
    std::vector<std::string> under, panels, touches;
};

bool MeantLayered(const std::string& templ, const engine::Transform& root, const engine::Transform& x,
                const engine::Transform& y) {
    for (const Layered& ap : kLayered) {
        if (templ != ap.templ) continue;
        const engine::Transform* a = root.Find(ap.a);
        const engine::Transform* b = root.Find(ap.b);
        if (!a || !b) continue;
        if ((Inside(x, *a) && Inside(y, *b)) || (Inside(x, *b) && Inside(y, *a))) return true;
    }
    return false;
}

void Check(const std::string& templ, engine::GameObject& root, Found& out) {
    const std::string base = root.transform().path() + "/";
    auto rel = [&](const engine::Transform& t) { return t.path().substr(base.size()); };
    // Children under their parent.
    for (widgets::Widget* p : root.GetComponentsInChildren<widgets::Widget>(true)) {
        const Box pb = WidgetBox(*p);
        for (widgets::Widget* d : p->gameObject().GetComponentsInChildren<widgets::Widget>(true)) {
            if (d == p || PanelOf(d->gameObject()) != PanelOf(p->gameObject()) || d->depth >= p->depth) continue;
            if (d->width <= 1 && d->height <= 1) continue;  // a holder that draws nothing
            const Box db = WidgetBox(*d);
            if (!db.Overlaps(pb) || Frames(*d, db, pb)) continue;
            out.under.push_back(templ + ": " + rel(d->transform()) + " (" + std::to_string(d->depth) + ") under " +
                                rel(p->transform()) + " (" + std::to_string(p->depth) + ")");
        }
    }
    // Panels under the panel they lie in.
    for (widgets::Panel* p : root.GetComponentsInChildren<widgets::Panel>(true)) {
        const engine::GameObject* up = p->gameObject().parentObject();
        const widgets::Panel* outer = up && &p->gameObject() != &root ? PanelOf(*up) : nullptr;
        if (!outer || !Inside(outer->transform(), root.transform())) continue;
        if (p->sortingOrder > outer->sortingOrder || p->depth >= outer->depth) continue;
        bool meant = false;
        for (const auto& [t, path] : kPanelsUnder) meant = meant || (templ == t && rel(p->transform()) == path);
        if (!meant)
            out.panels.push_back(templ + ": panel " + rel(p->transform()) + " (" + std::to_string(p->depth) +
                                 ") under " + (outer == PanelOf(root) ? root.name : rel(outer->transform())) + " (" +
                                 std::to_string(outer->depth) + ")");
    }
    // Touch areas under others: half or more of the area answers another's press. Its own
    // children's areas, and areas lying wholly inside it (content on a background), do not count.
    std::vector<widgets::BoxCollider*> cols;
    for (widgets::BoxCollider* c : root.GetComponentsInChildren<widgets::BoxCollider>(true))
        if (!c->isTrigger) cols.push_back(c);
    for (widgets::BoxCollider* c : cols) {
        const Key ck = KeyOf(c->gameObject(), TouchDepth(*c));
        const Box cb = TouchBox(*c);
        std::vector<std::pair<widgets::BoxCollider*, Box>> over;
        for (widgets::BoxCollider* o : cols) {
            if (o == c || Inside(o->transform(), c->transform())) continue;
            if (!Above(KeyOf(o->gameObject(), TouchDepth(*o)), ck)) continue;
            const Box ob = TouchBox(*o);
            const bool within = ob.xMin >= cb.xMin && ob.xMax <= cb.xMax && ob.yMin >= cb.yMin && ob.yMax <= cb.yMax;
            if (within || !ob.Overlaps(cb) || MeantLayered(templ, root.transform(), c->transform(), o->transform())) continue;
            over.emplace_back(o, ob);
        }
        if (over.empty()) continue;
        constexpr int kSteps = 8;
        int taken = 0;
        std::string by;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                const engine::Vector2 at{cb.xMin + (i + 0.5f) * cb.width() / kSteps,
                                         cb.yMin + (j + 0.5f) * cb.height() / kSteps};
                for (const auto& [o, ob] : over)
                    if (ob.Contains(at)) {
                        ++taken;
                        if (by.find(rel(o->transform())) == std::string::npos) by += " " + rel(o->transform());
                        break;
                    }
            }
        if (taken * 2 >= kSteps * kSteps)
            out.touches.push_back(templ + ": " + rel(c->transform()) + " under" + by);
    }
}

std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
}

// Every template under content/prefabs, instantiated inactive (nothing starts, the authored state
// stays as it is) under a panel, handed to `each` with its name, then destroyed; the number seen.
int ForEachTemplate(const std::function<void(const std::string&, engine::GameObject&)>& each) {
    auto* holder = engine::GameObject::Create("Holder");
    holder->AddComponent<widgets::Panel>();
    holder->SetActive(false);
    const auto dir = std::filesystem::path(KH_CONTENT_DIR) / "prefabs";
    int templates = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        const std::string templ = std::filesystem::relative(e.path(), dir).replace_extension().generic_string();
        auto t = engine::Resources::LoadTemplate(templ);
        engine::GameObject* go = t ? t->Instantiate(&holder->transform()) : nullptr;
        if (!go) continue;
        ++templates;
        each(templ, *go);
        engine::DestroyImmediate(go);
    }
    return templates;
}

TEST(TemplateOrder, ChildrenPanelsAndTouchAreasDrawAndAnswerOverWhatTheyLieOn) {
    engine::testkit::ScopedEngine eng;
    widgets::RegisterWidgetComponents();
    RegisterShellComponents();
    engine::testkit::LogCapture quiet;  // the features' components are not registered here
    Found found;
    const int templates = ForEachTemplate([&](const std::string& templ, engine::GameObject& go) {
        for (auto* g : go.GetComponentsInChildren<widgets::Grid>(true)) g->Reposition();
        for (auto* g : go.GetComponentsInChildren<widgets::Table>(true)) g->Reposition();
        Check(templ, go, found);
    });
    EXPECT_GT(templates, 200);
    EXPECT_TRUE(found.under.empty()) << Lines(found.under);
    EXPECT_TRUE(found.panels.empty()) << Lines(found.panels);
    EXPECT_TRUE(found.touches.empty()) << Lines(found.touches);
}

// A pop-up's backdrop shades the whole screen (when it shades at all) and takes every touch beside
// the pop-up, so nothing of the page behind answers while it is open (screens are laid out 1920x1080).
TEST(TemplateOrder, PopUpBackdropsCoverTheScreenAndTakeItsTouches) {
    engine::testkit::ScopedEngine eng;
    widgets::RegisterWidgetComponents();
    RegisterShellComponents();
    engine::testkit::LogCapture quiet;
    const Box screen{-960, -540, 960, 540};
    auto covers = [&](const Box& b) {
        return b.xMin <= screen.xMin && b.yMin <= screen.yMin && b.xMax >= screen.xMax && b.yMax >= screen.yMax;
    };
    const std::vector<std::string> names = {"BtnDisable", "BtnHide", "SpriteDark", "NonTouchArea"};
    std::string faults;
    int backdrops = 0;
    ForEachTemplate([&](const std::string& templ, engine::GameObject& go) {
        std::vector<engine::GameObject*> shades;
        if (templ == "OutsiderPrefab/ItemMaskLoading") shades.push_back(&go);
        for (int i = 0; i < go.transform().childCount(); ++i) {
            engine::GameObject& c = go.transform().GetChild(i)->gameObject();
            if (std::find(names.begin(), names.end(), c.name) != names.end()) shades.push_back(&c);
        }
        for (engine::GameObject* b : shades) {
            ++backdrops;
            const auto* w = b->GetComponent<widgets::Widget>();
            const auto* col = b->GetComponent<widgets::BoxCollider>();
            if (w && !covers(WidgetBox(*w))) faults += templ + ": " + b->name + " does not shade the whole screen\n";
            if (!col || !covers(TouchBox(*col))) faults += templ + ": " + b->name + " lets touches beside the pop-up through\n";
        }
    });
    EXPECT_GT(backdrops, 30);
    EXPECT_EQ(faults, "");
}

// The battle's opening banner (map name, mode hint, countdown) sits at the screen's centre, where the
// message panel puts its warnings: it is drawn over the terrain arrow and the hit flash, and under
// the lessons' guide texts and the game-over boards.
TEST(TemplateOrder, TheBattleStartBannerDrawsOverTheWarningsAndUnderTheGuideAndTheBoards) {
    engine::testkit::ScopedEngine eng;
    widgets::RegisterWidgetComponents();
    RegisterShellComponents();
    engine::testkit::LogCapture quiet;
    auto* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    auto t = engine::Resources::LoadTemplate("Prefab/BatUI");
    ASSERT_TRUE(t);
    engine::GameObject* go = t->Instantiate(&holder->transform());
    ASSERT_TRUE(go);
    auto key = [&](const char* path) {
        engine::Transform* at = go->transform().Find(path);
        const auto* w = at ? at->gameObject().GetComponent<widgets::Widget>() : nullptr;
        EXPECT_TRUE(w) << path;
        return w ? KeyOf(at->gameObject(), w->depth) : Key{};
    };
    for (const char* banner : {"StartUI/TimeLeft", "StartUI/StartHint", "StartUI/MapName", "StartUI/StartAnim/StartLabel"}) {
        for (const char* below : {"Messages/Danger/TeArrow", "Messages/Danger/TeArrow/TeIcon", "Messages/Danger/DangerAlpha",
                                  "Messages/Danger/DangerArrow", "Messages/Warning"})
            EXPECT_TRUE(Above(key(banner), key(below))) << banner << " under " << below;
        for (const char* above : {"GuidePanel/GuideTopBorder/border", "Over/OverUI"})
            EXPECT_TRUE(Above(key(above), key(banner))) << banner << " over " << above;
    }
}

// The checker itself finds each kind of fault in a small template.
TEST(TemplateOrder, TheCheckFindsALabelUnderItsButtonAListUnderCellsAndAPanelUnderItsPopUp) {
    engine::testkit::ScopedEngine eng;
    widgets::RegisterWidgetComponents();
    RegisterShellComponents();
    auto t = engine::Template::Parse(R"({"name": "Pop", "components": [{"type": "Panel", "fields": {"depth": 40}}],
      "children": [
        {"name": "Btn", "components": [{"type": "Sprite", "fields": {"width": 100, "height": 40, "depth": 5}},
                                       {"type": "BoxCollider"}],
         "children": [{"name": "Label", "components": [{"type": "Label", "fields": {"width": 80, "height": 30, "depth": 4}}]},
                      {"name": "Glow", "components": [{"type": "Sprite", "fields": {"width": 120, "height": 50, "depth": 3}}]}]},
        {"name": "Cell", "position": [0, 100, 0], "components": [{"type": "Sprite", "fields": {"width": 90, "height": 90, "depth": 30}},
                                                                  {"type": "BoxCollider"}]},
        {"name": "List", "position": [0, 100, 0], "components": [{"type": "Sprite", "fields": {"width": 60, "height": 60, "depth": 10}},
                                                                  {"type": "BoxCollider"}]},
        {"name": "Scroll", "components": [{"type": "Panel", "fields": {"depth": 14}}]}]})", "Pop");
    ASSERT_TRUE(t);
    auto* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    engine::GameObject* go = t->Instantiate(&holder->transform());
    Found found;
    Check("Pop", *go, found);
    EXPECT_EQ(Lines(found.under), "Pop: Btn/Label (4) under Btn (5)\n");  // the glow frames the button from below
    EXPECT_EQ(Lines(found.panels), "Pop: panel Scroll (14) under Pop (40)\n");
    EXPECT_EQ(Lines(found.touches), "Pop: List under Cell\n");
}

}  // namespace
