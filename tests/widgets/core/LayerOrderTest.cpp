// The layers: pages, windows, pop-ups, tips, dialogs, bottom first; within a
// layer the one opened last over the older; the depths inside one opened
// thing keep their order. Drawing (the snapshot) and touches agree.
#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/core/UiFixture.h"

namespace {

using widgets::Layer;

class LayerOrderTest : public UiFixture {
protected:
    // A full-screen sprite with a touch area on its own panel of `depth`, on `layer`.
    engine::GameObject* Sheet(const std::string& name, int depth, Layer layer, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent ? parent : &rootGo->transform());
        auto* p = go->AddComponent<widgets::Panel>();
        p->depth = depth;
        if (layer != Layer::Inherit) p->SetLayer(layer);
        Button(name + "Face", 640, 360, 400, 300, 1, &go->transform());
        return go;
    }
    static std::string Top() {
        engine::GameObject* g = widgets::EventSystem::Raycast({640, 360});
        return g ? g->transform().parent()->gameObject().name : "";
    }
    // The last drawn of the sheets' faces.
    static std::string Drawn() {
        std::string last;
        for (const auto& i : widgets::VisibleWidgets())
            if (i.path.size() > 4 && i.path.substr(i.path.size() - 4) == "Face")
                last = i.widget->transform().parent()->gameObject().name;
        return last;
    }
};

TEST_F(LayerOrderTest, EachLayerLiesOverTheOnesBelowWhateverTheDepths) {
    struct Case {
        const char* name;
        Layer layer;
        int depth;
    };
    // Opened in this order, each with a depth lower than the last: the layer decides.
    const Case cases[] = {{"Page", Layer::Inherit, 90}, {"Window", Layer::Window, 70}, {"Pop", Layer::Pop, 50},
                          {"Tip", Layer::Tip, 30}, {"Dialog", Layer::Dialog, 10}};
    for (const Case& c : cases) {
        Sheet(c.name, c.depth, c.layer);
        ui.Frames(1);
        EXPECT_EQ(Top(), c.name);
        EXPECT_EQ(Drawn(), c.name);
    }
    // A pop-up opened now still lies under the tip and the dialog opened before it.
    Sheet("LatePop", 99, Layer::Pop);
    ui.Frames(1);
    EXPECT_EQ(Top(), "Dialog");
}

TEST_F(LayerOrderTest, WithinALayerTheOneOpenedLastLiesOverTheOlderAndInnerDepthsKeepTheirOrder) {
    // A list pop-up of depth 60 with an inner panel of 61, then a confirm of depth 50 opened from it.
    auto* list = Sheet("List", 60, Layer::Pop);
    auto* rows = Sheet("Rows", 61, Layer::Inherit, &list->transform());
    (void)rows;
    ui.Frames(1);
    EXPECT_EQ(Top(), "Rows");
    auto* confirm = Sheet("Confirm", 50, Layer::Pop);
    ui.Frames(1);
    EXPECT_EQ(Top(), "Confirm");
    EXPECT_EQ(Drawn(), "Confirm");
    // Closed, the list's inner order stands again; hidden and shown again, the list is the newest.
    confirm->SetActive(false);
    ui.Frames(1);
    EXPECT_EQ(Top(), "Rows");
    confirm->SetActive(true);
    ui.Frames(1);
    EXPECT_EQ(Top(), "Confirm");
    list->SetActive(false);
    list->SetActive(true);
    ui.Frames(1);
    EXPECT_EQ(Top(), "Rows");
    EXPECT_EQ(Drawn(), "Rows");
}

TEST_F(LayerOrderTest, APanelLeftToInheritLiesInTheLayerOfThePanelAboveIt) {
    // A tip placed under a page's area, on a panel of its own that names its layer.
    auto* area = Sheet("Area", 5, Layer::Inherit);
    auto* page = Sheet("Page", 6, Layer::Inherit);
    (void)page;
    auto* tip = Sheet("Tip", 0, Layer::Tip, &area->transform());
    (void)tip;
    ui.Frames(1);
    EXPECT_EQ(Top(), "Tip");
    // The screen kind's classifier gives a layer to a panel that names none.
    const auto saved = widgets::Panel::classifier;
    widgets::Panel::classifier = [](const engine::GameObject& go) {
        return go.name == "Card" ? Layer::Window : Layer::Inherit;
    };
    Sheet("Card", 1, Layer::Inherit);
    ui.Frames(1);
    EXPECT_EQ(Top(), "Tip");
    EXPECT_EQ(widgets::EventSystem::KeyOf(widgets::UIDriver::Find("Card/CardFace")).layer, static_cast<int>(Layer::Window));
    widgets::Panel::classifier = saved;
}

}  // namespace
