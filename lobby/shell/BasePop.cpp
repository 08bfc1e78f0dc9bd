/*
 * Shared behaviour for pop-ups: registering with the lobby root, the opening animation, the
 * not-enough dialog and the archive icon helpers. Missing child objects or components make the
 * helpers return without effect.
 */
#include "lobby/shell/BasePop.h"

#include "core/GameConfig.h"
#include "core/ResourceLoader.h"
#include "widgets/Tween.h"

void BasePop::SetMasterControl(MasterControl* root, int level) {
    // Stored before the null test, so passing null also clears the earlier root. A level outside 1
    // to 3 keeps the root but registers no pop-up.
    masterControl = root;
    if (!root) return;
    if (level == 1) root->ActiveOP = &gameObject();
    else if (level == 2) root->ActiveSP = &gameObject();
    else if (level == 3) root->ActiveTP = &gameObject();
}

void BasePop::PopAnimation() {
    engine::Transform* bg = transform().Find("SpriteBg");
    if (!bg) return;
    // The tween below grows the background from this 95 percent to full size.
    bg->SetLocalScale({0.95f, 0.95f, 1});
    auto* t = widgets::TweenScale::Begin(&bg->gameObject(), 0.3f, {1, 1, 1});
    t->method = widgets::TweenMethod::BounceIn;
    t->delay = 0.03f;
    t->ignoreTimeScale = false;
}

void BasePop::ShowNotEnough(int which, int amount, std::function<void()> onDone) {
    MasterControl* root = masterControl.get();
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(NOT_ENOUGH, root ? &root->transform() : nullptr);
    // When the dialog cannot be created, onDone is dropped without being called.
    if (!go) return;
    if (notEnoughShow) notEnoughShow(go, root, which, GameConfig::GetGoldToGem(amount), std::move(onDone));
}

void BasePop::SetArchivesBg(widgets::Sprite* icon, int colour) {
    if (!icon || colour < 0 || colour > 2) return;
    engine::Transform* bg = icon->transform().Find("bg");
    auto* s = bg ? bg->gameObject().GetComponent<widgets::Sprite>() : nullptr;
    if (!s) return;
    const std::string names[3] = {ICON_BG_GRAY, ICON_BG_BLUE, ICON_BG_VIOLET};
    s->spriteName = names[colour];
}

void BasePop::SetArchivesObtained(widgets::Label* label, const std::string&, int count) {
    // Zero and negative counts both show as "X0"; 4 shows as "X4".
    if (label) label->SetTextRaw(count <= 0 ? "X0" : "X" + std::to_string(count));
}
