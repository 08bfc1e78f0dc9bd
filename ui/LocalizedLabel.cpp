/*
 * Shows text by key and crops an atlas sprite onto a mesh. The label keeps its key and arguments
 * apart from the shown string, so a language change can rebuild the string from them. SetD_Label
 * only sets the flag; joining the language change list happens in SetDLabel, which Start calls for
 * a translating label.
 */
#include "ui/LocalizedLabel.h"

#include "engine/Registry.h"
#include "ui/UIServices.h"

void LocalizedLabel::SetText(const std::string& key) {
    keyText = key;
    // Drops arguments from an earlier call, which would otherwise be formatted into the new text.
    valueObj.reset();
    anySetText = true;
    ChangeLanguge();
}

void LocalizedLabel::SetText(const std::string& key, std::vector<std::string> args) {
    keyText = key;
    valueObj = std::move(args);
    anySetText = true;
    ChangeLanguge();
}

void LocalizedLabel::ChangeLanguge() {
    std::string shown = mLocalization ? UIServices::Translate(keyText) : keyText;
    // More placeholders than arguments: the extra ones stay as written.
    if (valueObj && !shown.empty()) shown = UIServices::Format(shown, *valueObj);
    SetTextRaw(shown);
}

// registered_ keeps repeated calls from adding or removing the label twice. The shown text is not
// rebuilt here; that takes ChangeLanguge.
void LocalizedLabel::SetDLabel(bool b) {
    mLocalization = b;
    if (b && !registered_) {
        if (UIServices::addLabel) UIServices::addLabel(this);
        if (UIServices::currentFont) SetFont(UIServices::currentFont());
        registered_ = true;
    } else if (!b && registered_) {
        if (UIServices::removeLabel) UIServices::removeLabel(this);
        registered_ = false;
    }
}

void LocalizedLabel::Start() {
    if (!mLocalization) return;
    // If no code has set a text yet, the one the label was loaded with serves as the key.
    if (!anySetText) keyText = text();
    ChangeLanguge();
    SetDLabel(true);
}

void LocalizedLabel::OnDestroy() {
    // The service must not keep a pointer to a destroyed label.
    if (registered_ && UIServices::removeLabel) UIServices::removeLabel(this);
    registered_ = false;
}

void LocalizedLabel::Deserialize(const engine::Fields& f) { f.Read(*this); }

void AtlasTexture::SetFlag(const std::string& flagName) {
    engine::Renderer* r = render.get();
    if (!r) r = GetComponent<engine::Renderer>();
    const widgets::SpriteData* s = atlas ? atlas->GetSprite(flagName) : nullptr;
    if (!s) {
        if (r) r->SetEnabled(false);
        return;
    }
    if (r) r->SetEnabled(true);
    sd = *s;
    auto mat = atlas->spriteMaterial();
    float W = static_cast<float>(atlas->resolved().textureWidth), H = static_cast<float>(atlas->resolved().textureHeight);
    // The size of the real texture is preferred to the one recorded in the atlas.
    if (mat && mat->mainTexture && mat->mainTexture->width > 0) {
        W = static_cast<float>(mat->mainTexture->width);
        H = static_cast<float>(mat->mainTexture->height);
    }
    if (W <= 0 || H <= 0) return;
    const float left = static_cast<float>(s->x) / W, right = static_cast<float>(s->x + s->width) / W;
    // Sprite rows count from the top and texture coordinates from the bottom, so y is flipped. In
    // a 256 by 256 texture, a 64 by 64 sprite at (64, 32) gives left 0.25, bottom 0.625 and a
    // scale of 0.25 on both axes.
    const float bottom = 1 - static_cast<float>(s->y + s->height) / H, top = 1 - static_cast<float>(s->y) / H;
    mainTextureScale = {right - left, top - bottom};
    mainTextureOffset = {left, bottom};
    if (r && r->material) {
        r->material->floats["_MainTex_ScaleX"] = mainTextureScale.x;
        r->material->floats["_MainTex_ScaleY"] = mainTextureScale.y;
        r->material->floats["_MainTex_OffsetX"] = mainTextureOffset.x;
        r->material->floats["_MainTex_OffsetY"] = mainTextureOffset.y;
    }
}

void AtlasTexture::Deserialize(const engine::Fields& f) { f.Read(*this); }
