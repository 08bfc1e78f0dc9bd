/*
 * Keeps one highlight sprite per view: Init hides them all, Select turns the old one off and the
 * new one on, and Update copies a shared flag to the challenge mark's visibility. The mark rests
 * at x 175 and moves to 220 while the challenge view is selected.
 */
#include "lobby/legion/ClanSelector.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "session/LobbyMarks.h"

namespace {
void Show(widgets::Sprite* s, bool on) {
    if (s) s->gameObject().SetActive(on);
}
}  // namespace

void ClanSelector::Deserialize(const engine::Fields& f) { f.Read(*this); }

void ClanSelector::Init() {
    for (widgets::Sprite* s : {chatBtn.get(), searchBtn.get(), challengeBtn.get(), clanBtn.get(), createBtn.get()})
        Show(s, false);
    if (challengeBtn.get() && challengeMark.get()) challengeMark->transform().SetLocalPosition({175, 46, 0});
}

void ClanSelector::Select(ClanPanelType now, ClanPanelType old) {
    // Without this, reselecting a view would switch its highlight off and on again. None matches
    // no case in SwitchBtn, so it can stand for no earlier view.
    if (now == old) return;
    SwitchBtn(old, false);
    SwitchBtn(now, true);
}

void ClanSelector::SwitchBtn(ClanPanelType type, bool on) {
    switch (type) {
        case ClanPanelType::Chat: Show(chatBtn.get(), on); break;
        case ClanPanelType::Search: Show(searchBtn.get(), on); break;
        case ClanPanelType::Clans: Show(clanBtn.get(), on); break;
        case ClanPanelType::Create: Show(createBtn.get(), on); break;
        case ClanPanelType::Challenge:
            if (!challengeBtn.get()) return;
            Show(challengeBtn.get(), on);
            if (challengeMark.get()) challengeMark->transform().SetLocalPosition({on ? 220.f : 175.f, 46, 0});
            break;
        default: break;
    }
}

void ClanSelector::Update() {
    if (challengeMark.get()) Show(challengeMark.get(), SelectChallengePopMarks::challengeListRefresh);
}
