/*
 * Fills a chest pop-up's contents table from the ship table's entry for one quality and arena.
 * Each rarity level gives one scaled figure, which feeds two rows of cells: its whole part goes to
 * the sure counts and the unrounded value to the odds. Cells and sections with nothing to show are
 * hidden.
 */
#include "lobby/shop/ChestContents.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "lobby/shop/ShopPurchasePop.h"
#include "lobby/shop/ShopWidgets.h"

using namespace shopui;

void ShowChestContents(engine::Transform* root, int q, int arena, float m) {
    const auto& table = ShipOutsideDB::shipOutside.chest;
    const ChestInfo* info = nullptr;
    if (q >= 0 && static_cast<size_t>(q) < table.size() && arena >= 0 && static_cast<size_t>(arena) < table[static_cast<size_t>(q)].size())
        info = &table[static_cast<size_t>(q)][static_cast<size_t>(arena)];
    else
        Outlog::Warn("chest contents: none for quality " + std::to_string(q) + " in arena " + std::to_string(arena));
    // The total rounds up after scaling: 5 parts at 1.5 give 7.5 and read x8. Without table data
    // it reads x0, and both sections below end up hidden.
    Raw(root, "TableDesc/SpriteTwo/LabelPartsNum",
        "x" + std::to_string(info ? static_cast<int>(std::ceil(m * static_cast<float>(info->count))) : 0));
    Text(root, "TableDesc/SpriteThree/LabelLeast", q == 7 || q == 8 ? "Contain:" : "Contains at least:");
    Text(root, "TableDesc/SpriteFour/LabelProbability", "Probability:");
    bool anySure = false, anyOdds = false;
    engine::Transform* sure = At(root, "TableDesc/SpriteThree/TableContain");
    engine::Transform* odds = At(root, "TableDesc/SpriteFour/TableProbability");
    const size_t levels = info ? info->quality.size() : 0;
    for (int j = 1; j <= std::max(sure ? sure->childCount() : 0, odds ? odds->childCount() : 0); ++j) {
        // Cell j - 1 shows level j, so level 0 has no cell. With m = 2 and a level of 1.3, v is
        // 2.6: the sure cell reads x2 and Odds gets 2.6.
        const float v = static_cast<size_t>(j) < levels ? m * info->quality[static_cast<size_t>(j)] : 0.0f;
        const int n = static_cast<int>(std::floor(v));
        if (sure && j - 1 < sure->childCount()) {
            engine::Transform* c = sure->GetChild(j - 1);
            c->gameObject().SetActive(n > 0);
            Raw(c, "LabelPartsNum", "x" + std::to_string(n));
        }
        anySure = anySure || n > 0;
        const std::string text = ShopPurchasePop::Odds(v);
        if (odds && j - 1 < odds->childCount()) {
            engine::Transform* c = odds->GetChild(j - 1);
            c->gameObject().SetActive(!text.empty());
            Raw(c, "LabelPartsNum", text);
        }
        anyOdds = anyOdds || !text.empty();
    }
    Shown(root, "TableDesc/SpriteThree", anySure);
    Shown(root, "TableDesc/SpriteFour", anyOdds);
    // The inner tables are laid out before the outer one, which encloses them.
    Relayout(sure);
    Relayout(odds);
    Relayout(At(root, "TableDesc"));
}
