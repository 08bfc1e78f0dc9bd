#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "tests/widgets/core/UiFixture.h"
#include "widgets/ScreenCheck.h"
#include "widgets/Snapshot.h"

namespace {

using engine::Color;
using widgets::Label;

TEST(Markup, ColourCodesStartAndEndRunsStyleCodesDrop) {
    auto runs = Label::ParseMarkup("a[FF0000]b[00FF0080]c[-]d[-]e[b]f[/b][zz]", {1, 1, 1, 1});
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].colored);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_NEAR(runs[2].color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(runs[3].text, "d");  // back to the outer colour
    EXPECT_EQ(runs[3].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[4].text, "ef[zz]");  // not a code: kept
    EXPECT_FALSE(runs[4].colored);
    EXPECT_EQ(Label::StripMarkup("[FDE383FF]Ann[-] / 100"), "Ann / 100");
    EXPECT_EQ(Label::StripMarkup("[12345]x[url=a]y[/url]"), "[12345]xy");
}

TEST_F(UiFixture, LabelsWrapAtTheirWidthAndSelfSizingLabelsFollowTheirText) {
    Label* l = AddLabel("Text", "", &panelGo->transform());
    l->fontSize = 20;  // 10 px a character
    l->width = 100;    // 10 characters a line
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"short", {"short"}},
        {"the quick brown fox", {"the quick", "brown fox"}},
        {"abcdefghijklmnopqrstuvw", {"abcdefghij", "klmnopqrst", "uvw"}},    // a word longer than a line
        {"one\n\ntwo", {"one", "", "two"}},                                     // hard breaks kept
        {"[FF0000]colour codes[-] take no room", {"colour", "codes take", "no room"}},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 x", {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 x"}},  // characters, not bytes
        // Chinese has no spaces: a line breaks between any two of its characters.
        {"Ann : 你好世界你好世界", {"Ann : 你好世界", "你好世界"}},
        {"你好 ok 世界word", {"你好 ok 世界", "word"}},
        {"「世界」  ab", {"「世界」  ab"}},
    };
    for (const Case& c : cases) {
        l->SetTextRaw(c.text);
        EXPECT_EQ(l->printedText(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(l->printedSize().y, 20.f * static_cast<float>(c.lines.size())) << c.text;
        EXPECT_EQ(l->height, 100) << "a fixed label keeps its size";
    }
    l->SetTextRaw("the quick brown fox");
    l->width = 200;  // measured again for the new width
    EXPECT_EQ(l->printedLines(), 1);
    EXPECT_FLOAT_EQ(l->printedSize().x, 190.f);
    l->maxLineCount = 1;
    l->width = 60;
    EXPECT_EQ(l->printedText(), (std::vector<std::string>{"the"}));
    EXPECT_EQ(l->Describe(), "\"the quick brown fox\"");
    // With an ellipsis the cut line ends in the mark, within the line, and is shown as printed.
    l->ellipsis = true;
    EXPECT_EQ(l->printedText(), (std::vector<std::string>{"the\u2026"}));
    EXPECT_EQ(l->Describe(), "\"the\u2026\"");
    l->SetTextRaw("abcdefghijklmnop");  // one word longer than the six places
    EXPECT_EQ(l->printedText(), (std::vector<std::string>{"abcde\u2026"}));
    l->SetTextRaw("Ann : 你好世界你");  // a line with a name before it keeps what fits
    EXPECT_EQ(l->printedText(), (std::vector<std::string>{"Ann :…"}));
    l->SetTextRaw("An: 你好世界");
    EXPECT_EQ(l->printedText(), (std::vector<std::string>{"An: 你…"}));
    l->SetTextRaw("fits");  // nothing cut, no mark
    EXPECT_EQ(l->printedText(), (std::vector<std::string>{"fits"}));
    EXPECT_EQ(l->Describe(), "\"fits\"");
    l->ellipsis = false;
    l->SetTextRaw("the quick brown fox");
    l->maxLineCount = 0;

    // A label of growing height takes its text's height at once, and a new
    // width or font size on the next frame.
    l->width = 100;
    l->overflow = widgets::Overflow::ResizeHeight;
    l->SetTextRaw("a b c d e f g h i j k l m n");  // 3 lines of 10
    EXPECT_EQ(l->height, 60);
    l->width = 50;
    ui.Frames(1);
    EXPECT_EQ(l->height, 100);
    l->fontSize = 10;
    ui.Frames(1);
    EXPECT_EQ(l->height, 30);
    EXPECT_EQ(l->width, 50);
    l->overflow = widgets::Overflow::ResizeFreely;  // no wrapping: one line as long as the text
    ui.Frames(1);
    EXPECT_EQ(l->height, 10);
    EXPECT_EQ(l->width, 135);
}

TEST_F(UiFixture, AFixedLabelLeavesTheFrameLoopAndComesBackWhenItIsMadeToSizeItself) {
    Label* l = AddLabel("Text", "", &panelGo->transform());
    l->fontSize = 20;
    l->width = 100;
    l->SetTextRaw("a b c d e f g h i j k l m n");
    ui.Frames(1);
    EXPECT_TRUE(l->loopIdle()) << "a fixed label has nothing to follow";
    l->SetTextRaw("other text");  // a text on a fixed label needs no frame
    EXPECT_TRUE(l->loopIdle());
    // Made to size itself with its text set: it follows its width again from the next frame on.
    l->overflow = widgets::Overflow::ResizeHeight;
    l->SetTextRaw("a b c d e f g h i j k l m n");
    EXPECT_FALSE(l->loopIdle());
    EXPECT_EQ(l->height, 60);
    l->width = 50;
    ui.Frames(1);
    EXPECT_EQ(l->height, 100);
    EXPECT_FALSE(l->loopIdle());
    // The same text again after a switch of overflow: the switch is taken at the next frame.
    l->overflow = widgets::Overflow::ResizeFreely;
    ui.Frames(1);
    l->overflow = widgets::Overflow::ShrinkContent;
    ui.Frames(1);
    EXPECT_TRUE(l->loopIdle());
    l->overflow = widgets::Overflow::ResizeFreely;
    l->SetTextRaw("a b c d e f g h i j k l m n");
    ui.Frames(1);
    EXPECT_EQ(l->height, 20);
    EXPECT_EQ(l->width, 270);
    // MakePixelPerfect brings one back as well.
    l->overflow = widgets::Overflow::ShrinkContent;
    ui.Frames(1);
    l->overflow = widgets::Overflow::ResizeHeight;
    l->MakePixelPerfect();
    EXPECT_FALSE(l->loopIdle());
    l->width = 100;
    ui.Frames(1);
    EXPECT_EQ(l->height, 60);
}

TEST(Curves, EasingMethodsMatchTheirClosedForms) {
    constexpr float pi = 3.14159265f;
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::Linear, t), t, 1e-6);
        EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::EaseIn, t), 1 - std::sin(pi / 2 * (1 - t)), 1e-6);
        EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::EaseOut, t), std::sin(pi / 2 * t), 1e-6);
        EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::EaseInOut, t), t - std::sin(2 * pi * t) / (2 * pi), 1e-6);
        EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::BounceOut, t), 1 - widgets::Ease(widgets::TweenMethod::BounceIn, 1 - t), 1e-6);
    }
    EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::BounceIn, 1), 1, 1e-3);
    EXPECT_NEAR(widgets::Ease(widgets::TweenMethod::BounceIn, 0), 0, 1e-6);
}

TEST(Curves, HermiteKeysAndHeldEnds) {
    // Slopes 0 at both ends: smoothstep.
    widgets::AnimationCurve c({{0, 0}, {1, 1}});
    for (float t : {0.2f, 0.5f, 0.9f}) EXPECT_NEAR(c.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6);
    EXPECT_EQ(c.Evaluate(-1), 0);
    EXPECT_EQ(c.Evaluate(2), 1);
    widgets::AnimationCurve lin = widgets::AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_NEAR(lin.Evaluate(0.5f), 1, 1e-6);
    EXPECT_EQ(widgets::AnimationCurve().Evaluate(0.5f), 0);
}

TEST_F(UiFixture, TweensRunForwardAndBackAndCallWhenFinished) {
    auto* go = Button("A", 640, 360);
    int done = 0;
    auto* t = widgets::TweenScale::Begin(go, 1.0f, {2, 2, 2});
    t->method = widgets::TweenMethod::EaseOut;
    t->SetOnFinished([&] { ++done; });
    ui.Seconds(0.5);
    EXPECT_NEAR(go->transform().localScale().x, 1 + std::sin(3.14159265f / 4), 0.05);
    ui.Seconds(0.6);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t->enabled());

    t->PlayReverse();
    ui.Seconds(1.1);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1);
    EXPECT_EQ(done, 2);

    // Alpha after a delay; zero duration lands at once.
    auto* a = widgets::TweenAlpha::Begin(go, 1.0f, 0.0f);
    a->delay = 2;
    ui.Seconds(1.9);
    EXPECT_FLOAT_EQ(go->GetComponent<widgets::Sprite>()->alpha(), 1);
    ui.Seconds(0.6);
    EXPECT_NEAR(go->GetComponent<widgets::Sprite>()->alpha(), 0.5, 0.07);
    widgets::TweenAlpha::Begin(go, 0, 0.25f);
    EXPECT_FLOAT_EQ(go->GetComponent<widgets::Sprite>()->alpha(), 0.25f);
}

TEST_F(UiFixture, SpringMoverApproachesExponentiallyAndFinishes) {
    auto* go = Button("A", 640, 360);
    go->transform().SetLocalPosition({0, 0, 0});
    bool finished = false;
    auto* sp = widgets::SpringPosition::Begin(go, {100, 0, 0}, 15);
    sp->onFinished = [&] { finished = true; };
    ui.Frames(1);
    EXPECT_NEAR(go->transform().localPosition().x, 100 * (1 - std::exp(-15.0 / 30)), 1e-3);
    ui.Seconds(2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(go->transform().localPosition().x, 100);
}

// A spring on a scroll view moves its content as a drag would: the clip keeps its place.
TEST_F(UiFixture, SpringOnAScrollViewKeepsTheClipInPlace) {
    widgets::ForgetClips();
    panel->clipping = widgets::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 200, 200};
    panelGo->AddComponent<widgets::ScrollView>();
    AddLabel("Row", "A row", &panelGo->transform())->width = 150;
    EXPECT_EQ(widgets::FormatFindings(widgets::CheckScreen()), "screen check: clean\n");
    widgets::SpringPosition::Begin(panelGo, {0, 30, 0}, 15);
    ui.Seconds(2);
    EXPECT_EQ(panelGo->transform().localPosition().y, 30);
    EXPECT_NEAR(panel->clipOffset.y, -30, 1e-3);
    EXPECT_EQ(widgets::FormatFindings(widgets::CheckScreen()), "screen check: clean\n");
}

TEST_F(UiFixture, RootFitsTheDesignSizeToTheScreen) {
    EXPECT_EQ(root->activeHeight(), 720);
    root->manualWidth = 1334;
    root->manualHeight = 750;
    root->fitWidth = true;
    root->fitHeight = false;
    EXPECT_EQ(root->activeHeight(), static_cast<int>(std::lround(1334 / (1280.0 / 720))));
    root->scalingStyle = widgets::Scaling::Flexible;
    EXPECT_EQ(root->activeHeight(), 720);
}

TEST_F(UiFixture, SnapshotShowsVisibleWidgetsInDrawOrder) {
    auto* a = Button("A", 640, 360, 100, 40, 2);
    AddLabel("Caption", "[FF0000]Hi[-] there", &a->transform(), 3);
    Button("Under", 200, 200, 50, 50, 1);
    auto* hidden = Button("Hidden", 100, 100);
    hidden->GetComponent<widgets::Sprite>()->SetAlpha(0);
    auto* clippedGo = engine::GameObject::Create("Clip", &rootGo->transform());
    auto* clip = clippedGo->AddComponent<widgets::Panel>();
    clip->clipping = widgets::Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 10, 10};
    Button("Away", 1000, 600, 50, 50, 9, &clippedGo->transform());

    ui.Frames(1);
    const std::string snap = ui.Snapshot();
    EXPECT_EQ(snap,
              "Sprite UI/Panel/Under d=1 sprite=Under [175,175 50x50]\n"
              "Sprite UI/Panel/A d=2 sprite=A [590,340 100x40]\n"
              "Label UI/Panel/A/Caption d=3 \"Hi there\" [590,310 100x100]\n");
    EXPECT_TRUE(ui.TextVisible("Hi there"));
    EXPECT_FALSE(ui.WaitForText("Nobody", 0.2));  // a bounded wait gives up
}

// A widget placed in the scene (a label over a ship) is seen through the
// scene's main camera, not the UI's; behind that camera it is not seen.
TEST_F(UiFixture, SnapshotShowsWidgetsInTheSceneWhereTheMainCameraSeesThem) {
    auto* camGo = engine::GameObject::Create("Main");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 60.0f;
    auto place = [](const std::string& name, engine::Vector3 at) {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* s = go->AddComponent<widgets::Sprite>();
        s->spriteName = name;
        s->width = 2;
        s->height = 2;
        return go;
    };
    place("Ahead", {0, 0, 10});
    place("Behind", {0, 0, -10});
    Button("Hud", 200, 200, 50, 50, 1);
    ui.Frames(1);
    const auto items = widgets::VisibleWidgets();
    const widgets::SnapshotItem* ahead = nullptr;
    bool behind = false, hud = false;
    for (const auto& i : items) {
        if (i.path == "Ahead") ahead = &i;
        behind = behind || i.path == "Behind";
        if (i.path == "UI/Panel/Hud") {
            hud = true;
            EXPECT_EQ(i.x, 175);
            EXPECT_EQ(i.w, 50);
        }
    }
    ASSERT_TRUE(ahead);
    EXPECT_FALSE(behind);
    EXPECT_TRUE(hud);
    // Two units wide ten ahead under a 60-degree view: about 125 of the screen's 720 rows, centred.
    const float px = 720.0f / (2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f)) * 2.0f;
    EXPECT_NEAR(ahead->w, px, 1.0);
    EXPECT_NEAR(ahead->h, px, 1.0);
    EXPECT_NEAR(ahead->x + ahead->w / 2.0, cam->pixelWidth() / 2.0, 1.0);
    EXPECT_NEAR(ahead->y + ahead->h / 2.0, cam->pixelHeight() / 2.0, 1.0);
}

TEST_F(UiFixture, GridAndTableLayOutTheirChildren) {
    auto* gridGo = engine::GameObject::Create("Grid", &panelGo->transform());
    auto* grid = gridGo->AddComponent<widgets::Grid>();
    grid->cellWidth = 10;
    grid->cellHeight = 20;
    grid->maxPerLine = 2;
    for (const char* n : {"c", "a", "b"}) engine::GameObject::Create(n, &gridGo->transform());
    grid->sorting = widgets::Sorting::Custom;
    grid->onCustomSort = [](engine::Transform* x, engine::Transform* y) { return x->gameObject().name.compare(y->gameObject().name); };
    grid->Reposition();
    auto pos = [&](const char* n) { return gridGo->transform().Find(n)->localPosition(); };
    EXPECT_EQ(pos("a"), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(pos("b"), (engine::Vector3{10, 0, 0}));
    EXPECT_EQ(pos("c"), (engine::Vector3{0, -20, 0}));
    grid->pivot = widgets::Pivot::Center;
    grid->Reposition();
    EXPECT_EQ(pos("a"), (engine::Vector3{-5, 10, 0}));

    auto* tableGo = engine::GameObject::Create("Table", &panelGo->transform());
    auto* table = tableGo->AddComponent<widgets::Table>();
    table->columns = 1;
    for (int h : {30, 50}) {
        auto* row = engine::GameObject::Create("row" + std::to_string(h), &tableGo->transform());
        auto* s = row->AddComponent<widgets::Sprite>();
        s->height = h;
        s->width = 80;
    }
    table->Reposition();
    EXPECT_EQ(tableGo->transform().Find("row30")->localPosition().y, -15);
    EXPECT_EQ(tableGo->transform().Find("row50")->localPosition().y, -30 - 25);

    // Rows that grow leftwards from their own origin (a kill feed's), on a
    // table whose block hangs from its top right: every row ends at the
    // table's origin, a short one too, and none reaches past it.
    auto* feedGo = engine::GameObject::Create("Feed", &panelGo->transform());
    auto* feed = feedGo->AddComponent<widgets::Table>();
    feed->columns = 1;
    feed->pivot = widgets::Pivot::TopRight;
    feed->cellAlignment = widgets::Pivot::TopRight;
    for (int w : {300, 120}) {
        auto* row = engine::GameObject::Create("tip" + std::to_string(w), &feedGo->transform());
        auto* s = row->AddComponent<widgets::Sprite>();
        s->pivot = widgets::Pivot::Right;
        s->width = w;
        s->height = 30;
    }
    feed->Reposition();
    for (const char* n : {"tip300", "tip120"}) {
        const widgets::Box b = widgets::CalculateRelativeBounds(feedGo->transform(), *feedGo->transform().Find(n));
        EXPECT_FLOAT_EQ(b.xMax, 0) << n;
    }
    EXPECT_FLOAT_EQ(feedGo->transform().Find("tip300")->localPosition().y, -15);
    EXPECT_FLOAT_EQ(feedGo->transform().Find("tip120")->localPosition().y, -45);
    // Hung from its bottom left, the same block rises from the origin.
    feed->pivot = widgets::Pivot::BottomLeft;
    feed->cellAlignment = widgets::Pivot::TopLeft;
    feed->Reposition();
    const widgets::Box all = widgets::CalculateRelativeBounds(feedGo->transform(), feedGo->transform(), false);
    EXPECT_FLOAT_EQ(all.xMin, 0);
    EXPECT_FLOAT_EQ(all.yMin, 0);
    EXPECT_FLOAT_EQ(all.yMax, 60);
}

// A 200 x 200 soft clip over content 600 high, its top at the clip's top.
class TallList : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel->clipping = widgets::Clipping::SoftClip;
        panel->baseClipRegion = {0, 0, 200, 200};
        sv = panelGo->AddComponent<widgets::ScrollView>();
        content = engine::GameObject::Create("Content", &panelGo->transform());
        auto* s = content->AddComponent<widgets::Sprite>();
        s->width = 200;
        s->height = 600;
        s->pivot = widgets::Pivot::Top;
        content->transform().SetLocalPosition({0, 100, 0});
    }
    widgets::ScrollView* sv = nullptr;
    engine::GameObject* content = nullptr;
};

TEST_F(TallList, ScrollViewDragsItsContentAndSpringsBackInsideTheBounds) {
    content->AddComponent<widgets::BoxCollider>();
    content->AddComponent<widgets::DragScrollView>();

    ui.Drag({640, 360}, {640, 460}, 5, false);  // push the content up by 100
    EXPECT_NEAR(panelGo->transform().localPosition().y, 100, 1.0);
    ui.Release();
    ui.Seconds(2);
    const float y = panelGo->transform().localPosition().y;
    EXPECT_GE(y, 100);  // momentum carried it on
    EXPECT_LE(y, 400 + 0.5f);  // never past the bottom end once settled
    // The clip area stays where it was on screen.
    EXPECT_NEAR(panel->clipOffset.y, -y, 1e-3);

    ui.Drag({640, 360}, {640, 0}, 5);  // pull down past the top
    ui.Seconds(2);
    EXPECT_NEAR(panelGo->transform().localPosition().y, 0, 0.5);
    sv->SetDragAmount(0, 1);
    EXPECT_NEAR(panelGo->transform().localPosition().y, 400, 1e-3);
}

TEST_F(TallList, AScrollOfTheWheelMovesByAShareOfTheClipAndStaysInTheBounds) {
    const struct {
        float delta;
        float y;
        const char* what;
    } turns[] = {
        {0.1f, 20, "a tenth of the 200 clip toward the end"},
        {-1.0f, 0, "never before the start"},
        {5.0f, 400, "nor past the end"},
    };
    for (const auto& t : turns) {
        sv->Scroll(t.delta);
        EXPECT_NEAR(panelGo->transform().localPosition().y, t.y, 1e-3) << t.what;
        // The clip area stays where it was on screen.
        EXPECT_NEAR(panel->clipOffset.y, -t.y, 1e-3) << t.what;
    }
}

TEST_F(UiFixture, ProgressBarsAndInputsKeepTheirValuesInRange) {
    auto* go = engine::GameObject::Create("Bar", &panelGo->transform());
    auto* fg = go->AddComponent<widgets::Sprite>();
    fg->type = widgets::SpriteType::Filled;
    auto* bar = go->AddComponent<widgets::ProgressBar>();
    bar->foregroundWidget = fg;
    bar->SetValue(1.7f);
    EXPECT_EQ(bar->value(), 1);
    bar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fg->fillAmount(), 0.25f);
    fg->cellCount = 8;  // a segmented bar: two cells full, the third empty
    EXPECT_FLOAT_EQ(fg->CellFill(1), 1);
    EXPECT_FLOAT_EQ(fg->CellFill(2), 0);
    bar->SetValue(0.3f);
    EXPECT_NEAR(fg->CellFill(2), 0.4f, 1e-5);

    auto* in = Button("Input", 640, 200, 300, 40);
    auto* field = in->AddComponent<widgets::InputField>();
    field->label = AddLabel("Text", "Type here", &in->transform());
    field->validation = widgets::InputField::Validation::Integer;
    field->characterLimit = 4;
    ui.Frames(1);
    field->SetValue("-12a345");
    EXPECT_EQ(field->value(), "-123");
    EXPECT_EQ(field->label->text(), "-123");
    field->SetValue("");
    EXPECT_EQ(field->label->text(), "Type here");
    ui.Tap("Input");
    EXPECT_TRUE(field->isSelected());
    ui.Tap({10, 10});
    EXPECT_FALSE(field->isSelected());
}

TEST_F(UiFixture, AnInputShowsTheCodesTypedIntoItAsTyped) {
    auto* in = Button("Input", 640, 200, 300, 40);
    auto* field = in->AddComponent<widgets::InputField>();
    field->label = AddLabel("Text", "Type here", &in->transform());
    ui.Frames(1);
    ui.Tap("Input");
    for (const std::string typed : {"[ff0000]red[-] [b]bold", "[[]ff0000]x", "[unbalanced ] [-"}) {
        field->SetValue(typed);
        EXPECT_EQ(field->value(), typed);
        EXPECT_EQ(field->label->processedText(), typed);
        for (const auto& run : field->label->runs()) EXPECT_FALSE(run.colored) << typed;
    }
    field->inputType = widgets::InputField::InputType::Password;
    field->SetValue("[-]");
    EXPECT_EQ(field->label->processedText(), "***");
    field->inputType = widgets::InputField::InputType::Standard;

    // A one-line box shows the end of a longer text, the whole value kept.
    widgets::Label* l = field->label.get();
    l->fontSize = 20;  // 10 characters a line of 100
    l->width = 100;
    l->height = 30;
    const std::string chinese = "一二三四五六七八九十百千";
    for (const auto& [typed, shown] : std::vector<std::pair<std::string, std::string>>{
             {"short one", "short one"},
             {"a description longer than its box", "an its box"},
             {chinese, "三四五六七八九十百千"}}) {
        field->SetValue(typed);
        EXPECT_EQ(field->value(), typed);
        EXPECT_EQ(l->processedText(), shown);
        EXPECT_EQ(l->printedLines(), 1) << typed;
    }
}

TEST_F(UiFixture, HandlesToDestroyedWidgetsReadEmpty) {
    auto* go = Button("A", 640, 360);
    engine::Ref<widgets::Sprite> s = go->GetComponent<widgets::Sprite>();
    auto* bar = panelGo->AddComponent<widgets::ProgressBar>();
    bar->foregroundWidget = s;
    engine::Destroy(go);
    ui.Frames(1);
    EXPECT_FALSE(s);
    bar->SetValue(0.1f);  // no foreground any more: nothing to move, no crash
    EXPECT_EQ(ui.ObjectAt({640, 360}), nullptr);
    EXPECT_EQ(ui.Snapshot(), "");
}

}  // namespace
