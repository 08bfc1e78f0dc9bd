#pragma once
// The placeholder shown where a lobby feature is not open to the player: a
// whole page below its trophy threshold, or, inside a page, the crew menu,
// the custom rooms and the challenges. A lock icon, a title, a line and, for
// a threshold, the trophies needed.
#include "lobby/root/LobbyPage.h"
#include "ui/LocalizedLabel.h"
#include "ui/XUIManage.h"

class LockPanel : public LobbyPage, public BackClickHandler {
public:
    static constexpr int LOCK_TROPHIES = 4000;  // the crew and custom room locks

    engine::Ref<engine::GameObject> spriteLock;
    engine::Ref<LocalizedLabel> labelName, labelDesc, labelNum;

    void Deserialize(const engine::Fields& f) override;
    void Show(int page);
    void ShowLockCrew(bool isCrew);
    void ShowLockRoom();
    void ShowCloseRoom();
    void ShowCloseChallenge();
    void ShowLegionComeSoon(int page);
    void HideSelf() override;
    void BackClick() override;

private:
    void Fill(const std::string& name, const std::string& desc, const std::string* number);
    void SetPanelDepth(int depth);
};
