#pragma once
// The legion tab's search view: the recommended list (no legion) or the
// search by name (in a legion), with its advanced-search panel and region
// choice. The tab drives it through these operations.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class SearchPanelView : public engine::Component {
public:
    engine::Ref<engine::GameObject> adSearchPanel, locationSelect;
    bool adSearchOpen = false;
    bool hasClan = false;
    int searches = 0;   // searches started since the view was made
    int refreshes = 0;  // fixed steps the tab gave the view

    void Deserialize(const engine::Fields& f) override;
    // hasClanView: in a legion, no immediate search; otherwise the
    // recommended list is asked for at once.
    void InitView(bool hasClanView);
    void Search();
    void RefreshView() { ++refreshes; }
    void OpenAdSearch();
    void CloseAdSearch(bool immediately);
    void OpenLocationSelect();
};
