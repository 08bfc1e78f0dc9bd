#pragma once
// A fresh engine with a 1280 x 720 screen and a UI root of design height 720,
// so one virtual pixel is one screen pixel and the root's centre is the
// screen's centre (640, 360).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Testing.h"
#include "widgets/All.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::testkit::ScopedEngine>();
        widgets::RegisterWidgetComponents();
        widgets::EventSystem::Reset();
        rootGo = engine::GameObject::Create("UI");
        root = rootGo->AddComponent<widgets::Root>();
        root->scalingStyle = widgets::Scaling::Constrained;
        root->manualWidth = 1280;
        root->manualHeight = 720;
        root->UpdateScale();
        panelGo = engine::GameObject::Create("Panel", &rootGo->transform());
        panel = panelGo->AddComponent<widgets::Panel>();
    }
    void TearDown() override {
        widgets::EventSystem::Reset();
        engine_.reset();
    }

    // A list under the panel: its own panel at `depth`, soft-clipped to
    // `region` (centre x, centre y, width, height), and a scroll view that
    // does not spring back.
    widgets::ScrollView* ClippedList(engine::Vector4 region, int depth = 5) {
        auto* list = engine::GameObject::Create("List", &panelGo->transform());
        auto* clip = list->AddComponent<widgets::Panel>();
        clip->depth = depth;
        clip->clipping = widgets::Clipping::SoftClip;
        clip->baseClipRegion = region;
        auto* view = list->AddComponent<widgets::ScrollView>();
        view->dragEffect = widgets::ScrollView::DragEffect::None;
        return view;
    }

    // A sprite with a touch area, centred at (x, y) screen pixels.
    engine::GameObject* Button(const std::string& name, float x, float y, int w = 100, int h = 40, int depth = 0,
                               engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent ? parent : &panelGo->transform());
        go->transform().SetPosition(widgets::EventSystem::ScreenToWorld({x, y}));
        auto* s = go->AddComponent<widgets::Sprite>();
        s->spriteName = name;
        s->width = w;
        s->height = h;
        s->depth = depth;
        widgets::AddCollider(go);
        return go;
    }
    widgets::Label* AddLabel(const std::string& name, const std::string& text, engine::Transform* parent, int depth = 1) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* l = go->AddComponent<widgets::Label>();
        l->SetTextRaw(text);
        l->depth = depth;
        return l;
    }

    std::unique_ptr<engine::testkit::ScopedEngine> engine_;
    engine::GameObject* rootGo = nullptr;
    widgets::Root* root = nullptr;
    engine::GameObject* panelGo = nullptr;
    widgets::Panel* panel = nullptr;
    widgets::UIDriver ui;
};

// Counts what a touch handler is told.
class Recorder : public engine::Component, public widgets::TouchHandler {
public:
    std::string log;
    void OnPress(bool p) override { log += p ? "press " : "release "; }
    void OnClick() override { log += "click "; }
    void OnDragStart() override { log += "dragstart "; }
    void OnDrag(engine::Vector2) override { if (log.size() < 6 || log.substr(log.size() - 5) != "drag ") log += "drag "; }
    void OnDragOut(engine::GameObject*) override { log += "out "; }
    void OnDragOver(engine::GameObject*) override { log += "over "; }
    void OnDragEnd() override { log += "dragend "; }
    void OnDrop(engine::GameObject*) override { log += "drop "; }
    void OnScrollTaken() override { log += "taken "; }
};
