#include "lobby/legion/LegionRegister.h"

#include "engine/Registry.h"
#include "lobby/legion/ClanSelector.h"
#include "lobby/legion/feed/FeedCards.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "lobby/legion/feed/N_RequestBox.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "lobby/legion/tab/CreatePanelView.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/legion/tab/SearchPanelView.h"

void RegisterLegionComponents(engine::ComponentRegistry& r) {
    if (!r.Has("ClanSelector")) r.Add<ClanSelector>("ClanSelector");
    if (!r.Has("N_BaseBox")) r.Add<N_BaseBox>("N_BaseBox");
    if (!r.Has("N_TeamBattleBox")) r.Add<N_TeamBattleBox>("N_TeamBattleBox");
    if (!r.Has("N_ChatPanelView")) r.Add<N_ChatPanelView>("N_ChatPanelView");
    if (!r.Has("N_RequestBox")) r.Add<N_RequestBox>("N_RequestBox");
    if (!r.Has("N_AskBox")) r.Add<N_AskBox>("N_AskBox");
    if (!r.Has("N_AskConfirm")) r.Add<N_AskConfirm>("N_AskConfirm");
    if (!r.Has("N_ChatBox")) r.Add<N_ChatBox>("N_ChatBox");
    if (!r.Has("N_SysBox")) r.Add<N_SysBox>("N_SysBox");
    if (!r.Has("BattleResSlot")) r.Add<BattleResSlot>("BattleResSlot");
    if (!r.Has("N_Battleresbox")) r.Add<N_Battleresbox>("N_Battleresbox");
    if (!r.Has("N_ChallengeBox")) r.Add<N_ChallengeBox>("N_ChallengeBox");
    if (!r.Has("N_ClanPanel")) r.Add<N_ClanPanel>("N_ClanPanel");
    if (!r.Has("SearchPanelView")) r.Add<SearchPanelView>("SearchPanelView");
    if (!r.Has("CreatePanelView")) r.Add<CreatePanelView>("CreatePanelView");
    if (!r.Has("N_TeamBattlePlayer")) r.Add<N_TeamBattlePlayer>("N_TeamBattlePlayer");
}
