// The hub at the end of a battle (the end state, the outcome board, the MVP
// stage, the score boards), its chat line and its settings dialog.
#include <algorithm>

#include "battle/hud/BatUISource.h"
#include "battle/hud/BattleChatRoom.h"
#include "battle/hud/HudCommon.h"
#include "battle/hud/SettingBorder.h"
#include "battle/protocol/ReadyGameData.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/ResourceLoader.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/NSpringTween.h"
#include "widgets/All.h"

namespace {
// The parent for boards and dialogs made here. It is null when no hub root exists.
engine::Transform* RootTransform() {
    auto* r = BatUISource::root.get();
    return r ? &r->transform() : nullptr;
}
// Creates a score board under the hub root. The result is null if the object could not be made or
// carries no ScoreTotalPop, so callers have to check it.
ScoreTotalPop* MakeBoard() {
    auto* go = ResourceLoader::CreateAndInitObject(ScoreTotalPop::TEMPLATE, RootTransform());
    return go ? go->GetComponent<ScoreTotalPop>() : nullptr;
}
}  // namespace

// --- end of the battle ------------------------------------------------------------------

void BatUISource::ShowGameOverState() {
    // A quit dialog left open has nothing left to quit: it would stay under the boards.
    if (settingBorder) ChooseModeSure();
    hud::Show(foothCenterFire, false);
    // The cover is set to opaque black before its alpha tween begins, so the tween does not start
    // from whatever an earlier fade left behind.
    if (auto* o = overUI.get()) {
        o->color = {0, 0, 0, 1};
        NSpringAlpha::Begin(&o->gameObject(), 1.0f, 0.05f, TweenType::EaseIn);
    }
    if (auto* t = topModeTrans.get()) {
        hud::Show(t, true);
        float y = showFoothBasePos;
        const int w = engine::Screen::width(), h = engine::Screen::height();
        // On screens taller in proportion than the base aspect the panel travels further: a ratio
        // 1.2 times the base multiplies the offset by 1.2. Wider screens keep the configured
        // offset, and a width of zero counts as the base ratio.
        const float r = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : GameConfig::baseAsp;
        if (r > GameConfig::baseAsp) y *= r / GameConfig::baseAsp;
        NSpringPos::Begin(t, 1.0f, {0, y, 0}, TweenType::EaseOut, false);
        NSpringScale::Begin(t, 1.0f, {2, 2, 2}, TweenType::EaseOut);
    }
    hud::PlaySE("EndScore");
    hud::Show(foothTimeAdd, false);
    if (auto* a = escortTimeAnim.get()) hud::Show(&a->gameObject(), false);
    hud::Show(escortMission, false);
    // The live board, its reference and the showScro flag go together, so nothing later believes a
    // live board is still open.
    if (auto* b = tempScoreBoard.get()) engine::Destroy(&b->gameObject());
    tempScoreBoard = nullptr;
    showScro = false;
    if (auto* r = reBorn.get()) {
        r->SetEnabled(false);
        hud::Show(&r->gameObject(), false);
    }
    hud::Show(danger, false);
    hud::Show(killPanel, false);
    hud::Show(torpedoUI, false);
    hud::Show(battleMap, false);
    DisWarning();
    hud::Show(TopComp.get(), false);
    if (auto* c = pc.get()) c->SetJoyStickEnable(false);
    hud::Show(scoreBtn.get(), false);
    hud::Show(SideHintDrop.get(), false);
    hud::Show(killTipGrid, false);
    // Its lines came back on the feed just hidden: typed now, they would reach nobody's screen.
    // The final board brings its own input.
    hud::Show(itemChat.get(), false);
}

// Takes the whole battle HUD off the screen at once, without the end-of-battle animations of
// ShowGameOverState. The live board is destroyed separately and its flag reset, as there.
void BatUISource::DisUI() {
    if (auto* c = pc.get()) c->SetJoyStickEnable(false);
    DisWarning();
    hud::Show(uiPanel.get(), false);
    if (auto* b = tempScoreBoard.get()) engine::Destroy(&b->gameObject());
    tempScoreBoard = nullptr;
    showScro = false;
    hud::Show(reBorn, false);
    hud::Show(battleMap, false);
    if (auto* s = startUI.get()) s->CloseLesson();
}

// The board object is made visible before it is given the scores and the delay.
void BatUISource::ShowGameOverUI(int self, int enemy, float delay) {
    if (auto* b = scoreBoard.get()) {
        hud::Show(&b->gameObject(), true);
        b->SetGameOver(self, enemy, delay);
    }
}

// Takes back what ShowGameOverState did to the mode panel: it is hidden, its position and scale
// tweens are removed, and it returns to height -30 at normal size.
void BatUISource::CloseGameOverState() {
    if (auto* t = topModeTrans.get()) {
        hud::Show(t, false);
        for (auto* tw : t->GetComponents<NSpringPos>()) engine::Destroy(tw);
        for (auto* tw : t->GetComponents<NSpringScale>()) engine::Destroy(tw);
        t->transform().SetLocalPosition({0, -30, 0});
        t->transform().SetLocalScale({1, 1, 1});
    }
}

// Closes the outcome board and sends the cover towards full alpha, the reverse of the fade in
// ShowGameOverState.
void BatUISource::CloseGameOverUI() {
    if (auto* b = scoreBoard.get()) b->CloseGameOver();
    if (auto* o = overUI.get()) NSpringAlpha::Begin(&o->gameObject(), 0.5f, 1.0f, TweenType::EaseIn);
}

void BatUISource::StartGameOverStage(const std::vector<std::shared_ptr<ViewShipObj>>& ships, int mvpId,
                                     const std::string& mvpname, const std::string& mvpclan, std::function<void()> cb) {
    // The stage takes over the callback, which is moved into the call. The return is needed so
    // that it is not also invoked here.
    if (auto* s = overStage.get()) {
        s->StartGameOverStage(ships, mvpId, mvpname, mvpclan, mvpLabel.get(), mvpName.get(), mvpClanLabel.get(), std::move(cb));
        return;
    }
    // No stage in this scene: the results follow at once.
    if (cb) cb();
}

// --- score boards ---------------------------------------------------------------------------

ScoreTotalPop* BatUISource::ShowResult(const std::vector<ResultDataPtr>& self, const std::vector<ResultDataPtr>& emy,
                                       int sScore, int eScore, bool b, const BattleResulteRes* res, bool isFade, int time) {
    // Three uses share this method. With b set it builds the final board; otherwise isFade false
    // dismisses the live board and returns null, and isFade true builds a new live one. Null can
    // therefore mean either a dismissal or a board that could not be made.
    if (b) {
        ScoreTotalPop* board = MakeFinalBoard(sScore, eScore);
        if (board) board->Show(self, emy, sScore, eScore, res, time);
        return board;
    }
    if (!isFade) {
        // The reference is dropped as soon as the fade begins, so a new live board can be opened
        // while the old one is still disappearing.
        if (auto* live = tempScoreBoard.get()) live->FadeOut();
        tempScoreBoard = nullptr;
        return nullptr;
    }
    // Only one live board is tracked at a time, so a previous one is destroyed before its
    // reference is replaced.
    if (auto* live = tempScoreBoard.get()) engine::Destroy(&live->gameObject());
    tempScoreBoard = nullptr;
    ScoreTotalPop* board = MakeBoard();
    if (!board) return nullptr;
    tempScoreBoard = board;
    // The callback belongs to the board and may be called after the hub is gone. It holds a Ref
    // instead of a bare pointer and does nothing once that is empty.
    engine::Ref<BatUISource> hub(this);
    board->onLiveDismiss = [hub] {
        if (auto* h = hub.get()) h->SetScroView(false);
    };
    board->FadeIn(&gameObject(), self, emy, false);
    return board;
}

// The flag is updated before the hook is called, and also when no hook is installed.
void BatUISource::SetScroView(bool show) {
    showScro = show;
    if (HudSeam::showLiveResult) HudSeam::showLiveResult(show);
}

ScoreTotalPop* BatUISource::ShowReplayResult(const std::vector<ResultDataPtr>& self, const std::vector<ResultDataPtr>& emy,
                                             int sScore, int eScore, int time) {
    ScoreTotalPop* board = MakeFinalBoard(sScore, eScore);
    if (board) board->ShowOnReplay(self, emy, sScore, eScore, nullptr, time);
    return board;
}

// Shared by the battle and replay results. The scores and the shown flag are recorded before the
// board is made, so they hold even if creation fails and finalBoard ends up null.
ScoreTotalPop* BatUISource::MakeFinalBoard(int sScore, int eScore) {
    finalBoardShown = true;
    finalOwnScore = sScore;
    finalEnemyScore = eScore;
    ScoreTotalPop* board = MakeBoard();
    finalBoard = board;
    return board;
}

void BatUISource::DisResulte() {
    if (auto* b = tempBord.get()) engine::Destroy(b);
    tempBord = nullptr;
}

// Adds one row per result and skips null entries. Layout runs once after all rows exist, for
// whichever of grid or table the container has.
void BatUISource::InitResultGrid(engine::GameObject* tf, const std::vector<ResultDataPtr>& data) {
    if (!tf) return;
    for (const auto& d : data) {
        if (!d) continue;
        auto* item = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "resultItem", &tf->transform());
        if (auto* r = item ? item->GetComponent<ResultItem>() : nullptr) r->Init(*d);
    }
    if (auto* g = tf->GetComponent<widgets::Grid>()) g->Reposition();
    if (auto* t = tf->GetComponent<widgets::Table>()) t->Reposition();
}

// --- chat line --------------------------------------------------------------------------------

void BatUISource::SetItemChat() {
    auto pd = PlayerSession::Profile();
    // The chat line needs a loaded profile with a positive arena; without one it is hidden and no
    // chat room is joined.
    if (!pd || pd->arena <= 0) {
        hud::Show(itemChat.get(), false);
        return;
    }
    hud::Show(itemChat.get(), true);
    auto* input = hud::ChildComp<widgets::InputField>(itemChat.get(), "BtnChat");
    // Messages can arrive after this hub has been destroyed, so the handler goes through a Ref and
    // drops them in that case.
    engine::Ref<BatUISource> self(this);
    HudSeam::JoinBattleChatRoom(input, [self](uint32_t id, const std::string& msg) {
        if (auto* s = self.get()) s->ShowCurrentMsg(id, msg);
    });
}

void BatUISource::ShowCurrentMsg(uint32_t id, const std::string& msg) {
    auto info = ReadyGameData::GetPlayerInfoById(id);
    if (!info || msg.empty()) return;
    // Lines from the other team are dropped here, after unknown senders and empty messages.
    if (info->static_info().team() != ownTeam) return;
    // Names and lines come from other players: they show as written, never as markup.
    const std::string nick = hud::EscapeMarkup(info->static_info().user_data().nickname());
    // The colour tag covers only the name and colon, and "[-]" ends it before the message.
    // Escaping is applied to the two player texts alone, so the tags added here still work.
    const std::string color = ownTeamColor.empty() ? "[0FC8D1]" : ownTeamColor;
    AddKillTip(color + nick + ":[-]  " + hud::EscapeMarkup(msg), "");
}

// --- settings ---------------------------------------------------------------------------------

void BatUISource::OpenSettings() {
    // The dialog reference doubles as the open flag, so a second request while it is open does
    // nothing. The pause set next is taken back if the dialog cannot be created, or the battle
    // would stay paused with nothing to close.
    if (settingBorder) return;
    if (auto* c = pc.get()) c->SetPause(true);
    auto* go = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + "SettingBorder", RootTransform());
    if (!go) {
        if (auto* c = pc.get()) c->SetPause(false);
        return;
    }
    settingBorder = go;
    engine::Ref<BatUISource> self(this);
    // Turns a member function into a callback that first checks the hub still exists, so the
    // dialog's buttons do nothing if they outlive it.
    auto call = [self](void (BatUISource::*fn)()) {
        return [self, fn] {
            if (auto* s = self.get()) (s->*fn)();
        };
    };
    if (auto* s = go->GetComponent<SettingBorder>())
        s->Init(call(&BatUISource::Mode1), call(&BatUISource::Mode2), call(&BatUISource::ToEnd),
                call(&BatUISource::ChooseModeSure), pc.get());
}

// Ends the pause and closes the dialog. Clearing the reference is what allows OpenSettings to open
// it again. ShowGameOverState also comes through here, and a call with no dialog open only lifts
// the pause.
void BatUISource::ChooseModeSure() {
    if (auto* c = pc.get()) c->SetPause(false);
    if (auto* s = settingBorder.get()) engine::Destroy(s);
    settingBorder = nullptr;
}

void BatUISource::ToEnd() { FlowSeam::ToOutSider(); }

// Applies the mode at once and also stores it as "1", even when there is no pc to apply it to.
void BatUISource::Mode1() {
    if (auto* c = pc.get()) c->SetMode(all_msg::USERCMD_MODE_1);
    KeelhornFileMgr::Instance().SaveControlMode("1");
}

void BatUISource::Mode2() {
    // The heading form has no control: the mode stays 1 and nothing else is stored.
    if (auto* c = pc.get()) c->SetMode(all_msg::USERCMD_MODE_0);
}
