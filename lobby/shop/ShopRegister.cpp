/*
 * Connects the shop's components to the lobby: it registers their type names and gives the shop
 * page the functions that open the purchase pop-up. Type names and hooks set earlier are kept, so
 * a second call does not replace them. The page thus reaches the pop-up through ShopPanel::calls.
 */
#include "lobby/shop/ShopRegister.h"

#include "engine/Registry.h"
#include "session/Player.h"
#include "lobby/shop/AchPop.h"
#include "lobby/shop/ChestReveal.h"
#include "lobby/shop/FestivalPop.h"
#include "lobby/shop/GoldenChestPop.h"
#include "lobby/shop/LeagueRewardPop.h"
#include "lobby/shop/NotEnoughPop.h"
#include "lobby/shop/RankModule.h"
#include "lobby/shop/RewardPop.h"
#include "lobby/shop/ShipPackPop.h"
#include "lobby/shop/ShopPanel.h"
#include "lobby/shop/ShopPurchasePop.h"
#include "lobby/shop/SignPop.h"
#include "lobby/shop/TaskPopNew.h"

void RegisterShopComponents(engine::ComponentRegistry& r) {
    if (!r.Has("NotEnoughPop")) r.Add<NotEnoughPop>("NotEnoughPop");
    if (!r.Has("ShopPanel")) r.Add<ShopPanel>("ShopPanel");
    if (!r.Has("ShipPackPop")) r.Add<ShipPackPop>("ShipPackPop");
    if (!r.Has("ShopPurchasePop")) r.Add<ShopPurchasePop>("ShopPurchasePop");
    // The shop page's cards open the confirmation pop-up.
    if (!ShopPanel::calls.buyPart)
        ShopPanel::calls.buyPart = [](ShopPanel& page, int s, int p, int count, int price, std::function<void()> done, int i) {
            // Create can return null; the press then opens nothing and the completion is not
            // called. The offer index goes last and picks between part of the day and part pack.
            if (auto* pop = ShopPurchasePop::Create(page.masterControl.get()))
                pop->ShowItemProp(page.masterControl.get(), s, p, count, price, std::move(done), i);
        };
    if (!ShopPanel::calls.buyChest)
        ShopPanel::calls.buyChest = [](ShopPanel& page, const std::string& key, int q, int price, int currency,
                                       std::function<void()> done) {
            // Key and quality travel separately: the key is what the request sends, the quality
            // picks the name, picture and reveal.
            if (auto* pop = ShopPurchasePop::Create(page.masterControl.get()))
                pop->ShowItemChest(page.masterControl.get(), key, q, price, currency, std::move(done));
        };
    if (!ShopPanel::calls.buyGold)
        ShopPanel::calls.buyGold = [](ShopPanel& page, int row, engine::Vector3 at) {
            // No completion is passed for gold, which Exchange allows for by testing the callback
            // before calling it.
            if (auto* pop = ShopPurchasePop::Create(page.masterControl.get()))
                pop->ShowItemGold(page.masterControl.get(), row, at, nullptr);
        };
    RegisterOpenChestPop(r);
    RegisterGoldenChestPop(r);
    RegisterSignPop(r);
    RegisterTaskPopNew(r);
    RegisterAchPop(r);
    RegisterLeagueRewardPop(r);
    RegisterRankModule(r);
    RegisterRewardPop(r);
    if (!r.Has("FestivalPop")) r.Add<FestivalPop>("FestivalPop");
    // Every reply that opens or sells a chest builds its reveal list while it is merged.
    if (!Player::revealChest) Player::revealChest = &OpenChestPop::SetOpenInfo;
}
