#pragma once
// The holiday advert the lobby shows once after login while an event is
// announced: the event's picture, title, period, advert lines and bonus.
#include <functional>
#include <string>

#include "engine/Registry.h"
#include "session/records/SubRecords.h"
#include "ui/BasePop.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"
#include "widgets/Table.h"
#include "widgets/Texture.h"

class FestivalPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopFestival";

    engine::Ref<engine::GameObject> btnDisable, btnClose;
    engine::Ref<widgets::Texture> textureBg;
    engine::Ref<LocalizedLabel> labelTitle, labelTime;
    engine::Ref<widgets::Table> tableInfo;

    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("textureBg", textureBg); v("labelTitle", labelTitle);
        v("labelTime", labelTime); v("tableInfo", tableInfo);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    void OnDestroy() override;
    void BackClick() override { Close(); }

    // Shows the announced event with its advert entry (the title last).
    void Show(MasterControlBase* mc, const Festival& f, const std::vector<std::string>& entry);
    void Close();

    // "+50%" for 1.5.
    static std::string BonusText(float plus);
    // Whether the login queue has an advert to show for the announced event.
    static bool HasAdvert(const Festival& f);
    // Creates and shows the advert under the root; `closed` runs when it goes
    // (at once when nothing can be shown).
    static FestivalPop* Open(MasterControlBase* root, const Festival& f, std::function<void()> closed);

private:
    std::function<void()> closed_;
};
