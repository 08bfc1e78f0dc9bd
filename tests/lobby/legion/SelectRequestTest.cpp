// The part-request pick on its template: which ships are offered, the
// limit of a part the stock already covers, and a valid pick's answer.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "lobby/legion/windows/SelectRequestPop.h"
#include "ui/XUIManage.h"
#include "widgets/Driver.h"
#include "widgets/Sprite.h"
#include "tests/lobby/legion/LegionPageFixture.h"

namespace {

class SelectRequestTest : public LegionPageFixture {
protected:
    ShipOutside saved = ShipOutsideDB::shipOutside;
    engine::Ref<engine::GameObject> go;
    SelectRequestPop* pop = nullptr;
    std::vector<std::pair<int, int>> picked;
    std::string hints;

    void SetUp() override {
        LegionPageFixture::SetUp();
        auto& t = ShipOutsideDB::shipOutside;
        t.shipsBase.assign(4, ShipBase{});
        const int quality[] = {0, 1, 2, 0};
        for (int i = 0; i < 4; ++i) {
            t.shipsBase[static_cast<std::size_t>(i)].name = "s" + std::to_string(i);
            t.shipsBase[static_cast<std::size_t>(i)].quality = quality[i];
            t.shipsBase[static_cast<std::size_t>(i)].part = {"gun", "hull", "engine"};
        }
        t.shipsCategory = {ShipCategory{"Battleship", "type_BB"}, ShipCategory{"Cruiser", "type_CA"}};
        t.shipsBase[1].category = 1;
        t.selectShip = {3, 2, 1, 0};
        // Quality 0 needs 2, 3 and 5 parts a slot for its three level steps; quality 1 needs 4 and 4.
        t.upgrade = {{{2, 0}, {3, 0}, {5, 0}}, {{4, 0}, {4, 0}}};
        me->dock.ships.assign(4, Ship{});
        me->dock.ships[0].level = 1;
        me->dock.ships[0].modules = {7, 8, 0};  // 8 covers the steps from level 1 (3 + 5)
        me->dock.ships[1].level = 2;             // quality 1 at its top level
        me->dock.ships[1].modules = {0, 0, 0};
        me->dock.ships[2].level = 1;             // quality 2: never offered
        me->dock.ships[2].modules = {0, 0, 0};
        me->dock.ships[3].level = 0;             // not built
        TextTool::warnTipShow = [this](engine::GameObject*, const std::string& key, const std::vector<std::string>&) {
            hints += key + "|";
        };
        go = engine::Resources::LoadTemplate(SelectRequestPop::TEMPLATE)->Instantiate(&panelGo->transform());
        pop = go->GetComponent<SelectRequestPop>();
        ASSERT_NE(pop, nullptr);
        pop->Show([this](int s, int p) { picked.emplace_back(s, p); }, nullptr);
    }
    void TearDown() override {
        if (go) engine::DestroyImmediate(go.get());
        ShipOutsideDB::shipOutside = saved;
        TextTool::warnTipShow = nullptr;
        LegionPageFixture::TearDown();
    }
};

TEST_F(SelectRequestTest, OnlyBuiltShipsOfTheLowQualitiesAreOffered) {
    std::vector<std::string> rows;
    engine::Transform& g = pop->gridShip->transform();
    for (int i = 0; i < g.childCount(); ++i) rows.push_back(g.GetChild(i)->gameObject().name);
    EXPECT_EQ(rows, (std::vector<std::string>{"Ship1", "Ship0"}));  // in the offered order
    auto* name = g.GetChild(1)->FindDeep("LabelShipName")->gameObject().GetComponent<widgets::Label>();
    EXPECT_EQ(name->text(), "S0");
    EXPECT_FALSE(g.GetChild(1)->FindDeep("Prop3")->gameObject().activeSelf());  // three slots only
    const engine::Transform* why = go->transform().Find("Bg/LabelEmpty");
    EXPECT_TRUE(why && !why->gameObject().activeSelf());  // rows to pick: no word of none
}

// A new player's fleet holds only a ship of the highest quality: the pick
// opens with no rows and says that no ship can ask, rather than opening empty.
TEST_F(SelectRequestTest, WithNoShipToAskForThePickSaysSo) {
    engine::DestroyImmediate(go.get());
    for (Ship& s : me->dock.ships) s.level = 0;
    me->dock.ships[2].level = 1;  // quality 2 only
    go = engine::Resources::LoadTemplate(SelectRequestPop::TEMPLATE)->Instantiate(&panelGo->transform());
    pop = go->GetComponent<SelectRequestPop>();
    pop->Show([this](int s, int p) { picked.emplace_back(s, p); }, nullptr);
    ui.Frames(1);
    EXPECT_EQ(pop->gridShip->transform().childCount(), 0);
    engine::Transform* why = go->transform().Find("Bg/LabelEmpty");
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->gameObject().activeInHierarchy());
    EXPECT_EQ(why->gameObject().GetComponent<LocalizedLabel>()->keyText, "None of your ships can ask for parts yet.");
}

TEST_F(SelectRequestTest, ARowShowsTheConfiguredTypePictureAndTheBackKeyClosesThePick) {
    engine::Transform* row = pop->gridShip->transform().Find("Ship1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Find("ItemType/SpriteType")->gameObject().GetComponent<widgets::Sprite>()->spriteName, "type_CA");
    EXPECT_EQ(pop->gridShip->transform().Find("Ship0/ItemType/SpriteType")->gameObject().GetComponent<widgets::Sprite>()->spriteName,
              "type_BB");
    // The key reaches the pick itself, not the page under it.
    engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
    go->SetActive(false);  // made before the key's manager: shown again, it registers
    go->SetActive(true);
    ui.Frames(2);
    EXPECT_TRUE(XUIManage::Back());
    ui.Frames(2);
    EXPECT_FALSE(go);
    EXPECT_TRUE(panelGo);
}

// The pick opens at the top of its list: the first ship's row, its name with it, is seen whole,
// whether the rows fit the list or run past it.
TEST_F(SelectRequestTest, ThePickOpensWithItsFirstRowWhole) {
    for (const int offered : {2, 4}) {
        SCOPED_TRACE(offered);
        engine::DestroyImmediate(go.get());
        auto& t = ShipOutsideDB::shipOutside;
        for (int i = 0; i < 4; ++i) {
            t.shipsBase[static_cast<std::size_t>(i)].quality = i < offered ? i % 2 : 2;
            me->dock.ships[static_cast<std::size_t>(i)].level = 1;
            me->dock.ships[static_cast<std::size_t>(i)].modules = {0, 0, 0};
        }
        go = engine::Resources::LoadTemplate(SelectRequestPop::TEMPLATE)->Instantiate(&panelGo->transform());
        pop = go->GetComponent<SelectRequestPop>();
        pop->Show([this](int s, int p) { picked.emplace_back(s, p); }, nullptr);
        ui.Frames(30);
        engine::Transform& g = pop->gridShip->transform();
        ASSERT_EQ(g.childCount(), offered);
        engine::Transform* first = g.GetChild(0);
        EXPECT_EQ(widgets::UIDriver::SeenOf(first->gameObject().GetComponent<widgets::Widget>()), widgets::UIDriver::Seen::Whole);
        EXPECT_EQ(widgets::UIDriver::SeenOf(first->FindDeep("LabelShipName")->gameObject().GetComponent<widgets::Widget>()),
                  widgets::UIDriver::Seen::Whole);
    }
}

TEST_F(SelectRequestTest, ACoveredPartAnswersTheLimitAndAValidOneIsPicked) {
    EXPECT_EQ(SelectRequestPop::PartsLeft(0), 8);
    pop->Choose(0, 1);  // 8 held
    pop->Choose(1, 0);  // top level: nothing left to need
    EXPECT_EQ(hints, "Reach limit|Reach limit|");
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(go);
    pop->Choose(0, 0);  // 7 held of 8
    EXPECT_EQ(picked, (std::vector<std::pair<int, int>>{{0, 0}}));
    ui.Frames(1);
    EXPECT_FALSE(go);
}

}  // namespace
