#pragma once
// The battle's settings dialog: leave the battle, or cancel (or touch the
// dark background) to close it and take the controls back.
#include <functional>

#include "engine/Object.h"
#include "ui/BasePop.h"
#include "widgets/All.h"
#include "widgets/All.h"

class PlayerController;

class SettingBorder : public BasePop {
public:
    using Action = std::function<void()>;
    Action mode1;
    Action mode2;
    Action quit;
    Action sure;
    engine::Ref<widgets::EventTrigger> widgetHide;
    engine::Ref<widgets::EventTrigger> btnCancel;
    engine::Ref<widgets::EventTrigger> btnConfirm;
    engine::Ref<widgets::Label> labelTitle;
    engine::Ref<widgets::Label> labelInfo;

    std::string GetChildPoolName() override { return "SettingBorder"; }
    void Init(Action m1, Action m2, Action q, Action s, PlayerController* p);
    void Deserialize(const engine::Fields& f) override;

private:
    void BtnsBindEvent();
};
