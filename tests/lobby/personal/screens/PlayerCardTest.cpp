// The player card opened directly (the legion window stack is not in this
// scene): own and other cards, the rank buttons per viewer, the captain
// bar, a card whose record lacks its ship or crew, and the gift mail road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/ShipOutside.h"

#include "lobby/personal/mail/GemGift.h"
#include "lobby/personal/profile/PlayerWindowView.h"
#include "session/Player.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "tests/support/WidgetBox.h"
#include "ui/Dialogs.h"
#include "ui/ScreenCheck.h"
#include "ui/TipTools.h"
#include "widgets/Driver.h"
#include "widgets/Label.h"
#include "widgets/Atlas.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace {

// Jobs as the server numbers them: 0 Recruit, 4 Regular, 1 Veteran, 2 Vice Commander, 3 Commander.
constexpr int RECRUIT = 0, VETERAN = 1, VICE = 2, COMMANDER = 3;

// A viewer logged in with a chosen rank and legion, and the card he opens on himself or on another
// member. Viewer comes first, since Show uses the card it opened.
struct Card : PersonalFixture {
    PlayerWindowView* card = nullptr;
    // The login goes before the template, so the card is made with its viewer already in the
    // session. The default high score of 5000 lies above the 4000 that gift mail asks for.
    void Viewer(int job, const std::string& clan = "L1", int highScore = 5000) {
        auto p = Profile();
        p["job"] = job;
        p["clan"] = clan;
        p["clanName"] = "Legion";
        p["statistic"]["score"] = highScore;
        Login(p);
        card = OpenPop<PlayerWindowView>(PlayerWindowView::TEMPLATE);
        ASSERT_TRUE(card);
    }
    json Other(int job, const std::string& clan = "L1") {
        auto p = Profile();
        p["id"] = "p-2";
        // The name holds colour markup on purpose, so a label that reads it as colour can be told
        // from one that shows it as typed.
        p["name"] = "[00FF00]Other[-]";
        p["job"] = job;
        p["clan"] = clan;
        p["clanName"] = clan.empty() ? "" : "Legion";
        return p;
    }
    void Show(const json& other) {
        json reply = other;
        reply["success"] = true;
        // The reply must be queued before the card asks, because the server refuses a path that
        // has nothing queued.
        Queue("findPlayer", reply);
        card->OpenView(other["id"]);
        ui.Frames(3);
    }
    // Names the visible buttons in one fixed order, so a single string comparison catches both a
    // missing button and one too many.
    std::string Buttons() {
        std::string s;
        for (const char* b : {"ClanSelectBtn", "PromoteBtn", "DemoteBtn", "KickBtn", "EmailBtn"})
            if (Shown(std::string("PlayerWindow/") + b)) s += std::string(s.empty() ? "" : " ") + b;
        return s;
    }
};

TEST_F(Card, OwnCardHasNoMailAndNoRankButtons) {
    Viewer(COMMANDER);
    card->OpenView("p-1");
    ui.Frames(1);
    EXPECT_EQ(Sent("findPlayer"), 0);
    EXPECT_EQ(Buttons(), "ClanSelectBtn");
    // The level shown is the captain's, 1 in the profile, and not the account's own level of 3.
    EXPECT_EQ(Text("PlayerWindow/LabelLevel"), "Lv.1");
}

TEST_F(Card, RankButtonsFollowTheViewersRank) {
    struct Case { int viewer; int shown; const char* clan; const char* buttons; };
    // The job numbers do not rise with rank, so the cases go by name. Kick shows for a recruit and
    // demote for a veteran or vice commander; a veteran viewer gets neither, and another legion
    // leaves only the legion and mail buttons.
    const Case cases[] = {
        {VICE, RECRUIT, "L1", "ClanSelectBtn PromoteBtn KickBtn EmailBtn"},
        {VICE, VETERAN, "L1", "ClanSelectBtn PromoteBtn DemoteBtn EmailBtn"},
        {VICE, VICE, "L1", "ClanSelectBtn EmailBtn"},
        {COMMANDER, VICE, "L1", "ClanSelectBtn PromoteBtn DemoteBtn EmailBtn"},
        {VETERAN, RECRUIT, "L1", "ClanSelectBtn EmailBtn"},
        {COMMANDER, RECRUIT, "L2", "ClanSelectBtn EmailBtn"},
        {COMMANDER, RECRUIT, "", "EmailBtn"},
    };
    for (const Case& c : cases) {
        Viewer(c.viewer);
        Show(Other(c.shown, c.clan));
        EXPECT_EQ(Buttons(), c.buttons) << c.viewer << " " << c.shown << " " << c.clan;
        // Viewer opens a new card each round, and the buttons are found by path, so the old card
        // has to be gone at once or the lookup could land on it.
        engine::DestroyImmediate(&card->gameObject());
    }
}

TEST_F(Card, PromotingAViceCommanderWarnsTheViewerAndTheReplySetsTheButtons) {
    Viewer(COMMANDER);
    language["Vice Commander"] = "副指挥官";
    Show(Other(VICE));
    EXPECT_EQ(Text("PlayerWindow/LabelName"), "[00FF00]Other[-]");  // shown as typed
    // The rank is a language key, read in the player's language after the card's reset.
    EXPECT_EQ(Text("PlayerWindow/ClanGroup/LabelClanJob"), "副指挥官");
    ASSERT_TRUE(ui.Tap("PlayerWindow/PromoteBtn"));
    ui.Frames(1);
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs[0].title, "Promote");
    EXPECT_EQ(widgets::Label::StripMarkup(TipTools::dialogs[0].text),
              "Are you sure to promote [00FF00]Other[-] to Commander And you will be demoted.");  // as read
    // The reply carries the member as commander, and the buttons are worked out again from it:
    // promote and demote, both there for a vice commander, disappear.
    json promoted = Other(COMMANDER);
    promoted["success"] = true;
    Queue("promoteMember", promoted);
    ASSERT_TRUE(PressYes());
    ui.Frames(3);
    EXPECT_EQ(LastBody("promoteMember")["targetId"], "p-2");
    EXPECT_TRUE(card->updateplayer);
    EXPECT_EQ(Buttons(), "ClanSelectBtn EmailBtn");
}

// The member's name is his own text: each officer's question shows it as
// written, its brackets not read as colours.
TEST_F(Card, EachOfficersQuestionShowsTheMembersNameAsWritten) {
    struct Case { int shown; const char* button; };
    for (const Case c : {Case{RECRUIT, "KickBtn"}, Case{VETERAN, "DemoteBtn"}, Case{VETERAN, "PromoteBtn"}}) {
        SCOPED_TRACE(c.button);
        Viewer(COMMANDER);
        Show(Other(c.shown));
        ASSERT_TRUE(ui.Tap(std::string("PlayerWindow/") + c.button));
        ui.Frames(10);
        ASSERT_FALSE(TipTools::dialogs.empty());
        BaseDailog* box = TipTools::dialogs.back().box.get();
        ASSERT_TRUE(box && box->labelDesc);
        // The brackets must survive in the processed text; had they been read as colours, only
        // "Other" would be left there.
        EXPECT_NE(box->labelDesc->processedText().find("[00FF00]Other[-]"), std::string::npos)
            << box->labelDesc->processedText();
        // The question was never answered, so it is dropped here to keep the next round from
        // finding it as the newest dialog.
        TipTools::Reset();
        engine::DestroyImmediate(&card->gameObject());
    }
}

TEST_F(Card, EachOfficersQuestionHasConfirmAndCancelAndOnlyConfirmSends) {
    struct Case { int shown; const char* button; const char* title; const char* path; };
    const Case cases[] = {
        {RECRUIT, "KickBtn", "Kick", "kickMember"},
        {VETERAN, "DemoteBtn", "Demote", "demoteMember"},
        {VETERAN, "PromoteBtn", "Promote", "promoteMember"},
    };
    for (const Case& c : cases) {
        Viewer(COMMANDER);
        Show(Other(c.shown));
        // Taps the officer's button and returns the newest question, or null when the tap fails or
        // no dialog came up. It is used twice per case, once to cancel and once to confirm.
        auto ask = [&]() -> BaseDailog* {
            if (!ui.Tap(std::string("PlayerWindow/") + c.button)) return nullptr;
            ui.Frames(10);  // scaled in
            return TipTools::dialogs.empty() ? nullptr : TipTools::dialogs.back().box.get();
        };
        BaseDailog* box = ask();
        ASSERT_TRUE(box) << c.button;
        EXPECT_EQ(TipTools::dialogs.back().title, c.title);
        // The question's own two answers, and no lone "OK".
        EXPECT_TRUE(box->btnRetry->activeInHierarchy()) << c.button;
        EXPECT_TRUE(box->btnCancel->activeInHierarchy()) << c.button;
        EXPECT_FALSE(box->btnConfirm->activeInHierarchy()) << c.button;
        ASSERT_TRUE(ui.Tap(box->btnCancel->transform().path()));
        ui.Frames(15);
        // Requests are counted over the whole test, but each case has its own path, so 0 here and
        // 1 after confirming hold for this case alone.
        EXPECT_EQ(Sent(c.path), 0) << c.button;
        EXPECT_TRUE(TipTools::dialogs.empty()) << c.button << ": cancel closes the question";
        EXPECT_FALSE(card->updateplayer);
        box = ask();
        ASSERT_TRUE(box) << c.button;
        ASSERT_TRUE(ui.Tap(box->btnRetry->transform().path()));
        ui.Frames(3);
        EXPECT_EQ(Sent(c.path), 1) << c.button;
        EXPECT_EQ(LastBody(c.path)["targetId"], "p-2");
        // No reply is queued for this path, so the server answers with a refusal; the flag does
        // not wait for a success.
        EXPECT_TRUE(card->updateplayer);
        TipTools::Reset();
        engine::DestroyImmediate(&card->gameObject());
    }
}

TEST_F(Card, ACardWithoutItsShipOrCrewStopsFillingWithoutAThrow) {
    Viewer(COMMANDER);
    auto noShip = Other(RECRUIT);
    // The dock holds six ships, so index 40 names none. The score is already filled by then, while
    // the ship's name and the buttons, which come later, stay empty.
    noShip["dock"]["current"] = 40;
    Show(noShip);
    EXPECT_EQ(Text("PlayerWindow/LabelScore"), "500");
    EXPECT_EQ(Text("PlayerWindow/LabelShipName"), "");
    EXPECT_EQ(Buttons(), "");
    auto noCrew = Other(RECRUIT);
    noCrew.erase("crew");
    Show(noCrew);
    EXPECT_EQ(Text("PlayerWindow/LabelName"), "[00FF00]Other[-]");
    // The card before this one showed 500, so the empty label also proves that opening a card
    // clears what the last one left.
    EXPECT_EQ(Text("PlayerWindow/LabelScore"), "");
    auto level0 = Other(RECRUIT);
    level0["crew"]["caption"]["level"] = 0;
    Show(level0);
    EXPECT_EQ(Text("PlayerWindow/LabelLevel"), "");
    EXPECT_FALSE(Shown("PlayerWindow/ExpBar"));
}

// The current ship's picture and level badge take their pictures' own sizes.
TEST_F(Card, TheShipPictureAndLevelBadgeTakeTheirPicturesSizes) {
    Viewer(COMMANDER);
    auto other = Other(RECRUIT);
    const int current = other["dock"]["current"];
    const ShipBase& base = ShipOutsideDB::shipOutside.shipsBase.at(static_cast<size_t>(current));
    std::string lower = base.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int level = other["dock"]["ships"][current]["level"];
    auto atlas = std::make_shared<widgets::Atlas>();
    atlas->name = "Common";
    atlas->textureWidth = 1024;
    atlas->textureHeight = 1024;
    atlas->sprites.push_back({"arena_" + lower, 0, 0, 260, 130});
    // The badge's number is the ship's base level plus its own level, counted as at least 1; with
    // level 1 here, that is the base level plus one.
    atlas->sprites.push_back({"ship_lv_" + std::to_string(base.baseLevel + std::max(1, level)), 300, 0, 52, 46});
    // The atlas has to be registered before the card is filled, as the sprites take their sizes
    // from it: 260 by 130 and 52 by 46.
    widgets::Atlas::Register(atlas);
    Show(other);
    auto size = [](const char* path) {
        auto* s = widgets::UIDriver::Find(path)->GetComponent<widgets::Sprite>();
        return std::pair<int, int>{s->width, s->height};
    };
    EXPECT_EQ(size("PlayerWindow/SpriteShip"), (std::pair<int, int>{260, 130}));
    EXPECT_EQ(size("PlayerWindow/SpriteShipLv"), (std::pair<int, int>{52, 46}));
    // Registered atlases are shared beyond this test, so they are cleared for the ones that
    // follow.
    widgets::Atlas::ClearAll();
}

// The captain's exp reads over its bar's fill, whatever share the fill covers.
TEST_F(Card, TheCaptainsExpReadsOverTheFilledBar) {
    Viewer(COMMANDER);
    // An empty bar, a half-filled one and one just short of full put the text over a different
    // share of the fill each time.
    for (const int exp : {0, 50, 99}) {
        auto other = Other(RECRUIT);
        other["crew"]["caption"]["exp"] = exp;
        Show(other);
        EXPECT_EQ(Text("PlayerWindow/ExpBar/LabelExp"), std::to_string(exp) + "/100");
        std::string found;
        // The check covers the whole screen; findings outside the exp bar are left out, and the
        // rest are joined so that a failure prints them.
        for (const auto& f : CheckGameScreen())
            if (f.path.find("ExpBar") != std::string::npos) found += f.Line() + "\n";
        EXPECT_EQ(found, "") << exp;
    }
}

// The region flag beside the name stands clear of the card's back button in its corner.
TEST_F(Card, TheRegionFlagStandsClearOfTheBackButton) {
    Viewer(COMMANDER);
    Show(Other(RECRUIT));
    auto box = [](const char* path) {
        engine::GameObject* g = widgets::UIDriver::Find(path);
        auto* w = g ? g->GetComponent<widgets::Widget>() : nullptr;
        return w ? testing_support::WorldBox(*w) : widgets::Box{};
    };
    ASSERT_TRUE(Shown("PlayerWindow/SpriteRegion") && Shown("PlayerWindow/BackWindowBtn"));
    const widgets::Box flag = box("PlayerWindow/SpriteRegion"), back = box("PlayerWindow/BackWindowBtn");
    // A flag box without width could pass the overlap check by covering nothing, so its extent is
    // proved first.
    ASSERT_LT(flag.xMin, flag.xMax);
    EXPECT_FALSE(flag.Overlaps(back)) << "flag " << flag.xMin << "," << flag.yMin << " " << flag.xMax << "," << flag.yMax
                                      << " back " << back.xMin << "," << back.yMin << " " << back.xMax << "," << back.yMax;
}

TEST_F(Card, GiftMailNeedsFourThousandTrophiesAndTheCardComesBackAfterIt) {
    // One trophy short of the limit. It is the statistic's score that is set here; the profile's
    // other score stays at 500 in both halves of the test.
    Viewer(COMMANDER, "L1", 3999);
    Show(Other(RECRUIT, ""));
    EXPECT_TRUE(widgets::UIDriver::Find("PlayerWindow/EmailBtn")->GetComponent<widgets::Sprite>()->isGrey);
    // The grey button still takes the tap, and answers with the warning instead of the composer.
    ASSERT_TRUE(ui.Tap("PlayerWindow/EmailBtn"));
    ui.Frames(1);
    EXPECT_EQ(warnings.back(), "MAIL_UNLOCK|4000");
    EXPECT_FALSE(widgets::UIDriver::Find("PopGiveGifts"));

    engine::DestroyImmediate(&card->gameObject());
    Viewer(COMMANDER, "L1", 4000);
    Show(Other(RECRUIT, ""));
    ASSERT_TRUE(ui.Tap("PlayerWindow/EmailBtn"));
    ui.Frames(2);
    auto* composer = widgets::UIDriver::Find("PopGiveGifts");
    ASSERT_TRUE(composer);
    // The card is only switched off while the composer is open, not destroyed, so the same pointer
    // can be checked again once it closes.
    EXPECT_FALSE(card->gameObject().activeSelf());
    EXPECT_EQ(composer->GetComponent<GiveGiftsPop>()->targetId, "p-2");
    ui.Tap("PopGiveGifts/BtnClose");
    ui.Frames(2);
    EXPECT_TRUE(card->gameObject().activeSelf());
}

}  // namespace
