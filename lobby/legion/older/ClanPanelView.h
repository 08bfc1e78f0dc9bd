#pragma once
// The older legion list of the older panel: the recommended legions, or the
// legions found by name, one ClanBox each, laid out as a drag list.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "session/records/SubRecords.h"
#include "ui/LocalizedLabel.h"
#include "ui/NYScrollDragPanel.h"
#include "widgets/InputField.h"

class ClanPanelView : public NYScrollDragPanel<engine::Ref<ClanBox>, ClanInfo> {
public:
    std::string clanBoxFab;  // the item template
    engine::Ref<LocalizedLabel> hintMsg;
    engine::Ref<widgets::InputField> searchInput;
    engine::Ref<engine::GameObject> loadingbar;

    template <class V> void Visit(V& v) {
        v("clanBoxFab", clanBoxFab); v("hintMsg", hintMsg); v("searchInput", searchInput);
        v("loadingbar", loadingbar); v("clipPanel", clipPanel); v("offset", offset);
    }
    void Deserialize(const engine::Fields& f) override;

    void InitView();
    void Search();
    void UpdateBox(std::vector<ClanInfo> records);
    void Remove(int start, int count) override;
    void Replace() override;
    void Clear() override;
    engine::Ref<ClanBox> GenerateBox(const ClanInfo& info) override;
    void AndroidRes(const std::string& text);
    void RefreshView() {}
    int Count() const { return static_cast<int>(_boxes.size()); }

private:
    void Hint(const std::string& key);
    uint64_t ask_ = 0;  // only the newest list request's answer is shown
};

// A component without behaviour of the older panel's template.
class ClanUI : public engine::Component {};
