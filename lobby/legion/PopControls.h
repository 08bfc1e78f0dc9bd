#pragma once
// The two ways out of a legion pop-up: its dismiss area closes on press, its
// close button (click sound, pressed sprite suffix `change`) on release.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "ui/BasePanel.h"
#include "widgets/EventTrigger.h"

inline void BindPopClose(engine::GameObject* dismissArea, engine::GameObject* closeButton, std::function<void()> close,
                         const std::string& change) {
    if (dismissArea) {
        auto* t = widgets::EventTrigger::Get(dismissArea);
        t->onPress.clear();
        t->onPress.push_back(close);
    }
    if (closeButton)
        BasePanel::BtnBindChangeEvent(widgets::EventTrigger::Get(closeButton), std::move(close), "ClickBtn", false, change);
}
