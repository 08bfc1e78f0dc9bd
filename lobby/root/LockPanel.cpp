/*
 * Fills one lock placeholder for its several uses: each Show method picks a title, a line and,
 * where there is a threshold, a number, and Fill puts them on the labels and starts the icon's
 * fade. The crew, room and challenge forms set the panel depth first, so that they draw over the
 * page they lie in. Leaving destroys the object, and the back key also sends a message to its
 * former parent.
 */
#include "lobby/root/LockPanel.h"

#include "core/FontDB.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "ui/NSpringTween.h"

void LockPanel::Deserialize(const engine::Fields& f) {
    f.GetRef("spriteLock", spriteLock);
    f.GetRef("labelName", labelName);
    f.GetRef("labelDesc", labelDesc);
    f.GetRef("labelNum", labelNum);
}

void LockPanel::Fill(const std::string& name, const std::string& desc, const std::string* number) {
    if (labelName) labelName->SetText(name);
    if (labelDesc) labelDesc->SetText(desc);
    if (labelNum) {
        // The label's parent is the whole number row, so a null number hides the row and not just
        // the digits.
        if (engine::Transform* row = labelNum->transform().parent()) row->gameObject().SetActive(number != nullptr);
        if (number) labelNum->SetText(*number);
    }
    if (spriteLock) {
        if (auto* w = spriteLock->GetComponent<widgets::Widget>()) w->SetAlpha(0.3f);
        NSpringAlpha::Begin(spriteLock.get(), 0.3f, 0.3f, 1.0f, 0.0f, TweenType::EaseIn);
    }
}

void LockPanel::SetPanelDepth(int depth) {
    auto* p = widgets::Panel::On(&gameObject());
    if (!p) return;
    // Over the page it lies in, whatever that page's own depth: drawn under it, the lock is not seen.
    engine::Transform* up = transform().parent();
    // The search starts at the parent so that it cannot find this object's own panel.
    const widgets::Panel* under = up ? up->gameObject().GetComponentInParent<widgets::Panel>() : nullptr;
    // Asked for depth 2 over a panel at 5, this gives 6; over a panel at 1 it stays 2.
    p->depth = under && under->depth >= depth ? under->depth + 1 : depth;
}

void LockPanel::Show(int page) {
    const auto& unlock = ShipOutsideDB::shipOutside.unlockMenu;
    // A page without an entry in unlockMenu shows 0.
    const std::string need =
        page >= 0 && static_cast<size_t>(page) < unlock.size() ? std::to_string(unlock[static_cast<size_t>(page)]) : "0";
    const std::string title =
        page >= 0 && static_cast<size_t>(page) < FontDB::BOTTOM_TITLE.size() ? FontDB::BOTTOM_TITLE[static_cast<size_t>(page)] : "";
    Fill(title, "Unlocks at", &need);
}

void LockPanel::ShowLockCrew(bool isCrew) {
    SetPanelDepth(2);
    const std::string need = std::to_string(LOCK_TROPHIES);
    Fill(FontDB::SHIP_MENU[1], "Unlocks at", &need);
    if (spriteLock) spriteLock->transform().SetLocalPosition({180, 0, 0});
    if (engine::Transform* bg = transform().Find("bg")) bg->gameObject().SetActive(!isCrew);
}

void LockPanel::ShowLockRoom() {
    SetPanelDepth(1);
    const std::string need = std::to_string(LOCK_TROPHIES);
    Fill(FontDB::HALL_MENU[4], "Unlocks at", &need);
}

void LockPanel::ShowCloseRoom() {
    SetPanelDepth(1);
    Fill(FontDB::HALL_MENU[4], "This function is closed!", nullptr);
}

void LockPanel::ShowCloseChallenge() {
    SetPanelDepth(1);
    Fill("CHALLENGE", "This function is closed!", nullptr);
}

void LockPanel::ShowLegionComeSoon(int page) {
    const std::string title =
        page >= 0 && static_cast<size_t>(page) < FontDB::BOTTOM_TITLE.size() ? FontDB::BOTTOM_TITLE[static_cast<size_t>(page)] : "";
    Fill(title, "Coming soon", nullptr);
}

// The destruction reaches LobbyPage::OnDestroy, which reports to PageGone; that report ends the
// root's wait for the old page.
void LockPanel::HideSelf() { engine::Destroy(&gameObject()); }

void LockPanel::BackClick() {
    // The parent is read before the destroy call, while this object is surely still attached to
    // it.
    engine::GameObject* parent = gameObject().parentObject();
    engine::Destroy(&gameObject());
    SendGetMessageUpwards(parent);
}
