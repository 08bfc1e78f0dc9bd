/*
 * Shows the advert of an announced holiday event and tells the caller when it is gone. Open looks
 * the event up in the advert table, creates the pop-up, hands it the closed callback and fills it
 * through Show. Closing only destroys the object; OnDestroy then runs the callback, so the caller
 * hears of it by whichever way the pop-up goes.
 */
#include "lobby/shop/FestivalPop.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Scene.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"

std::string FestivalPop::BonusText(float plus) {
    // The multiplier as the event wrote it (1.05, not the float's 1.0499999):
    // its shortest decimal, read back in double, so 5 % does not read 4.999995 %.
    double exact = plus;
    char num[32];
    // If either conversion fails, exact keeps the plain widened value.
    if (auto [end, ec] = std::to_chars(num, num + sizeof num, plus); ec == std::errc()) std::from_chars(num, end, exact);
    char buf[32];
    // Seven significant digits drop the remaining double noise and trailing zeros: 1.05 gives
    // "+5%" and 1.125 gives "+12.5%".
    std::snprintf(buf, sizeof buf, "%.7g", (exact - 1.0) * 100.0);
    return std::string("+") + buf + "%";
}

bool FestivalPop::HasAdvert(const Festival& f) {
    const std::string look = f.LookName();
    if (look.empty()) return false;
    const auto& festivals = ShipOutsideDB::shipOutside.festival;
    auto it = festivals.find(look);
    return it != festivals.end() && !it->second.empty();
}

FestivalPop* FestivalPop::Open(MasterControlBase* root, const Festival& f, std::function<void()> closed) {
    FestivalPop* pop = nullptr;
    if (HasAdvert(f)) {
        engine::GameObject* go = ResourceLoader::CreateAndInitObject(TEMPLATE, root ? &root->transform() : nullptr);
        pop = go ? go->GetComponent<FestivalPop>() : nullptr;
        // An object made without the component would stay on screen with nothing to close it.
        if (!pop && go) engine::DestroyImmediate(go);
    } else {
        Outlog::Warn("holiday advert: no look for the event's name");
    }
    if (!pop) {
        if (closed) closed();
        return nullptr;
    }
    pop->closed_ = std::move(closed);
    // HasAdvert found this key above, so the lookup is dereferenced without another test.
    pop->Show(root, f, ShipOutsideDB::shipOutside.festival.find(f.LookName())->second);
    return pop;
}

void FestivalPop::Show(MasterControlBase* mc, const Festival& f, const std::vector<std::string>& entry) {
    SetMasterControl(mc, 1);
    StandInLog::Get().Add("FestivalPop::Show", f.LookName());
    const std::string look = f.LookName();
    if (textureBg && !look.empty()) textureBg->mainTexture = ResourceLoader::loadTexture("TextureBg/" + look + "_adv");
    if (labelTitle && !entry.empty()) labelTitle->SetText(entry.back());
    if (labelTime) labelTime->SetText("Activity Time:{0}", {f.GetSEDate()});
    if (tableInfo) {
        engine::Transform& t = tableInfo->transform();
        const int children = t.childCount();
        // The entry's last string is the title and the table's last child is the bonus, so neither
        // counts as a line. With 3 strings and 5 children, children 0 and 1 get text, 2 and 3 are
        // hidden and 4 shows the bonus. An empty entry gives -1 and hides all the line children.
        const int lines = static_cast<int>(entry.size()) - 1;
        for (int i = 0; i + 1 < children; ++i) {
            engine::GameObject& child = t.GetChild(i)->gameObject();
            if (i >= lines) {
                child.SetActive(false);
                continue;
            }
            child.SetActive(true);
            auto* l = child.GetComponent<LocalizedLabel>();
            if (!l) continue;
            const std::string& e = entry[static_cast<size_t>(i)];
            // A line may be "text|argument": the part after the bar is translated and passed as
            // the argument of the part before it.
            const size_t bar = e.find('|');
            if (bar == std::string::npos) l->SetText(e);
            else l->SetText(e.substr(0, bar), {UIServices::Translate(e.substr(bar + 1))});
        }
        if (children > 0)
            if (auto* bonus = t.GetChild(children - 1)->gameObject().GetComponent<widgets::Label>())
                bonus->SetTextRaw(BonusText(f.plus));
        tableInfo->Reposition();
    }
    engine::Ref<FestivalPop> self(this);
    // Both act on the press.
    if (btnDisable)
        widgets::EventTrigger::Get(btnDisable.get())->onPress.push_back([self] {
            if (self) self->Close();
        });
    if (btnClose)
        widgets::EventTrigger::Get(btnClose.get())->onPress.push_back([self] {
            UIServices::PlayOE("ClickBtn");
            if (self) self->Close();
        });
    PopAnimation();
}

void FestivalPop::Close() { engine::Destroy(&gameObject()); }

void FestivalPop::OnDestroy() {
    if (closed_) {
        // The callback is moved out and the member cleared before the call, so it runs at most
        // once even if it leads back here.
        auto f = std::move(closed_);
        closed_ = nullptr;
        f();
    }
}
