/*
 * Links the running game to a social identity in a chain of asynchronous steps: sign-in, a lobby
 * lookup, then a bind, a switch of account or a cancel. The steps share state through the
 * singleton: callback holds the receiver of the sign-in, infos the identity found and tempPd the
 * other account's profile while the player decides. Authorize puts up the loading mask, and each
 * ending of the chain started by BindSocial has to take it down again. A new exit that forgets
 * this would leave the mask up.
 */
#include "game/SocialBinding.h"

#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "game/GameCore.h"
#include "platform/host/HostSocial.h"
#include "session/OutsiderIO.h"
#include "session/records/ReplyRecords.h"
#include "session/records/SubRecords.h"
#include "ui/TipTools.h"
#include "widgets/Label.h"

void SocialBinding::BindSocial(PlatformType platform) {
    Authorize(platform, [](const LoginInfo* info) { SocialBinding::Instance().GetSocialInfo(info); });
}

// Waits two seconds behind the mask before asking for the sign-in. There is one callback slot, so
// a second call replaces the receiver of the first. The receiver must close the mask itself, on a
// null result as well.
void SocialBinding::Authorize(PlatformType platform, std::function<void(const LoginInfo*)> cb) {
    TipTools::ShowMaskLoading();
    currentPlatform = platform;
    callback = std::move(cb);
    FlowSeam::DelayInvoke([] { SocialBinding::Instance().GetUserInfo(); }, 2.0f);
}

void SocialBinding::GetUserInfo() {
    HostSocial::SignIn([](std::optional<HostSocialAccount> account) {
        // Works on a copy, since a receiver that calls Authorize assigns to the member and would
        // otherwise destroy the function while it is running.
        auto cb = SocialBinding::Instance().callback;  // it may start another sign-in
        if (!cb) return TipTools::CloseMaskLoading();
        if (!account) return cb(nullptr);
        // The social ids ride beside the device's: the lobby tells the account by them.
        const auto info = LoginInfo::CreateAccountByType(SocialPlatformType::FACEBOOK, account->openId, account->unionId);
        cb(info.get());
    });
}

void SocialBinding::GetSocialInfo(const LoginInfo* info) {
    if (!info) {
        TipTools::CloseMaskLoading();
        return;
    }
    // The pointer may not outlive this call, while the lookup, the bind and the later save all
    // need the identity, so it is copied.
    infos = *info;
    OutsiderIO::FindSocial(
        [](std::shared_ptr<Social> s) {
            if (s) SocialBinding::Instance().FindSocialCallback(*s);
            else SocialBinding::Instance().Cancel();
        },
        infos, [] { SocialBinding::Instance().Cancel(); });
}

// Picks the outcome from the lobby's record, and the order of the tests matters. A conflict ends
// the flow before anything else is looked at. Next, a filled saId means the identity already has a
// record: the player's own is bound locally, another's leads to the offer to switch. Only with an
// empty saId does it matter whether this game already has a social account: without one the lobby
// is asked to bind, with one the player is asked about a new game.
void SocialBinding::FindSocialCallback(const Social& social) {
    GameCore& core = GameCore::Instance();
    if (social.hasConflict) {
        TipTools::ShowDailog("Already connected",
                             "The current progress has already been connected to a social account. The connecting "
                             "can be done only once.",
                             true, nullptr, nullptr, [] { SocialBinding::Instance().Cancel(); }, true, true);
        return;
    }
    if (!social.saId.empty()) {
        // The record already names this player, so no bind request is sent to the lobby.
        if (core.IsSelfId(social.id)) {
            core.BindSocial(infos, social);
            TipTools::CloseMaskLoading();
            return;
        }
        // The record gives only the other player's id here; the profile is fetched because the
        // question shows a name and an arena.
        OutsiderIO::GetPlayerInfo(
            [](std::shared_ptr<Player> p) {
                // A refusal reads as a profile of no one: nothing to offer.
                if (p && !p->id.empty()) SocialBinding::Instance().TipChangeAccount(std::move(p));
                else SocialBinding::Instance().Cancel();
            },
            social.id, [] { SocialBinding::Instance().Cancel(); });
        return;
    }
    if (!core.HasSocial()) {
        OutsiderIO::BindSocail(
            [](std::shared_ptr<SocialRes> r) {
                if (r) SocialBinding::Instance().BindSocailCallback(*r);
                else SocialBinding::Instance().Cancel();
            },
            infos, [] { SocialBinding::Instance().Cancel(); });
        return;
    }
    TipTools::ShowDailog("Continue?",
                         "Your current progress is connected to another account. Are you sure you want to login and "
                         "create a new game with this account?",
                         true, [] { SocialBinding::Instance().LoginOrCreate(); },
                         [] { SocialBinding::Instance().Cancel(); }, nullptr, false, true);
}

// The other account's name is a captain's own text: it stands in the marked-up
// questions as written.
void SocialBinding::TipChangeAccount(std::shared_ptr<Player> player) {
    // Kept in the singleton because ChangeAccount needs the name again after the first dialog is
    // answered.
    tempPd = std::move(player);
    std::string arena;
    const auto& table = ShipOutsideDB::shipOutside.arenaInfo;
    // An arena outside the table leaves the text empty instead of reading past the end: with 10
    // rows, 0 to 9 are looked up, while -1 and 10 are not.
    if (tempPd->arena >= 0 && static_cast<size_t>(tempPd->arena) < table.size())
        arena = TextTool::Instance().LanguageForUI(table[static_cast<size_t>(tempPd->arena)].name);
    TipTools::ShowDailog("Load Commander?", "CHANGE_GAMECENTER", true, [] { SocialBinding::Instance().ChangeAccount(); },
                         [] { SocialBinding::Instance().Cancel(); }, nullptr, false, true,
                         {widgets::Label::EscapeSymbols(tempPd->name), arena});
}

// Second confirmation of the switch: the saved login changes only after a yes here as well.
// Without a stored profile there is no name to show, so the flow is cancelled.
void SocialBinding::ChangeAccount() {
    if (!tempPd) return Cancel();
    TipTools::ShowDailog("Continue?", "CHANGE_WARNING", true, [] { SocialBinding::Instance().LoginOrCreate(); },
                         [] { SocialBinding::Instance().Cancel(); }, nullptr, false, true,
                         {widgets::Label::EscapeSymbols(tempPd->name)});
}

void SocialBinding::BindSocailCallback(const SocialRes& res) {
    // Only an accepted binding takes the social account: a refusal may name the
    // record of the game account that holds it, which is not this one.
    if (res.success && res.social) GameCore::Instance().BindSocial(infos, *res.social);
    else if (!res.success) Outlog::Warn("social binding refused by the lobby");
    // Reached for a refusal too, and for an accepted reply without a record, which binds nothing.
    TipTools::CloseMaskLoading();
}

// Shared end of the account switch and the new game. The identity is saved before the core goes
// back to the start, so that a login begun there can find it.
void SocialBinding::LoginOrCreate() {
    LoginInfo::Save(infos);
    GameCore::Instance().ToStart();
    TipTools::CloseMaskLoading();
}

// Only the mask is taken down; infos, tempPd and callback keep their values until the next run
// overwrites them.
void SocialBinding::Cancel() { TipTools::CloseMaskLoading(); }

void SocialBinding::print(const std::string& text) { Outlog::Debug(text); }
