#include "lobby/legion/LegionRegister.h"

#include "engine/Registry.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "lobby/legion/feed/N_TeamBattleBox.h"

void RegisterLegionComponents(engine::ComponentRegistry& r) {
    if (!r.Has("N_BaseBox")) r.Add<N_BaseBox>("N_BaseBox");
    if (!r.Has("N_TeamBattleBox")) r.Add<N_TeamBattleBox>("N_TeamBattleBox");
    if (!r.Has("N_TeamBattlePlayer")) r.Add<N_TeamBattlePlayer>("N_TeamBattlePlayer");
}
