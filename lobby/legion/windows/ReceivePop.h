#pragma once
// The parts legion members donated to the player, shown on the home page:
// the part of the newest notice, one donor row at a time, each followed by
// a count-up of the part's stock. Closing it consumes every notice.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"

struct DonateNotice;

class ReceivePop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopReceive";
    static constexpr const char* ITEM = "OutsiderPrefab/ItemReceive";

    int s_index = -1, p_index = -1;
    int now = 0;  // parts shown
    int add = 0;  // parts counted up so far
    engine::Ref<engine::GameObject> gridPlayer, dragArea, btnDisable, btnClose, part;
    engine::Ref<LocalizedLabel> labelTitle, labelFrom;
    std::function<void()> onClose;  // once, when it goes (the home page's open mark)

    template <class V> void Visit(V& v) {
        v("gridPlayer", gridPlayer); v("dragArea", dragArea); v("btnDisable", btnDisable); v("btnClose", btnClose);
        v("part", part); v("labelTitle", labelTitle); v("labelFrom", labelFrom);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "ReceivePop"; }
    void OnDestroy() override;

    void Show(MasterControlBase* root);
    void BackClick() override { Close(); }
    void Close();
    // Creates the pop-up under the parent (the lobby root) and shows it; null
    // when it cannot be made, onClose then runs at once.
    static ReceivePop* Open(engine::GameObject* parent, MasterControlBase* root, std::function<void()> onClose = {});

private:
    void Fill();
    void SetDrag(bool on);
    engine::Routine CountUp();
};
