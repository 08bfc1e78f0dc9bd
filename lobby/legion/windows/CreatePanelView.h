#pragma once
// The form with which a player without a legion founds one: name,
// description, region, join policy, trophy requirement and the weeks of
// absence after which a member may be removed. `createRef` tells the tab
// whether the form may be sent (0 ready, 1 no name, 2 description refused by
// the word filter, 3 name refused). The trophy requirements come from the
// arena list and are shared with the settings window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/LocalizedLabel.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

struct ResponsePackage;

class CreatePanelView : public engine::Component {
public:
    using Reply = std::function<void(std::shared_ptr<ResponsePackage>)>;
    static constexpr int CREATE_GEM = 200;
    static constexpr int AFK_START = 3;  // 4 weeks
    static constexpr const char* REGION_POP = "OutsiderPrefab/PopSelectRegion";

    engine::Ref<widgets::InputField> nameInput, descInput;
    engine::Ref<LocalizedLabel> typeLabel, afkLabel, createLabel, badgeLabel;
    engine::Ref<widgets::Label> requiredLabel, costLabel;
    engine::Ref<widgets::Sprite> createBtn, badgeIcon;
    engine::Ref<engine::GameObject> badge;

    int createRef = 1;
    int clanPub = 0;      // 0 open, 1 invite only, 2 closed
    int trophiesReq = 0;  // index into reqList()
    int afkIndex = AFK_START;
    bool replaceName = false, replaceDesc = false;
    Reply createAction;

    template <class V> void Visit(V& v) {
        v("nameInput", nameInput); v("descInput", descInput); v("typeLabel", typeLabel);
        v("requiredLabel", requiredLabel); v("afkLabel", afkLabel); v("costLabel", costLabel);
        v("createLabel", createLabel); v("createBtn", createBtn); v("badgeIcon", badgeIcon);
        v("badgeLabel", badgeLabel); v("badge", badge);
    }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;

    // The absence values in weeks, 1 to 12.
    static const std::vector<int>& afkList();
    // The trophy requirement values: each arena's threshold, in list order.
    static const std::vector<int>& reqList();
    static void ResetReqList();

    void InitView(Reply created);
    void RefreshView();
    void Create();
    void OpenLocationSelect();
    void clanPubRed() { SetClanPub(clanPub == 0 ? 2 : clanPub - 1); }
    void clanPubPlus() { SetClanPub(clanPub == 2 ? 0 : clanPub + 1); }
    void trophiesReqRed();
    void trophiesReqPlus();
    void afkRed();
    void afkPlus();
    static bool CreateGemAva();

    void SetClanPub(int pub);
    void SetTrophiesReq(int index);
    void SetAfk(int index);
    int afk() const { return afkList()[static_cast<std::size_t>(afkIndex)]; }
    std::string RegionCode() const;

private:
    void Focus(widgets::InputField* in, bool& replaced, bool selected);
    void SetRegion(const std::string& code, const std::string& name);
    bool awoken_ = false;
};
