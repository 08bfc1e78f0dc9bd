// The holiday advert through its template, and the holiday record's rules:
// the period text, the bonus, and the names that may build a resource path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/shop/FestivalPop.h"
#include "lobby/shop/ShopRegister.h"
#include "tests/ui/ShellFixture.h"
#include "ui/MasterControlBase.h"
#include "widgets/Driver.h"
#include "widgets/Label.h"

namespace {

// Checks the holiday record's text rules on their own, then the advert built from such a record.
// The advert tests put one "christmas" entry into the global ship table and a few translations
// into the shell's language table, open the pop-up under a root control and look up its objects by
// path. The close callback is counted, because it has to run both when the advert is closed and
// when none is shown.
TEST(Holiday, PeriodBonusAndLookNames) {
    // The text starts with a space and drops the year. One date that is not a full year-month-day
    // leaves the whole period empty, even when the other is good.
    struct Dates {
        const char* start;
        const char* end;
        const char* shown;
    } dates[] = {{"2018-12-20", "2019-01-03", " 12.20-01.03"}, {"2018-12", "2019-01-03", ""},
                 {"2018-12-2x", "2019-01-03", ""}, {"", "", ""}, {"2018-12-20-1", "2019-01-03", ""}};
    for (const Dates& d : dates) {
        Festival f;
        f.start = d.start;
        f.end = d.end;
        EXPECT_EQ(f.GetSEDate(), d.shown) << d.start;
    }
    // The bonus as the event names it: a small one must not read as 4.999995.
    struct Bonus {
        // A factor: the part above 1 is shown as a percentage, with a decimal where it has one, so
        // 1.125 gives "+12.5%".
        float plus;
        const char* shown;
    } bonuses[] = {{1.5f, "+50%"},  {1.2f, "+20%"},  {1.0f, "+0%"},     {1.05f, "+5%"},
                   {1.08f, "+8%"},  {1.02f, "+2%"},  {1.125f, "+12.5%"}, {2.0f, "+100%"}};
    for (const Bonus& b : bonuses) EXPECT_EQ(FestivalPop::BonusText(b.plus), b.shown) << b.plus;
    struct Name {
        // A std::string, since the name with a zero byte inside would be cut short as a plain C
        // string.
        std::string name;
        const char* look;
    } names[] = {{"Christmas", "christmas"}, {"../etc", ""},      {"a/b", ""}, {"a\\b", ""},
                 {std::string("a\0b", 3), ""}, {"a\nb", ""},    {"", ""},    {"C:x", ""}};
    for (const Name& n : names) EXPECT_EQ(Festival::LookName(n.name), n.look) << n.name;
}

// The base SetUp has to run first, since it provides the panel that root is added to. TearDown
// goes the other way round and restores the ship table before the shell is taken down.
struct Advert : ShellFixture {
    MasterControlBase* root = nullptr;
    ShipOutside saved;
    int closed = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        RegisterShopComponents(engine::ComponentRegistry::Instance());
        root = panelGo->AddComponent<MasterControlBase>();
        saved = ShipOutsideDB::shipOutside;
        ShipOutsideDB::shipOutside.festival.clear();
        // The key is the lower-case look name, so the event "Christmas" finds it. In the second
        // line the text after the bar fills {0} once both are translated: "More {0}!" and "gems"
        // give "More gems!".
        ShipOutsideDB::shipOutside.festival["christmas"] = {"Snow Line", "Bonus {0}|Diamonds", "Christmas Festival"};
        language["Bonus {0}"] = "More {0}!";
        language["Diamonds"] = "gems";
        language["Activity Time:{0}"] = "Time:{0}";
    }
    void TearDown() override {
        ShipOutsideDB::shipOutside = saved;
        ShellFixture::TearDown();
    }
    FestivalPop* Open(const char* name) {
        Festival f;
        f.name = name;
        f.plus = 1.5f;
        f.start = "2026-12-20";
        f.end = "2027-01-03";
        auto* pop = FestivalPop::Open(root, f, [this] { ++closed; });
        ui.Frames(2);
        return pop;
    }
    static bool Shown(const char* path) { return widgets::UIDriver::Find(path) != nullptr; }
};

TEST_F(Advert, ShowsTheEventsLinesPeriodAndBonusAndClosesOnPress) {
    ASSERT_TRUE(Open("Christmas"));
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Christmas Festival"));
    // The gap after the colon comes from the period text's own leading space; the translated
    // "Time:{0}" has none.
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Time: 12.20-01.03"));
    EXPECT_TRUE(widgets::UIDriver::TextVisible("Snow Line"));
    EXPECT_TRUE(widgets::UIDriver::TextVisible("More gems!"));
    EXPECT_FALSE(Shown("PopFestival/SpriteBg/TableInfo/Line2"));  // two lines: the third is hidden
    EXPECT_TRUE(widgets::UIDriver::TextVisible("+50%"));
    EXPECT_EQ(root->ActiveOP(), widgets::UIDriver::Find("PopFestival"));
    ASSERT_TRUE(ui.Tap("PopFestival/SpriteBg/BtnClose"));
    ui.Frames(1);
    EXPECT_FALSE(Shown("PopFestival"));
    EXPECT_EQ(closed, 1);
    EXPECT_NE(sounds.find("ClickBtn"), std::string::npos);
}

TEST_F(Advert, NoAdvertForAnUnknownOrUnsafeName) {
    for (const char* name : {"Easter", "../christmas", "christmas/..", ""}) {
        SCOPED_TRACE(name);
        // Reset for each name, so that a count of 1 belongs to this name alone.
        closed = 0;
        // "Easter" is a well-formed name without an entry in the table; the names with a slash and
        // the empty one give no look name at all.
        EXPECT_FALSE(Open(name));
        EXPECT_FALSE(Shown("PopFestival"));
        EXPECT_EQ(closed, 1);  // the login queue goes on
    }
}

}  // namespace
