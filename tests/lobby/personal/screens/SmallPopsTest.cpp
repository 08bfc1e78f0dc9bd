// The small profile pop-ups on their templates: the system notice and its
// address, the review prompt's store page per channel, the account hint, the
// credits roll and the community links.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "lobby/personal/PersonalLinks.h"
#include "lobby/personal/PersonalUi.h"
#include "lobby/personal/profile/SmallPops.h"
#include "session/Player.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostOpener.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "ui/XUIManage.h"
#include "widgets/BoxCollider.h"
#include "widgets/Sprite.h"

namespace {

// Shared ground for the pop-up tests: closed counts how often a pop-up ran its close callback, and
// HostOpener records the addresses handed out. Neither resets between passes of a loop, so tests
// that open several pop-ups set them back themselves.
struct SmallPops : PersonalFixture {
    int closed = 0;
    // The callback holds this fixture by pointer and adds one per call, so a check for exactly 1
    // catches a close reported twice as well as one never reported.
    std::function<void()> Count() {
        return [this] { ++closed; };
    }
    void SetUp() override {
        PersonalFixture::SetUp();
        HostOpener::Clear();
    }
    // The channel, the links and the credits are static and outlive a test; left set, a store
    // address from one test would still be there for the next.
    void TearDown() override {
        GameConfig::GAME_CHANNEL = GameChannel::TEST;
        PersonalLinks::googlePlayStore.clear();
        PersonalLinks::huaweiStore.clear();
        PersonalLinks::appStoreReviews.clear();
        PersonalLinks::facebookPage.clear();
        PersonalLinks::discordPage.clear();
        ShipOutsideDB::shipOutside.credits.clear();
        HostOpener::Clear();
        PersonalFixture::TearDown();
    }
    // A profile whose notice differs only in its url, so any difference between cases comes from
    // the address.
    json Notice(const std::string& url) {
        json p = Profile();
        p["systemNotice"] = {{"title", "[FF0000]Notice"}, {"content", "Maintenance tonight"}, {"confirm", "Read"},
                             {"url", url}};
        return p;
    }
};

TEST_F(SmallPops, TheNoticeButtonOpensOnlyAWebAddressAndAlwaysCloses) {
    struct Case {
        std::string url;
        // The complete list expected, so an extra opening fails the case just as a missing one
        // does.
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"https://example.test/news", {"https://example.test/news"}},
        {"", {}},
        {"javascript:alert(1)", {}},
        {"file:///etc/passwd", {}},
    };
    for (const auto& c : cases) {
        // Without these two resets the second case would still see the first one's address and
        // count its close as number 2.
        HostOpener::Clear();
        closed = 0;
        Login(Notice(c.url));
        auto* pop = LoginThirdPartyPop::Open(panelGo, nullptr, Count());
        ASSERT_TRUE(pop);
        ui.Frames(2);
        // The server's words shown as sent, markup included.
        EXPECT_EQ(Text("PopLoginTP/SpriteBg/LabelTitle"), "[FF0000]Notice");
        EXPECT_EQ(Text("PopLoginTP/SpriteBg/BtnFB/LabelBN"), "Read");
        ASSERT_TRUE(ui.Tap("PopLoginTP/SpriteBg/BtnFB"));
        ui.Frames(2);
        EXPECT_EQ(HostOpener::Urls(), c.opened) << c.url;
        EXPECT_FALSE(widgets::UIDriver::Find("PopLoginTP")) << c.url;
        EXPECT_EQ(closed, 1) << c.url;
    }
}

TEST_F(SmallPops, TheNoticeBackgroundAndCloseButtonCloseWithoutOpening) {
    for (const char* path : {"PopLoginTP/BtnDisable", "PopLoginTP/SpriteBg/BtnClose"}) {
        closed = 0;
        Login(Notice("https://example.test/news"));
        ASSERT_TRUE(LoginThirdPartyPop::Open(panelGo, nullptr, Count()));
        ui.Frames(2);
        // The background is pressed by screen coordinates; its path only picks this branch and
        // labels a failure.
        if (std::string(path).ends_with("BtnDisable")) {
            ui.Press(engine::Vector2{5, 5});  // the background around the panel
            ui.Release();
        } else {
            ASSERT_TRUE(ui.Tap(path));
        }
        ui.Frames(2);
        EXPECT_FALSE(widgets::UIDriver::Find("PopLoginTP")) << path;
        EXPECT_EQ(closed, 1) << path;
    }
    // Nothing clears the opener inside the loop, so this one check covers both ways of closing.
    EXPECT_TRUE(HostOpener::Urls().empty());
}

TEST_F(SmallPops, WriteAReviewOpensTheStorePageOfTheChannel) {
    PersonalLinks::googlePlayStore = "https://play.example.test/store/apps/details";
    PersonalLinks::huaweiStore = "https://market.example.test/app/C100";
    PersonalLinks::appStoreReviews = "https://apps.example.test/app/id1?action=write-review";
    const std::string bundle = NativeMgr::Instance().GetBundleId();
    struct Case {
        GameChannel channel;
        std::vector<std::string> opened;
    };
    // Built after the three addresses are set, because the cases copy them. Only GOOGLEPLAY gets
    // the escaped bundle id appended as a query; YJ and APPSTORE open their address unchanged.
    // TEST and HWOVERSEA must open nothing even though all three addresses are filled.
    const std::vector<Case> cases = {
        {GameChannel::GOOGLEPLAY, {PersonalLinks::googlePlayStore + "?id=" + EscapeUri(bundle)}},
        {GameChannel::YJ, {PersonalLinks::huaweiStore}},
        {GameChannel::APPSTORE, {PersonalLinks::appStoreReviews}},
        {GameChannel::TEST, {}},
        {GameChannel::HWOVERSEA, {}},
    };
    Login();
    for (const auto& c : cases) {
        HostOpener::Clear();
        closed = 0;
        GameConfig::GAME_CHANNEL = c.channel;
        ASSERT_TRUE(EvaluatePop::Open(panelGo, nullptr, Count()));
        ui.Frames(2);
        ASSERT_TRUE(ui.Tap("PopEvaluate/SpriteBg/BtnAccept"));
        ui.Frames(2);
        EXPECT_EQ(HostOpener::Urls(), c.opened) << static_cast<int>(c.channel);
        EXPECT_FALSE(widgets::UIDriver::Find("PopEvaluate"));
        EXPECT_EQ(closed, 1);
    }
    // A store address left unset opens nothing.
    PersonalLinks::googlePlayStore.clear();
    // An empty base must give an empty page, not a bare "?id=" followed by the bundle.
    GameConfig::GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    EXPECT_EQ(EvaluatePop::StorePage(), "");
}

TEST_F(SmallPops, TheReviewBackgroundDoesNothingAndRefuseOnlyCloses) {
    Login();
    // The channel has a store address here, so the empty list at the end shows that refusing
    // opened nothing, not that there was nothing to open.
    GameConfig::GAME_CHANNEL = GameChannel::APPSTORE;
    PersonalLinks::appStoreReviews = "https://apps.example.test/review";
    ASSERT_TRUE(EvaluatePop::Open(panelGo, nullptr, Count()));
    ui.Frames(2);
    // The words are joined by non-breaking spaces; the same text with ordinary spaces would not
    // compare equal.
    EXPECT_EQ(Text("PopEvaluate/SpriteBg/LabelInfo"), "How\u00A0you\u00A0feel\u00A0about\u00A0this\u00A0game?");
    ui.Press("PopEvaluate/BtnDisable");
    ui.Release();
    ui.Frames(2);
    EXPECT_TRUE(widgets::UIDriver::Find("PopEvaluate"));
    ASSERT_TRUE(ui.Tap("PopEvaluate/SpriteBg/BtnRefuse"));
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopEvaluate"));
    // The count runs on from the background press, so 1 also proves that the press did not fire
    // the callback.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(HostOpener::Urls().empty());
}

TEST_F(SmallPops, TheAccountHintClosesOnOkOnly) {
    Login();
    ASSERT_TRUE(GCenterPop::Open(panelGo, nullptr, Count()));
    ui.Frames(2);
    EXPECT_EQ(Text("PopGC/SpriteBg/LabelTitle"), "Lost Account");
    ui.Press("PopGC/BtnDisable");
    ui.Release();
    ui.Frames(2);
    EXPECT_TRUE(widgets::UIDriver::Find("PopGC"));
    ASSERT_TRUE(ui.Tap("PopGC/SpriteBg/BtnAccept"));
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopGC"));
    EXPECT_EQ(closed, 1);
}

TEST_F(SmallPops, TheBackKeyClosesTheNoticeTheReviewAndTheAccountHint) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    Login(Notice(""));
    struct Case {
        const char* name;
        std::function<bool()> open;
    };
    // Each opening is wrapped in a function so that it happens in its own pass, after closed is
    // reset; building the table opens nothing. The wrappers also reduce three different pointer
    // types to one bool.
    const std::vector<Case> cases = {
        {"PopLoginTP", [&] { return LoginThirdPartyPop::Open(panelGo, nullptr, Count()) != nullptr; }},
        {"PopEvaluate", [&] { return EvaluatePop::Open(panelGo, nullptr, Count()) != nullptr; }},
        {"PopGC", [&] { return GCenterPop::Open(panelGo, nullptr, Count()) != nullptr; }},
    };
    for (const auto& c : cases) {
        closed = 0;
        ASSERT_TRUE(c.open()) << c.name;
        ui.Frames(2);
        EXPECT_TRUE(XUIManage::Back()) << c.name;
        ui.Frames(2);
        EXPECT_FALSE(widgets::UIDriver::Find(c.name)) << c.name;
        EXPECT_EQ(closed, 1) << c.name;
    }
}

TEST_F(SmallPops, TheCreditsRollOnceAndCloseAtTheTop) {
    Login();
    // The last entry becomes the closing line and each earlier one is followed by a blank line:
    // three entries give two in LabelInfo and "Thank you" in LabelEnd.
    ShipOutsideDB::shipOutside.credits = {"Captain: A", "Helm: B", "Thank you"};
    auto* pop = CreditsPop::Open(panelGo);
    ASSERT_TRUE(pop);
    ui.Frames(1);
    EXPECT_EQ(Text("PopCredits/LabelInfo"), "Captain: A\n\nHelm: B\n\n");
    EXPECT_EQ(Text("PopCredits/LabelEnd"), "Thank you");
    auto* label = widgets::UIDriver::Find("PopCredits/LabelInfo");
    // The start and end of the roll both depend on half the label's height: at height 100, half is
    // 50, the label starts at y = 260 - 50 = 210 and its upper bound is 50 + 1000 = 1050.
    const int half = label->GetComponent<widgets::Widget>()->height / 2;
    EXPECT_GT(half, 0);
    EXPECT_NEAR(label->transform().localPosition().y, 260 - half, 0.5);
    // Half of the roll's time. The time is worked out from the end height, not from the distance
    // travelled: with half at 50 it is 1050 / 80 = 13.125 s, so this step runs about 6.56 s.
    ui.Seconds((half + 1000) / 80.0 / 2);
    EXPECT_TRUE(widgets::UIDriver::Find("PopCredits"));
    const float mid = label->transform().localPosition().y;
    EXPECT_GT(mid, 260 - half);
    EXPECT_LT(mid, half + 1000);
    // The other half plus 0.5 s of margin for the close. The label belongs to the pop-up, so it is
    // not read after this step.
    ui.Seconds((half + 1000) / 80.0 / 2 + 0.5);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCredits"));
}

TEST_F(SmallPops, ASingleCreditLineIsTheClosingLineAndTheBackgroundCloses) {
    Login();
    ShipOutsideDB::shipOutside.credits = {"Thank you"};
    ASSERT_TRUE(CreditsPop::Open(panelGo));
    ui.Frames(1);
    // The only entry is also the last, so nothing is left for the rolling text.
    EXPECT_EQ(Text("PopCredits/LabelInfo"), "");
    EXPECT_EQ(Text("PopCredits/LabelEnd"), "Thank you");
    // Unlike the review and the account hint, the credits do close on a press of their background.
    ui.Press("PopCredits/BtnHide");
    ui.Release();
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopCredits"));
    // No credits at all: nothing to roll, no throw.
    ShipOutsideDB::shipOutside.credits.clear();
    ASSERT_TRUE(CreditsPop::Open(panelGo));
    ui.Frames(1);
    EXPECT_EQ(Text("PopCredits/LabelEnd"), "");
}

TEST_F(SmallPops, CommunityButtonsOpenTheirPagesAndAnUnsetOneOpensNothing) {
    PersonalLinks::facebookPage = "https://social.example.test/keelhorn";
    // A page that is set but is not a web address must be refused as well; the test gives the
    // remaining three buttons no page at all.
    PersonalLinks::discordPage = "javascript:void(0)";
    auto* holder = engine::GameObject::Create("Links", &panelGo->transform());
    // Kept inactive until the buttons exist and the references are filled, so that the component
    // is first activated with all five in place.
    holder->SetActive(false);
    auto* links = holder->AddComponent<XUIEnterWebClick>();
    const char* names[] = {"Fb", "Tw", "Ig", "Dc", "Rd"};
    // Runs parallel to names: the same index ties a button to its field, as "Dc" to m_discard.
    engine::Ref<engine::GameObject>* refs[] = {&links->m_facebook, &links->m_twitter, &links->m_instagram,
                                               &links->m_discard, &links->m_reddit};
    for (int i = 0; i < 5; ++i) {
        auto* b = engine::GameObject::Create(names[i], &holder->transform());
        // The centres lie at x = -400, -200, 0, 200 and 400. With buttons 100 wide that leaves
        // gaps of 100, so a tap can land on one button only.
        b->transform().SetLocalPosition({-400.f + 200.f * i, 0, 0});
        auto* s = b->AddComponent<widgets::Sprite>();
        s->SetDimensions(100, 60);
        b->AddComponent<widgets::BoxCollider>()->size = {100, 60, 0};
        *refs[i] = b;
    }
    holder->SetActive(true);
    // Hiding and showing again would expose a second binding: one tap on "Fb" would then put its
    // address in the list twice.
    holder->SetActive(false);
    holder->SetActive(true);  // bound once, however often shown
    ui.Frames(1);
    for (const char* n : names) ASSERT_TRUE(ui.Tap(std::string("Links/") + n)) << n;
    ui.Frames(1);
    // Five taps, one address: the comparison is with the whole list, so a refused or unset page
    // that still opened something would show here.
    EXPECT_EQ(HostOpener::Urls(), (std::vector<std::string>{"https://social.example.test/keelhorn"}));
}

}  // namespace
