#include <algorithm>
#include <optional>
#include <string>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "tests/ui/ShellFixture.h"
#include "widgets/ScreenCheck.h"
#include "widgets/Snapshot.h"

namespace {

// The buttons of the newest dialog, as the player would look for them.
std::string Visible(const char* button) { return widgets::UIDriver::Find(button) ? button : ""; }

TEST_F(ShellFixture, ASingleModeDialogSwallowsEveryLaterDialog) {
    int ordinary = 0, restarts = 0, late = 0;
    for (int i = 0; i < 3; ++i) TipTools::ShowDailog("Warning", "ordinary", true, nullptr, nullptr, [&] { ++ordinary; }, false, true);
    ASSERT_EQ(TipTools::dialogs.size(), 3u);
    EXPECT_EQ(std::count_if(TipTools::dialogs.begin(), TipTools::dialogs.end(),
                            [](const TipTools::Dailog& d) { return d.text == "ordinary" && !d.single; }),
              3);

    TipTools::ShowDailog("Warning", "DATA_ERR", true, nullptr, nullptr, [&] { ++restarts; }, true, true);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);  // the three went at once
    EXPECT_TRUE(TipTools::dialogs[0].single);
    TipTools::ShowDailog("Warning", "later", true, nullptr, nullptr, [&] { ++late; }, false, true);
    TipTools::ShowDailog("Warning", "later single", true, nullptr, nullptr, [&] { ++late; }, true, true);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].text, "DATA_ERR");

    ui.Seconds(0.3);  // scaled in
    EXPECT_TRUE(ui.TextVisible("DATA_ERR"));
    EXPECT_FALSE(ui.TextVisible("ordinary"));
    ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnConfirm"));
    EXPECT_EQ(restarts, 1);
    ui.Seconds(0.4);  // scaled out and gone
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(ordinary + late, 0);
    EXPECT_NE(sounds.find("ClickBtn"), std::string::npos);

    // Once it is answered, dialogs show again.
    TipTools::ShowDailog("Warning", "after", true, nullptr, nullptr, nullptr, false, true);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
}

// A request's time-out asks while its loading mask still covers the screen:
// the dialog's button takes the touch, the mask does not.
TEST_F(ShellFixture, ADialogOverTheLoadingMaskTakesItsTap) {
    for (bool indicator : {false, true}) {
        SCOPED_TRACE(indicator);
        if (indicator) TipTools::ShowLoading();
        else TipTools::ShowMaskLoading();
        int sure = 0;
        TipTools::ShowDailog("Warning", "retry", true, nullptr, nullptr, [&] { ++sure; }, false, true);
        ui.Seconds(0.3);
        ASSERT_TRUE(ui.Tap("Dailog/SpriteBg/BtnConfirm"));
        EXPECT_EQ(sure, 1);
        ui.Seconds(0.4);
        TipTools::Reset();
        TipTools::DestoryLoading();
    }
}

// In the battle the main camera is the 3D one and the UI has no camera of its
// own: the dialog, the loading mask and a tip are still the UI's, whole in the
// middle of the screen, and the dialog's button takes the tap where it is seen.
TEST_F(ShellFixture, UnderTheBattlesCameraTheDialogAndItsKinStandWholeInTheMiddleOfTheScreen) {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<engine::Camera>();
    camGo->transform().SetPosition({0, 8, -40});
    widgets::ForgetClips();
    int sure = 0;
    TipTools::ShowMaskLoading();
    TipTools::ShowDailog("Warning", "Disconnected", true, nullptr, nullptr, [&] { ++sure; }, false, true);
    ui.Seconds(0.6);
    auto find = [](const std::string& path) -> std::optional<widgets::SnapshotItem> {
        for (const auto& i : widgets::VisibleWidgets())
            if (i.path == path) return i;
        return std::nullopt;
    };
    const auto bg = find("Dailog/SpriteBg");
    ASSERT_TRUE(bg);
    EXPECT_FALSE(bg->sceneSpace);
    EXPECT_NEAR(bg->x + bg->w / 2.0, 640.0, 2.0);
    EXPECT_NEAR(bg->y + bg->h / 2.0, 360.0, 2.0);
    EXPECT_GT(bg->w, 400);
    EXPECT_LT(bg->w, 1280);
    std::string found;
    for (const auto& f : widgets::CheckScreen()) found += f.Line() + "\n";
    EXPECT_EQ(found, "");
    const auto ok = find("Dailog/SpriteBg/BtnConfirm");
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ui.Tap(engine::Vector2{ok->x + ok->w / 2.0f, ok->y + ok->h / 2.0f}));
    EXPECT_EQ(sure, 1);
    TipTools::CloseMaskLoading();
}

TEST_F(ShellFixture, ButtonsShownFollowTheActionsGiven) {
    int yes = 0, no = 0, sure = 0;
    TipTools::ShowDailog("Warning", "Quit?", true, [&] { ++yes; }, [&] { ++no; }, [&] { ++sure; }, false, true);
    ui.Seconds(0.3);
    EXPECT_EQ(Visible("Dailog/SpriteBg/BtnRetry"), "Dailog/SpriteBg/BtnRetry");
    EXPECT_EQ(Visible("Dailog/SpriteBg/BtnConfirm"), "");
    EXPECT_TRUE(ui.TextVisible("Yes"));
    ui.Tap("Dailog/SpriteBg/BtnCancel");
    EXPECT_EQ(no, 1);
    ui.Seconds(0.4);
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(yes + sure, 0);

    // Only one of yes and no: OK alone, bound to sure.
    TipTools::ShowDailog("Warning", "Only yes", true, [&] { ++yes; }, nullptr, [&] { ++sure; }, false, true);
    ui.Seconds(0.3);
    EXPECT_EQ(Visible("Dailog/SpriteBg/BtnRetry"), "");
    ui.Tap("Dailog/SpriteBg/BtnConfirm");
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(yes, 0);
}

TEST_F(ShellFixture, DialogsThatKeepThemselvesAndOnesWithoutAnAction) {
    int sure = 0;
    TipTools::ShowDailog("Warning", "stays", true, nullptr, nullptr, [&] { ++sure; }, false, false);
    ui.Seconds(0.3);
    ui.Tap("Dailog/SpriteBg/BtnConfirm");
    ui.Seconds(0.5);
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);  // its action must replace or end it
    TipTools::Reset();
    ui.Frames(1);

    // An OK button without an action still closes the dialog.
    TipTools::ShowDailog("Warning", "nothing to do", true, nullptr, nullptr, nullptr, false, true);
    ui.Seconds(0.3);
    ui.Tap("Dailog/SpriteBg/BtnConfirm");
    ui.Seconds(0.4);
    EXPECT_TRUE(TipTools::dialogs.empty());

    // The same for a dialog made by hand that keeps itself.
    BaseDailog* d = TipTools::CreatDailog();
    ASSERT_NE(d, nullptr);
    d->SetTitle("New version", false);
    d->SetConfirmBtn(nullptr, "Update");
    d->Show();
    ui.Seconds(0.3);
    EXPECT_TRUE(ui.TextVisible("Update"));
    ui.Tap("Dailog/SpriteBg/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(TipTools::singleDialog(), nullptr);
}

TEST_F(ShellFixture, AModalDialogBlocksTouchesBelowItAndSurvivesASceneLoad) {
    auto* under = Button("Under", 100, 100);
    int clicks = 0;
    widgets::EventListener::Get(under)->onClick = [&](engine::GameObject*) { ++clicks; };
    TipTools::ShowDailog("Warning", "modal", true, nullptr, nullptr, nullptr, false, true);
    ui.Seconds(0.3);
    ui.Tap({100, 100});
    EXPECT_EQ(clicks, 0);

    engine::SceneManager::RegisterScene("Next", nlohmann::json{{"objects", nlohmann::json::array()}});
    ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
    ui.Frames(1);
    EXPECT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_TRUE(ui.TextVisible("modal"));
    ASSERT_TRUE(TipTools::PressConfirm());
    ui.Seconds(0.4);
    EXPECT_TRUE(TipTools::dialogs.empty());
}

// A window the back key closes, under the dialogs.
class BackCounter : public engine::Component, public BackClickHandler {
public:
    int backs = 0;
    void BackClick() override { ++backs; }
};

// The back key goes to the newest window, the dialog over the card: a dialog that only
// tells closes on it; one whose answer the game waits for stays, and so does the card.
TEST_F(ShellFixture, TheBackKeyOverADialogNeverReachesTheWindowUnderIt) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    auto* card = engine::GameObject::Create("Card", &panelGo->transform());
    auto* counter = card->AddComponent<BackCounter>();
    card->AddComponent<XAndroidBackClick>();
    ui.Frames(1);

    TipTools::ShowDailog("Warning", "told", true, nullptr, nullptr, nullptr, false, true);
    ui.Seconds(0.3);
    EXPECT_TRUE(XUIManage::Back());
    ui.Seconds(0.4);
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_EQ(counter->backs, 0);

    int answered = 0;
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        const int before = answered;
        TipTools::ShowDailog("Warning", single ? "DATA_ERR" : "retry?", true, nullptr, nullptr, [&] { ++answered; },
                             single, true);
        ui.Seconds(0.3);
        EXPECT_TRUE(XUIManage::Back());
        ui.Seconds(0.4);
        ASSERT_EQ(TipTools::dialogs.size(), 1u) << "the dialog waits for its answer";
        EXPECT_EQ(counter->backs, 0);
        EXPECT_EQ(answered, before);
        ASSERT_TRUE(TipTools::PressConfirm());
        ui.Seconds(0.4);
        EXPECT_TRUE(TipTools::dialogs.empty());
    }
    EXPECT_EQ(answered, 2);
    // With the dialogs gone, the key reaches the card.
    EXPECT_TRUE(XUIManage::Back());
    EXPECT_EQ(counter->backs, 1);
    XUIManage::m_Instance()->RemoveAll();
}

// While the loading blocks touches it takes the back key as well: the window
// under it is not closed behind a wait; once the loading goes, the key reaches it.
TEST_F(ShellFixture, TheBackKeyDuringALoadingNeverReachesTheWindowUnderIt) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    auto* card = engine::GameObject::Create("Card", &panelGo->transform());
    auto* counter = card->AddComponent<BackCounter>();
    card->AddComponent<XAndroidBackClick>();
    ui.Frames(1);
    for (bool mask : {true, false}) {
        SCOPED_TRACE(mask);
        if (mask) TipTools::ShowMaskLoading();
        else TipTools::ShowLoading();
        ui.Frames(1);
        EXPECT_TRUE(XUIManage::Back());
        ui.Seconds(0.6);
        EXPECT_TRUE(XUIManage::Back());
        EXPECT_EQ(counter->backs, 0);
        if (mask) TipTools::CloseMaskLoading();
        else TipTools::DisLoading();
        ui.Frames(1);
    }
    // A loading put away and shown again takes it again; gone, the card has it.
    TipTools::ShowLoading();
    ui.Frames(1);
    EXPECT_TRUE(XUIManage::Back());
    EXPECT_EQ(counter->backs, 0);
    TipTools::DestoryLoading();
    ui.Frames(1);
    EXPECT_TRUE(XUIManage::Back());
    EXPECT_EQ(counter->backs, 1);
    XUIManage::m_Instance()->RemoveAll();
}

// A pop-up that opens while a dialog or the loading is up lies under them, though it
// is the newest window: the key goes to what lies on top, not to the pop-up under it.
TEST_F(ShellFixture, ThePopupThatOpensUnderADialogOrTheLoadingKeepsTheBackKeyFromReachingIt) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    for (const char* cover : {"restart", "retry", "loading"}) {
        SCOPED_TRACE(cover);
        const std::string c = cover;
        int answered = 0;
        if (c == "restart") TipTools::ShowRestartDailog("Warning", "DATA_ERR", [&] { ++answered; });
        else if (c == "retry")
            TipTools::ShowDailog("Warning", "retry?", true, nullptr, nullptr, [&] { ++answered; }, false, true);
        else TipTools::ShowMaskLoading();
        ui.Seconds(0.3);
        auto* pop = engine::GameObject::Create("LatePop", &panelGo->transform());
        pop->AddComponent<widgets::Panel>()->SetLayer(widgets::Layer::Pop);
        auto* counter = pop->AddComponent<BackCounter>();
        pop->AddComponent<XAndroidBackClick>();
        ui.Frames(1);
        EXPECT_TRUE(XUIManage::Back());
        ui.Seconds(0.4);
        EXPECT_EQ(counter->backs, 0) << "the pop-up under the cover took the key";
        if (c == "loading") {
            TipTools::CloseMaskLoading();
        } else {
            ASSERT_EQ(TipTools::dialogs.size(), 1u) << "the dialog waits for its answer";
            ASSERT_TRUE(TipTools::PressConfirm());
            EXPECT_EQ(answered, 1);
        }
        ui.Seconds(0.4);
        // With the cover gone, the key reaches the pop-up.
        EXPECT_TRUE(XUIManage::Back());
        EXPECT_EQ(counter->backs, 1);
        engine::DestroyImmediate(pop);
        TipTools::Reset();
        ui.Frames(1);
    }
    XUIManage::m_Instance()->RemoveAll();
}

TEST_F(ShellFixture, TheLoadingIndicatorShowsAfterHalfASecondAndTheMaskIsOne) {
    TipTools::ShowLoading();
    ui.Seconds(0.3);
    auto* s = TipTools::loading->GetComponent<ShowLoading>();
    EXPECT_EQ(s->state, ShowLoading::READY);
    EXPECT_FALSE(ui.Snapshot().find("sprite=Common/loading") != std::string::npos);
    EXPECT_NE(ui.ObjectAt({640, 360}), nullptr);  // touches blocked already
    ui.Seconds(0.3);
    EXPECT_EQ(s->state, ShowLoading::SHOW);
    EXPECT_NE(ui.Snapshot().find("sprite=Common/loading"), std::string::npos);
    TipTools::DisLoading();
    EXPECT_FALSE(s->IsShow());
    ui.Frames(1);
    EXPECT_EQ(ui.ObjectAt({640, 360}), nullptr);

    TipTools::ShowMaskLoading();
    TipTools::ShowMaskLoading();
    TipTools::CloseMaskLoading();
    EXPECT_FALSE(TipTools::maskShown);
    ui.Frames(1);
    EXPECT_EQ(ui.ObjectAt({640, 360}), nullptr);
}

TEST_F(ShellFixture, ATimedTipFadesInWaitsAndGoes) {
    TipTools::ShowTip("not found player id", 5);
    ui.Seconds(0.35);
    auto* tip = ui.Find("Tips");
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->GetComponent<widgets::Panel>()->alpha(), 1);
    ui.Seconds(4.6);
    EXPECT_NE(ui.Find("Tips"), nullptr);
    ui.Seconds(0.5);
    EXPECT_EQ(ui.Find("Tips"), nullptr);
}

TEST_F(ShellFixture, AScrollingTipCrossesTheScreenFromRightToLeftThenGoes) {
    TipTools::ShowScrollTip("maintenance at noon");
    ui.Frames(1);
    engine::GameObject* tip = ui.Find("Tips");
    ASSERT_NE(tip, nullptr);
    auto* label = tip->GetComponentInChildren<widgets::Label>();
    ASSERT_TRUE(label);
    auto x = [&] { return widgets::EventSystem::WorldToScreen(label->transform().position()).x; };
    const float half = static_cast<float>(label->width) / 2;
    EXPECT_NEAR(x(), 1280 + half, 2);  // just past the right edge
    ui.Seconds(10);
    EXPECT_NEAR(x(), 640, 4);  // halfway
    ui.Seconds(9.9);
    ASSERT_NE(ui.Find("Tips"), nullptr);
    ui.Seconds(0.3);
    EXPECT_EQ(ui.Find("Tips"), nullptr);
}

TEST_F(ShellFixture, TheWarningLineRestartsFullyVisible) {
    auto t = engine::Resources::LoadTemplate("OutsiderPrefab/WarnTipModule");
    ASSERT_NE(t, nullptr);
    auto* go = t->Instantiate(&panelGo->transform());
    auto* w = go->GetComponent<WarnTipModule>();
    w->Show("Crew Level {0}: {1}", {"3", "Ann"});
    EXPECT_EQ(w->labelWarn->text(), "Crew level 3: Ann");
    ui.Seconds(2.5);
    EXPECT_LT(w->spriteBg->alpha(), 1);
    w->Show("SHOP", {});
    EXPECT_FLOAT_EQ(w->spriteBg->alpha(), 1);
    ui.Seconds(1.9);
    EXPECT_FLOAT_EQ(w->spriteBg->alpha(), 1);
    ui.Seconds(1.2);
    EXPECT_FLOAT_EQ(w->spriteBg->alpha(), 0);
}

TEST_F(ShellFixture, DebugToolsStayClosedInTheReleaseMode) {
    TipTools::ShowDebugToolsDailog();
    EXPECT_FALSE(TipTools::debugToolsDailog);
}

}  // namespace
