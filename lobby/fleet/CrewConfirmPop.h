#pragma once
// The lobby's small yes-or-close question: a title, a text and one confirm
// button whose action the caller gives. The action runs at most once, before
// the pop-up goes; closing any other way never runs it.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class CrewConfirmPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopCrewConfirm";
    engine::Ref<engine::GameObject> labelTitle, labelContent, btnConfirm, btnClose, btnDisable;
    std::function<void()> callback;

    std::string GetChildPoolName() override { return "CrewConfirmPop"; }
    void Deserialize(const engine::Fields& f) override;
    void Show(MasterControlBase* mc, const std::string& title, const std::string& content, std::function<void()> cb);
    void Confirm();
    void Close();
    void BackClick() override { Close(); }
};
