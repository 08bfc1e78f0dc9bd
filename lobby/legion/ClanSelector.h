#pragma once
// One of the legion tab's two button bars: the highlight of the selected
// view and the challenge list's news mark beside the challenge button.
#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Object.h"
#include "widgets/Sprite.h"

enum class ClanPanelType { Chat = 0, Search = 1, Challenge = 2, Clans = 3, Create = 4, None = 5 };
constexpr std::array<std::string_view, 6> FieldNames(ClanPanelType) {
    return {"Chat", "Search", "Challenge", "Clans", "Create", "None"};
}

class ClanSelector : public engine::Component {
public:
    engine::Ref<widgets::Sprite> chatBtn, searchBtn, challengeBtn, clanBtn, createBtn, challengeMark;

    template <class V> void Visit(V& v) {
        v("chatBtn", chatBtn); v("searchBtn", searchBtn); v("challengeBtn", challengeBtn); v("clanBtn", clanBtn);
        v("createBtn", createBtn); v("challengeMark", challengeMark);
    }
    void Deserialize(const engine::Fields& f) override;

    void Init();
    void Select(ClanPanelType now, ClanPanelType old);
    void SwitchBtn(ClanPanelType type, bool on);
    void Update() override;
};
