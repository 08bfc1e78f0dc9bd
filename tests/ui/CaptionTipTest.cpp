// The caption tip rolls down in eight frames at its place, keeps its box on
// screen, moves with the text's height and rolls up at a tap anywhere; the
// background cross-fade pulses through its three pictures.
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "tests/ui/ShellFixture.h"
#include "ui/CaptionPop.h"

namespace {

struct Caption : ShellFixture {
    CaptionPop* tip = nullptr;
    widgets::Label* label = nullptr;
    void SetUp() override {
        ShellFixture::SetUp();
        auto* go = engine::GameObject::Create("Caption", &panelGo->transform());
        auto* clip = go->AddComponent<widgets::Panel>();
        clip->clipping = widgets::Clipping::SoftClip;
        auto* box = engine::GameObject::Create("Box", &go->transform())->AddComponent<widgets::Sprite>();
        auto* text = engine::GameObject::Create("Text", &box->transform())->AddComponent<LocalizedLabel>();
        text->mLocalization = true;
        label = text;
        tip = go->AddComponent<CaptionPop>();
        tip->spriteCaption = box;
        tip->labelCaption = label;
    }
    float BoxX() const { return tip->spriteCaption->transform().localPosition().x; }
    float BoxY() const { return tip->spriteCaption->transform().localPosition().y; }
};

TEST_F(Caption, ItRollsOutInEightFramesAndInAgainAtATapAnywhere) {
    EXPECT_FALSE(tip->gameObject().activeSelf());  // hidden from the start
    language["Repair"] = "Repairs the hull";
    tip->Show(0, 0, 0, "Repair");
    int steps = 1;  // the first one as it shows
    EXPECT_EQ(tip->ClipY(), 700);
    while (tip->ClipY() > 0 && steps < 20) {
        ui.Frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(label->processedText(), "Repairs the hull");
    tip->Show(0, 0, 0, "Other");  // up already: ignored
    ui.Frames(1);
    EXPECT_EQ(label->processedText(), "Repairs the hull");
    ui.Tap(engine::Vector2{1200, 40});  // far from the tip
    ui.Frames(10);
    EXPECT_EQ(tip->ClipY(), CaptionPop::HIDDEN);
    EXPECT_FALSE(tip->gameObject().activeSelf());
}

TEST_F(Caption, TheBoxStaysOnScreenAndMovesWithTheTextsHeight) {
    struct Case { float x; int h; float boxX, boxY; } cases[] = {
        {0, 150, 0, 0}, {5, 250, 5, -50}, {0, 50, 0, 50}, {5000, 150, 680, 0}, {-5000, 150, -680, 0}};
    for (const Case& c : cases) {
        label->height = c.h;
        // World x in the root's units: one pixel is 2 / 720 of a unit.
        tip->SetCaptionPos(c.x * 2 / 720, 0, 0);
        EXPECT_NEAR(BoxX(), c.boxX, 0.01) << c.x << " " << c.h;
        EXPECT_NEAR(BoxY(), c.boxY, 0.01) << c.x << " " << c.h;
    }
}

TEST_F(Caption, TheBackgroundPulsesThroughItsThreePicturesAndStartsOverWhenShownAgain) {
    auto* bg = engine::GameObject::Create("Bg", &panelGo->transform());
    std::vector<widgets::Sprite*> pics;
    for (int i = 0; i < 3; ++i) {
        pics.push_back(engine::GameObject::Create("P" + std::to_string(i), &bg->transform())->AddComponent<widgets::Sprite>());
        pics.back()->SetAlpha(1);
    }
    auto* fade = bg->AddComponent<BackgroundCrossFade>();
    auto pulses = [&] {
        ui.Frames(1);
        for (auto* p : pics) EXPECT_LE(p->alpha(), 0.2f);
        ui.Seconds(0.7);
        EXPECT_GT(pics[2]->alpha(), 0.2f);  // the first picture comes up
        ui.Seconds(0.55);
        EXPECT_GT(pics[1]->alpha(), 0.6f);  // then the second
        EXPECT_LT(pics[2]->alpha(), 0.15f);
        ui.Seconds(0.55);
        EXPECT_GT(pics[0]->alpha(), 0.5f);  // then the third
        EXPECT_LT(pics[1]->alpha(), 0.2f);
        ui.Seconds(0.4);
        EXPECT_LT(pics[0]->alpha(), 0.1f);
        EXPECT_GT(pics[2]->alpha(), 0.1f);  // and the first again
    };
    pulses();
    // Hidden mid-fade (the second picture coming up) and shown again: the
    // pulse starts over instead of leaving the second picture up for good.
    ui.Seconds(0.4);
    bg->SetActive(false);
    ui.Seconds(0.5);
    bg->SetActive(true);
    pulses();
    // The component alone switched off and on mid-fade: still one pulse, from its start.
    ui.Seconds(0.4);
    fade->SetEnabled(false);
    ui.Seconds(0.5);
    fade->SetEnabled(true);
    pulses();
}

}  // namespace
