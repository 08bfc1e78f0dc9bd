/*
 * Registers each legion component class under the text name by which it can be looked up, in one
 * function that covers both the N_ family and the older panel's classes. Each line tests and adds
 * only its own name, so their order does not matter.
 */
#include "lobby/legion/LegionRegister.h"

#include "engine/Registry.h"
#include "lobby/legion/ClanSelector.h"
#include "lobby/legion/feed/FeedCards.h"
#include "lobby/legion/league/IntroducePop.h"
#include "lobby/legion/league/LeagueModule.h"
#include "lobby/legion/older/ChatPanelView.h"
#include "lobby/legion/older/ClanPanel.h"
#include "lobby/legion/older/ClanPanelView.h"
#include "lobby/legion/older/OlderCards.h"
#include "lobby/legion/older/RequestPanelView.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "lobby/legion/feed/N_ChatPanelView.h"
#include "lobby/legion/feed/N_RequestBox.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"
#include "lobby/legion/windows/ClanWindowView.h"
#include "lobby/legion/windows/CreatePanelView.h"
#include "lobby/legion/tab/N_ClanPanel.h"
#include "lobby/legion/windows/SearchPanelView.h"
#include "lobby/legion/windows/ReceivePop.h"
#include "lobby/legion/windows/SelectRequestPop.h"
#include "lobby/legion/windows/SettingWindowView.h"

// Can be called again on the same registry: names already present are passed over, and a type
// registered earlier under one of them stays in place. A new legion component needs its header
// above and a line here, with the same name in the test and in the Add; a mismatch would defeat
// the test.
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
    // Differs from the older "battleresbox" by its prefix and its capital letter. Both are
    // separate types, so the spelling has to be kept exactly.
    if (!r.Has("N_Battleresbox")) r.Add<N_Battleresbox>("N_Battleresbox");
    if (!r.Has("N_ChallengeBox")) r.Add<N_ChallengeBox>("N_ChallengeBox");
    if (!r.Has("N_ClanPanel")) r.Add<N_ClanPanel>("N_ClanPanel");
    if (!r.Has("SearchPanelView")) r.Add<SearchPanelView>("SearchPanelView");
    if (!r.Has("ClanBox")) r.Add<ClanBox>("ClanBox");
    if (!r.Has("MemberBox")) r.Add<MemberBox>("MemberBox");
    if (!r.Has("ClanWindowView")) r.Add<ClanWindowView>("ClanWindowView");
    if (!r.Has("SettingWindowView")) r.Add<SettingWindowView>("SettingWindowView");
    if (!r.Has("IntroducePop")) r.Add<IntroducePop>("IntroducePop");
    if (!r.Has("LeagueModule")) r.Add<LeagueModule>("LeagueModule");
    if (!r.Has("LeagueMemBox")) r.Add<LeagueMemBox>("LeagueMemBox");
    if (!r.Has("LeagueRankBox")) r.Add<LeagueRankBox>("LeagueRankBox");
    if (!r.Has("ReceivePop")) r.Add<ReceivePop>("ReceivePop");
    if (!r.Has("SelectRequestPop")) r.Add<SelectRequestPop>("SelectRequestPop");
    if (!r.Has("CreatePanelView")) r.Add<CreatePanelView>("CreatePanelView");
    if (!r.Has("N_TeamBattlePlayer")) r.Add<N_TeamBattlePlayer>("N_TeamBattlePlayer");
    // The older legion panel and its cards.
    if (!r.Has("ClanPanel")) r.Add<ClanPanel>("ClanPanel");
    // Not the same as "N_ClanPanel" or "ClanWindowView" above; the similar names belong to
    // different classes and cannot stand in for one another.
    if (!r.Has("ClanPanelView")) r.Add<ClanPanelView>("ClanPanelView");
    if (!r.Has("ClanUI")) r.Add<ClanUI>("ClanUI");
    if (!r.Has("ChatPanelView")) r.Add<ChatPanelView>("ChatPanelView");
    if (!r.Has("ChatBox")) r.Add<ChatBox>("ChatBox");
    if (!r.Has("SysBox")) r.Add<SysBox>("SysBox");
    if (!r.Has("battleresbox")) r.Add<battleresbox>("battleresbox");
    if (!r.Has("RequestBox")) r.Add<RequestBox>("RequestBox");
    if (!r.Has("AskBox")) r.Add<AskBox>("AskBox");
    // The two families do not pair up by prefix alone: the counterpart in name is "N_AskConfirm",
    // without "Box". Adding or removing N_ is therefore no way to derive one name from the other.
    if (!r.Has("AskConfirmBox")) r.Add<AskConfirmBox>("AskConfirmBox");
    if (!r.Has("TeamBattleSlot")) r.Add<TeamBattleSlot>("TeamBattleSlot");
    if (!r.Has("TeamBattleBox")) r.Add<TeamBattleBox>("TeamBattleBox");
    if (!r.Has("RequestPanelView")) r.Add<RequestPanelView>("RequestPanelView");
    if (!r.Has("RequestSlot")) r.Add<RequestSlot>("RequestSlot");
    if (!r.Has("ItemRequest")) r.Add<ItemRequest>("ItemRequest");
}
