#include "battle/hud/GameOverBoard.h"

#include "battle/hud/HudCommon.h"
#include "battle/view/ImageEffects.h"
#include "battle/view/ViewShipObj.h"
#include "core/AudioTools.h"
#include "core/GameConfig.h"
#include "core/ResourceLoader.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

float AspectFov(float base) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float r = w > 0 ? static_cast<float>(h) / static_cast<float>(w) : GameConfig::baseAsp;
    return r > GameConfig::baseAsp ? base * r / GameConfig::baseAsp : base;
}

// --- outcome board ---------------------------------------------------------------------

void GameOverSocreBoard::SetGameOver(int selfScore, int emyScore, float) {
    if (auto* c = boardCam.get()) c->fieldOfView = AspectFov(defaultBoardFov);
    std::string tpl, jingle, music;
    if (selfScore == emyScore) {
        outcome = "Draw";
        tpl = "Wendrift_prefab/Draw_Anim", jingle = "MatchDraw", music = "DefeatBg";
    } else if (selfScore > emyScore) {
        outcome = "Victory";
        tpl = "Wendrift_prefab/Victory_Anim", jingle = "MatchVictory", music = "VictoryBg";
    } else {
        outcome = "Fail";
        tpl = "Wendrift_prefab/Fail_Anim", jingle = "MatchDefeat", music = "DefeatBg";
    }
    if (auto* a = ResourceLoader::CreateAndInitObject(tpl, &transform())) {
        a->transform().SetLocalScale({1, 1, 1});
        anim = a;
    }
    if (GameConfig::GAME_CONFIG_MODE != GameConfigMode::REVIEW) hud::PlaySE(jingle, 0.5f);
    hud::PlaySE(music);
    hud::Show(anim.get(), true);
    if (auto* c = boardCam.get()) hud::Show(&c->gameObject(), true);
    AudioTools::Instance().StopBGM();
}

void GameOverSocreBoard::CloseGameOver() {
    if (auto* c = boardCam.get()) hud::Show(&c->gameObject(), false);
    hud::Show(anim.get(), false);
}

void GameOverSocreBoard::Deserialize(const engine::Fields& f) { f.GetRef("boardCam", boardCam); }

// --- MVP stage -------------------------------------------------------------------------

namespace {
void Limit(widgets::Label* l, int width) {
    if (!l) return;
    l->overflow = widgets::Overflow::ResizeFreely;
    l->MakePixelPerfect();
    if (l->width > width) {
        l->overflow = widgets::Overflow::ShrinkContent;
        l->width = width;
    }
}
}  // namespace

void GameOverStage::StartGameOverStage(const std::vector<std::shared_ptr<ViewShipObj>>& ships, int mvpId,
                                       const std::string& mvpname, const std::string& mvpClanName,
                                       widgets::Label* mvptitle, widgets::Label* mvp, widgets::Label* mvpclan,
                                       std::function<void()> cb) {
    started = true;
    finished = false;
    hud::Show(&gameObject(), true);
    if (auto* i = mvpIcon.get()) i->spriteName = mvpId >= 0 ? "total_mvp_logo" : "";
    if (auto* c = stageCamera.get()) c->fieldOfView = AspectFov(static_cast<float>(baseFov));
    finishCallBack = std::move(cb);
    mvpName = mvp;
    if (mvptitle) {
        hud::SetKey(mvptitle, "MVP");
        Limit(mvptitle, mvpTitleLength);
    }
    hud::SetText(mvp, hud::EscapeMarkup(mvpname));
    if (mvpclan) {
        if (mvpClanName.empty()) {
            hud::Show(&mvpclan->gameObject(), false);
        } else {
            hud::Show(&mvpclan->gameObject(), true);
            hud::SetText(mvpclan, hud::EscapeMarkup(mvpClanName));
            Limit(mvpclan, mvpClanLength);
        }
    }
    hud::Show(mvpStage.get(), false);
    for (size_t i = 0; i < shipStage.size(); ++i) {
        ShipStageOp& op = shipStage[i];
        if (i >= ships.size() || !ships[i]) {
            hud::SetText(op.shipName.get(), "");
            hud::SetText(op.shipClanName.get(), "");
            continue;
        }
        const auto& v = ships[i];
        v->SetShipUI(false);
        engine::GameObject* model = op.ship ? ResourceLoader::CreateAndInitObject(
                                                  ResourceLoader::SHIP_PATH + std::to_string(v->GetShipId()), &op.ship->transform())
                                            : nullptr;
        if (!model) continue;
        if (auto* n = op.shipName.get()) {
            hud::SetText(n, hud::EscapeMarkup(v->GetNickName()));
            n->color = v->IsPlayer() ? hud::Rgb(255, 239, 133) : engine::Color{1, 1, 1, 1};
        }
        hud::SetText(op.shipClanName.get(), hud::EscapeMarkup(v->GetLegion()));
        model->transform().SetLocalPosition({0, 0, 0});
        model->transform().SetLocalEulerAngles({0, 0, 0});
        model->transform().SetLocalScale({1, 1, 1});
    }
    if (auto* a = showAnim.get()) {
        engine::Ref<GameOverStage> self(this);
        a->onCue = [self](const std::string& cue) {
            auto* s = self.get();
            if (!s) return;
            if (cue == "ShowMVPShip") s->ShowMVPShip();
            else if (cue == "CloseMVPLabel") s->CloseMVPLabel();
        };
        a->Rewind();
        a->Play();
    }
    hud::PlaySE("ShowTime");
}

void GameOverStage::CloseMVPLabel() {
    if (auto* l = mvpName.get()) hud::Show(&l->gameObject(), false);
}

void GameOverStage::ShowMVPShip() {
    hud::Show(mvpStage.get(), true);
    if (auto* a = showAnim.get()) a->Stop();
    FinishShow();
}

void GameOverStage::FinishShow() {
    // The show ends once: a second end cue leaves the result road alone.
    if (!finishCallBack || finished) return;
    finished = true;
    if (auto* i = mvpIcon.get()) i->spriteName.clear();
    for (auto& op : shipStage) {
        hud::SetText(op.shipName.get(), "");
        hud::SetText(op.shipClanName.get(), "");
    }
    if (auto* d = flipDark.get()) d->darkStrength = 1.0f;
    auto cb = finishCallBack;
    cb();
    if (GameConfig::GAME_SETTING == GameConfig::HI_DEVICE) SetBlur(false);
}

void GameOverStage::SetBlur(bool enable) {
    if (auto* b = blurCam.get()) b->SetEnabled(enable);
}

void GameOverStage::Deserialize(const engine::Fields& f) {
    f.GetRef("stageCamera", stageCamera);
    f.GetRef("mvpIcon", mvpIcon);
    f.GetRef("mvpStage", mvpStage);
    f.GetRef("showAnim", showAnim);
    f.GetRef("blurCam", blurCam);
    f.GetRef("flipDark", flipDark);
    f.Get("mvpTitleLength", mvpTitleLength);
    f.Get("mvpClanLength", mvpClanLength);
    f.Get("baseFov", baseFov);
    // Pedestals: children "Stage0".."StageN" with an anchor "Ship" and labels "Name" and "Clan".
    for (int i = 0;; ++i) {
        auto* t = transform().FindDeep("Stage" + std::to_string(i));
        if (!t) break;
        ShipStageOp op;
        if (auto* a = t->Find("Ship")) op.ship = &a->gameObject();
        if (auto* n = t->Find("Name")) op.shipName = n->gameObject().GetComponent<widgets::Label>();
        if (auto* c = t->Find("Clan")) op.shipClanName = c->gameObject().GetComponent<widgets::Label>();
        shipStage.push_back(op);
    }
}
