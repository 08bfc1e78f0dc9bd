#pragma once
// The player card, the "Player" window of the legion window stack: one
// player's name, captain level, trophies, statistics, flag, league, current
// ship and legion. For a member of the viewer's legion of lower rank it
// offers the officer's actions (promote, demote, kick); for any other
// player a diamond gift by mail. Names are shown as typed.
#include <functional>
#include <memory>
#include <string>

#include "ui/BasePanel.h"
#include "ui/ClanWindowMag.h"
#include "ui/XUIManage.h"

class Player;

class PlayerWindowView : public BasePanel, public ClanWindowInterface, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PlayerWindow";
    static constexpr int EMAIL_UNLOCK_SCORE = 4000;

    engine::Ref<engine::GameObject> labelName, labelTag, labelScore, labelWin, labelMvp, labelHighScore, labelCrystal,
        crystalGroup, labelLevel, labelExp, expBar, labelShipName, labelPower, labelClanName, labelClanJob;
    engine::Ref<engine::GameObject> spriteRegion, spriteArena, spriteShip, spriteShipBg, spriteShipType, spriteShipLv,
        spriteStar, clanGroup;
    engine::Ref<engine::GameObject> emailBtn, clanBtn, promoteBtn, demoteBtn, kickBtn;
    template <class V> void Visit(V& v) {
        v("labelName", labelName); v("labelTag", labelTag); v("labelScore", labelScore); v("labelWin", labelWin);
        v("labelMvp", labelMvp); v("labelHighScore", labelHighScore); v("labelCrystal", labelCrystal);
        v("crystalGroup", crystalGroup); v("labelLevel", labelLevel); v("labelExp", labelExp); v("expBar", expBar);
        v("labelShipName", labelShipName); v("labelPower", labelPower); v("labelClanName", labelClanName);
        v("labelClanJob", labelClanJob); v("spriteRegion", spriteRegion); v("spriteArena", spriteArena);
        v("spriteShip", spriteShip); v("spriteShipBg", spriteShipBg); v("spriteShipType", spriteShipType);
        v("spriteShipLv", spriteShipLv); v("spriteStar", spriteStar); v("clanGroup", clanGroup);
        v("emailBtn", emailBtn); v("clanBtn", clanBtn); v("promoteBtn", promoteBtn); v("demoteBtn", demoteBtn);
        v("kickBtn", kickBtn);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "PlayerWindowView"; }

    std::string playerId, clanId;
    int playerJob = -1;
    bool updateplayer = false;

    // ClanWindowInterface.
    void OpenView(const std::string& id) override;
    void ShowIn() override;
    void ShowOut() override;
    void RefreshView() override {}

    void procTouchUp(engine::GameObject* button) override;
    void OnBackClick();
    // The back key (the card carries the back-key marker): as its back control.
    void BackClick() override { OnBackClick(); }
    void ShowClanName(const std::string& name);

    // Fills the card; stops where the record lacks what a step needs.
    void Fill(const Player& p);
    void SetBtnByJob(const Player& p);

private:
    void Reset();
    void BackWindow();
    void Ask(const char* title, const std::string& text, std::function<void()> yes);
    void Promote(bool up);
    void Kick();
    void GiftMail();
    uint64_t opened_ = 0;
};
