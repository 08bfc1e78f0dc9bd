#pragma once
// Gem gifts by mail: the composer (text, gift, postage, send) and the gift
// amount chooser opened from it. The server charges the gift and the
// postage; the two checks here only decide which controls are live, and
// they differ on purpose: the chooser counts the gift and the rate part
// rounded down, the composer's send button the whole postage.
#include <functional>
#include <string>

#include "ui/BasePop.h"
#include "ui/XUIManage.h"

namespace widgets { class InputField; class ProgressBar; }

namespace gem_gift {
// The postage of a mail with that gift, in single precision: mailFee +
// mailFeeRate x gem, never below mailFee.
float Postage(int mailFee, float mailFeeRate, int gem);
// Its plain decimal form ("105", "17.5").
std::string PlainNumber(float v);
// The chooser's check: enough gems for the gift and the rate part rounded down.
bool ChooserAffords(int gems, float mailFeeRate, int gift);
// The send button's check: a text or a gift, and the postage plus the gift within the gems.
bool CanSend(int gems, int mailFee, float mailFeeRate, int gift, const std::string& text);
// The chooser's amount from its slider (0..1): a multiple of 100 from 0 to 10000.
int AmountOf(float slider);
// One step up or down from the slider's value, kept within 0..1.
float StepUp(float slider);
float StepDown(float slider);
}  // namespace gem_gift

class GiftGemPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopGiftGem";
    static constexpr int GEM_LIMIT = 10000;

    engine::Ref<engine::GameObject> btnDisable, btnClose, btnUp, btnDown, btnConfirm;
    engine::Ref<engine::GameObject> labelTitle, labelName, labelNum, labelDesc;
    engine::Ref<widgets::ProgressBar> sliderGem;
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("btnUp", btnUp); v("btnDown", btnDown);
        v("btnConfirm", btnConfirm); v("labelTitle", labelTitle); v("labelName", labelName);
        v("labelNum", labelNum); v("labelDesc", labelDesc); v("sliderGem", sliderGem);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "GiftGemPop"; }

    int currentGem = 0;
    std::function<void(int)> callback;

    void Show(std::function<void(int)> cb, int amount);
    void InitUI();
    void BtnsBindEvent();
    // The slider set (a button's step, or a finger on it): the amount and the
    // limits follow through the slider's change.
    void SetSlider(float value);
    float Slider() const;
    void BackClick() override;

private:
    void Refresh();
    void Confirm();
};

class GiveGiftsPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopGiveGifts";

    engine::Ref<engine::GameObject> btnDisable, btnClose, btnGift, btnModify, btnDelete, btnSend;
    engine::Ref<engine::GameObject> labelTitle, labelDesc, labelName, labelGift, labelCost;
    engine::Ref<widgets::InputField> labelInput;
    engine::Ref<engine::GameObject> spriteGiftBg, itemHasGift, itemNoGift;
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("btnGift", btnGift); v("btnModify", btnModify);
        v("btnDelete", btnDelete); v("btnSend", btnSend); v("labelTitle", labelTitle); v("labelDesc", labelDesc);
        v("labelName", labelName); v("labelGift", labelGift); v("labelCost", labelCost); v("labelInput", labelInput);
        v("spriteGiftBg", spriteGiftBg); v("itemHasGift", itemHasGift); v("itemNoGift", itemNoGift);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "GiveGiftsPop"; }

    std::function<void()> callback;
    int sendGem = 0;
    std::string targetId;

    void Show(std::function<void()> cb, const std::string& targetId);
    void GetGiftGem(int amount);
    void InitData() { sendGem = 0; }
    void BackClick() override;
    void Update() override;

    static GiveGiftsPop* Open(engine::GameObject* parent, std::function<void()> cb, const std::string& targetId);

private:
    void RefreshGift();
    void OpenChooser();
    void Send();
    float PostageNow() const;
    // The text as it goes out: through the word filter, trimmed. What the
    // filter removes (emoji, colour codes) is not sent, so a text of nothing
    // else is no text.
    const std::string& TextToSend();
    bool sending_ = false;
    std::string typedSeen_, textSeen_;
    bool textRead_ = false;
};
