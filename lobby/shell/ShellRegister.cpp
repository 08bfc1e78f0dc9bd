/*
 * Binds component names to types in a registry, the shared widgets first and then the shell's own
 * classes; the overload without arguments does so once for the global registry.
 */
#include "lobby/shell/ShellRegister.h"

#include "engine/Registry.h"
#include "lobby/shell/Btn.h"
#include "lobby/shell/Dialogs.h"
#include "lobby/shell/LocalizedLabel.h"
#include "lobby/shell/NSpringTween.h"
#include "widgets/Register.h"

void RegisterShellComponents(engine::ComponentRegistry& r) {
    widgets::RegisterWidgetComponents(r);
    r.Add<LocalizedLabel>("LocalizedLabel");
    r.Add<AtlasTexture>("AtlasTexture");
    r.Add<Btn>("Btn");
    r.Add<BaseDailog>("BaseDailog");
    r.Add<ShowLoading>("ShowLoading");
    r.Add<BaseTips>("BaseTips");
    r.Add<WarnTipModule>("WarnTipModule");
    r.Add<PopConfirmWindow>("PopConfirmWindow");
    r.Add<NSpringAlpha>("NSpringAlpha");
    r.Add<NSpringAlphaPanel>("NSpringAlphaPanel");
    r.Add<NSpringPos>("NSpringPos");
    r.Add<NSpringScale>("NSpringScale");
    r.Add<NSpringSpriteHeight>("NSpringSpriteHeight");
    r.Add<NSpringSpriteSize>("NSpringSpriteSize");
}

void RegisterShellComponents() {
    static bool done = false;
    if (done) return;
    // Set before the call, so a call made from within the registration returns at once.
    done = true;
    RegisterShellComponents(engine::ComponentRegistry::Instance());
}
