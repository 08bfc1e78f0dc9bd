#pragma once
// Base of the lobby's pages (and of the locked placeholder): made by the
// lobby root from its template, given the root by Init, hidden by the root's
// page switch (HideSelf), and, when its object goes as the shown page, it
// lets the root build the next page (MasterControl::hasPanel).
#include <functional>
#include <string>

#include "lobby/root/MasterControl.h"
#include "ui/BasePanel.h"
#include "ui/XUIManage.h"
#include "widgets/Tween.h"

// A position tween of the toolkit from where the object is to `to`, in scaled
// time, replacing one still running; `done` runs when it ends.
void MoveTo(engine::GameObject* go, engine::Vector3 to, float seconds, widgets::TweenMethod method,
            std::function<void()> done = {});
// The bars' slide-in: after 0.2 s a 0.3 s ease-in move to `end`, then, 0.5 s
// later, exactly at `end` with the move gone.
engine::Routine SlideBarIn(engine::Ref<engine::GameObject> item, engine::Vector3 end);

class LobbyPage : public BasePanel {
public:
    virtual void Init(MasterControl* mc) { masterControl = mc; }
    MasterControl* root() const { return static_cast<MasterControl*>(masterControl.get()); }
    void OnDestroy() override { MasterControl::PageGone(this); }
};
