// The region and language list, the rename pop-up and the gem gift pop-ups,
// driven through their templates by taps against the stand-in lobby server.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "lobby/personal/mail/GemGift.h"
#include "lobby/personal/profile/ChangeNamePop.h"
#include "lobby/personal/profile/SelectRegionPop.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "platform/host/HostOpener.h"
#include "tests/lobby/personal/screens/PersonalFixture.h"
#include "ui/XUIManage.h"
#include "widgets/InputField.h"

namespace {

// Fixture for the region and language list. Every answer of the list is appended to answers as a
// key and name pair, so a test can tell one answer from none or from two; a test that opens the
// list again clears the vector first.
struct ProfilePops : PersonalFixture {
    std::vector<std::pair<std::string, std::string>> answers;
    // The callback captures the fixture, so the list must not answer after the fixture is gone.
    // Two frames are run before returning, and callers then look up and tap the rows by path.
    SelectRegionPop* OpenList(const std::string& type, const std::string& select) {
        auto* pop = SelectRegionPop::Open(panelGo, [this](const std::string& k, const std::string& n) {
            answers.emplace_back(k, n);
        }, type, select);
        ui.Frames(2);
        return pop;
    }
};

// A tap on the entry already chosen is judged by the kind of list: a region is answered again and
// closes the list, a language is ignored and leaves it open.
TEST_F(ProfilePops, RegionRepickAnswersLanguageRepickIsIgnoredOtherKindsAreEmpty) {
    ASSERT_TRUE(OpenList("Region", "US"));
    ASSERT_TRUE(widgets::UIDriver::Find("PopSelectRegion/Scroll/GridSR/US"));
    // The look of the chosen row is read before the tap, because the answer closes the list and
    // its rows go with it.
    EXPECT_EQ(widgets::UIDriver::Find("PopSelectRegion/Scroll/GridSR/US")->GetComponent<widgets::Sprite>()->spriteName,
              "choose_country_btn");
    EXPECT_EQ(Text("PopSelectRegion/LabelTitle"), "Select Region");
    ASSERT_TRUE(ui.Tap("PopSelectRegion/Scroll/GridSR/US"));
    ui.Frames(1);
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, std::string>>{{"US", "United States"}}));
    EXPECT_FALSE(widgets::UIDriver::Find("PopSelectRegion"));

    answers.clear();
    ASSERT_TRUE(OpenList("Language", "en"));
    ASSERT_TRUE(ui.Tap("PopSelectRegion/Scroll/GridSR/en"));
    ui.Frames(1);
    // No answer and a list still standing belong together here: either one alone could also come
    // from a list that closed silently or answered without closing.
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(widgets::UIDriver::Find("PopSelectRegion"));
    // The same open list is used on, which shows that the ignored tap has not left it dead.
    ASSERT_TRUE(ui.Tap("PopSelectRegion/Scroll/GridSR/zh"));
    ui.Frames(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, "zh");

    answers.clear();
    // A kind the list does not know still yields a pop-up, with no rows in its grid, and closing
    // it by its button gives no answer.
    SelectRegionPop* other = OpenList("Colour", "x");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->gridSR->transform().childCount(), 0);
    ASSERT_TRUE(ui.Tap("PopSelectRegion/BtnClose"));
    ui.Frames(1);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(widgets::UIDriver::Find("PopSelectRegion"));
}

// The price is looked up by the number of renames already made. With {0, 100, 500} a count of 2
// gives 500, and a count of 7, past the end, stays at 500. An empty table costs 0 at any count.
TEST(RenameCost, TheLastPriceRepeats) {
    const std::vector<int> table{0, 100, 500};
    EXPECT_EQ(ChangeNamePop::RenameCost(table, 0), 0);
    EXPECT_EQ(ChangeNamePop::RenameCost(table, 1), 100);
    EXPECT_EQ(ChangeNamePop::RenameCost(table, 2), 500);
    EXPECT_EQ(ChangeNamePop::RenameCost(table, 7), 500);
    EXPECT_EQ(ChangeNamePop::RenameCost({}, 3), 0);
}

struct Rename : PersonalFixture {
    // Passing a guide callback is what turns the pop-up into the guide's rename; without one it is
    // the ordinary rename priced from renameCost.
    ChangeNamePop* OpenRename(std::function<void()> guide = nullptr) {
        auto* pop = ChangeNamePop::Open(panelGo, nullptr, std::move(guide));
        ui.Frames(2);
        return pop;
    }
    // Enters a name as a player does: focus, text, focus lost. Leaving the input is part of it,
    // since the tests read the filtered name and the status line afterwards.
    void Type(ChangeNamePop* pop, const std::string& name) {
        pop->labelInput->OnSelect(true);
        pop->labelInput->SetValue(name);
        ui.Frames(1);
        pop->labelInput->RemoveFocus();
        ui.Frames(2);
    }
};

// The back key closes the region list alone, over the pop-up that opened it.
TEST_F(Rename, TheBackKeyClosesTheRegionListAndLeavesThePopUpUnder) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    Login();
    ui.Frames(1);
    ASSERT_TRUE(OpenRename());
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnRegion"));
    ui.Frames(2);
    ASSERT_TRUE(widgets::UIDriver::Find("PopSelectRegion"));
    // Each press of the back key closes one pop-up, the topmost first, and returns true for having
    // done so. The rename pop-up therefore needs a press of its own.
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopSelectRegion"));
    EXPECT_TRUE(widgets::UIDriver::Find("PopChangeName"));
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopChangeName"));
}

TEST_F(Rename, TheInputHasTheFocusAtOnceAndATapElsewhereLeavesItFiltered) {
    Login();
    ui.Frames(1);  // the event system has started
    auto* pop = OpenRename();
    ASSERT_TRUE(pop);
    ASSERT_TRUE(pop->labelInput->isSelected());
    // The leading blank and the [b] code are there to be filtered out, while the blank between the
    // words has to stay: " Bosun [b]Bo" ends as "Bosun Bo".
    pop->labelInput->SetValue(" Bosun [b]Bo");
    ASSERT_TRUE(ui.Tap("PopChangeName/Bg"));
    ui.Frames(2);
    EXPECT_FALSE(pop->labelInput->isSelected());
    EXPECT_EQ(pop->labelInput->value(), "Bosun Bo");
    EXPECT_EQ(Text("PopChangeName/LabelContinue"), "Continue");
}

// All the refused names go through one open pop-up, so a refusal must leave it usable for the next
// try.
TEST_F(Rename, ShortNamesAreRefusedOnTheStatusLineAndNotSent) {
    Login();
    ShipOutsideDB::shipOutside.renameCost = {100};
    auto* pop = OpenRename();
    ASSERT_TRUE(pop);
    // Ideographic and no-break spaces are as blank as " ".
    for (const char* name : {"A", "", "   ", "\u3000\u3000", "\u00A0 \u3000", "\u3000A\u3000"}) {
        Type(pop, name);
        EXPECT_EQ(Text("PopChangeName/LabelContinue"), "Name is too short") << name;
        // The button is pressed although the status line already complains: the refusal has to
        // hold at the press too, not just in the text shown.
        ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
        ui.Frames(1);
        EXPECT_EQ(Sent("rename"), 0) << name;
    }
    // Length is judged after the blanks are cut from both ends. An A between two ideographic
    // spaces is three characters long but counts as one and is refused; Bo in the same spaces
    // counts as two and passes.
    Type(pop, "\u3000Bo\u3000");
    EXPECT_EQ(Text("PopChangeName/LabelContinue"), "Continue");
    EXPECT_EQ(pop->labelInput->value(), "Bo");
}

TEST_F(Rename, PaidSameNameClosesWithoutARequestPaidNewNameIsSentAndTaken) {
    Login();
    // The first rename costs 100 and the second 300. The replies below follow this: 400 diamonds
    // are left after the first, and 400 - 300 = 100 after the second.
    ShipOutsideDB::shipOutside.renameCost = {100, 300};
    auto* pop = OpenRename();
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->cost, 100);
    // This is the name the profile already has. With name and region both unchanged there is
    // nothing to pay for, so confirming just closes the pop-up.
    Type(pop, "Captain One");
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(2);
    EXPECT_EQ(Sent("rename"), 0);
    EXPECT_FALSE(widgets::UIDriver::Find("PopChangeName"));

    pop = OpenRename();
    Type(pop, "Captain Two");
    // The reply is queued before the tap, so that it is waiting when the request goes out.
    Queue("rename", {{"success", true}, {"name", "Captain Two"}, {"region", "BC"}, {"gem", 400}, {"renameTime", 1}});
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(3);
    ASSERT_EQ(Sent("rename"), 1);
    EXPECT_EQ(LastBody("rename")["name"], "Captain Two");
    // The region travels with every rename request here, even when the name alone was changed.
    EXPECT_EQ(LastBody("rename")["region"], "BC");
    EXPECT_EQ(player->name, "Captain Two");
    EXPECT_EQ(player->gem, 400);
    EXPECT_EQ(player->renameTime, 1);
    EXPECT_TRUE(TopInfoMarks::nameRefresh);
    EXPECT_FALSE(widgets::UIDriver::Find("PopChangeName"));

    // Closed while the rename is out: the new name and the diamonds are the profile's all the same.
    pop = OpenRename();
    Type(pop, "Captain Three");
    // Holding the path keeps the reply back until Release, which leaves room to close the pop-up
    // between request and reply.
    holdPaths = {"rename"};
    Queue("rename", {{"success", true}, {"name", "Captain Three"}, {"region", "BC"}, {"gem", 100}, {"renameTime", 2}});
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(2);
    // Sent counts over the whole test, so this is the earlier rename plus the one now held.
    ASSERT_EQ(Sent("rename"), 2);
    // After this the pop-up is gone and pop must not be used again; what the reply brings is
    // checked on the player instead.
    pop->BackClick();
    ui.Frames(2);
    ASSERT_FALSE(widgets::UIDriver::Find("PopChangeName"));
    // The earlier rename has already set this mark. Without clearing it the last check would pass
    // even if the late reply did nothing.
    TopInfoMarks::nameRefresh = false;
    Release("rename");
    ui.Frames(2);
    EXPECT_EQ(player->name, "Captain Three");
    EXPECT_EQ(player->gem, 100);
    EXPECT_TRUE(TopInfoMarks::nameRefresh);
}

// A name stored longer than the input types (12) is put up whole and stays
// whole when the input is left or typed at: a paid change of the flag alone
// renames nobody to the name's first twelve letters.
TEST_F(Rename, AStoredNameLongerThanTheTypingLimitIsKeptWhole) {
    json profile = Profile();
    // Eighteen characters, six more than can be typed.
    profile["name"] = "Admiral Blackbeard";
    Login(profile);
    ShipOutsideDB::shipOutside.renameCost = {100};
    auto* pop = OpenRename();
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->labelInput->value(), "Admiral Blackbeard");
    // Typing into a text already over the limit adds nothing, and it must not cut the text back to
    // twelve either.
    pop->labelInput->Insert("s");
    pop->labelInput->RemoveFocus();
    ui.Frames(2);
    EXPECT_EQ(pop->labelInput->value(), "Admiral Blackbeard");
    EXPECT_EQ(Text("PopChangeName/LabelContinue"), "Continue");
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(2);
    EXPECT_EQ(Sent("rename"), 0);  // unchanged: closed unpaid

    pop = OpenRename();
    // Setting the key directly takes the place of a pick in the region list. The name is
    // unchanged, so the new region alone makes this a rename that is paid for and sent.
    pop->keys = "US";
    Queue("rename", {{"success", true}, {"name", "Admiral Blackbeard"}, {"region", "US"}, {"gem", 400},
                     {"renameTime", 1}});
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(3);
    ASSERT_EQ(Sent("rename"), 1);
    EXPECT_EQ(LastBody("rename")["name"], "Admiral Blackbeard");
    EXPECT_EQ(LastBody("rename")["region"], "US");
    // Typing still stops at the limit.
    pop = OpenRename();
    Type(pop, std::string(20, 'g'));
    EXPECT_EQ(pop->labelInput->value(), std::string(12, 'g'));
}

TEST_F(Rename, TooFewDiamondsOpenNothingButTheNotEnoughRoad) {
    auto p = Profile();
    // With 50 diamonds against a price of 100, the press on confirm must not lead to a request.
    p["gem"] = 50;
    Login(p);
    ShipOutsideDB::shipOutside.renameCost = {100};
    int notEnough = 0;
    BasePop::notEnoughShow = [&](engine::GameObject*, MasterControlBase*, int which, int, std::function<void()>) {
        EXPECT_EQ(which, 3);
        ++notEnough;
    };
    auto* pop = OpenRename();
    Type(pop, "Somebody");
    ui.Tap("PopChangeName/BtnConfirm");
    ui.Frames(1);
    // The hook is static and its lambda refers to locals of this test, so it has to be cleared
    // before they go out of scope.
    BasePop::notEnoughShow = nullptr;
    EXPECT_EQ(Sent("rename"), 0);
}

// Renamed meanwhile on another device: the refusal carries the server's count
// of renames and its diamonds. The pop-up shows the price of the next rename,
// and the next press meets the shortage road instead of the same refusal.
TEST_F(Rename, ARefusalShowsThePriceAndTheDiamondsItsReplyCarries) {
    auto p = Profile();
    p["gem"] = 250;
    p["renameTime"] = 1;
    Login(p);
    // One rename made gives the price 100, which 250 diamonds cover, so the first press is sent.
    // The refusal brings a count of 2 and 200 diamonds: the price becomes 300, more than the
    // player has.
    ShipOutsideDB::shipOutside.renameCost = {0, 100, 300};
    int notEnough = 0;
    BasePop::notEnoughShow = [&](engine::GameObject*, MasterControlBase*, int which, int, std::function<void()>) {
        EXPECT_EQ(which, 3);
        ++notEnough;
    };
    auto* pop = OpenRename();
    ASSERT_TRUE(pop);
    ASSERT_EQ(pop->cost, 100);
    Type(pop, "Captain Two");
    Queue("rename", {{"success", false}, {"errorCode", 13}, {"gem", 200}, {"renameTime", 2}});
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(3);
    ASSERT_EQ(Sent("rename"), 1);
    ASSERT_TRUE(widgets::UIDriver::Find("PopChangeName"));
    // The profile takes both values from the reply even though the rename itself was refused.
    EXPECT_EQ(player->gem, 200);
    EXPECT_EQ(player->renameTime, 2);
    EXPECT_EQ(pop->cost, 300);
    EXPECT_EQ(Text("PopChangeName/BtnConfirm/LabelCost"), "300");
    // The typed name survives the refusal, so the player can press again without entering it anew.
    EXPECT_EQ(pop->labelInput->value(), "Captain Two");
    ASSERT_TRUE(ui.Tap("PopChangeName/BtnConfirm"));
    ui.Frames(2);
    BasePop::notEnoughShow = nullptr;
    // Still the one request from the first press: the second was stopped by the price before
    // anything was sent.
    EXPECT_EQ(Sent("rename"), 1);
    EXPECT_EQ(notEnough, 1);
}

TEST_F(Rename, TheGuideRenameIsFreeSentEvenUnchangedAndFinishesTheGuideStep) {
    auto p = Profile();
    p["gameNewGuide"] = "000000000000000";
    Login(p);
    ShipOutsideDB::shipOutside.renameCost = {100};
    int resumed = 0;
    auto* pop = OpenRename([&] { ++resumed; });
    ASSERT_TRUE(pop);
    // The guide's rename ignores the table's 100. It also offers no close button and starts with
    // an empty input, so the player has to enter a name.
    EXPECT_EQ(pop->cost, 0);
    EXPECT_FALSE(Shown("PopChangeName/BtnClose"));
    EXPECT_EQ(pop->labelInput->value(), "");
    // The same name as in the profile. The paid rename would close here without a request; the
    // guide's has to send it, because its step is finished by way of the reply.
    Type(pop, "Captain One");
    Queue("rename", {{"success", true}, {"name", "Captain One"}, {"region", "BC"}, {"gem", 500}, {"renameTime", 0}});
    // A successful guide rename is followed by this second request without another tap, so both
    // replies are queued up front.
    Queue("changeGuide", {{"success", true}, {"gameGuide", 0}});
    ui.Tap("PopChangeName/BtnConfirm");
    ui.Frames(4);
    EXPECT_EQ(Sent("rename"), 1);
    EXPECT_EQ(Sent("changeGuide"), 1);
    EXPECT_TRUE(player->CheckGuideFinish("name"));
    // The guide is resumed exactly once, though two replies came in.
    EXPECT_EQ(resumed, 1);
}

TEST_F(Rename, WithTheFlagFilterTheRegionSentIsCNAndItsControlsAreHidden) {
    Login();
    GameConfig::FLAG_FILTER = true;
    ShipOutsideDB::shipOutside.renameCost = {0};
    auto* pop = OpenRename();
    EXPECT_FALSE(Shown("PopChangeName/BtnRegion"));
    Type(pop, "New Name");
    Queue("rename", {{"success", true}, {"name", "New Name"}, {"region", "CN"}, {"gem", 500}, {"renameTime", 1}});
    ui.Tap("PopChangeName/BtnConfirm");
    ui.Frames(3);
    // CN goes out although nobody picked it and the rename tests above send the profile's own BC.
    EXPECT_EQ(LastBody("rename")["region"], "CN");
}

// ------------------------------------------------------------ gem gifts

TEST(GemGiftSums, PostageAndTheTwoChecksInSinglePrecision) {
    using namespace gem_gift;
    // Postage is the base plus the rate times the gift: 10 + 0.05 * 100 = 15, and 10 + 0.05 * 150
    // = 17.5. PlainNumber writes a whole sum without a decimal point.
    EXPECT_EQ(PlainNumber(Postage(10, 0.05f, 100)), "15");
    EXPECT_EQ(PlainNumber(Postage(10, 0.05f, 150)), "17.5");
    EXPECT_EQ(PlainNumber(Postage(10, 0.05f, 0)), "10");
    // The chooser: gift plus the rate part rounded down.
    EXPECT_TRUE(ChooserAffords(105, 0.05f, 100));
    EXPECT_FALSE(ChooserAffords(104, 0.05f, 100));
    // The rate part is 0.05 * 1900 = 95. Were the product to land just under 95, rounding down
    // would make it 94 and 1994 would wrongly be enough.
    EXPECT_TRUE(ChooserAffords(1995, 0.05f, 1900));
    EXPECT_FALSE(ChooserAffords(1994, 0.05f, 1900));
    EXPECT_TRUE(ChooserAffords(100, 0.007f, 100));  // 0.7 of a gem counts as none
    // The composer: the whole postage.
    EXPECT_TRUE(CanSend(115, 10, 0.05f, 100, ""));
    // A gift of 100 needs 100 + 15 = 115 here, ten more than the chooser asks for, since the
    // chooser leaves the base postage out. An amount the chooser accepts can thus still be refused
    // by the composer.
    EXPECT_FALSE(CanSend(114, 10, 0.05f, 100, ""));
    // Blanks without a gift are no mail, however many diamonds there are.
    EXPECT_FALSE(CanSend(1000, 10, 0.05f, 0, "   "));
    EXPECT_TRUE(CanSend(10, 10, 0.05f, 0, "hi"));
    // A text without a gift costs the base postage alone, so 10 is enough and 9 is not.
    EXPECT_FALSE(CanSend(9, 10, 0.05f, 0, "hi"));
    // The slider's steps.
    EXPECT_EQ(AmountOf(StepUp(0.f)), 100);
    EXPECT_EQ(AmountOf(StepDown(0.01f)), 0);
    // At either end a step leaves the slider exactly where it is, so it cannot run past 0 or 1.
    EXPECT_EQ(StepUp(1.f), 1.f);
    EXPECT_EQ(StepDown(0.f), 0.f);
    // The slider's 0 to 1 stands for 0 to 10000 in whole hundreds: 0.994 would be 9940 and comes
    // out as 9900.
    EXPECT_EQ(AmountOf(0.994f), 9900);
}

// Fixture for the mail composer and the gift chooser opened from it. reShown counts the composer's
// callback, which comes when the composer closes, not when the chooser does.
struct Gifts : PersonalFixture {
    int reShown = 0;
    GiveGiftsPop* OpenComposer() {
        auto* pop = GiveGiftsPop::Open(panelGo, [this] { ++reShown; }, "p-2");
        ui.Frames(2);
        return pop;
    }
    // Looks the chooser up afresh on each call and gives null once it is gone, so the call doubles
    // as the check whether it is open.
    GiftGemPop* Chooser() {
        auto* go = widgets::UIDriver::Find("PopGiftGem");
        return go ? go->GetComponent<GiftGemPop>() : nullptr;
    }
};

TEST_F(Gifts, ChooserStepsByAHundredWithinItsLimitsAndHandsTheAmountBack) {
    auto p = Profile();
    p["gem"] = 1000;
    Login(p);
    auto* composer = OpenComposer();
    ASSERT_TRUE(composer);
    EXPECT_TRUE(Shown("PopGiveGifts/Gift/ItemNoGift"));
    // Without a gift the label shows the base postage.
    EXPECT_EQ(Text("PopGiveGifts/BtnSend/TableCost/LabelCost"), "10");
    ASSERT_TRUE(ui.Tap("PopGiveGifts/Gift/ItemNoGift/BtnGift"));
    ui.Frames(2);
    GiftGemPop* chooser = Chooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiftGem/BtnDown")->GetComponent<widgets::Sprite>()->isGrey);
    ui.Tap("PopGiftGem/BtnUp");
    ui.Frames(1);
    ui.Tap("PopGiftGem/BtnUp");
    ui.Frames(1);
    EXPECT_EQ(chooser->currentGem, 200);
    EXPECT_EQ(Text("PopGiftGem/LabelNum"), "200 / 10000");
    // The slider goes to its end whatever the player owns; the diamonds are checked when the
    // amount is confirmed.
    chooser->SetSlider(1.f);
    ui.Frames(1);
    EXPECT_EQ(chooser->currentGem, 10000);
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiftGem/BtnUp")->GetComponent<widgets::Sprite>()->isGrey);
    // Not enough for 10000 and its rate part: the chooser stays.
    ui.Tap("PopGiftGem/BtnConfirm");
    ui.Frames(1);
    EXPECT_EQ(warnings.back(), "Not enough Diamonds");
    ASSERT_TRUE(Chooser());
    // 900 and its rate part of 45 make 945, which 1000 diamonds cover.
    chooser->SetSlider(0.09f);
    ui.Tap("PopGiftGem/BtnConfirm");
    ui.Frames(2);
    EXPECT_FALSE(Chooser());
    EXPECT_EQ(composer->sendGem, 900);
    EXPECT_TRUE(Shown("PopGiveGifts/Gift/ItemHasGift"));
    // The label shows the postage without the gift itself: 10 + 0.05 * 900 = 55.
    EXPECT_EQ(Text("PopGiveGifts/BtnSend/TableCost/LabelCost"), "55");
}

TEST_F(Gifts, SendIsLiveOnlyForAMailThatIsPaidForAndASuccessChargesAndCloses) {
    auto p = Profile();
    // One diamond short of a gift of 100 with its postage of 15.
    p["gem"] = 114;
    Login(p);
    auto* composer = OpenComposer();
    ASSERT_TRUE(composer);
    // A frame is run before the button is read, because its look follows the state of the mail and
    // the diamonds with the next frame.
    auto sendLive = [&] {
        ui.Frames(1);
        return !widgets::UIDriver::Find("PopGiveGifts/BtnSend")->GetComponent<widgets::Sprite>()->isGrey;
    };
    EXPECT_FALSE(sendLive());  // nothing to send
    composer->labelInput->SetValue("   ");
    EXPECT_FALSE(sendLive());
    composer->GetGiftGem(100);
    EXPECT_FALSE(sendLive());  // 100 + 15 > 114
    // The diamonds are changed straight in the profile, with no touch of the composer, and the
    // button still has to come alive.
    player->gem = 115;
    EXPECT_TRUE(sendLive());

    composer->labelInput->SetValue("  thanks  ");
    ui.Tap("PopGiveGifts/BtnSend");  // refused: stays open
    ui.Frames(2);
    ASSERT_EQ(Sent("sendMail"), 1);
    // The outer blanks are cut from the text that is sent.
    EXPECT_EQ(LastBody("sendMail")["mailContent"], "thanks");
    EXPECT_EQ(LastBody("sendMail")["gem"], 100);
    EXPECT_EQ(LastBody("sendMail")["targetId"], "p-2");
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiveGifts"));
    EXPECT_EQ(reShown, 0);

    // The same mail is sent again from the composer left open by the refusal. 115 diamonds less
    // 100 and 15 leave 0.
    Queue("sendMail", {{"success", true}, {"gem", 0}});
    ui.Tap("PopGiveGifts/BtnSend");
    ui.Frames(3);
    EXPECT_EQ(player->gem, 0);
    EXPECT_TRUE(TopInfoMarks::gemSpecialRefresh);
    EXPECT_EQ(reShown, 1);
    EXPECT_EQ(warnings.back(), "MAIL_SUCCESS");
    EXPECT_FALSE(widgets::UIDriver::Find("PopGiveGifts"));

    // Closed while the mail is out: the gift's diamonds leave the profile all the same.
    ui.Seconds(3);  // the success tip gone
    player->gem = 500;
    composer = OpenComposer();
    ASSERT_TRUE(composer);
    composer->labelInput->SetValue("again");
    composer->GetGiftGem(100);
    holdPaths = {"sendMail"};
    // 500 less the gift of 100 and its postage of 15 leaves 385.
    Queue("sendMail", {{"success", true}, {"gem", 385}});
    ASSERT_TRUE(sendLive());
    ASSERT_TRUE(ui.Tap("PopGiveGifts/BtnSend"));
    ui.Frames(2);
    // The refused mail, the successful one and the one now held.
    ASSERT_EQ(Sent("sendMail"), 3);
    composer->BackClick();
    ui.Frames(2);
    ASSERT_FALSE(widgets::UIDriver::Find("PopGiveGifts"));
    // Set by the earlier success, so it is cleared to make the last check depend on the held
    // reply.
    TopInfoMarks::gemSpecialRefresh = false;
    Release("sendMail");
    ui.Frames(2);
    EXPECT_EQ(player->gem, 385);
    EXPECT_TRUE(TopInfoMarks::gemSpecialRefresh);
}

// A text the word filter leaves empty (emoji only, colour codes only) is no
// text: without a gift there is nothing to send and no postage is paid for it;
// with a gift the gift goes alone.
TEST_F(Gifts, ATextTheFilterEmptiesIsNoMail) {
    auto p = Profile();
    p["gem"] = 500;
    Login(p);
    auto* composer = OpenComposer();
    ASSERT_TRUE(composer);
    auto sendLive = [&] {
        ui.Frames(1);
        return !widgets::UIDriver::Find("PopGiveGifts/BtnSend")->GetComponent<widgets::Sprite>()->isGrey;
    };
    // None of these is blank as typed, so a check of the raw text would let them through; the
    // button has to judge what the filter leaves.
    for (const char* typed : {"\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", "[ff0000][-]", " \xF0\x9F\x98\x80 [b] "}) {
        composer->labelInput->SetValue(typed);
        EXPECT_FALSE(sendLive()) << typed;
        // The greyed button is tapped as well, since its look alone does not prove that nothing is
        // sent.
        ui.Tap("PopGiveGifts/BtnSend");
        ui.Frames(2);
        EXPECT_EQ(Sent("sendMail"), 0) << typed;
    }
    // Words around the emoji remain after filtering, so this is a text and can be sent.
    composer->labelInput->SetValue("fair \xF0\x9F\x98\x80 winds");
    EXPECT_TRUE(sendLive());
    composer->labelInput->SetValue("\xF0\x9F\x98\x80");
    composer->GetGiftGem(100);
    ASSERT_TRUE(sendLive());
    ASSERT_TRUE(ui.Tap("PopGiveGifts/BtnSend"));
    ui.Frames(2);
    ASSERT_EQ(Sent("sendMail"), 1);
    // The field is still sent, empty, beside the gift.
    EXPECT_EQ(LastBody("sendMail")["mailContent"], "");
    EXPECT_EQ(LastBody("sendMail")["gem"], 100);
}

// A finger on the slider sets the amount where it lies; the back key closes
// the chooser, then the composer, which re-shows the card as its close does.
TEST_F(Gifts, AFingerOnTheSliderSetsTheAmountAndTheBackKeyClosesEachInTurn) {
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    auto p = Profile();
    p["gem"] = 1000;
    Login(p);
    ASSERT_TRUE(OpenComposer());
    ASSERT_TRUE(ui.Tap("PopGiveGifts/Gift/ItemNoGift/BtnGift"));
    ui.Frames(2);
    GiftGemPop* chooser = Chooser();
    ASSERT_TRUE(chooser);
    const auto mid = widgets::UIDriver::ScreenPointOf("PopGiftGem/SliderGem");
    ASSERT_TRUE(mid);
    // Pressing without moving must already set the amount: the middle of the bar is 0.5, which is
    // 5000.
    ui.Press(*mid);  // the middle of the bar
    ui.Frames(1);
    ui.Release();
    ui.Frames(1);
    EXPECT_EQ(chooser->currentGem, 5000);
    EXPECT_EQ(Text("PopGiftGem/LabelNum"), "5000 / 10000");
    // The finger ends far beyond the bar, and the amount has to stop at 10000; the drag the other
    // way has to stop at 0.
    ui.Drag(*mid, {mid->x + 2000, mid->y});  // past the end
    ui.Frames(1);
    EXPECT_EQ(chooser->currentGem, 10000);
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiftGem/BtnUp")->GetComponent<widgets::Sprite>()->isGrey);
    ui.Drag(*mid, {mid->x - 2000, mid->y});
    ui.Frames(1);
    EXPECT_EQ(chooser->currentGem, 0);
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiftGem/BtnDown")->GetComponent<widgets::Sprite>()->isGrey);

    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(Chooser());
    EXPECT_TRUE(widgets::UIDriver::Find("PopGiveGifts"));
    // Closing the chooser returns to the composer and must not re-show the card yet.
    EXPECT_EQ(reShown, 0);
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("PopGiveGifts"));
    EXPECT_EQ(reShown, 1);
}

}  // namespace
