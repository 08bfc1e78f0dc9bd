// The received-parts pop-up on its template: the part of the newest notice,
// one donor row per notice of that part with its own count-up, the drag
// area held until the count ends, and every notice consumed at closing with
// the home page's mark cleared, whichever way it goes.
#include <gtest/gtest.h>

#include "core/ShipOutside.h"
#include "lobby/legion/windows/ReceivePop.h"
#include "tests/lobby/legion/LegionPageFixture.h"
#include "ui/UIServices.h"
#include "widgets/BoxCollider.h"

namespace {

class ReceivePopTest : public LegionPageFixture {
protected:
    ShipOutside saved = ShipOutsideDB::shipOutside;
    ReceivePop* pop = nullptr;
    int closed = 0;

    void SetUp() override {
        LegionPageFixture::SetUp();
        engine::DestroyImmediate(page.get());  // only the window on screen: nothing over its controls
        auto& t = ShipOutsideDB::shipOutside;
        t.shipsBase.assign(2, ShipBase{});
        for (int i = 0; i < 2; ++i) {
            t.shipsBase[static_cast<std::size_t>(i)].name = "s" + std::to_string(i);
            t.shipsBase[static_cast<std::size_t>(i)].quality = i;
            t.shipsBase[static_cast<std::size_t>(i)].part = {"gun", "hull", "engine"};
        }
        me->dock.ships.assign(2, Ship{});
        me->dock.ships[1].level = 1;
        me->dock.ships[1].modules = {0, 9, 0};  // 5 of the 9 hulls were donated
    }
    void TearDown() override {
        if (pop) engine::DestroyImmediate(&pop->gameObject());
        ShipOutsideDB::shipOutside = saved;
        LegionPageFixture::TearDown();
    }
    void Open() {
        pop = ReceivePop::Open(panelGo, nullptr, [this] { ++closed; });
        ASSERT_NE(pop, nullptr);
    }
    static std::string Text(engine::Transform* t, const char* name) {
        engine::Transform* c = t ? t->FindDeep(name) : nullptr;
        auto* l = c ? c->gameObject().GetComponent<widgets::Label>() : nullptr;
        return l ? l->processedText() : "?";
    }
    bool DragOn() const { return pop->dragArea->GetComponent<widgets::BoxCollider>()->enabled(); }
    std::vector<std::string> Donors() const {
        std::vector<std::string> out;
        engine::Transform& g = pop->gridPlayer->transform();
        for (int i = 0; i < g.childCount(); ++i)
            out.push_back(Text(g.GetChild(i), "LabelName") + " " + Text(g.GetChild(i), "LabelNum"));
        return out;
    }
};

TEST_F(ReceivePopTest, TwoDonorsOfTheShownPartCountUpInTurn) {
    me->AddDonateNotices({"a", 1, 1, 0, 2, "[ff0000]Ann"});
    me->AddDonateNotices({"b", 0, 2, 0, 4, "Bo"});  // another part: not shown, still consumed
    me->AddDonateNotices({"c", 1, 1, 0, 3, "Cy"});
    // The part's name is a language key.
    const auto translate = UIServices::translate;
    UIServices::translate = [](const std::string& k) { return k == "hull" ? std::string("Hull") : k; };
    Open();
    UIServices::translate = translate;
    engine::Transform* part = &pop->part->transform();
    EXPECT_EQ(pop->s_index, 1);
    EXPECT_EQ(pop->p_index, 1);
    EXPECT_EQ(pop->now, 4);  // the stock before these donations
    EXPECT_EQ(Text(part, "LabelShipName"), "S1");
    EXPECT_EQ(Text(part, "LabelPropName"), "Hull");
    EXPECT_EQ(Text(part, "LabelNum"), "x0");
    EXPECT_EQ(pop->labelTitle->keyText, "Parts Received!");
    EXPECT_FALSE(DragOn());
    ui.Seconds(0.35);
    EXPECT_EQ(Donors(), (std::vector<std::string>{"[ff0000]Ann x2"}));  // the name as entered
    ui.Seconds(2);
    EXPECT_EQ(Donors(), (std::vector<std::string>{"[ff0000]Ann x2", "Cy x3"}));
    EXPECT_EQ(Text(part, "LabelNum"), "x5");
    EXPECT_EQ(pop->now, 9);
    EXPECT_TRUE(DragOn());
    ASSERT_TRUE(ui.Tap("PopReceive/Bg/BtnClose"));
    ui.Frames(2);
    pop = nullptr;
    EXPECT_TRUE(me->donateNotices.empty());
    EXPECT_EQ(closed, 1);
}

TEST_F(ReceivePopTest, AnyWayOutConsumesTheNoticesOnce) {
    for (const char* way : {"dismiss", "back", "gone"}) {
        SCOPED_TRACE(way);
        closed = 0;
        me->AddDonateNotices({"a", 7, 0, 0, 1, "Ann"});  // a ship the tables do not know: nothing to read past
        Open();
        ui.Seconds(0.5);
        const std::string w = way;
        if (w == "dismiss") ASSERT_TRUE(ui.Tap(engine::Vector2{20, 20}));  // the dark edge around the panel
        else if (w == "back") pop->BackClick();
        else engine::Destroy(&pop->gameObject());  // the page under it went
        ui.Frames(2);
        pop = nullptr;
        EXPECT_TRUE(me->donateNotices.empty());
        EXPECT_EQ(closed, 1);
    }
}

}  // namespace
