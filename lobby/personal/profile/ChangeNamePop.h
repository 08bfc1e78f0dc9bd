#pragma once
// The rename pop-up: a new name and home region sent together in one
// "rename". Paid from the settings window (price by the number of renames
// done), or the free first rename of the lobby guide (a callback given).
#include <functional>
#include <string>

#include "ui/BasePop.h"
#include "ui/XUIManage.h"

struct ChangeNameRes;
namespace widgets { class InputField; }

class ChangeNamePop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopChangeName";
    static constexpr engine::Color CONTINUE_NORMAL_COLOR = widgets::Rgba(0, 255, 0, 255);

    engine::Ref<engine::GameObject> btnDisable, btnRegion, btnConfirm, btnClose;
    engine::Ref<engine::GameObject> labelTitle, labelPU, labelPC, labelCost, labelContinue, spriteCost;
    engine::Ref<widgets::InputField> labelInput;
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnRegion", btnRegion); v("btnConfirm", btnConfirm); v("btnClose", btnClose);
        v("labelTitle", labelTitle); v("labelPU", labelPU); v("labelPC", labelPC); v("labelCost", labelCost);
        v("labelContinue", labelContinue); v("spriteCost", spriteCost); v("labelInput", labelInput);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "ChangeNamePop"; }

    int cost = 0;
    bool isCheck = false;
    bool replaceName = false;
    std::string keys;
    std::function<void()> callback;

    void Show(MasterControlBase* mc, std::function<void()> ac);
    void InitUI();
    // The price of the next rename, from the profile's count of renames.
    void ShowCost();
    void BtnsBindEvent();
    void NameInputState(bool selected);
    bool HasShortName() const;
    bool HasNullName() const;
    void BtnConfirmEvent();
    void ProcSameName();
    void IsRenameSuccess(const ChangeNameRes& r);
    // A rename's reply into the profile, the top bar's marks and the analytics.
    static void TakeRename(const ChangeNameRes& r, int cost);
    void AndroidRes(const std::string& text);
    bool AllowChange() const { return true; }
    // Closes; the guide's rename can only be left by renaming.
    void BackClick() override;

    // The price of the next paid rename: the table's entry for the renames
    // done so far, the last entry repeating; 0 when the table is empty.
    static int RenameCost(const std::vector<int>& table, int renameTime);

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Made under the parent and shown; null when it cannot be made.
    static ChangeNamePop* Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> ac);
    // Runs once when the pop-up goes, whichever way (the lobby's queue flag).
    std::function<void()> onClose;

private:
    std::string Name() const;
    void CheckInput();
    void Finish();
    bool wasSelected_ = false;
};
