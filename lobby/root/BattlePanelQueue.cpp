// The lobby entry pop-up queue: after each entry into the lobby, the pop-ups
// that are due come one at a time, each after the previous one has gone, and
// then the last battle's gains are played. It runs in the battle page's entry
// routine, the first time the page is made after a load of the lobby scene.
#include <algorithm>
#include <cctype>

#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Random.h"
#include "lobby/fleet/ShipPops.h"
#include "lobby/legion/windows/ReceivePop.h"
#include "lobby/personal/profile/ChangeNamePop.h"
#include "lobby/personal/profile/SmallPops.h"
#include "lobby/root/BattlePanel.h"
#include "lobby/root/LobbyData.h"
#include "lobby/root/TopInfo.h"
#include "session/Player.h"
#include "ui/TipTools.h"
#include "lobby/shop/FestivalPop.h"
#include "lobby/shop/SignPop.h"

// The profile's own small pop-ups: each clears its busy flag when it goes, whichever way.
template <class Pop>
engine::GameObject* BattlePanel::OpenSmallPop(bool* flag) {
    MasterControl* mc = root();
    if (!mc) return nullptr;
    *flag = true;
    Pop* pop = Pop::Open(&mc->gameObject(), mc, [flag] { *flag = false; });
    return pop ? &pop->gameObject() : nullptr;
}

// Waits while the flag is set and its pop-up is still there: a flag left set
// by a pop-up that has gone would otherwise hold the queue for the whole visit.
engine::Routine BattlePanel::WaitBusy(bool* flag, engine::Ref<engine::GameObject> pop) {
    while (*flag && pop) co_await engine::WaitForEndOfFrame{};
    if (*flag) {
        *flag = false;
        ++staleBusyFlags;
        Outlog::Warn("lobby entry queue: a pop-up went without clearing its busy flag");
    }
}

// A pop-up opened while the loading mask or indicator is up lies dimmed under
// it, out of reach, until the answer comes (the store orders' check of the
// lobby's opening, a slow reply); so does one opened under a dialog that asks
// the player something (the offer of the account bound to the platform
// sign-in): it opens once nothing blocks. Every wait on an answer ends, in the
// answer, its time-out or its dialog, and every dialog in the player's answer.
engine::Routine BattlePanel::WaitAnswers() {
    while (TipTools::Waiting() || !TipTools::dialogs.empty()) co_await engine::WaitForEndOfFrame{};
}

engine::Routine BattlePanel::WaitBusy2(bool* a, engine::Ref<engine::GameObject> popA, bool* b,
                                       engine::Ref<engine::GameObject> popB) {
    co_await WaitBusy(a, popA);
    co_await WaitBusy(b, popB);
}

namespace {
bool Present(const nlohmann::json& j) { return !j.is_null() && !(j.is_object() && j.empty()); }
}  // namespace

engine::Routine BattlePanel::EntryQueue() {
    MasterControl* mc = root();
    if (!mc || !mc->player) co_return;
    std::shared_ptr<Player> p = mc->player;
    auto& store = KeelhornFileMgr::Instance();

    // 1. Rename prompt or system notice (they need opposite arenas).
    engine::Ref<engine::GameObject> rename, notice;
    const bool renameDue = p->arena == 0 && p->level == 2 && !p->CheckGuideFinish("name");
    const bool noticeDue = p->arena > 0 && isLogin && Present(p->systemNotice);
    if (renameDue || noticeDue) co_await WaitAnswers();
    if (renameDue && (mc = root())) {
        HideGuide();
        engine::Ref<BattlePanel> self(this);
        nameGuide = true;
        ChangeNamePop* pop = ChangeNamePop::Open(&mc->gameObject(), mc, [self] {
            if (self) self->ShowGuide();
        });
        // The queue's flag goes down with the pop-up, whichever way it goes.
        if (pop) {
            pop->onClose = [] { BattlePanelMarks::nameGuide = false; };
            rename = &pop->gameObject();
        } else {
            nameGuide = false;
        }
    }
    if (noticeDue) notice = OpenSmallPop<LoginThirdPartyPop>(&loginTP);
    co_await WaitBusy2(&nameGuide, rename, &loginTP, notice);

    // 2. Account binding warning.
    if (p->accountBindingWarning) {
        co_await WaitAnswers();
        engine::Ref<engine::GameObject> pop = OpenSmallPop<GCenterPop>(&warnBinding);
        co_await WaitBusy(&warnBinding, pop);
    }

    // 3. Holiday advert.
    if (p->arena > 0 && isLogin && p->festivalNotice.is_object()) {
        Festival f;
        if (kh_record::ReadRecord(p->festivalNotice, f) && FestivalPop::HasAdvert(f)) {
            co_await WaitAnswers();
            hasFestival = true;
            FestivalPop* shown = FestivalPop::Open(root(), f, [] { hasFestival = false; });
            engine::Ref<engine::GameObject> pop(shown ? &shown->gameObject() : nullptr);
            co_await WaitBusy(&hasFestival, pop);
        }
    }

    // 4. Level tips, once per player on the device.
    if (p->levelTips && !store.LoadHasGuideLevel()) {
        co_await WaitAnswers();
        engine::Ref<engine::GameObject> pop;
        if ((mc = root())) {
            hasLevelTips = true;
            // The tips lower the flag when they go, whichever way.
            LevelPromptPop* tips = LevelPromptPop::Open(&mc->transform(), mc, [] { hasLevelTips = false; });
            if (tips) pop = &tips->gameObject();
            else hasLevelTips = false;
        }
        store.SaveHasGuideLevel(true);
        co_await WaitBusy(&hasLevelTips, pop);
    }

    // 5. Donations received, or (1 in 10, once per version) the review prompt.
    engine::Ref<engine::GameObject> five;
    if (!p->donateNotices.empty()) {
        co_await WaitAnswers();
        five = OpenSmallPop<ReceivePop>(&recieveOrReview);
    } else if (p->arena >= 3 && TopInfo::scoreChangeByBattle >= 1 && store.LoadVersionReview() &&
               engine::Random::Range(0, 10) == 0) {
        co_await WaitAnswers();
        store.SaveVersionReview(false);
        five = OpenSmallPop<EvaluatePop>(&recieveOrReview);
    }
    co_await WaitBusy(&recieveOrReview, five);

    // 6. Sign-in, after a login only.
    engine::Ref<engine::GameObject> sign;
    const Daily daily = lobbydata::DailyOf(*p);
    if (p->arena > 0 && isLogin && daily.checkin && daily.checkin->active) {
        co_await WaitAnswers();
        if ((mc = root())) {
            showSign = true;
            // The pop-up lowers the flag when it goes, whichever way.
            SignPop* pop = SignPop::Open(&mc->transform(), mc, true, [] { showSign = false; });
            if (pop) sign = &pop->gameObject();
        }
    }
    isLogin = false;
    co_await WaitBusy(&showSign, sign);

    // 7. What the last battle brought.
    if ((mc = root()) && mc->topInfo) mc->topInfo->PlayWinGoldOrScore();
    if (GCAnimationIndex != -1) {
        RefreshGetChest(GCAnimationIndex);
        GCAnimationIndex = -1;
    }
    if (continueShowRecord) ShowBattleRecord();
}
