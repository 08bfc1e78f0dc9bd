/*
 * Drives the pager, its bar, the event registry, labels, an atlas texture and the recycled list,
 * mostly through simulated taps, drags and frames, and then reads positions, page numbers, texts
 * and logs. Input lands on a drag area or button, which passes it to a panel or, by way of a key,
 * to the callbacks held in EventManage. Components need a frame to start before input can reach
 * them, so the set-ups end by running one. The registry and the UIServices hooks are static, so
 * tests that fill them with callbacks on local variables clear them before those variables go.
 */
#include "engine/Template.h"
#include "ui/Btn.h"
#include "ui/EventManage.h"
#include "ui/LocalizedLabel.h"
#include "ui/NDragPanel.h"
#include "ui/NYScrollDragPanel.h"
#include "tests/ui/ShellFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// A five-page pager: content under the UI root (one virtual pixel per screen
// pixel), pages 500 wide, and a drag area over the screen.
class Pager : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        content = engine::GameObject::Create("Pages", &panelGo->transform());
        pager = content->AddComponent<NaviPanel>();
        // Covers the whole 1280 x 720 screen, ranked at -10, under the bar's buttons that a later
        // test adds with 5.
        area = Button("DragArea", 640, 360, 1280, 720, -10);
        drag = area->AddComponent<NaviDrag>();
        drag->naviPanel = pager;
        // Keeps the reported page switches in order, so a test can tell a turned page from one
        // that sprang back.
        pager->switchPageAction = [this](int p) { switched.push_back(p); };
        ui.Frames(1);
    }
    // Page p rests at -500 * p, so a positive page number means content moved to the left.
    float x() const { return content->transform().localPosition().x; }
    engine::GameObject* content = nullptr;
    NaviPanel* pager = nullptr;
    engine::GameObject* area = nullptr;
    NaviDrag* drag = nullptr;
    std::vector<int> switched;
};

TEST_F(Pager, ASlowDragPastThreeTenthsOfAPageTurnsIt) {
    // Either side of the threshold: 0.31 of a page is 155 pixels and turns it, 0.29 is 145 and
    // springs back.
    struct Case { float pages; int page; } cases[] = {{0.31f, 1}, {0.29f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        // Each case starts from a settled page 0. The list is cleared only after the glide, so
        // that the reset itself is not counted as a switch.
        pager->SwitchPage(0);
        ui.Seconds(1);
        switched.clear();
        // Slowly: 30 steps, the finger at rest for a while before it lifts. The
        // content follows from the second step on, so the finger goes 30/29 as far.
        ui.Drag({900, 360}, {900 - 500 * c.pages * 30 / 29, 360}, 30, false);
        // The pause lets the finger's speed die away, so that the distance alone decides on
        // release and not a flick.
        ui.Frames(10);
        EXPECT_NEAR(x(), -500 * c.pages, 1.0);
        ui.Release();
        ui.Seconds(1.5);
        EXPECT_EQ(pager->curPage, c.page);
        EXPECT_NEAR(x(), -500.0f * static_cast<float>(c.page), 0.5);
    }
    EXPECT_EQ(switched, std::vector<int>{});  // the second case went back to page 0 from 0
}

TEST_F(Pager, AFlickTurnsExactlyOnePageAndTheEndsHold) {
    // 900 pixels are 1.8 pages, yet the flick may turn only one.
    ui.Drag({1000, 360}, {100, 360}, 3);  // fast, almost two pages
    ui.Seconds(1.5);
    EXPECT_EQ(pager->curPage, 1);
    EXPECT_EQ(switched, std::vector<int>{1});
    for (int i = 0; i < 3; ++i) {
        ui.Drag({1000, 360}, {400, 360}, 3);
        ui.Seconds(1);
    }
    // Pages are numbered around the middle one, from -2 to 2, so the last of the five is 2 and
    // rests at -1000.
    EXPECT_EQ(pager->curPage, 2);  // clamped at the last page
    EXPECT_NEAR(x(), -1000, 0.5);
    // As a fraction of the bar: page 2 is slot 4 counted from 0, and the middle of that slot is
    // 4.5 / 5 = 0.9.
    EXPECT_NEAR(pager->PageNaviPos(), (2 + 2 + 0.5) / 5, 1e-4);
}

TEST_F(Pager, AMostlyVerticalFirstMoveLeavesThePagerStill) {
    // 140 pixels across against 300 down: the first step is already mostly vertical, so the pager
    // must ignore the whole drag, including its later sideways part.
    ui.Drag({640, 300}, {500, 600}, 6);
    ui.Seconds(1);
    EXPECT_EQ(x(), 0);
    EXPECT_EQ(drag->dirDrag, NaviDrag::DragDir::Wait);  // reset by the drag end
}

TEST_F(Pager, TheBarSwitchesPagesThroughTheRegistryAndTracksThePager) {
    auto* barGo = engine::GameObject::Create("Bar", &panelGo->transform());
    auto* bar = barGo->AddComponent<NaviBar>();
    bar->naviPanel = pager;
    bar->naviHighLight = engine::GameObject::Create("HighLight", &barGo->transform());
    for (int i = 0; i < 5; ++i) {
        auto* g = engine::GameObject::Create("Grid" + std::to_string(i), &barGo->transform());
        auto* grid = g->AddComponent<NaviGrid>();
        auto* sp = engine::GameObject::Create("Bg", &g->transform())->AddComponent<widgets::Sprite>();
        grid->gridSprite = sp;
        // Button names count from 1 while the event keys count from 0: NaviGrid5 belongs to
        // naviSelect4 and page 2. The buttons stand 200 pixels apart.
        auto* btnGo = Button("NaviGrid" + std::to_string(i + 1), 200 + 200 * static_cast<float>(i), 60, 80, 60, 5);
        // The bin ties the button's events to the bar's object.
        btnGo->AddComponent<Btn>()->SetBin(barGo);
        bar->naviGrids.emplace_back(grid);
    }
    ui.Frames(2);  // the bar's start registers the events
    // Runs the whole chain: the button raises its event, the registry calls the bar's callback,
    // and the bar switches the pager.
    ui.Tap("NaviGrid5");
    ui.Seconds(1.5);
    EXPECT_EQ(pager->curPage, 2);
    // The selected grid is the wide one, at the right end of the bar.
    EXPECT_EQ(bar->naviGrids[4]->gridSprite->width, 150);
    EXPECT_EQ(bar->naviGrids[0]->gridSprite->width, 75);
    // Four grids of 75 and one of 150 make 450, so the bar's right edge is at 225 and the centre
    // of the wide grid is half its width further in, at 150.
    EXPECT_NEAR(bar->naviGrids[4]->gridSprite->transform().localPosition().x, 225 - 75, 1e-3);
    ui.Seconds(0.2);
    // Resting on the last page: the highlight at the centre of the last grid.
    EXPECT_NEAR(bar->naviHighLight->transform().localPosition().x, 150, 1e-3);

    // The bar goes; its events stay registered but never reach it.
    engine::DestroyImmediate(barGo);
    // Moved away from page 2 first, so that a callback still reaching the destroyed bar or its
    // pager would show as a change of page.
    pager->SwitchPage(0);
    EventManage::ProcessEvent("naviSelect4");
    EXPECT_EQ(pager->curPage, 0);
}

TEST(DragStarters, TheWeightedTestPicksTheAxis) {
    // Made-up addresses that are only compared. PickPanel must not dereference them, or this test
    // would crash.
    NDragPanel* x = reinterpret_cast<NDragPanel*>(0x10);
    NDragPanel* y = reinterpret_cast<NDragPanel*>(0x20);
    // The horizontal move times the weight is held against the vertical move times the rest: 1 *
    // 0.8 = 0.8 beats 3 * 0.2 = 0.6. At 0.5 it is 0.5 against 1.5, so y wins.
    EXPECT_EQ(PickPanel(x, y, 0.8f, {1, 3}), x);  // 0.8 >= 0.6
    EXPECT_EQ(PickPanel(x, y, 0.5f, {1, 3}), y);
    // With the weight at 1 both sides are 0, and the tie goes to x.
    EXPECT_EQ(PickPanel(x, y, 7.0f, {0, 5}), x);  // weight clamped to 1
}

// --- event registry --------------------------------------------------------------------

class Registry : public ShellFixture {
protected:
    // The registry is static, so it is emptied on both sides of a test: before, to drop entries
    // left by others, and after, because the callbacks refer to locals of the test body.
    void SetUp() override {
        ShellFixture::SetUp();
        EventManage::ClearEvent();
    }
    void TearDown() override {
        EventManage::ClearEvent();
        ShellFixture::TearDown();
    }
};

TEST_F(Registry, ReplaceAppendRemoveAndLevels) {
    std::string log;
    EventManage::SetEvent("k", [&] { log += "a"; }, 0, false);
    // With append false the new callback replaces the old one, so "a" never gets into the log.
    EventManage::SetEvent("k", [&] { log += "b"; }, 0, false);
    EventManage::ProcessEvent("k");
    EXPECT_EQ(log, "b");
    // With append true it joins the list, and callbacks run in the order they were added: the next
    // firing adds "b" and then "c".
    EventManage::SetEvent("k", [&] { log += "c"; }, 0, true);
    EventManage::ProcessEvent("k");
    EXPECT_EQ(log, "bbc");
    // The second string is joined to the key, so this entry is "k7" and outlives the removal of
    // "k" below.
    EventManage::SetEvent("k", "7", [&] { log += "7"; }, 0, false);
    EventManage::ProcessEvent("k7");
    EXPECT_EQ(log, "bbc7");
    EventManage::RemoveEvent("k");
    EventManage::ProcessEvent("k");
    // Firing, removing or re-levelling an unknown key does nothing.
    EventManage::ProcessEvent("never");
    EventManage::RemoveEvent("never");
    EventManage::UpdateLevel("never", "", 3);
    EXPECT_EQ(log, "bbc7");
    // With the global level at 1 the entry at level 0 is held back. Once its own level is raised
    // to 1 it fires, which adds just one more 7.
    EventManage::eventLevel = 1;
    EventManage::ProcessEvent("k7");
    EventManage::UpdateLevel("k", "7", 1);
    EventManage::ProcessEvent("k7");
    // The level is static too; left at 1 it would silence events that later tests register at 0.
    EventManage::eventLevel = 0;
    EXPECT_EQ(log, "bbc77");
}

TEST_F(Registry, CallbacksOfDestroyedOwnersNeverRun) {
    struct Counter : engine::Component {
        int hits = 0;
    };
    auto* go = engine::GameObject::Create("Owner");
    auto* owner = go->AddComponent<Counter>();
    // Kept outside the owner, so that it can still be read after the owner is destroyed.
    int calls = 0;
    // The last argument names the owner. The registry checks that it still exists before it runs
    // the callback, which uses the bare pointer.
    EventManage::SetEvent("page", [owner, &calls] { ++owner->hits; ++calls; }, 0, true, owner);
    EventManage::SetEvent("page", [&calls] { calls += 10; }, 0, true);
    EventManage::ProcessEvent("page");
    // One from the owner's callback and ten from the one without an owner; after the owner is gone
    // a firing adds only the ten.
    EXPECT_EQ(calls, 11);
    engine::DestroyImmediate(go);
    EventManage::ProcessEvent("page");  // the owner's callback would touch freed memory
    EXPECT_EQ(calls, 21);
    // The dead owner's callback is taken out of the list, not just skipped.
    EXPECT_EQ(EventManage::events()["page"].action.size(), 1u);
}

TEST_F(Registry, ACallbackMayChangeTheRegistryWhileItFires) {
    std::string log;
    // The first firing gives "a" and, from the nested event, "o". The removed "b" and the newly
    // added "n" both stay out of it, so a firing must neither run on over a stale list nor pick up
    // additions made meanwhile.
    EventManage::SetEvent("k", [&] {
        log += "a";
        EventManage::RemoveEvent("k");                                   // drops b for this firing too
        EventManage::SetEvent("k", [&] { log += "n"; }, 0, true);        // runs from the next firing
        EventManage::SetEvent("other", [&] { log += "o"; }, 0, false);
        EventManage::ProcessEvent("other");                              // nested firing
    }, 0, true);
    EventManage::SetEvent("k", [&] { log += "b"; }, 0, true);
    EventManage::ProcessEvent("k");
    EXPECT_EQ(log, "ao");
    EventManage::ProcessEvent("k");
    EXPECT_EQ(log, "aon");
    // The callback clears the registry that holds it and then still uses its captures, so the
    // firing has to keep the running callback alive until it returns.
    EventManage::SetEvent("self", [&] { EventManage::ClearEvent(); log += "c"; }, 0, false);
    EventManage::ProcessEvent("self");
    EXPECT_EQ(log, "aonc");
    EXPECT_TRUE(EventManage::events().empty());
}

// A window's button events live under its code from its registration to its
// un-registration; the manager gives the windows their codes in list order.
TEST_F(Registry, AWindowsButtonEventsGoWithItsUnRegistration) {
    std::vector<std::string> lines;
    const engine::LogLevel level = engine::GetLogLevel();
    engine::SetLogLevel(engine::LogLevel::Debug);
    // Keeps only lines that start with the given words; rfind with position 0 tests just the
    // beginning. The sink refers to the local list, so it is taken away again before the test
    // ends.
    engine::SetLogSink([&](engine::LogLevel, const std::string& m) {
        if (m.rfind("Process Act", 0) == 0) lines.push_back(m);
    });
    std::vector<ExWindow*> windows;
    for (int i = 0; i < 2; ++i) {
        auto* w = engine::GameObject::Create("Window" + std::to_string(i), &panelGo->transform());
        windows.push_back(w->AddComponent<ExWindow>());
        auto* b = Button("Btn" + std::to_string(i + 1), 300 + 400 * static_cast<float>(i), 360, 100, 40, 1, &w->transform());
        b->AddComponent<Btn>()->SetBin(w);
    }
    auto* managerGo = engine::GameObject::Create("Windows", &panelGo->transform());
    // The manager stays inactive while its list is filled, so that it finds both windows in place
    // when it is switched on and hands out the codes.
    managerGo->SetActive(false);
    auto* manager = managerGo->AddComponent<WindowManage>();
    for (ExWindow* w : windows) manager->windowPanels.emplace_back(w);
    managerGo->SetActive(true);
    ui.Frames(1);
    ui.Tap("Btn1");
    ui.Tap("Btn2");
    // The first digit is the button's number and the second its window's code: button 1 under code
    // 0, button 2 under code 1.
    EXPECT_EQ(lines, (std::vector<std::string>{"Process Act10", "Process Act21"}));

    // Takes the window's entries for all three of its buttons out and empties its code; neither a
    // tap nor a direct firing of the old key may log anything. The other window keeps its entries.
    windows[0]->UnRegister();
    EXPECT_EQ(windows[0]->regCode(), "");
    ui.Tap("Btn1");
    EventManage::ProcessEvent("Btn1Act", "0");
    for (const char* key : {"Btn1Act0", "Btn2Act0", "Btn3Act0"}) EXPECT_FALSE(EventManage::events().contains(key)) << key;
    EXPECT_TRUE(EventManage::events().contains("Btn2Act1"));
    // Registered again under another code, the same button logs 17: the tap uses the window's
    // current code, not the one it had at the start.
    windows[0]->Register("7");
    ui.Tap("Btn1");
    EXPECT_EQ(lines, (std::vector<std::string>{"Process Act10", "Process Act21", "Process Act17"}));
    engine::SetLogSink(nullptr);
    engine::SetLogLevel(level);
}

// A window manager set up on its template gives its windows their codes.
TEST_F(Registry, AManagersTemplateListsTheWindowsItNumbers) {
    // The fields name the windows in the reverse of the children's order, which shows that the
    // codes follow the field numbers: Second gets 0 and First gets 1.
    auto t = engine::Template::Parse(R"json({"name":"Windows",
        "components":[{"type":"WindowManage","fields":{"windowPanel0":"Second","windowPanel1":"First"}}],
        "children":[{"name":"First","components":[{"type":"ExWindow"}]},
                    {"name":"Second","components":[{"type":"ExWindow"}]}]})json",
                                     "windows");
    ASSERT_TRUE(t);
    engine::GameObject* go = t->Instantiate(&panelGo->transform());
    EXPECT_EQ(go->transform().Find("Second")->gameObject().GetComponent<ExWindow>()->regCode(), "0");
    EXPECT_EQ(go->transform().Find("First")->gameObject().GetComponent<ExWindow>()->regCode(), "1");
    EXPECT_TRUE(EventManage::events().contains("Btn3Act1"));
}

// --- localised labels ---------------------------------------------------------------------

TEST_F(ShellFixture, LabelsShowTheirKeysTranslatedAndFollowTheLanguage) {
    std::vector<engine::Component*> registered;
    // These hooks stand in for the list of labels to refresh on a language change. They refer to
    // the local vector, so they are reset at the end of the test.
    UIServices::addLabel = [&](engine::Component* c) { registered.push_back(c); };
    UIServices::removeLabel = [&](engine::Component* c) { std::erase(registered, c); };
    auto* go = engine::GameObject::Create("Caption", &panelGo->transform());
    auto* l = go->AddComponent<LocalizedLabel>();
    l->mLocalization = true;
    l->SetTextRaw("SHOP");  // as a template sets it
    // On its first frame the label takes its raw text as a key, translates it and registers itself
    // once.
    ui.Frames(1);
    EXPECT_EQ(l->text(), "Shop");
    ASSERT_EQ(registered.size(), 1u);

    // The pattern is translated first and the arguments are filled in afterwards. Both are
    // remembered, so a change of language can build the text again without the caller.
    l->SetTextArgs("Crew Level {0}: {1}", 3, "Ann");
    EXPECT_EQ(l->text(), "Crew level 3: Ann");
    language["Crew Level {0}: {1}"] = "Niveau {0} : {1}";
    l->ChangeLanguge();
    EXPECT_EQ(l->text(), "Niveau 3 : Ann");

    l->SetTextRaw("Ann");  // a name, raw
    EXPECT_EQ(l->text(), "Ann");
    l->ChangeLanguge();
    EXPECT_EQ(l->text(), "Niveau 3 : Ann");  // the last key comes back

    l->SetText("Only {0} and {1}", {"one"});  // more placeholders than arguments
    EXPECT_EQ(l->text(), "Only one and {1}");

    // Turning localisation off also takes the label off the refresh list.
    l->SetDLabel(false);
    EXPECT_TRUE(registered.empty());
    l->SetText("SHOP");
    EXPECT_EQ(l->text(), "SHOP");  // verbatim when not localised
    UIServices::addLabel = nullptr;
    UIServices::removeLabel = nullptr;
}

TEST_F(ShellFixture, AnAtlasSpriteCropsTheMeshTexture) {
    auto atlas = std::make_shared<widgets::Atlas>();
    atlas->name = "Flags";
    atlas->textureWidth = 256;
    atlas->textureHeight = 256;
    // A sprite of 64 x 32 in the top left corner of a 256 x 256 atlas.
    atlas->sprites.push_back({"cn", 0, 0, 64, 32});
    auto* go = engine::GameObject::Create("Flag");
    auto* r = go->AddComponent<engine::Renderer>();
    auto* t = go->AddComponent<AtlasTexture>();
    t->atlas = atlas;
    t->SetFlag("cn");
    EXPECT_TRUE(r->enabled());
    EXPECT_FLOAT_EQ(t->mainTextureScale.x, 0.25f);
    EXPECT_FLOAT_EQ(t->mainTextureScale.y, 0.125f);
    EXPECT_FLOAT_EQ(t->mainTextureOffset.x, 0);
    // Atlas rows count from the top but texture coordinates from the bottom, so the offset is 1 -
    // (0 + 32) / 256 = 0.875. The scales are 64 / 256 and 32 / 256.
    EXPECT_FLOAT_EQ(t->mainTextureOffset.y, 0.875f);
    // For a name the atlas lacks, the renderer is switched off, so no wrong part of the texture
    // shows.
    t->SetFlag("nowhere");
    EXPECT_FALSE(r->enabled());
}

// --- recycled list ------------------------------------------------------------------------

struct Row : engine::Component {};
using Record = CommonNYScrollBase<Row, int>;

// The smallest recycled list: each model is just a row's height, so the layout can be checked by
// hand.
class Feed : public NYScrollDragPanel<std::shared_ptr<Record>, std::shared_ptr<int>> {
public:
    std::shared_ptr<Record> GenerateBox(const std::shared_ptr<int>& m) override {
        const int h = *m;
        // The centre lies below the content's top by the length so far, one offset and half the
        // height. The length is read here before the next line adds this row: with an offset of
        // 10, two rows of 50 are centred at -35 and -105 and take 140 in all.
        auto r = std::make_shared<Record>(*m, Vector3{0, -static_cast<float>(h) / 2 - finalLength() - offset, 0}, h);
        _curLength += h + 2 * offset;
        return r;
    }
};

class FeedTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        panel->clipping = widgets::Clipping::SoftClip;
        panel->baseClipRegion = {0, 0, 400, 300};
        contentGo = engine::GameObject::Create("Content", &panelGo->transform());
        // Half the clip's height of 300, since the clip region is centred on the panel.
        contentGo->transform().SetLocalPosition({0, 150, 0});  // content top at the clip's top
        feed = contentGo->AddComponent<Feed>();
        feed->clipPanel = panel;
        area = Button("Area", 640, 360, 400, 300, -5);
        auto* view = area->AddComponent<NDragView>();
        // Both axes lead to the same list, so it gets the drag whichever way the first move goes.
        view->yPanel = feed;
        view->xPanel = feed;
        ui.Frames(1);
    }
    void Rows(int n, int h) {
        std::vector<std::shared_ptr<int>> v;
        for (int i = 0; i < n; ++i) v.push_back(std::make_shared<int>(h));
        feed->Add(v);
    }
    float y() const { return contentGo->transform().localPosition().y; }
    engine::GameObject* contentGo = nullptr;
    Feed* feed = nullptr;
    engine::GameObject* area = nullptr;
};

TEST_F(FeedTest, AListThatFitsDoesNotMoveUnlessAllowed) {
    Rows(2, 50);  // 140 high in a 300 clip
    ui.Drag({640, 360}, {640, 460}, 5);
    ui.Seconds(1);
    EXPECT_FLOAT_EQ(y(), 150);
    feed->draginFit = false;
    ui.Drag({640, 360}, {640, 460}, 5);
    ui.Seconds(1);
    EXPECT_FLOAT_EQ(y(), 150);  // back at the top bound
    // A list shorter than its clip is at both ends at once.
    EXPECT_TRUE(feed->isTop());
    EXPECT_TRUE(feed->isBottom());
}

TEST_F(FeedTest, ReleasedPastTheEndsItSettlesAndReportsWhere) {
    // Each row takes 50 plus 10 above and below, so 20 rows make 1400.
    Rows(20, 50);  // 1400 high: bounds 150 .. 1400 - 150 + 150 + 10
    const float top = feed->TopBound(), bottom = feed->BottomBound();
    EXPECT_FLOAT_EQ(top, 150);
    // At 1260 the content's end is at 1260 - 1400 = -140, which is 10 above the clip's lower edge
    // at -150.
    EXPECT_FLOAT_EQ(bottom, 1400 - 150 + 10);
    ui.Drag({640, 360}, {640, 300}, 10, false);  // pulled down past the top
    ui.Frames(5);
    ui.Release();
    ui.Frames(4);
    // Four frames after the release it is on its way back but need not have arrived; 0.2 s later
    // it has to rest exactly on the bound.
    EXPECT_GT(y(), 100);
    ui.Seconds(0.2);
    EXPECT_FLOAT_EQ(y(), top);
    EXPECT_TRUE(feed->isTop());
    EXPECT_FALSE(feed->isBottom());

    ui.Drag({640, 250}, {640, 1150}, 6);  // a fast flick up: the glide would pass the bottom
    ui.Seconds(0.6);
    EXPECT_FLOAT_EQ(y(), bottom);
    EXPECT_TRUE(feed->isBottom());
    feed->ResetToTop();
    EXPECT_FLOAT_EQ(y(), top);
}

TEST_F(FeedTest, RecordsKnowTheirEdgesAndWhenTheyShow) {
    Record r(1, {0, -30, 0}, 40);
    // Edges are distances down from the content's top: a centre at -30 with height 40 spans 10 to
    // 50. Touching the window counts as showing, so 0 to 10 and 50 to 100 both do, while 51 to 100
    // does not.
    EXPECT_EQ(r.minpos, 10);
    EXPECT_EQ(r.maxpos, 50);
    EXPECT_TRUE(r.shouldShow(0, 10));
    EXPECT_TRUE(r.shouldShow(50, 100));
    EXPECT_FALSE(r.shouldShow(51, 100));

    feed->Add({std::make_shared<int>(40), nullptr, std::make_shared<int>(60)});
    EXPECT_EQ(feed->boxes().size(), 2u);  // the null was skipped
    feed->Insert(std::make_shared<int>(30), 2);
    EXPECT_EQ(feed->boxes().size(), 3u);
    EXPECT_EQ(feed->boxes()[2]->height, 30);
    // The rows span 10 to 50, 70 to 130 and 150 to 180. The window from 55 to 70 just touches the
    // second, and as the end is exclusive the range is 1 to 2.
    auto [first, last] = VisibleRange(feed->boxes(), 55, 70);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
}

// The walk from last frame's range finds what bisection finds, for windows a
// few records away, far jumps (the fallback), stale hints past the end and an
// empty list.
TEST(VisibleRangeTest, WalkFromTheLastRangeAgreesWithBisection) {
    struct Edge {
        float minpos, maxpos;
    };
    std::vector<Edge> recs;
    float len = 0;
    for (int i = 0; i < 500; ++i) {
        const float h = static_cast<float>(60 + (i % 5) * 10);
        recs.push_back({len + 10, len + 10 + h});
        len += h + 20;
    }
    // The last two hints are broken on purpose: one lies past the end of the 500 records and one
    // has its end before its start. They may cost time but must not change the result.
    const std::pair<std::size_t, std::size_t> hints[] = {{0, 0}, {3, 12}, {250, 262}, {499, 500}, {900, 950}, {20, 5}};
    // The windows begin above the first record and run on past the last, so empty ranges at both
    // ends are compared too.
    for (float up = -200; up < len + 200; up += 173)
        for (auto hint : hints) {
            SCOPED_TRACE(testing::Message() << "up " << up << " hint " << hint.first << ".." << hint.second);
            EXPECT_EQ(VisibleRange(recs, up, up + 800, hint), VisibleRange(recs, up, up + 800));
        }
    // Scrolling step by step, each frame from the last.
    std::pair<std::size_t, std::size_t> r{0, 0};
    // Each result is the hint for the next step. ASSERT stops at the first mismatch, because a
    // wrong range would be carried into every later step.
    for (float up = 0; up < len; up += 37) {
        r = VisibleRange(recs, up, up + 800, r);
        ASSERT_EQ(r, VisibleRange(recs, up, up + 800)) << "up " << up;
    }
    const std::vector<Edge> none;
    EXPECT_EQ(VisibleRange(none, 0, 800, {4, 9}), (std::pair<std::size_t, std::size_t>{0, 0}));
}

}  // namespace
