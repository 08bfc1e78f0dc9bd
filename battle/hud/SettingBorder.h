#pragma once
// The battle's settings dialog: leave the battle, or cancel (or touch the
// dark background, or press the back key) to close it and take the controls
// back.
#include <functional>

#include "engine/Object.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"
#include "widgets/All.h"

class PlayerController;

class SettingBorder : public BasePop, public BackClickHandler {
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
    // The back key answers as cancel does: the dialog closes, the battle goes on.
    void BackClick() override;
    void Deserialize(const engine::Fields& f) override;

private:
    void BtnsBindEvent();
};
