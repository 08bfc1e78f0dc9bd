// The framework's screens on their layers: a hint over the page that asked
// for it, a legion window opened from a pop-up over that pop-up, a dialog
// that answers while a screen has switched the buttons off.
#include <string>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "tests/ui/ShellFixture.h"
#include "ui/BasePop.h"
#include "ui/Btn.h"
#include "ui/ClanWindowMag.h"
#include "widgets/ScreenCheck.h"

namespace {

std::string Findings() {
    std::string s;
    for (const auto& f : widgets::CheckScreen()) s += f.Line() + "\n";
    return s;
}

// A page as the lobby's are: its own panel above the root's, a picture over the whole screen.
engine::GameObject* Page(engine::Transform* parent, int depth) {
    auto* page = engine::GameObject::Create("ContainerShop", parent);
    page->AddComponent<widgets::Panel>()->depth = depth;
    auto* bg = engine::GameObject::Create("Bg", &page->transform());
    auto* s = bg->AddComponent<widgets::Sprite>();
    s->spriteName = "page_bg";
    s->width = 1280;
    s->height = 720;
    return page;
}

TEST_F(ShellFixture, AServerHintIsReadOverThePageThatAskedForIt) {
    Page(&rootGo->transform(), 5);
    // The message area hangs under the root's own panel (depth 0), below every page.
    auto* area = engine::GameObject::Create("MsgArea", &rootGo->transform());
    auto t = engine::Resources::LoadTemplate("OutsiderPrefab/WarnTipModule");
    ASSERT_NE(t, nullptr);
    auto* tip = t->Instantiate(&area->transform())->GetComponent<WarnTipModule>();
    tip->Show("Wrong room password.", {});
    ui.Frames(2);
    const auto items = widgets::VisibleWidgets();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().path, "UI/MsgArea/WarnTipModule/SpriteBg/LabelWarn");
    EXPECT_EQ(Findings(), "");
}

TEST_F(ShellFixture, ALegionWindowOpenedFromAPopupComesOverIt) {
    auto* magGo = engine::GameObject::Create("ClanWindows", &rootGo->transform());
    auto* card = engine::GameObject::Create("PlayerWindow", &magGo->transform());
    card->AddComponent<widgets::Panel>()->depth = 40;
    card->AddComponent<MessageWindowView>();
    auto* close = Button("CloseWindowBtn", 900, 500, 60, 60, 2, &card->transform());
    auto* mag = magGo->AddComponent<ClanWindowMag>();
    mag->playerWindow = card;
    // The mail pop-up (depth 50) with its backdrop, opened before the card.
    auto* mail = engine::GameObject::Create("PopEmail", &rootGo->transform());
    mail->AddComponent<widgets::Panel>()->depth = 50;
    mail->AddComponent<BasePop>();
    Button("BtnDisable", 640, 360, 1920, 1080, 0, &mail->transform())->GetComponent<widgets::Sprite>()->color.a = 0.6f;
    ui.Frames(1);
    mag->OpenWindow(ClanWindowType::Player, "p2");
    ui.Frames(1);
    EXPECT_EQ(widgets::EventSystem::Raycast(*widgets::UIDriver::ScreenPointOf(close)), close);
    EXPECT_EQ(Findings(), "");
    // Closed and opened from the page, with no pop-up up, it lies on the window layer.
    engine::DestroyImmediate(mail);
    mag->BackWindow(false);
    mag->OpenWindow(ClanWindowType::Player, "p2");
    ui.Frames(1);
    EXPECT_EQ(widgets::EventSystem::KeyOf(close).layer, static_cast<int>(widgets::Layer::Window));
}

TEST_F(ShellFixture, ADialogAnswersWhileTheButtonsAreSwitchedOff) {
    // A battle button of its own screen, held by the switch, and the framework's dialog over it.
    auto* fire = Button("BtnFire", 200, 200, 100, 60, 1);
    fire->AddComponent<Btn>();
    Btn::globalSwitch = false;
    int sure = 0;
    TipTools::ShowDailog("Warning", "Disconnected", true, nullptr, nullptr, [&] { ++sure; }, false, true);
    ui.Seconds(0.3);
    // The dialog's buttons still answer; the screen's own is what a tap cannot work.
    const std::string found = Findings();
    EXPECT_EQ(found.find("unanswerable UI/Panel/BtnFire"), std::string::npos) << found;  // behind the dialog's backdrop
    EXPECT_EQ(found.find("unanswerable Dailog"), std::string::npos) << found;
    ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnConfirm"));
    EXPECT_EQ(sure, 1);
    ui.Seconds(0.5);
    EXPECT_NE(Findings().find("unanswerable UI/Panel/BtnFire"), std::string::npos);
    Btn::globalSwitch = true;
    EXPECT_EQ(Findings(), "");
}

// A board that opens while a lobby error's restart dialog is up lies under it:
// the dialog's OK leaves for the login, so the board is the page behind. Under
// a dialog whose OK goes back to the screens, single-mode or not, it is a fault.
TEST_F(ShellFixture, APopupOpenedUnderTheRestartDialogIsThePageBehind) {
    Page(&rootGo->transform(), 5);
    auto board = [&] {
        auto* pop = engine::GameObject::Create("PopScoreTotal", &rootGo->transform());
        pop->AddComponent<widgets::Panel>()->depth = 60;
        pop->AddComponent<BasePop>();
        Button("BtnClose", 1100, 50, 120, 40, 2, &pop->transform())->AddComponent<Btn>();
        auto* score = AddLabel("LabelScore", "30.0", &pop->transform(), 3);
        score->width = 60;
        score->transform().SetPosition(widgets::EventSystem::ScreenToWorld({640, 360}));
        return pop;
    };
    int restarts = 0;
    TipTools::ShowRestartDailog("Warning", "DATA_ERR", [&] { ++restarts; });
    ui.Seconds(0.3);
    auto* pop = board();
    ui.Seconds(0.3);
    EXPECT_EQ(Findings(), "");
    ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnConfirm"));
    EXPECT_EQ(restarts, 1);
    ui.Seconds(0.5);
    engine::DestroyImmediate(pop);

    // An ordinary dialog, and a single-mode one whose OK goes back to the screens.
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single-mode" : "ordinary");
        TipTools::ShowDailog("Warning", single ? "Payment failed." : "Disconnected", true, nullptr, nullptr, nullptr,
                             single, true);
        ui.Seconds(0.3);
        auto* under = board();
        ui.Seconds(0.3);
        const std::string found = Findings();
        EXPECT_NE(found.find("under-backdrop UI/PopScoreTotal:"), std::string::npos) << found;
        EXPECT_NE(found.find("covered UI/PopScoreTotal/BtnClose:"), std::string::npos) << found;
        TipTools::Reset();
        engine::DestroyImmediate(under);
        ui.Seconds(0.3);
    }
}

}  // namespace
