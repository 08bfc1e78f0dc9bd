/*
 * Enters each component class in the registry under a fixed string, skipping names already
 * present, so a repeated call adds nothing.
 */
#include "lobby/personal/PersonalRegister.h"

#include "engine/Registry.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/mail/GemGift.h"
#include "lobby/personal/profile/ChangeNamePop.h"
#include "lobby/personal/profile/PlayerWindowView.h"
#include "lobby/personal/profile/SelectRegionPop.h"
#include "lobby/personal/profile/SetPop.h"
#include "lobby/personal/profile/SmallPops.h"

namespace {
// The first registration of a name wins, even if it was made for another type.
template <class T>
void Add(engine::ComponentRegistry& r, const char* name) {
    if (!r.Has(name)) r.Add<T>(name);
}
}  // namespace

// The strings are the lookup keys: when a class is renamed, its string must stay unless whatever
// looks it up changes too.
void RegisterPersonalComponents(engine::ComponentRegistry& r) {
    Add<SelectRegionPop>(r, "SelectRegionPop");
    Add<ChangeNamePop>(r, "ChangeNamePop");
    Add<GiftGemPop>(r, "GiftGemPop");
    Add<GiveGiftsPop>(r, "GiveGiftsPop");
    Add<EmailPop>(r, "EmailPop");
    Add<PlayerWindowView>(r, "PlayerWindowView");
    Add<SetPop>(r, "SetPop");
    Add<LoginThirdPartyPop>(r, "LoginThirdPartyPop");
    Add<EvaluatePop>(r, "EvaluatePop");
    Add<GCenterPop>(r, "GCenterPop");
    Add<CreditsPop>(r, "CreditsPop");
    Add<XUIEnterWebClick>(r, "XUIEnterWebClick");
}
