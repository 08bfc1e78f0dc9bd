#pragma once
// The back key's registry: views that close on the back key register with
// XAndroidBackClick on their object, and the back key goes to the newest one
// (its BackClickReceiver gets BackClick). A view's registration ends when it
// removes it, when its object goes, or when every registration is dropped
// (XUIManage::RemoveAll).
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

// What a back-closable view does with the back key.
class BackClickReceiver {
public:
    virtual void BackClick() = 0;

protected:
    ~BackClickReceiver() = default;
};

class XAndroidBackClick : public engine::Component {
public:
    // Registers when the view shows (once per showing).
    void OnEnable() override;
    void OnDestroy() override;
    // Unregisters this view.
    void Remove();
};

class XUIManage {
public:
    XUIManage() = delete;
    static void Add(XAndroidBackClick* view);
    static void Remove(XAndroidBackClick* view);
    static void RemoveAll();
    // Sends the back key to the newest registered view; false when none takes it.
    static bool Back();
    static int Count();

private:
    static std::vector<engine::Ref<XAndroidBackClick>>& List();
};
