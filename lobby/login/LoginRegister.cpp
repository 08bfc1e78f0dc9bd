/*
 * Registers the login components by name, skipping a name already present so that a repeated call
 * adds nothing twice.
 */
#include "lobby/login/LoginRegister.h"

#include "engine/Registry.h"
#include "lobby/login/ChooseServer.h"
#include "lobby/login/LoginChoose.h"

void RegisterLoginComponents(engine::ComponentRegistry& r) {
    if (!r.Has("LoginChoose")) r.Add<LoginChoose>("LoginChoose");
    if (!r.Has("ChooseServer")) r.Add<ChooseServer>("ChooseServer");
}
