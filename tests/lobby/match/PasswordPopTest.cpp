// The room keypad through its template: four digits at most, delete steps
// back, confirm hands over only a full code, and closing calls nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Registry.h"
#include "lobby/match/MatchPop.h"
#include "lobby/match/PasswordPop.h"
#include "tests/ui/ShellFixture.h"
#include "widgets/Driver.h"

namespace {

// Opens the keypad under the shell's panel and records what its callbacks hand over. An empty
// created or joined therefore means that no code was passed on.
struct Keypad : ShellFixture {
    std::vector<std::string> created;
    std::vector<std::pair<std::string, std::string>> joined;

    void SetUp() override {
        ShellFixture::SetUp();
        RegisterMatchComponents(engine::ComponentRegistry::Instance());
    }
    // The Show overload without a room id puts the pop-up in create mode. The result is null when
    // the pop-up could not be opened, so callers assert it before tapping.
    PasswordPop* OpenCreate() {
        PasswordPop* pop = PasswordPop::Open(panelGo);
        if (pop) pop->Show(nullptr, [this](const std::string& c) { created.push_back(c); });
        ui.Frames(2);
        return pop;
    }
    // Key i of the grid carries digit (i + 1) % 10.
    void Digit(int d) { ASSERT_TRUE(ui.Tap("GridNum/Key" + std::to_string((d + 9) % 10))); }
    // Draws the four cells as one string: "_" for an empty cell and "?" for one that is missing,
    // so "14__" means two digits entered and two cells free.
    static std::string Cells() {
        std::string s;
        for (int i = 0; i < 4; ++i) {
            auto* go = widgets::UIDriver::Find("GridInput/Cell" + std::to_string(i) + "/LabelInput");
            const std::string t = go ? go->GetComponent<widgets::Label>()->text() : "?";
            s += t.empty() ? "_" : t;
        }
        return s;
    }
};

TEST_F(Keypad, DigitsFillInOrderAndDeleteStepsBack) {
    PasswordPop* pop = OpenCreate();
    ASSERT_TRUE(pop);
    EXPECT_FALSE(widgets::UIDriver::Find("BtnJoin"));
    // By the mapping in Digit, 0 taps Key9 ((0 + 9) % 10) and 7 taps Key6.
    for (int d : {0, 7, 3, 9, 5}) Digit(d);  // the fifth is ignored, the leading 0 stays
    EXPECT_EQ(Cells(), "0739");
    EXPECT_EQ(pop->Code(), "0739");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(ui.Tap("BtnDelete"));  // the fifth changes nothing
    EXPECT_EQ(Cells(), "____");
    // The index stops at 0 on the surplus delete; going below it would misplace the next digit.
    EXPECT_EQ(pop->nowIndex, 0);
    Digit(1);
    Digit(2);
    // Frees the second cell, so the 4 takes the place of the 2 and the result is "14__", not
    // "1_4_".
    ASSERT_TRUE(ui.Tap("BtnDelete"));
    Digit(4);
    EXPECT_EQ(Cells(), "14__");
}

TEST_F(Keypad, ConfirmHandsOverOnlyAFullCode) {
    PasswordPop* pop = OpenCreate();
    ASSERT_TRUE(pop);
    // One digit short: confirming must neither call back nor close, so that the fourth can still
    // be added.
    for (int d : {4, 4, 2}) Digit(d);
    ASSERT_TRUE(ui.Tap("BtnCreate"));
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(Cells(), "442_");  // still open, digits kept
    Digit(8);
    ASSERT_TRUE(ui.Tap("BtnCreate"));
    ui.Frames(1);
    EXPECT_EQ(created, std::vector<std::string>{"4428"});
    // With the code handed over the pop-up is gone, shown here by its first key no longer being
    // found.
    EXPECT_FALSE(widgets::UIDriver::Find("GridNum/Key0"));
}

TEST_F(Keypad, JoinModeNamesTheRoomAndClosingCallsNothing) {
    PasswordPop* pop = PasswordPop::Open(panelGo);
    ASSERT_TRUE(pop);
    // The overload with a room id selects join mode; the callback gets that id back together with
    // the code.
    pop->Show(nullptr, "r42", [this](const std::string& r, const std::string& c) { joined.emplace_back(r, c); });
    ui.Frames(2);
    EXPECT_FALSE(widgets::UIDriver::Find("BtnCreate"));
    for (int d : {1, 2, 3, 4}) Digit(d);
    ASSERT_TRUE(ui.Tap("BtnJoin"));
    ui.Frames(1);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0], (std::pair<std::string, std::string>{"r42", "1234"}));

    for (const char* closer : {"BtnClose", "BtnHide", "back"}) {
        PasswordPop* p = OpenCreate();
        ASSERT_TRUE(p);
        // A full code is entered before each way of closing, so an empty created shows that
        // closing drops a valid code, not that the code was too short.
        for (int d : {1, 2, 3, 4}) Digit(d);
        // "back" is no button, so the handler is called directly. The tap on the dark edge goes to
        // a screen point, and its effect is proved by the keys being gone.
        if (std::string(closer) == "back") p->BackClick();
        else if (std::string(closer) == "BtnHide") ui.Tap(engine::Vector2{20, 20});  // the dark edge
        else ASSERT_TRUE(ui.Tap(closer)) << closer;
        ui.Frames(1);
        EXPECT_FALSE(widgets::UIDriver::Find("GridNum/Key0")) << closer;
        EXPECT_TRUE(created.empty()) << closer;
    }
}

// The confirm buttons sit on the keypad's background, clear of the last key row
// (the 0 key and delete): a press near their edge lands on the button meant.
TEST_F(Keypad, TheConfirmButtonsLieOnTheBackgroundClearOfTheKeys) {
    PasswordPop* pop = PasswordPop::Open(panelGo);
    ASSERT_TRUE(pop);
    // Show is not called here, because each mode hides the other's confirm button and both are to
    // be measured.
    ui.Frames(2);
    struct Box { float l, b, r, t; };
    // Takes corner 0 as bottom left and corner 2 as top right. A missing widget gives a box of
    // zero size.
    auto box = [](const char* path) {
        engine::GameObject* go = widgets::UIDriver::Find(path);
        auto* w = go ? go->GetComponent<widgets::Widget>() : nullptr;
        if (!w) return Box{0, 0, 0, 0};
        engine::Vector3 c[4];
        w->worldCorners(c);
        return Box{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    const Box bg = box("PopPassword/Bg");
    for (const char* btn : {"PopPassword/BtnCreate", "PopPassword/BtnJoin"}) {
        const Box b = box(btn);
        // Stops on a button that was not found, whose zero box would make the comparisons below
        // meaningless.
        ASSERT_GT(b.r - b.l, 0) << btn;
        EXPECT_TRUE(b.l >= bg.l && b.r <= bg.r && b.b >= bg.b && b.t <= bg.t) << btn << " on the background";
        for (const char* key : {"PopPassword/GridNum/Key9", "PopPassword/BtnDelete"}) {
            const Box k = box(key);
            // Two boxes are apart when one ends before the other begins on either axis. Shared
            // edges pass: a button from 10 to 50 and a key from 50 to 90 do not overlap.
            const bool apart = b.r <= k.l || k.r <= b.l || b.t <= k.b || k.t <= b.b;
            EXPECT_TRUE(apart) << btn << " overlaps " << key;
        }
    }
}

}  // namespace
