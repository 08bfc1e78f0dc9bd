// The achievements as authored: the window keeps its first row hidden (the
// account binding's) and shows its second with no tier and all stars lit by
// one claim (the legion's), so those two places hold those two rows and every
// other achievement a player earns comes after them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

TEST(AchievementTable, TheBindingAndTheLegionRowsComeFirstAndEveryOtherIsShown) {
    std::ifstream in(std::filesystem::path(KH_CONTENT_DIR) / "tables" / "shipOutsideConfig.json");
    const json outside = json::parse(in, nullptr, false);
    ASSERT_TRUE(outside.is_object());
    const json& rows = outside["achInfo"];
    ASSERT_TRUE(rows.is_array());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].value("type", ""), "written");
    EXPECT_EQ(rows[1].value("type", ""), "team");
    // One claim lights the legion row's three stars: it has one stage.
    ASSERT_TRUE(rows[1]["condition"].is_array());
    EXPECT_EQ(rows[1]["condition"].size(), 1u);
    EXPECT_EQ(rows[1]["condition"][0].size(), 1u);
    std::set<std::string> shown;
    for (size_t i = 2; i < rows.size(); ++i) shown.insert(rows[i].value("type", ""));
    for (const char* earned : {"trembling", "ever", "combat", "timely", "arms"})
        EXPECT_TRUE(shown.count(earned)) << earned << " is hidden or shown as a one-claim row";
}

}  // namespace
