#pragma once
// The one pick-one list of the lobby: a region (flag and name) or a display
// language. The caller gets the chosen key and its display name through its
// callback, once, just before the pop-up closes; closing without a choice
// calls nothing.
#include <functional>
#include <string>

#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class SelectRegionPop : public BasePop, public BackClickHandler {
public:
    using Answer = std::function<void(const std::string& key, const std::string& name)>;
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopSelectRegion";
    static constexpr const char* ITEM_REGION = "OutsiderPrefab/ItemRegion";
    static constexpr const char* ITEM_LANGUAGE = "OutsiderPrefab/ItemLanguage";
    static constexpr const char* SELECT_PIC = "shop_menu_p";
    static constexpr const char* NORMAL_PIC = "shop_menu_n";
    static constexpr const char* PRESS_PIC = "shop_menu_p";
    static constexpr const char* REGION_SELECTED = "choose_country_btn";

    engine::Ref<engine::GameObject> btnHide, btnClose, labelTitle, gridSR;
    template <class V> void Visit(V& v) {
        v("btnHide", btnHide); v("btnClose", btnClose); v("labelTitle", labelTitle); v("gridSR", gridSR);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "SelectRegionPop"; }

    void Show(Answer ac, const std::string& type, const std::string& select);
    void InitUI(const std::string& type, const std::string& select);
    void BtnsBindEvent();
    void BackClick() override;

    // Made from its template under the parent and shown; null when it cannot be made.
    static SelectRegionPop* Open(engine::GameObject* parent, Answer ac, const std::string& type,
                                 const std::string& select);

private:
    void Choose(const std::string& key, const std::string& name);
    Answer answer_;
    bool answered_ = false;
};
