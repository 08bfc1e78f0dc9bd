/*
 * Binds component type names to the classes that the lobby's templates are built from, and fills
 * ProfileView with functions that read the logged-in player. Registration hands the shop,
 * personal, match and legion groups to their own functions and also sets the ship pick's camera
 * hook. The profile functions look at PlayerSession on each call, so they follow a change of
 * player; without a player they answer with an empty value, or 0 for the arena.
 */
#include "lobby/root/LobbyRootRegister.h"

#include "lobby/root/LimitPop.h"

#include "engine/Registry.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/fleet/CrewAllotModules.h"
#include "lobby/fleet/CrewArchivesModules.h"
#include "lobby/fleet/CrewBatchPop.h"
#include "lobby/fleet/CrewConfirmPop.h"
#include "lobby/fleet/CrewGainModules.h"
#include "lobby/fleet/CrewModule.h"
#include "lobby/fleet/CrewRenamePop.h"
#include "lobby/fleet/GradientContainer.h"
#include "lobby/fleet/GrayUnlock.h"
#include "lobby/fleet/ShipModule.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/fleet/ShipPops.h"
#include "lobby/personal/PersonalRegister.h"
#include "lobby/match/MatchPop.h"
#include "lobby/legion/LegionRegister.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/BattleRecordPop.h"
#include "lobby/root/BottomMenu.h"
#include "lobby/root/HallPanel.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/LobbyPage.h"
#include "lobby/root/LockPanel.h"
#include "lobby/root/MasterControl.h"
#include "battle/hud/ChooseShip.h"
#include "lobby/root/TopInfo.h"
#include "session/PlayerSession.h"
#include "lobby/shop/ShopRegister.h"
#include "ui/ProfileView.h"

void RegisterLobbyRootComponents(engine::ComponentRegistry& r) {
    RegisterShopComponents(r);
    // The pop-ups the root opens itself (mail window, rename).
    RegisterPersonalComponents(r);
    // MasterControl stands for the whole list: once it is registered, a second call ends here. The
    // shop and personal registrations above run on each call, ahead of this test.
    if (r.Has("MasterControl")) return;
    r.Add<MasterControl>("MasterControl");
    r.Add<LimitPop>("LimitPop");
    r.Add<BottomMenu>("BottomMenu");
    r.Add<TopInfo>("TopInfo");
    r.Add<BattlePanel>("BattlePanel");
    RegisterBattleRecordPop(r);
    r.Add<HallPanel>("HallPanel");
    r.Add<LockPanel>("LockPanel");
    r.Add<CameraRotateAround>("CameraRotateAround");
    // The ship pick's stage camera is the hangar's orbit, aimed at the picked ship
    // on its stand (the stand lies in the pick's interface, not under the camera).
    SelectShipPanel::orbitShip = [](engine::GameObject* camera, engine::Transform* stand, int ship, float w, float h) {
        // With no camera, or no orbit on it, the hook does nothing and the view stays as it was.
        if (auto* orbit = camera ? camera->GetComponent<CameraRotateAround>() : nullptr) {
            orbit->target = engine::Ref<engine::Transform>(stand);
            orbit->Size(engine::Vector2{w, h});
            orbit->ShipId(ship);
        }
    };
    r.Add<ShipPanel>("ShipPanel");
    r.Add<BuildPop>("BuildPop");
    r.Add<UpgradePop>("UpgradePop");
    r.Add<LevelPromptPop>("LevelPromptPop");
    RegisterMatchComponents(r);
    r.Add<ShipModule>("ShipModule");
    r.Add<CrewConfirmPop>("CrewConfirmPop");
    r.Add<CrewModule>("CrewModule");
    r.Add<GrayUnlock>("GrayUnlock");
    r.Add<GradientContainer>("GradientContainer");
    r.Add<CrewAllotModules>("CrewAllotModules");
    r.Add<CrewRenamePop>("CrewRenamePop");
    r.Add<CrewGainModules>("CrewGainModules");
    r.Add<CrewRewardPop>("CrewRewardPop");
    r.Add<CrewArchivesModules>("CrewArchivesModules");
    r.Add<CrewDealPop>("CrewDealPop");
    r.Add<CrewBatchPop>("CrewBatchPop");
    r.Add<CrewSaleDetailPop>("CrewSaleDetailPop");
    RegisterLegionComponents(r);  // page 1 is the legion tab
}

void InstallProfileView() {
    ProfileView::ship = [](int s) -> std::optional<HeldShip> {
        const Player* p = PlayerSession::player.get();
        if (!p) return std::nullopt;
        const Dock dock = lobbydata::DockOf(*p);
        // An index outside the dock gives nullopt and not a ship at level 0, so a caller can tell
        // a slot that does not exist from a ship that is in the dock at level 0.
        if (s < 0 || static_cast<size_t>(s) >= dock.ships.size()) return std::nullopt;
        const Ship& ship = dock.ships[static_cast<size_t>(s)];
        HeldShip h;
        h.level = ship.level;
        h.modules = ship.modules;
        // The profile holds the active flags as bytes; a value other than 0 counts as on.
        for (uint8_t a : ship.active) h.active.push_back(a != 0);
        return h;
    };
    ProfileView::arena = [] { return PlayerSession::player ? PlayerSession::player->arena : 0; };
    ProfileView::deckName = [](int deck) -> std::string {
        if (!PlayerSession::player) return {};
        const Crew c = lobbydata::CrewOf(*PlayerSession::player);
        // A deck index out of range reads as an empty name, the same answer as with no player.
        return deck >= 0 && static_cast<size_t>(deck) < c.decks.size() ? c.decks[static_cast<size_t>(deck)].name
                                                                         : std::string();
    };
    ProfileView::questTids = [] {
        std::vector<int> tids;
        const Player* p = PlayerSession::player.get();
        if (!p || !p->daily || !p->daily->raw.is_object()) return tids;
        const auto q = p->daily->raw.find("newQuest");
        // The daily record is raw JSON, so the type of each level is checked before it is indexed;
        // a missing level or one of another type gives an empty list.
        if (q == p->daily->raw.end() || !q->is_object() || !q->contains("quests") || !(*q)["quests"].is_array())
            return tids;
        // Quests without an integer tid are skipped, so the result can be shorter than the quests
        // array and its positions need not match it.
        for (const auto& quest : (*q)["quests"])
            if (quest.is_object() && quest.contains("tid") && quest["tid"].is_number_integer())
                tids.push_back(quest["tid"].get<int>());
        return tids;
    };
}
