// The lobby's screens as they are authored: a button, text or picture beside
// a scrolled list stands clear of the list's clip, so no row scrolled to the
// list's edge is drawn over it or takes its touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "game/GameMain.h"
#include "tests/support/WidgetBox.h"
#include "tests/ui/ShellFixture.h"
#include "widgets/All.h"

namespace {

class ListEdges : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        RegisterCoreFlowComponents(engine::ComponentRegistry::Instance());
    }
};

TEST_F(ListEdges, WhatStandsBesideAListStandsClearOfItsClip) {
    struct Case {
        const char* screen;
        const char* list;
        std::vector<const char*> beside;
    };
    const Case cases[] = {
        {"OutsiderPrefab/ItemCrewArchives", "ScrollArchives", {"BtnBatchSale", "TableFilter/LabelLevelFilter"}},
        {"OutsiderPrefab/RoomModule", "ItemList/ScrollRooms", {"ItemList/BtnSwitch", "ItemList/BtnCreate", "ItemList/LabelTips"}},
        {"OutsiderPrefab/PopTaskNew", "SpriteBg/ScrollView", {"SpriteBg/LabelTime", "SpriteBg/SpriteClock", "SpriteBg/LabelTitle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto t = engine::Resources::LoadTemplate(c.screen);
        ASSERT_NE(t, nullptr);
        engine::GameObject* go = t->Instantiate(&panelGo->transform());
        ui.Frames(2);
        engine::Transform* list = go->transform().Find(c.list);
        ASSERT_NE(list, nullptr);
        // Edges that meet are apart: less than half a pixel in common.
        const float half = (widgets::EventSystem::ScreenToWorld({0, 1}).y - widgets::EventSystem::ScreenToWorld({0, 0}).y) / 2;
        widgets::Box clip = list->gameObject().GetComponent<widgets::Panel>()->combinedWorldClip();
        clip = {clip.xMin + half, clip.yMin + half, clip.xMax - half, clip.yMax - half};
        for (const char* name : c.beside) {
            engine::Transform* w = go->transform().Find(name);
            ASSERT_TRUE(w && w->gameObject().GetComponent<widgets::Widget>()) << name;
            const widgets::Box box = testing_support::WorldBox(*w->gameObject().GetComponent<widgets::Widget>());
            EXPECT_FALSE(clip.Overlaps(box)) << name << ": the list's clip spans " << clip.yMin << " to " << clip.yMax
                                             << ", its box " << box.yMin << " to " << box.yMax;
        }
        engine::DestroyImmediate(go);
    }
}

}  // namespace
