#pragma once
// The battle HUD and controls as the battle controller sees them: the hub,
// the own-ship controller, the panels, the boards, the chat room and the
// tutorial; the component types the HUD's content names; and the battle
// scenes "battelSea_<map id>" for hosts without authored scenes.
#include "battle/hud/BatUISource.h"
#include "battle/hud/BattleChatRoom.h"
#include "battle/hud/BattleGuide.h"
#include "battle/hud/BattleMap.h"
#include "battle/hud/DangerUI.h"
#include "battle/hud/GameOverBoard.h"
#include "battle/hud/GameStartUI.h"
#include "battle/hud/HelmController.h"
#include "battle/hud/HudCommon.h"
#include "battle/hud/KillPanel.h"
#include "battle/hud/LikePop.h"
#include "battle/hud/PlayerController.h"
#include "battle/hud/PlayerUI.h"
#include "battle/hud/ResultData.h"
#include "battle/hud/ScoreTotalPop.h"
#include "battle/hud/SettingBorder.h"
#include "battle/hud/ShipLabels.h"
#include "battle/hud/SkillButtons.h"
#include "engine/Registry.h"

// The HUD's component types (with the view's and the UI framework's, which its content also names).
void RegisterBattleHudComponents(engine::ComponentRegistry& registry);
// Battle scenes "battelSea_<map id>" (and the ship pick "ChooseShip") for a host
// without authored scenes: the battle camera with its blur, darkening and
// arrow camera, the capture camera, the ship parent with the label manager,
// the look (sea, mirror, sun, probe, global shader state, the looks of day,
// night and evening), the battle's object pool and the HUD's UI root from the
// content ("Prefab/BatUI").
void RegisterBattleScenes();
// The battle scenes' object pool ("PrefabManager": the pool of shells and
// effects with its manager), for a host that runs the battle view without them.
engine::GameObject* PlaceBattlePool();
