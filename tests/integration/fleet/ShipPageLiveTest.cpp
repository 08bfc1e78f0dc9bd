// The ship menu against the sandbox lobby: a ship built from four ready
// slots, a slot enhanced short of gold through the shortage pop-up, the
// other slots enhanced, the ship upgraded and its excess parts sold; after
// each step the profile's record, the world's copy, the slots and the top
// bar agree. The back key closes a pop-up, then the detail, then the page.
#include "tests/integration/fleet/FleetLive.h"

#include <algorithm>

#include "core/ShipOutside.h"
#include "lobby/fleet/ShipModule.h"
#include "lobby/root/TopInfo.h"
#include "platform/analytics/TrellumSDK.h"
#include "tests/support/ShipCells.h"
#include "ui/BasePanel.h"

namespace {

using testing_support::FleetLive;
using json = nlohmann::json;

const ShipOutside& Table() { return ShipOutsideDB::shipOutside; }
int Quality(int s) { return Table().shipsBase[static_cast<size_t>(s)].quality; }
const UpgradeInfo& Step(int s, int level) { return Table().upgrade[static_cast<size_t>(Quality(s))][static_cast<size_t>(level)]; }

constexpr int kShip = 1;  // unbuilt for a new player

struct ShipPageLive : FleetLive {
    static ShipModule* Menu() {
        auto* go = widgets::UIDriver::Find("ShipModule");
        return go ? go->GetComponent<ShipModule>() : nullptr;
    }
    static engine::Transform* Cell(int s) { return testing_support::ShipCell(Menu(), s); }
    // The profile's ship, the world's copy of it, the enhanced frames of the
    // slots and the top bar tell the same story.
    void Agrees(const char* step) {
        SCOPED_TRACE(step);
        json w = WorldPlayer();
        ASSERT_TRUE(w.is_object()) << w.dump();
        const auto& mine = current->dock.ships[kShip];
        const json& theirs = w["dock"]["ships"][kShip];
        EXPECT_EQ(mine.level, theirs["level"].get<int>());
        EXPECT_EQ(json(mine.modules), theirs["modules"]);
        ASSERT_EQ(mine.active.size(), theirs["active"].size());
        for (size_t i = 0; i < mine.active.size(); ++i) EXPECT_EQ(static_cast<bool>(mine.active[i]), theirs["active"][i].get<bool>()) << i;
        EXPECT_EQ(current->gold, w["gold"].get<int>());
        EXPECT_EQ(current->gem, w["gem"].get<int>());
        EXPECT_TRUE(TopBarAgrees()) << Text("MenuGold/LabelNum") << " " << Text("MenuGem/LabelNum");
        // The captain the reply carried, in the profile and rolled up on the top bar.
        const json& cap = w["crew"]["caption"];
        ASSERT_TRUE(current->crew.caption);
        EXPECT_EQ(current->crew.caption->level, cap["level"].get<int>());
        EXPECT_EQ(current->crew.caption->exp, cap["exp"].get<int>());
        EXPECT_TRUE(CaptainShown()) << Text("ItemLevel/LabelLevel") << " " << Text("ItemLevel/LabelExp");
        if (Menu() && Menu()->DetailShown()) {
            for (int i = 0; i < 4; ++i) {
                auto* bg = Menu()->Slot(i)->Find("SpritePropBg")->gameObject().GetComponent<widgets::Sprite>();
                const bool framed = bg->spriteName.size() > 6 && bg->spriteName.ends_with("_frame");
                EXPECT_EQ(framed, static_cast<bool>(mine.active[static_cast<size_t>(i)])) << i << " " << bg->spriteName;
            }
        }
    }
    // The top bar shows the profile's captain level and exp within it (once its roll has run).
    bool CaptainShown() {
        return Pump([&] {
            const Caption& c = *current->crew.caption;
            const int size = TopInfo::LevelSize(c.level);
            const std::string exp = size <= 0 ? "MAX" : std::to_string(TopInfo::ViewExp(c.level, c.exp)) + "/" + std::to_string(size);
            const TopInfo* bar = MasterControl::current->topInfo.get();
            return bar->levelRecord == c.level && Text("ItemLevel/LabelExp") == exp;
        }, 5);
    }
    int WorldExp() { return WorldPlayer()["crew"]["caption"]["exp"].get<int>(); }
    // True when the shortage pop-up came up on the way.
    bool Enhance(int slot) {
        const std::string at = "GridProp/" + std::to_string(slot);
        Tap(at + "/SpritePropBB");
        Tap(at + "/SpritePropEB/BtnEnhance");
        const size_t from = ended.size();
        Tap("PopPropUpgrade/Bg/BtnConfirm");
        // Short of gold: the shortage pop-up makes it up from diamonds and goes on.
        const bool shortage = Pump([] { return widgets::UIDriver::Find("PopNotEnough/SpriteBg/BtnGo") != nullptr; }, 0.6);
        if (shortage) ui.Tap("PopNotEnough/SpriteBg/BtnGo");
        EXPECT_TRUE(Settled("upgradeModule", from)) << widgets::UIDriver::Snapshot();
        return shortage;
    }
};

TEST_F(ShipPageLive, BuildEnhanceUpgradeAndSellKeepRecordSlotsAndTopBarInStep) {
    const int build = Step(kShip, 0).gold;
    const int enhance = (Step(kShip, 1).gold * 4 + 2) / 5;
    int parts = 0;  // every part a slot can still take from level 0 on
    for (const auto& u : Table().upgrade[static_cast<size_t>(Quality(kShip))]) parts += u.count;
    json grant = {{"gold", build + enhance / 2 - 1000}, {"gem", 5000}, {"parts", json::array()}};
    for (int i = 0; i < 4; ++i)
        grant["parts"].push_back({{"shipId", kShip}, {"index", i}, {"count", Step(kShip, 0).count + Step(kShip, 1).count + (i == 0 ? parts + 9 : 0)}});
    ASSERT_TRUE(Seasoned(grant));
    ASSERT_EQ(current->gold, build + enhance / 2);
    OpenShips();
    ASSERT_TRUE(Menu());
    TrellumSDK::events.clear();
    auto tracked = [](const char* end) {
        return std::count_if(TrellumSDK::events.begin(), TrellumSDK::events.end(),
                             [&](const std::string& e) { return e.ends_with(end); });
    };

    // Build: four of four slots ready.
    ASSERT_TRUE(Cell(kShip));
    EXPECT_EQ(Cell(kShip)->Find("SpriteBuild/LabelProp")->gameObject().GetComponent<widgets::Label>()->processedText(), "4/4");
    for (auto& a : widgets::EventTrigger::Get(&Cell(kShip)->gameObject())->onClick) a();
    const int exp0 = WorldExp();
    size_t from = ended.size();
    Tap("PopBuild/Bg/BtnConfirm");
    ASSERT_TRUE(Settled("buildShip", from));
    ASSERT_EQ(current->dock.ships[kShip].level, 1);
    EXPECT_GT(WorldExp(), exp0);  // the build earned the captain exp
    EXPECT_EQ(tracked("_BUILD"), 1);  // the tracker hears of the build
    Agrees("built");
    ASSERT_FALSE(HasFailure());

    // The detail; the first slot short of gold.
    Run(2.0);  // the build's animation
    for (auto& a : widgets::EventTrigger::Get(&Cell(kShip)->gameObject())->onClick) a();
    ASSERT_TRUE(Pump([] { return Menu()->DetailShown(); }, 3));
    Run(1.0);
    const int gem = current->gem;
    EXPECT_TRUE(Enhance(0));
    EXPECT_TRUE(current->dock.ships[kShip].active[0]);
    EXPECT_LT(current->gem, gem);  // the missing gold came from diamonds
    Agrees("one slot short of gold");
    ASSERT_FALSE(HasFailure());

    // Gold the world gives; the client learns it from the next fleet reply.
    ASSERT_TRUE(sandbox->World("grant", {{"id", current->id}, {"gold", 200000}}).value("success", false));
    EXPECT_TRUE(Enhance(1));  // the client's gold is still the old one
    EXPECT_FALSE(Enhance(2));
    EXPECT_FALSE(Enhance(3));
    Run(1.0);
    EXPECT_EQ(tracked("_UPGRADE"), 4);  // and of each enhanced slot
    Agrees("every slot enhanced");
    ASSERT_FALSE(HasFailure());

    // The back key closes the upgrade pop-up first, the detail staying.
    Tap("ItemCanUp/UpgradeEffect/BtnUpgrade");
    ASSERT_TRUE(Pump([] { return widgets::UIDriver::Find("PopPropUpgrade") != nullptr; }, 2));
    Back();
    EXPECT_TRUE(Pump([] { return widgets::UIDriver::Find("PopPropUpgrade") == nullptr; }, 2));
    EXPECT_TRUE(Menu()->DetailShown());

    // Upgrade.
    Tap("ItemCanUp/UpgradeEffect/BtnUpgrade");
    from = ended.size();
    const int exp1 = WorldExp();
    Tap("PopPropUpgrade/Bg/BtnConfirm");
    ASSERT_TRUE(Settled("upgradeShip", from));
    EXPECT_EQ(current->dock.ships[kShip].level, 2);
    EXPECT_GT(WorldExp(), exp1);
    Agrees("upgraded");

    // The excess parts sold.
    const int over = BasePanel::ShipPropOverNum(kShip);
    ASSERT_GT(over, 0);
    const int gold = current->gold;
    Tap("TableBtn/BtnShipSell");
    from = ended.size();
    Tap("PopCrewConfirm/Bg/BtnConfirm");
    ASSERT_TRUE(Settled("sellModule", from));
    EXPECT_EQ(current->gold, gold + over * Table().overPartPrice[static_cast<size_t>(Quality(kShip))]);
    EXPECT_EQ(BasePanel::ShipPropOverNum(kShip), 0);
    EXPECT_FALSE(Menu()->btnShipSell->activeSelf());
    Agrees("excess sold");

    // The back key: the detail, then the list, then the battle page. The
    // list's cell shows the level and power the detail showed.
    auto sprite = [](engine::Transform* t) {
        auto* sp = t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        return sp ? sp->spriteName : "<none>";
    };
    const std::string level = sprite(widgets::UIDriver::Find("ItemShipInfo/SpriteBg/SpriteLv") ?
                                         &widgets::UIDriver::Find("ItemShipInfo/SpriteBg/SpriteLv")->transform() : nullptr);
    const std::string power = Text("ItemShipInfo/SpriteBg/LabelCP");
    ASSERT_NE(level, "<none>");
    ASSERT_NE(power, "<none>");
    Back();
    EXPECT_TRUE(Pump([] { return Menu()->ListShown(); }, 2));
    EXPECT_EQ(sprite(Cell(kShip)->Find("SpriteLv")), level);
    auto* cp = Cell(kShip)->Find("LabelCP");
    EXPECT_EQ(cp ? cp->gameObject().GetComponent<widgets::Label>()->processedText() : "<none>", power);
    Back();
    EXPECT_TRUE(Pump([] { return MasterControl::current->bottomMenu->CheckIsBattle(); }, 3));
}

}  // namespace
