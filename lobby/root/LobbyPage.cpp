#include "lobby/root/LobbyPage.h"

#include "core/StandInLog.h"
#include "engine/Registry.h"

void StandInPage::Deserialize(const engine::Fields& f) { f.Get("pageName", pageName); }

void StandInPage::Init(MasterControl* mc) {
    LobbyPage::Init(mc);
    StandInLog::Get().Add(pageName + "::Init");
}

void StandInPage::HideSelf() {
    StandInLog::Get().Add(pageName + "::HideSelf");
    engine::Destroy(&gameObject());
}

void StandInPage::RefreshGoldOrGemStatus() { StandInLog::Get().Add(pageName + "::RefreshGoldOrGemStatus"); }

void StandInPage::BackClick() {
    if (MasterControl* mc = root()) mc->BackClick();
}

void StandInPage::Record(const std::string& what, int value) {
    StandInLog::Get().Add(pageName + "::" + what, std::to_string(value));
}
