// The settings window on its template: switches saved at once, the
// matchmaking scope, the controls tab, the language change and its restart,
// the feedback address, the social area per channel and the test area.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "lobby/personal/PersonalLinks.h"
#include "lobby/personal/profile/SetPop.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "platform/SharePicture.h"
#include "platform/host/HostOpener.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "ui/ScreenCheck.h"
#include "ui/TipTools.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace {

// Fixture for the settings window. The restart and log-out hooks are replaced by counters, and
// closed counts the window's own closing callback. pop is a plain pointer, valid until the window
// is closed or destroyed.
struct Settings : PersonalFixture {
    int restarts = 0, logouts = 0, closed = 0;
    SetPop* pop = nullptr;
    void SetUp() override {
        PersonalFixture::SetUp();
        FlowSeam::reStart = [this] { ++restarts; };
        FlowSeam::logout = [this] { ++logouts; };
    }
    // Hooks, link addresses and the language are shared by the whole process. They are reset here
    // so that no later test calls into a dead fixture or starts with this test's addresses or
    // language.
    void TearDown() override {
        FlowSeam::reStart = nullptr;
        FlowSeam::logout = nullptr;
        PersonalLinks::supportMail.clear();
        PersonalLinks::privacyPage.clear();
        TextTool::Instance().currentLanguage = "en";
        PersonalFixture::TearDown();
    }
    // Logs in and opens the window, which is left in pop instead of being returned, because a
    // gtest ASSERT can stand only in a function returning void. A test may call this again with
    // another profile after destroying the first window.
    void OpenSet(json profile = Profile()) {
        Login(profile);
        pop = SetPop::Open(panelGo, nullptr, [this] { ++closed; });
        ui.Frames(2);
        ASSERT_TRUE(pop);
    }
    // The sideways place of a switch's knob tells its state: 62 is on, -62 is off.
    static float Knob(const char* sw) {
        return widgets::UIDriver::Find(std::string("PopSet/ItemBaseSet/") + sw + "/SpriteSelect")
            ->transform().localPosition().x;
    }
};

TEST_F(Settings, SwitchesAreSavedAtOnceAndTheScopeIsGlobalOnlyFromTheFirstLeague) {
    OpenSet();
    EXPECT_NEAR(Knob("BtnMusic"), 62.f, 0.01f);
    ui.Tap("PopSet/ItemBaseSet/BtnMusic");
    ui.Tap("PopSet/ItemBaseSet/BtnSFX");
    // The wait gives the knob time to reach the other side before its place is read.
    ui.Seconds(0.3);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadBgm(), "close");
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadSe(), "close");
    EXPECT_NEAR(Knob("BtnMusic"), -62.f, 0.01f);
    ui.Tap("PopSet/ItemBaseSet/BtnServer");
    ui.Frames(1);
    // The first tap goes from local to global matchmaking and says so in a tip; the second goes
    // back and is saved as "0".
    EXPECT_FALSE(player->CheckIsLocal());
    EXPECT_EQ(warnings.back(), "GLOBAL_MATCH_ON");
    ui.Tap("PopSet/ItemBaseSet/BtnServer");
    ui.Frames(1);
    EXPECT_TRUE(player->CheckIsLocal());
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadMatchRegion(), std::optional<std::string>("0"));

    // The first window is destroyed before the second opens, or the paths that start with PopSet
    // could still find the old one.
    engine::DestroyImmediate(&pop->gameObject());
    auto rookie = Profile();
    // Both places that carry the league are set to 0. For such a player the taps on the
    // matchmaking switch and on the rename button do nothing, not even show a tip.
    rookie["statistic"]["arena"] = 0;
    rookie["arena"] = 0;
    OpenSet(rookie);
    warnings.clear();
    ui.Tap("PopSet/ItemBaseSet/BtnServer");
    ui.Tap("PopSet/ItemBaseSet/BtnCN");
    ui.Frames(2);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(player->CheckIsLocal());
    EXPECT_FALSE(widgets::UIDriver::Find("PopChangeName"));
}

TEST_F(Settings, TheControlsTabSavesItsModeAndClearsItsBadgeOnce) {
    auto p = Profile();
    // This flag in the profile is what lights the badge on the tab.
    p["controlTips"] = true;
    OpenSet(p);
    EXPECT_TRUE(Shown("PopSet/MenuRudder/SpriteMark"));
    ui.Tap("PopSet/MenuRudder");
    ui.Frames(1);
    // Opening the tab is enough to save that it was seen and to clear the badge; no control has to
    // be chosen.
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadHasGuideRudder());
    EXPECT_FALSE(Shown("PopSet/MenuRudder/SpriteMark"));
    // BtnBR is the choice before anything is saved here. Picking BtnRR saves 1 at once and takes
    // the selection off BtnBR.
    EXPECT_TRUE(Shown("PopSet/ItemRudder/BtnBR/SpriteBox/SpriteSelect"));
    ui.Tap("PopSet/ItemRudder/BtnRR");
    ui.Frames(1);
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadRudder(), 1);
    EXPECT_FALSE(Shown("PopSet/ItemRudder/BtnBR/SpriteBox/SpriteSelect"));
    ui.Tap("PopSet/BtnClose");
    ui.Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(BattlePanelMarks::achMarkRefresh);
}

// The list answers, the window asks, and the restart comes with the yes alone. Nothing may restart
// on the pick itself.
TEST_F(Settings, ALanguageChangeAsksFirstAndRestartsInTheNewLanguage) {
    OpenSet();
    ui.Tap("PopSet/ItemBaseSet/BtnLanguage");
    ui.Frames(2);
    ui.Tap("PopSelectRegion/Scroll/GridSR/en");  // the current one: ignored by the list
    ui.Frames(1);
    EXPECT_TRUE(TipTools::dialogs.empty());
    ui.Tap("PopSelectRegion/Scroll/GridSR/zh");
    ui.Frames(1);
    // Exactly one dialog, from the pick of zh; the tap on the current language has added none.
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].text, "CHANGE LANGUAGE");
    EXPECT_EQ(restarts, 0);
    ASSERT_TRUE(PressYes());
    ui.Frames(1);
    EXPECT_EQ(restarts, 1);
    // The new language is set in memory and saved to file along with a mark of the change. The
    // fixture puts the one in memory back to "en" afterwards.
    EXPECT_EQ(TextTool::Instance().currentLanguage, "zh");
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadLanguage(), std::optional<std::string>("zh"));
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadChangeLanguage());
}

TEST_F(Settings, TheRenameItsButtonOpensHasTheFocusAndATapElsewhereLeavesItFiltered) {
    OpenSet();
    ASSERT_TRUE(ui.Tap("PopSet/ItemBaseSet/BtnCN"));
    ui.Frames(2);
    auto* go = widgets::UIDriver::Find("PopChangeName/InputName");
    ASSERT_TRUE(go);
    auto* input = go->GetComponent<widgets::InputField>();
    // The focus is the input's, not the button's that opened it.
    ASSERT_TRUE(input->isSelected());
    // Blanks at both ends and the [b] code are filtered out, the blank between the words stays.
    input->SetValue(" Bosun [b]Bo ");
    ASSERT_TRUE(ui.Tap("PopChangeName/Bg"));
    ui.Frames(2);
    EXPECT_FALSE(input->isSelected());
    EXPECT_EQ(input->value(), "Bosun Bo");
}

TEST_F(Settings, FeedbackEscapesEveryValueAndEmptyAddressesOpenNothing) {
    // The address, subject and body are each escaped: @ becomes %40 and a blank %20. The tag loses
    // its leading # and its & and ? are escaped too, since a bare & would end the body early in
    // the mail link.
    const std::string url = SetPop::IOSFeedbackURL("help@example.test", "Keel horn", "#AB&C?", "1.0", "en", "x y");
    EXPECT_EQ(url.rfind("mailto:help%40example.test?subject=Keel%20horn&body=", 0), 0u) << url;
    EXPECT_NE(url.find("TAG%3A%20AB%26C%3F%0A"), std::string::npos) << url;
    EXPECT_EQ(url.find(' '), std::string::npos);
    // Without an address there is no link at all, not one with an empty receiver.
    EXPECT_EQ(SetPop::IOSFeedbackURL("", "K", "", "", "", ""), "");

    OpenSet();
    ui.Tap("PopSet/ItemBaseSet/BtnFeedback");
    ui.Tap("PopSet/ItemBaseSet/BtnPrivacy");
    ui.Frames(1);
    EXPECT_TRUE(HostOpener::opened.empty());
    // The addresses are filled in while the window is already open, so they must be read at the
    // tap and not when it was built.
    PersonalLinks::supportMail = "help@example.test";
    PersonalLinks::privacyPage = "https://example.test/privacy";
    ui.Tap("PopSet/ItemBaseSet/BtnFeedback");
    ui.Tap("PopSet/ItemBaseSet/BtnPrivacy");
    ui.Frames(1);
    ASSERT_EQ(HostOpener::opened.size(), 2u);
    EXPECT_EQ(HostOpener::opened[0].kind, HostOpener::Kind::Mail);
    // Two things were opened but Urls gives one: the mail is not listed among the web pages.
    EXPECT_EQ(HostOpener::Urls(), std::vector<std::string>{"https://example.test/privacy"});
}

TEST_F(Settings, ShareWritesThePictureOnceAndHandsItOnWithThePage) {
    const std::filesystem::path file = SetPop::SharePicturePath();
    // A picture left by an earlier run would hide whether this one writes it.
    std::filesystem::remove(file);
    OpenSet();
    ASSERT_TRUE(ui.Tap("PopSet/ItemBaseSet/BtnShare"));
    ui.Frames(1);
    ASSERT_EQ(HostOpener::opened.size(), 1u);
    const HostOpener::Opened shared = HostOpener::opened[0];
    EXPECT_EQ(shared.kind, HostOpener::Kind::Share);
    EXPECT_EQ(shared.target, file.string());
    EXPECT_EQ(file.filename(), "shareImg.jpg");
    // The shared text is the page with its referrer, a line break and the product's name.
    EXPECT_EQ(shared.text, PersonalLinks::sharePage + "?referrer=share\n" + PersonalLinks::productName);
    EXPECT_FALSE(PersonalLinks::sharePage.empty());
    // A real JPEG of the template's picture.
    const auto pic = SharePicture::ReadJpeg(file);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, pop->m_shareIcon->width);
    EXPECT_EQ(pic->height, pop->m_shareIcon->height);

    // Written once: a later share reuses the file.
    const auto written = std::filesystem::last_write_time(file);
    // The icon is swapped for bytes that are no picture. If the second share made the file anew,
    // it would fail or change the file's time; an unchanged time and the same target show that the
    // file was reused.
    pop->m_shareIcon = std::make_shared<engine::Texture>();
    pop->m_shareIcon->data = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    ui.Tap("PopSet/ItemBaseSet/BtnShare");
    ui.Frames(1);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    ASSERT_EQ(HostOpener::opened.size(), 2u);
    EXPECT_EQ(HostOpener::opened[1].target, file.string());

    // A picture that cannot be made leaves no file; the page is still shared.
    std::filesystem::remove(file);
    // The icon is still the unreadable one and the file is gone, so this time the picture has to
    // be made and cannot be.
    ui.Tap("PopSet/ItemBaseSet/BtnShare");
    ui.Frames(1);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(HostOpener::opened.size(), 3u);
    // An empty target stands for a share without a picture; the text is the same as before.
    EXPECT_EQ(HostOpener::opened[2].target, "");
    EXPECT_EQ(HostOpener::opened[2].text, shared.text);
}

TEST_F(Settings, TheSocialAreaPerChannelAndTheLogOut) {
    auto p = Profile();
    // An account of kind 3 is bound, so on GOOGLEPLAY the window shows BtnFB alone, and a tap on
    // it logs out. On TEST the button is hidden even with the account bound.
    p["social"] = {{"saId", "s"}, {"id", "x"}, {"socialType", 3}, {"hasConflict", false}};
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
    OpenSet(p);
    EXPECT_FALSE(Shown("PopSet/ItemBaseSet/Bind/BtnFB"));
    engine::DestroyImmediate(&pop->gameObject());
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    OpenSet(p);
    EXPECT_TRUE(Shown("PopSet/ItemBaseSet/Bind/BtnFB"));
    EXPECT_FALSE(Shown("PopSet/ItemBaseSet/Bind/BtnChat"));
    ui.Tap("PopSet/ItemBaseSet/Bind/BtnFB");
    ui.Frames(1);
    EXPECT_EQ(logouts, 1);
}

// Each social button's label wears its own bottom colour: the log-in look of
// each account kind, the log-out look once bound.
TEST_F(Settings, TheSocialButtonsLabelsTakeTheirBottomColours) {
    struct Case {
        int socialType;  // 0: none bound
        const char* button;
        engine::Color bottom;
    };
    // Unbound, each button has a log-in colour of its own; bound, both kinds share one log-out
    // colour. Kind 3 belongs to BtnFB and kind 2 to BtnChat.
    const Case cases[] = {
        {0, "BtnChat", widgets::Rgba(162, 215, 177, 255)},
        {0, "BtnFB", widgets::Rgba(55, 90, 168, 255)},
        {3, "BtnFB", widgets::Rgba(212, 158, 158, 255)},
        {2, "BtnChat", widgets::Rgba(212, 158, 158, 255)},
    };
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    for (const Case& c : cases) {
        auto p = Profile();
        // With kind 0 the profile gets no added social entry, which is the unbound case.
        if (c.socialType) p["social"] = {{"saId", "s"}, {"id", "x"}, {"socialType", c.socialType}, {"hasConflict", false}};
        OpenSet(p);
        engine::GameObject* button = std::string(c.button) == "BtnFB" ? pop->btnFB.get() : pop->btnChat.get();
        ASSERT_TRUE(button);
        engine::Transform* t = button->transform().Find("LabelBN");
        auto* label = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
        ASSERT_TRUE(label);
        // The gradient has to be switched on as well, or the bottom colour would be stored without
        // being drawn.
        EXPECT_TRUE(label->applyGradient) << c.button << " " << c.socialType;
        EXPECT_EQ(label->gradientBottom, c.bottom) << c.button << " " << c.socialType;
        // Every case needs a window built from its own profile, so the old one goes before the
        // next login.
        engine::DestroyImmediate(&pop->gameObject());
    }
    GameConfig::GAME_CHANNEL = GameChannel::TEST;
}

TEST_F(Settings, TheTestAreaOpensTheDebugToolsEverySecondDoubleTapOutsideRelease) {
    OpenSet();
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    // In RELEASE the taps are not even counted, so they cannot add up to anything after the mode
    // changes.
    for (int i = 0; i < 4; ++i) pop->DebugTap();
    EXPECT_EQ(pop->debugCount, 0);
    EXPECT_FALSE(GameConfig::GetSHOWPROFILER());
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
    // The first counted tap switches the profiler on and the second opens the debug tools.
    pop->DebugTap();
    EXPECT_TRUE(GameConfig::GetSHOWPROFILER());
    EXPECT_FALSE(TipTools::debugToolsDailog);
    pop->DebugTap();
    EXPECT_EQ(pop->debugCount, 2);

    // On the screen it is a double tap: two taps a second apart do nothing, two in quick turn one step.
    ASSERT_TRUE(TipTools::debugToolsDailog);
    TipTools::DisposeDebugToolsDailog();
    ui.Frames(1);
    ASSERT_TRUE(ui.Tap("PopSet/BtnProfiler"));
    // A second apart, the two taps are two single ones, and the count stays at 2.
    ui.Seconds(1.0);
    ASSERT_TRUE(ui.Tap("PopSet/BtnProfiler"));
    ui.Frames(1);
    EXPECT_EQ(pop->debugCount, 2);
    // This pause keeps the last single tap from pairing with the first of the next two, which
    // together take the count from 2 to 3.
    ui.Seconds(1.0);
    ASSERT_TRUE(ui.Tap("PopSet/BtnProfiler"));
    ASSERT_TRUE(ui.Tap("PopSet/BtnProfiler"));
    ui.Frames(1);
    EXPECT_EQ(pop->debugCount, 3);
    EXPECT_TRUE(GameConfig::GetSHOWPROFILER());
    // The profiler switch is global, so it is turned off again for the tests that follow.
    GameConfig::SetSHOWPROFILER(false);
}

TEST_F(Settings, TapsOnThePanelKeepItOpenAndTheCommunityLinksAreOnIt) {
    auto rookie = Profile();
    rookie["statistic"]["arena"] = 0;  // the matchmaking switch is greyed
    OpenSet(rookie);
    const auto bg = widgets::UIDriver::ScreenPointOf("PopSet/Bg");
    ASSERT_TRUE(bg);
    // An empty spot of the panel, a label and the greyed switch: nothing closes.
    for (const engine::Vector2 at : {engine::Vector2{bg->x + 400, bg->y - 150}, *widgets::UIDriver::ScreenPointOf("PopSet/LabelName"),
                                     *widgets::UIDriver::ScreenPointOf("PopSet/ItemBaseSet/BtnServer")}) {
        ASSERT_TRUE(ui.Tap(at));
        ui.Frames(2);
        EXPECT_TRUE(widgets::UIDriver::Find("PopSet")) << at.x << "," << at.y;
    }
    // Checked besides the window itself, since the callback must not run for taps on the panel
    // either.
    EXPECT_EQ(closed, 0);
    PersonalLinks::facebookPage = "https://social.example.test/keelhorn";
    ASSERT_TRUE(ui.Tap("PopSet/ItemBaseSet/Links/BtnFacebook"));
    // No address is given for this page here, so its tap opens nothing and the list below holds
    // just the other link.
    ASSERT_TRUE(ui.Tap("PopSet/ItemBaseSet/Links/BtnReddit"));
    ui.Frames(1);
    EXPECT_EQ(HostOpener::Urls(), (std::vector<std::string>{"https://social.example.test/keelhorn"}));
    PersonalLinks::facebookPage.clear();
    // The background around the panel still closes it.
    ASSERT_TRUE(ui.Tap(engine::Vector2{5, 5}));
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopSet"));
    EXPECT_EQ(closed, 1);
}

// Each setting's description is drawn over its own button's picture, never under it.
TEST_F(Settings, EachDescriptionIsDrawnOverItsOwnButton) {
    OpenSet();
    for (const char* b : {"BtnLanguage", "BtnMusic", "BtnSFX", "BtnServer"}) {
        auto* button = widgets::UIDriver::Find(std::string("PopSet/ItemBaseSet/") + b);
        auto* desc = widgets::UIDriver::Find(std::string("PopSet/ItemBaseSet/") + b + "/LabelDesc");
        ASSERT_TRUE(button && desc) << b;
        // The depth must be strictly greater; with equal depths the order of drawing would not be
        // settled by them.
        EXPECT_GT(desc->GetComponent<widgets::Label>()->depth.get(), button->GetComponent<widgets::Sprite>()->depth.get()) << b;
    }
    // The findings of the screen check are gathered into one string, so a failure prints all of
    // them at once. Those outside the settings area are left out.
    std::string found;
    for (const auto& f : CheckGameScreen())
        if (f.path.find("PopSet/ItemBaseSet") != std::string::npos) found += f.Line() + "\n";
    EXPECT_EQ(found, "");
}

}  // namespace
