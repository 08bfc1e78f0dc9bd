#include "lobby/shop/ShopRegister.h"

#include "engine/Registry.h"
#include "lobby/service/Player.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/FestivalPop.h"
#include "lobby/shop/NotEnoughPop.h"
#include "lobby/shop/ShopPanel.h"

void RegisterShopComponents(engine::ComponentRegistry& r) {
    if (!r.Has("NotEnoughPop")) r.Add<NotEnoughPop>("NotEnoughPop");
    if (!r.Has("ShopPanel")) r.Add<ShopPanel>("ShopPanel");
    if (!r.Has("FestivalPop")) r.Add<FestivalPop>("FestivalPop");
    // Every reply that opens or sells a chest builds its reveal list while it is merged.
    if (!Player::revealChest) Player::revealChest = &OpenChestPop::SetOpenInfo;
}
