/*
 * Switches the advanced-search panel and region choice on and off through optional object
 * references, and counts searches; InitView comes first, since it sets the mode.
 */
#include "lobby/legion/tab/SearchPanelView.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"

void SearchPanelView::Deserialize(const engine::Fields& f) {
    f.GetRef("adSearchPanel", adSearchPanel);
    f.GetRef("locationSelect", locationSelect);
}

void SearchPanelView::InitView(bool hasClanView) {
    hasClan = hasClanView;
    CloseAdSearch(true);
    // Outside a legion the count goes from 0 to 1 here; inside one it waits for Search().
    if (!hasClanView) Search();
}

void SearchPanelView::Search() { ++searches; }

void SearchPanelView::OpenAdSearch() {
    adSearchOpen = true;
    if (adSearchPanel) adSearchPanel->SetActive(true);
}

void SearchPanelView::CloseAdSearch(bool immediately) {
    (void)immediately;
    adSearchOpen = false;
    if (adSearchPanel) adSearchPanel->SetActive(false);
}

void SearchPanelView::OpenLocationSelect() {
    if (locationSelect) locationSelect->SetActive(true);
}
