// The screen check: what a player could not see or touch, on small screens
// built in code.
#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/core/UiFixture.h"
#include "widgets/ScreenCheck.h"
#include "widgets/Snapshot.h"
#include "widgets/Texture.h"

namespace {

using Kind = widgets::ScreenFinding::Kind;

class ScreenCheckTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        widgets::ForgetClips();
    }
    // A button as the screens make them: a sprite, a touch area and a handler.
    engine::GameObject* Btn(const std::string& name, float x, float y, int w = 100, int h = 40, int depth = 0,
                            engine::Transform* parent = nullptr) {
        engine::GameObject* go = Button(name, x, y, w, h, depth, parent);
        go->AddComponent<widgets::Button>();
        return go;
    }
    std::string Found(const std::vector<widgets::ScreenException>& except = {}) {
        ui.Frames(1);
        std::string s;
        for (const auto& f : widgets::CheckScreen(except)) s += std::string(widgets::KindName(f.kind)) + " " + f.path + "\n";
        return s;
    }
};

TEST_F(ScreenCheckTest, AButtonWithItsTextOverItIsClean) {
    auto* ok = Btn("Ok", 640, 360, 120, 40, 5);
    widgets::Label* l = AddLabel("Text", "OK", &ok->transform(), 6);
    l->width = 100;
    l->height = 30;
    EXPECT_EQ(Found(), "");
    EXPECT_EQ(widgets::FormatFindings({}), "screen check: clean\n");
}

TEST_F(ScreenCheckTest, WidgetsOffTheScreenOrCutByItsEdge) {
    Btn("Gone", 1400, 360);   // wholly right of the screen
    Btn("Edge", 1260, 100);   // half over the right edge
    Btn("Low", 640, -10);     // over the bottom edge
    EXPECT_EQ(Found(), "off-screen UI/Panel/Gone\ncut-by-edge UI/Panel/Edge\ncut-by-edge UI/Panel/Low\n");
    // A place put there on purpose is the check's own exception.
    EXPECT_EQ(Found({{"Low", Kind::CutByEdge, "a tab to pull"}, {"Panel/Gone", Kind::OffScreen, "slides in"}}),
              "cut-by-edge UI/Panel/Edge\n");
    // An exception for the button alone still holds its title to the screen.
    widgets::Label* title = AddLabel("Title", "MAIN", &widgets::UIDriver::Find("Low")->transform(), 3);
    title->width = 90;
    title->height = 30;
    const std::vector<widgets::ScreenException> lowered = {{"Edge", Kind::CutByEdge, "half off"},
                                                           {"Panel/Gone", Kind::OffScreen, "slides in"},
                                                           {"Low", Kind::CutByEdge, "lowered", true}};
    EXPECT_EQ(Found(lowered), "cut-by-edge UI/Panel/Low/Title\n");
    title->transform().SetLocalPosition({0, 25, 0});
    EXPECT_EQ(Found(lowered), "");
}

TEST_F(ScreenCheckTest, ATextUnderItsOwnButtonsSprite) {
    auto* ok = Btn("Ok", 640, 360, 120, 40, 5);
    widgets::Label* l = AddLabel("Text", "Confirm", &ok->transform(), 2);
    l->width = 100;
    l->height = 30;
    // An icon beside the text, over a small corner of it, hides nothing.
    auto* side = Button("Icon", 640 + 40, 360, 16, 16, 9);
    (void)side;
    EXPECT_EQ(Found(), "text-under UI/Panel/Ok/Text\n");
    l->depth = 7;
    EXPECT_EQ(Found(), "");
    // A guide's hand laid on the text it points at is meant to lie there; a plain picture is not.
    auto* hand = engine::GameObject::Create("Hand", &ok->transform())->AddComponent<widgets::Sprite>();
    hand->spriteName = "hand";
    hand->width = 80;
    hand->height = 40;
    hand->depth = 20;
    EXPECT_EQ(Found(), "text-under UI/Panel/Ok/Text\n");
    EXPECT_EQ(Found({{"Hand", Kind::TextUnder, "points at the button"}}), "");
}

TEST_F(ScreenCheckTest, AButtonWhoseCentreAnotherTouchAreaTakes) {
    Btn("Member", 640, 360, 200, 40, 1);
    // An empty touch area drawn nowhere, over the member's centre.
    auto* lid = engine::GameObject::Create("Lid", &panelGo->transform());
    lid->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 360}));
    auto* col = widgets::AddCollider(lid);
    col->size = {300, 100, 0};
    auto* w = lid->AddComponent<widgets::Widget>();
    w->width = 300;
    w->height = 100;
    w->depth = 10;
    EXPECT_EQ(Found(), "covered UI/Panel/Member\n");
    const auto found = widgets::CheckScreen();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].detail.find("taken by UI/Panel/Lid"), std::string::npos) << found[0].detail;
    // A control floating over what passes under it by design is the check's exception, when a panel
    // of its own draws it over what it covers.
    const std::vector<widgets::ScreenException> floats = {{"Lid", Kind::Covered, "floats over the rows"}};
    EXPECT_EQ(Found(floats), "covered UI/Panel/Member\n");
    lid->AddComponent<widgets::Panel>()->depth = 5;
    EXPECT_EQ(Found(floats), "");
    EXPECT_EQ(Found(), "covered UI/Panel/Member\n");
}

TEST_F(ScreenCheckTest, WhatLiesBehindAPopupsBackdropIsThePageBehind) {
    Btn("LobbyButton", 100, 100, 100, 40, 1);
    AddLabel("LobbyText", "Shop", &panelGo->transform(), 2)->width = 60;
    // The pop-up: its own panel above, a dim backdrop over the whole screen taking every touch.
    auto* pop = engine::GameObject::Create("Pop", &rootGo->transform());
    pop->AddComponent<widgets::Panel>()->depth = 10;
    auto* mask = Button("Mask", 640, 360, 1400, 800, 0, &pop->transform());
    mask->GetComponent<widgets::Sprite>()->color.a = 0.6f;
    Btn("Confirm", 640, 300, 120, 40, 3, &pop->transform());
    EXPECT_EQ(Found(), "");
    // A backdrop whose pop-up shows nothing on the screen covers nothing: it only takes touches.
    auto* lost = engine::GameObject::Create("Lost", &rootGo->transform());
    lost->AddComponent<widgets::Panel>()->depth = 20;
    auto* big = engine::GameObject::Create("Catch", &lost->transform());
    widgets::AddCollider(big)->size = {4000, 4000, 0};
    Button("Far", 5000, 5000, 100, 40, 1, &lost->transform());
    EXPECT_EQ(Found(), "off-screen UI/Lost/Far\ncovered UI/Pop/Confirm\n");
}

// A vignette over the whole screen, clear in its middle, named as see-through:
// no cover, no picture over the texts, and what lies under it is checked.
TEST_F(ScreenCheckTest, ASeeThroughPictureOverTheScreenHidesNothing) {
    auto* ok = Btn("Ok", 640, 360, 120, 40, 1);
    AddLabel("Text", "OK", &ok->transform(), 2)->width = 100;
    Btn("Gone", 1400, 360);
    auto* veil = engine::GameObject::Create("Veil", &panelGo->transform());
    veil->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 360}));
    auto* t = veil->AddComponent<widgets::Texture>();
    t->textureName = "vignette";
    t->width = 1280;
    t->height = 720;
    t->depth = 50;
    EXPECT_EQ(Found(), "");  // taken for a cover, it hides the page
    EXPECT_EQ(Found({{"Veil", Kind::Covered, "clear in its middle"}}), "off-screen UI/Panel/Gone\n");
}

TEST_F(ScreenCheckTest, TextsThatDoNotFit) {
    struct Case {
        const char* what;
        widgets::Overflow overflow;
        int width, height, maxLines;
        bool ellipsis;
        const char* text;
        bool found;
    } cases[] = {
        {"one line in its box", widgets::Overflow::ClampContent, 200, 24, 0, false, "Claim", false},
        {"three lines in a one-line box", widgets::Overflow::ClampContent, 60, 24, 0, false, "Mark As Junk Mail", true},
        {"a cell narrower than a character", widgets::Overflow::ShrinkContent, 6, 40, 0, false, "Ship", true},
        {"shrunk a little", widgets::Overflow::ShrinkContent, 200, 30, 0, false, "A line that wraps once here", false},
        {"shrunk to nothing", widgets::Overflow::ShrinkContent, 40, 20, 0, false, "A long text in a small box", true},
        {"cut lines with no mark", widgets::Overflow::ClampContent, 60, 200, 1, false, "Mark As Junk Mail", true},
        {"cut lines ending in a mark", widgets::Overflow::ClampContent, 60, 200, 1, true, "Mark As Junk Mail", false},
        {"a label that sizes itself", widgets::Overflow::ResizeHeight, 60, 10, 0, false, "Mark As Junk Mail", false},
    };
    for (const Case& c : cases) {
        widgets::Label* l = AddLabel("Text", c.text, &panelGo->transform());
        l->overflow = c.overflow;
        l->width = c.width;
        l->height = c.height;
        l->maxLineCount = c.maxLines;
        l->ellipsis = c.ellipsis;
        EXPECT_EQ(Found(), c.found ? "text-overflow UI/Panel/Text\n" : "") << c.what;
        engine::DestroyImmediate(&l->gameObject());
    }
}

TEST_F(ScreenCheckTest, LabelsPiledOnOneSpot) {
    auto place = [&](const char* name, const char* text, float x, float y) {
        widgets::Label* l = AddLabel(name, text, &panelGo->transform());
        l->width = 160;
        l->height = 30;
        l->transform().SetPosition(widgets::EventSystem::ScreenToWorld({x, y}));
        return l;
    };
    // A value card's count, price and name on one spot.
    place("Count", "5,000", 640, 360);
    widgets::Label* price = place("Price", "US$4.99", 640, 362);
    widgets::Label* name = place("Name", "Pouch of Gold", 640, 440);
    EXPECT_EQ(Found(), "piled-text UI/Panel/Count\n");
    // Apart, or only touching at a line's edge, each reads.
    price->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 400}));
    name->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 426}));
    EXPECT_EQ(Found(), "");
    // A header's title under a card's name, and an empty label over a text, which shows nothing.
    name->transform().SetPosition(widgets::EventSystem::ScreenToWorld({650, 405}));
    EXPECT_EQ(Found(), "piled-text UI/Panel/Price\n");
    name->SetTextRaw("");
    EXPECT_EQ(Found(), "");
    // A panel dropped over a text hides it: that text lies under the panel, it is not piled with the
    // panel's own texts.
    name->SetTextRaw("Pouch of Gold");
    auto* drop = Button("Drop", 640, 405, 300, 60, 5);
    name->depth = 6;
    EXPECT_EQ(Found(), "text-under UI/Panel/Price\n");
    // A small hint on its own backdrop over the end of a long line reads on the backdrop; off it, the
    // hint's text lies on the line's.
    drop->transform().SetPosition(widgets::EventSystem::ScreenToWorld({700, 480}));
    auto* backdrop = drop->GetComponent<widgets::Sprite>();
    backdrop->width = 60;
    backdrop->height = 30;
    backdrop->depth = 7;
    widgets::Label* hint = place("Hint", "Down", 700, 480);
    hint->width = 50;
    hint->depth = 8;
    name->SetTextRaw("Pouch of Gold and a long line of silver");
    name->width = 400;
    name->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 480}));
    price->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 300}));
    EXPECT_EQ(Found(), "");
    drop->transform().SetPosition(widgets::EventSystem::ScreenToWorld({700, 560}));
    EXPECT_EQ(Found(), "piled-text UI/Panel/Name\n");
    engine::DestroyImmediate(&hint->gameObject());
    backdrop->depth = 5;
    name->width = 160;
    name->SetTextRaw("Pouch of Gold");
    price->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 400}));
    name->transform().SetPosition(widgets::EventSystem::ScreenToWorld({650, 405}));
    // A result's stamp laid half see-through over a row of texts is a watermark: they read through it.
    engine::DestroyImmediate(drop);
    widgets::Label* stamp = place("Stamp", "VICTORY", 640, 405);
    stamp->depth = 50;
    EXPECT_EQ(Found(), "piled-text UI/Panel/Price\npiled-text UI/Panel/Name\n");
    stamp->SetAlpha(0.5f);
    EXPECT_EQ(Found(), "piled-text UI/Panel/Price\n");
    // The same text twice on one spot (a glow under it) reads as one.
    name->SetTextRaw("US$4.99");
    EXPECT_EQ(Found(), "");
}

TEST_F(ScreenCheckTest, ALabelThatShowsATextKeyNoTableHolds) {
    widgets::ForgetMissingTextKeys();
    widgets::Label* tip = AddLabel("Tips", "Tips:updateF", &panelGo->transform());
    tip->width = 300;
    tip->height = 30;
    widgets::Label* name = AddLabel("Name", "diamonds1", &panelGo->transform());
    name->width = 200;
    name->height = 30;
    name->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 200}));
    // Nothing was asked of the tables yet: a text is a text.
    EXPECT_EQ(Found(), "");
    widgets::NoteMissingTextKey("updateF");
    widgets::NoteMissingTextKey("diamonds1");
    widgets::NoteMissingTextKey("Gold");        // a plain word reads as itself
    widgets::NoteMissingTextKey("Done.");
    EXPECT_EQ(Found(), "raw-text-key UI/Panel/Tips\nraw-text-key UI/Panel/Name\n");
    // The key must stand whole in the text; its translation clears the finding.
    name->SetTextRaw("diamonds12 and Gold");
    tip->SetTextRaw("Tips:Updating game files...");
    EXPECT_EQ(Found(), "");
    struct Case { const char* text; bool key; } cases[] = {
        {"updateF", true}, {"Tips:updateC", true}, {"GLOBAL_MATCH_TIPS_0", true}, {"diamonds1", true},
        {"OK", false}, {"Gold", false}, {"Pouch of Gold", false}, {"US$4.99", false}, {"5,000", false},
        {"Done.", false}, {"Lv.10", false}, {"shop.title", true}, {"x31", false}, {"\xe6\x8f\x90\xe7\xa4\xba:a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(widgets::LooksLikeTextKey(c.text), c.key) << c.text;
    widgets::ForgetMissingTextKeys();
}

TEST_F(ScreenCheckTest, AClipThatMovesWithItsContent) {
    auto* list = engine::GameObject::Create("List", &panelGo->transform());
    auto* clip = list->AddComponent<widgets::Panel>();
    clip->clipping = widgets::Clipping::SoftClip;
    clip->baseClipRegion = engine::Vector4{0, 0, 400, 300};
    AddLabel("Row", "A row", &list->transform())->width = 200;
    EXPECT_EQ(Found(), "");
    // A scroll: the panel one way, its clip offset the other; the clip stays.
    list->transform().SetLocalPosition({0, 120, 0});
    clip->clipOffset = engine::Vector2{0, -120};
    EXPECT_EQ(Found(), "");
    // A move of the panel alone carries the clip with it.
    list->transform().SetLocalPosition({0, 220, 0});
    EXPECT_EQ(Found(), "clip-moves UI/Panel/List\n");
    // The page that holds it may move: the clip keeps its place in it.
    list->transform().SetLocalPosition({0, 120, 0});
    panelGo->transform().SetLocalPosition({300, 0, 0});
    EXPECT_EQ(Found(), "");
}

// A list as the screens build it: a clipping panel over a window, with rows of a
// text, a picture and a button each, 20 apart, more of them than its clip shows.
struct ListOnAWindow {
    engine::GameObject* backdrop = nullptr;  // the window's own touch area, behind the list
    engine::GameObject* list = nullptr;
    widgets::ScrollView* view = nullptr;
    std::vector<engine::GameObject*> buttons;
};

TEST_F(ScreenCheckTest, AListThatADragOnItsRowsOrGapsDoesNotMove) {
    auto build = [&](int rows) {
        ListOnAWindow l;
        l.backdrop = Button("Window", 640, 360, 800, 600, 0);
        l.list = engine::GameObject::Create("List", &panelGo->transform());
        auto* clip = l.list->AddComponent<widgets::Panel>();
        clip->depth = 5;
        clip->clipping = widgets::Clipping::SoftClip;
        clip->baseClipRegion = engine::Vector4{0, 0, 600, 300};
        l.view = l.list->AddComponent<widgets::ScrollView>();
        for (int k = 0; k < rows; ++k) {
            const float y = 360 + 150 - 40 - 100.0f * k;
            auto* row = engine::GameObject::Create("Row" + std::to_string(k), &l.list->transform());
            row->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, y}));
            auto* bg = row->AddComponent<widgets::Sprite>();
            bg->spriteName = "row";
            bg->width = 580;
            bg->height = 80;
            auto* pic = Button("Picture", 400, y, 60, 60, 2, &row->transform());
            engine::DestroyImmediate(pic->GetComponent<widgets::BoxCollider>());
            widgets::Label* text = AddLabel("Text", "Row " + std::to_string(k), &row->transform(), 3);
            text->width = 200;
            text->height = 30;
            auto* b = Button("Claim", 840, y, 120, 50, 4, &row->transform());
            widgets::EventTrigger::Get(b)->onClick.push_back([] {});
            l.buttons.push_back(b);
        }
        return l;
    };
    // Eight rows in a clip of three: every row and gap drags the list.
    ListOnAWindow l = build(8);
    EXPECT_EQ(Found(), "");
    // A row whose button keeps its drags for itself: a drag there does not move the list.
    widgets::EventTrigger::Get(l.buttons[1])->onDrag.push_back([] {});
    EXPECT_EQ(Found(), "stuck-list UI/Panel/List\n");
    const auto found = widgets::CheckScreen();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].detail.find("UI/Panel/List/Row1/Claim keeps it"), std::string::npos) << found[0].detail;
    widgets::EventTrigger::Get(l.buttons[1])->onDrag.clear();
    EXPECT_EQ(Found(), "");
    // Without the list's own area the gaps between the rows are the window's, behind the list.
    l.list->GetComponent<widgets::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Found(), "stuck-list UI/Panel/List\n");
    EXPECT_NE(widgets::CheckScreen()[0].detail.find("UI/Panel/Window, behind the list, takes it"), std::string::npos)
        << widgets::CheckScreen()[0].detail;
    l.list->GetComponent<widgets::BoxCollider>()->SetEnabled(true);
    // A list switched off moves under no finger.
    l.view->SetEnabled(false);
    EXPECT_EQ(Found(), "stuck-list UI/Panel/List\n");
    // A list that fits its clip need not move.
    engine::DestroyImmediate(panelGo);
    panelGo = engine::GameObject::Create("Panel", &rootGo->transform());
    panel = panelGo->AddComponent<widgets::Panel>();
    l = build(3);
    l.view->SetEnabled(false);
    EXPECT_EQ(Found(), "");
}

// A pop-up's bar over a list of the page takes the drags there: that place is
// the pop-up's, even when the list's panel sorts higher within the page.
TEST_F(ScreenCheckTest, APopUpOverAListTakesItsPlacesWhateverTheListsSortingOrder) {
    auto* list = engine::GameObject::Create("List", &panelGo->transform());
    auto* clip = list->AddComponent<widgets::Panel>();
    clip->sortingOrder = 10;
    clip->clipping = widgets::Clipping::SoftClip;
    clip->baseClipRegion = engine::Vector4{0, 0, 600, 300};
    list->AddComponent<widgets::ScrollView>();
    for (int k = 0; k < 8; ++k) {
        auto* row = engine::GameObject::Create("Row" + std::to_string(k), &list->transform());
        row->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 360 + 150 - 40 - 100.0f * k}));
        auto* bg = row->AddComponent<widgets::Sprite>();
        bg->spriteName = "row";
        bg->width = 580;
        bg->height = 80;
    }
    EXPECT_EQ(Found(), "");
    auto* pop = engine::GameObject::Create("Pop", &rootGo->transform());
    pop->AddComponent<widgets::Panel>()->SetLayer(widgets::Layer::Pop);
    engine::GameObject* bar = Button("Bar", 460, 360, 100, 300, 1, &pop->transform());
    EXPECT_EQ(widgets::EventSystem::Raycast({460, 360}), bar);
    EXPECT_EQ(Found(), "");
}

}  // namespace

namespace {

// A pop-up's backdrop covers what was there before it; a window, pop-up, tip
// or dialog opened after it and drawn or touched under it is a fault (a card
// opened from a mail behind the mail pop-up).
TEST_F(ScreenCheckTest, WhatOpensAfterABackdropMustLieOverIt) {
    Btn("LobbyButton", 100, 100, 100, 40, 1);
    auto* pop = engine::GameObject::Create("MailPop", &rootGo->transform());
    auto* popPanel = pop->AddComponent<widgets::Panel>();
    popPanel->depth = 50;
    popPanel->SetLayer(widgets::Layer::Pop);
    auto* mask = Button("Mask", 640, 360, 1400, 800, 0, &pop->transform());
    mask->GetComponent<widgets::Sprite>()->color.a = 0.6f;
    Btn("Sender", 640, 300, 120, 40, 3, &pop->transform());
    EXPECT_EQ(Found(), "");
    // The sender's card opens on the window layer: under the pop-up it was opened from.
    auto* card = engine::GameObject::Create("PlayerWindow", &rootGo->transform());
    auto* cardPanel = card->AddComponent<widgets::Panel>();
    cardPanel->depth = 40;
    cardPanel->SetLayer(widgets::Layer::Window);
    Btn("Close", 900, 500, 60, 60, 2, &card->transform());
    const std::string found = Found();
    EXPECT_NE(found.find("under-backdrop UI/PlayerWindow\n"), std::string::npos) << found;
    EXPECT_NE(found.find("covered UI/PlayerWindow/Close\n"), std::string::npos) << found;
    // Over the pop-up, as the newest of them, it is clean.
    cardPanel->SetLayer(widgets::Layer::Pop);
    EXPECT_EQ(Found(), "");
    // A pop-up opened after a dialog's backdrop lies under it too.
    auto* dialog = engine::GameObject::Create("Dialog", &rootGo->transform());
    dialog->AddComponent<widgets::Panel>()->SetLayer(widgets::Layer::Dialog);
    Button("Shade", 640, 360, 1400, 800, 0, &dialog->transform())->GetComponent<widgets::Sprite>()->color.a = 0.6f;
    Btn("Ok", 640, 200, 120, 40, 3, &dialog->transform());
    EXPECT_EQ(Found(), "");
    auto* late = engine::GameObject::Create("LatePop", &rootGo->transform());
    late->AddComponent<widgets::Panel>()->SetLayer(widgets::Layer::Pop);
    Btn("Claim", 300, 500, 120, 40, 3, &late->transform());
    EXPECT_NE(Found().find("under-backdrop UI/LatePop\n"), std::string::npos);
}

// The loading mask is a touch area inside a dialog opened long before, shown
// when a request goes out: a window opened before it went up lies behind it,
// and one opened while it is up must still come over it.
TEST_F(ScreenCheckTest, AMaskShownLaterInAnOlderDialogCoversWhatWasOpenedBefore) {
    auto* loading = engine::GameObject::Create("Loading", &rootGo->transform());
    auto* loadingPanel = loading->AddComponent<widgets::Panel>();
    loadingPanel->depth = 200;
    loadingPanel->sortingOrder = 9998;
    loadingPanel->SetLayer(widgets::Layer::Dialog);
    auto* touchMask = Button("TouchMask", 640, 360, 1400, 800, 0, &loading->transform());
    touchMask->GetComponent<widgets::Sprite>()->color.a = 0;
    touchMask->SetActive(false);
    auto* indicator = engine::GameObject::Create("Indicator", &loading->transform());
    indicator->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 360}));
    auto* turning = indicator->AddComponent<widgets::Sprite>();
    turning->spriteName = "loading";
    turning->width = turning->height = 96;
    turning->depth = 2;
    auto* window = engine::GameObject::Create("SettingWindow", &rootGo->transform());
    auto* windowPanel = window->AddComponent<widgets::Panel>();
    windowPanel->depth = 40;
    windowPanel->SetLayer(widgets::Layer::Window);
    Btn("Save", 900, 500, 120, 40, 2, &window->transform());
    EXPECT_EQ(Found(), "");
    // The save goes out: the mask comes over the window.
    touchMask->SetActive(true);
    EXPECT_EQ(Found(), "");
    // A pop-up opened while the mask is up and left under it is a fault.
    auto* late = engine::GameObject::Create("LatePop", &rootGo->transform());
    late->AddComponent<widgets::Panel>()->SetLayer(widgets::Layer::Pop);
    Btn("Claim", 300, 500, 120, 40, 3, &late->transform());
    EXPECT_NE(Found().find("under-backdrop UI/LatePop\n"), std::string::npos);
    // The answer came: the mask goes, and what it covered is checked again.
    touchMask->SetActive(false);
    EXPECT_EQ(Found(), "");
}

// A button the player sees whose tap its screen's switch holds.
TEST_F(ScreenCheckTest, AButtonATapCannotWork) {
    Btn("Fire", 300, 200, 100, 40, 1);
    Btn("Ok", 640, 360, 100, 40, 1);
    Btn("Hidden", 2000, 360, 100, 40, 1);  // off the screen: reported as such, not as this
    const auto saved = widgets::tapRefusal;
    widgets::tapRefusal = [](const engine::GameObject& go) -> std::string {
        return go.name == "Ok" ? "" : "switched off";
    };
    EXPECT_EQ(Found(), "off-screen UI/Panel/Hidden\nunanswerable UI/Panel/Fire\n");
    // Under a picture drawn over the whole screen (a scene's capture of the one
    // before it) nothing is seen: the snapshot ends with the picture, the check
    // finds nothing; once it goes, the switched-off button is a finding again.
    std::string picture = "MaskCamera texture=ScreenShoot";
    widgets::screenPicture = [&] { return picture; };
    EXPECT_EQ(Found(), "");
    const std::string shot = widgets::Snapshot();
    EXPECT_EQ(shot.substr(shot.rfind("Picture ")), "Picture MaskCamera texture=ScreenShoot [0,0 1280x720]\n");
    picture.clear();
    EXPECT_EQ(Found(), "off-screen UI/Panel/Hidden\nunanswerable UI/Panel/Fire\n");
    EXPECT_EQ(widgets::Snapshot().find("Picture "), std::string::npos);
    widgets::screenPicture = nullptr;
    // Behind a backdrop it is out of reach anyway.
    auto* pop = engine::GameObject::Create("Pop", &rootGo->transform());
    pop->AddComponent<widgets::Panel>()->SetLayer(widgets::Layer::Pop);
    Button("Mask", 640, 360, 1400, 800, 0, &pop->transform())->GetComponent<widgets::Sprite>()->color.a = 0.6f;
    Btn("Ok", 640, 100, 100, 40, 3, &pop->transform());
    EXPECT_EQ(Found(), "");
    widgets::tapRefusal = saved;
}

}  // namespace
