#pragma once
// Gives a crew deck a name of the player's choice: the typed name goes through
// the word filter, is sent with "renameDeck", and on success lands in the
// profile's deck before the caller redraws its deck names.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"
#include "widgets/InputField.h"

class CrewRenamePop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopCrewRename";
    engine::Ref<engine::GameObject> labelTitle, labelWarn, btnDisable, btnClose, btnConfirm;
    engine::Ref<widgets::InputField> labelInput;
    std::function<void()> callback;
    int deckIndex = 0;

    std::string GetChildPoolName() override { return "CrewRenamePop"; }
    void Deserialize(const engine::Fields& f) override;
    void Show(MasterControlBase* mc, const std::string& deckName, int deckIdx, std::function<void()> cb);
    void InitUI(const std::string& deckName);
    void BindBtnsEvent(int deckIdx);
    void CheckInputValue(const std::string& value);
    void Confirm();
    void Close();
    void BackClick() override { Close(); }
};
