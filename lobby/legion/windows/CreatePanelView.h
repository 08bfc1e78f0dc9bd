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
    void clanPubRed() { SetClanPub(StepPub(clanPub, -1)); }
    void clanPubPlus() { SetClanPub(StepPub(clanPub, 1)); }
    void trophiesReqRed() { SetTrophiesReq(StepReq(trophiesReq, -1)); }
    void trophiesReqPlus() { SetTrophiesReq(StepReq(trophiesReq, 1)); }
    void afkRed() { SetAfk(StepAfk(afkIndex, -1)); }
    void afkPlus() { SetAfk(StepAfk(afkIndex, 1)); }
    static bool CreateGemAva();

    // The cyclic steps the creation and the settings forms share (dir +1 or -1):
    // policy 0..2, requirement over the list, absence over indices 1..11.
    static int StepPub(int pub, int dir) { return (pub + dir + 3) % 3; }
    static int StepReq(int index, int dir);
    static int StepAfk(int index, int dir);
    // A name or description field's focus: a filtered text is cleared when
    // the field is entered again, and filtered when it is left.
    static void FilterOnFocus(widgets::InputField* in, bool& replaced, bool selected);

    void SetClanPub(int pub);
    void SetTrophiesReq(int index);
    void SetAfk(int index);
    int afk() const { return afkList()[static_cast<std::size_t>(afkIndex)]; }
    std::string RegionCode() const;

private:
    void SetRegion(const std::string& code, const std::string& name);
    bool awoken_ = false;
};
