/*
 * Keeps the registered views in one static list, oldest first, whose entries turn null when their
 * component is gone. Back calls Count first because Count drops the null entries, which leaves a
 * live view at the end of the list.
 */
#include "ui/BackKey.h"

#include <algorithm>

#include "engine/GameObject.h"

std::vector<engine::Ref<XAndroidBackClick>>& XUIManage::List() {
    static std::vector<engine::Ref<XAndroidBackClick>> list;
    return list;
}

void XUIManage::Add(XAndroidBackClick* view) {
    if (!view) return;
    // Taking the view out first moves one shown again to the newest place and prevents duplicates.
    Remove(view);
    List().emplace_back(view);
}

void XUIManage::Remove(XAndroidBackClick* view) {
    auto& l = List();
    l.erase(std::remove_if(l.begin(), l.end(), [view](const auto& r) { return !r || r.get() == view; }), l.end());
}

void XUIManage::RemoveAll() { List().clear(); }

int XUIManage::Count() {
    auto& l = List();
    l.erase(std::remove_if(l.begin(), l.end(), [](const auto& r) { return !r; }), l.end());
    return static_cast<int>(l.size());
}

bool XUIManage::Back() {
    if (Count() == 0) return false;
    XAndroidBackClick* top = List().back().get();
    // Only the first receiver on the object gets the key.
    for (auto* r : top->gameObject().GetComponents<BackClickReceiver>()) {
        r->BackClick();
        return true;
    }
    return false;
}

void XAndroidBackClick::OnEnable() { XUIManage::Add(this); }
void XAndroidBackClick::OnDestroy() { XUIManage::Remove(this); }
void XAndroidBackClick::Remove() { XUIManage::Remove(this); }
