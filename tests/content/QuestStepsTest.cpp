// The quest pop-up's reward steps as authored: one step child per entry of
// the lobby tables' daily and weekly step lists, the daily ones at their
// points' share of the bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

const json* Find(const json& node, const std::string& name) {
    if (!node.is_object()) return nullptr;
    if (node.value("name", "") == name) return &node;
    // The children in place: a pointer into a copy would not outlive it.
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const auto& c : *it)
            if (const json* r = Find(c, name)) return r;
    return nullptr;
}

int Steps(const json& holder, const std::string& prefix) {
    int n = 0;
    for (const auto& c : holder.value("children", json::array()))
        if (c.value("name", "").rfind(prefix, 0) == 0) ++n;
    return n;
}

TEST(QuestSteps, TheTemplateHoldsOneStepPerTableEntryAtItsShareOfTheBar) {
    const auto dir = std::filesystem::path(KH_CONTENT_DIR);
    const json tables = Read(dir / "tables" / "game.json");
    const json pop = Read(dir / "prefabs" / "OutsiderPrefab" / "PopTaskNew.json");
    ASSERT_TRUE(tables.is_object());
    ASSERT_TRUE(pop.is_object());
    const json* bar = Find(pop, "Progress");
    const json* week = Find(pop, "WeeklyLiveness");
    ASSERT_TRUE(bar && week);
    const json& daily = tables["DAILY_REWARD"];
    EXPECT_EQ(Steps(*bar, "Reward_"), static_cast<int>(daily.size()));
    EXPECT_EQ(Steps(*week, "StepRew_"), static_cast<int>(tables["WEEKLY_REWARD"].size()));
    // The bar is centred on its object; the last step's points fill it.
    int width = 0;
    for (const auto& c : bar->value("components", json::array()))
        if (c.value("type", "") == "Sprite") width = c["fields"].value("width", 0);
    ASSERT_GT(width, 0);
    const double full = daily.back().value("progress", 0);
    ASSERT_GT(full, 0);
    for (size_t i = 0; i < daily.size(); ++i) {
        const json* step = Find(*bar, "Reward_" + std::to_string(i));
        ASSERT_TRUE(step) << i;
        const double want = -width / 2.0 + width * daily[i].value("progress", 0) / full;
        EXPECT_NEAR((*step)["position"][0].get<double>(), want, 1.0) << "Reward_" << i;
    }
}

}  // namespace
