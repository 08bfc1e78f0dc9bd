#include "ui/ShellRegister.h"

#include "core/CameraEffects.h"
#include "core/GameCoreSeam.h"
#include "core/ServerText.h"
#include "engine/Camera.h"
#include "engine/Registry.h"
#include "ui/BasePop.h"
#include "ui/Btn.h"
#include "ui/CaptionPop.h"
#include "ui/ClanWindowMag.h"
#include "ui/CoinRot.h"
#include "ui/Dialogs.h"
#include "ui/LocalizedLabel.h"
#include "ui/NDragPanel.h"
#include "ui/NSpringTween.h"
#include "ui/UISys.h"
#include "ui/WrapList.h"
#include "ui/XUIManage.h"
#include "widgets/LabelFilter.h"
#include "widgets/Panel.h"
#include "widgets/ScreenCheck.h"
#include "widgets/Snapshot.h"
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
    r.Add<NDragPanel>("NDragPanel");
    r.Add<NDragView>("NDragView");
    r.Add<WrapList>("WrapList");
    r.Add<GlobalDragView>("GlobalDragView");
    r.Add<NaviPanel>("NaviPanel");
    r.Add<NaviGrid>("NaviGrid");
    r.Add<NaviBar>("NaviBar");
    r.Add<NaviDrag>("NaviDrag");
    r.Add<WindowManage>("WindowManage");
    r.Add<ExWindow>("ExWindow");
    r.Add<WindowPanel>("WindowPanel");
    r.Add<XUIRectAlpha>("XUIRectAlpha");
    r.Add<XAutoRotation>("XAutoRotation");
    r.Add<CoinRot>("CoinRot");
    r.Add<UILookAtCamera>("UILookAtCamera");
    r.Add<UICameraFace>("UICameraFace");
    r.Add<LabelTextSet>("LabelTextSet");
    r.Add<SpriteColorSet>("SpriteColorSet");
    r.Add<OutFrame>("OutFrame");
    r.Add<VideoUI>("VideoUI");
    r.Add<FollowSpriteFill>("FollowSpriteFill");
    r.Add<UIRandomMove>("UIRandomMove");
    r.Add<UICameraAdjustor>("UICameraAdjustor");
    r.Add<UIBackgroundAdjustor>("UIBackgroundAdjustor");
    r.Add<FullScreenAdapat>("FullScreenAdapat");
    r.Add<NSpriteAnimation>("NSpriteAnimation");
    r.Add<NSpringCountDown>("NSpringCountDown");
    r.Add<XUIManage>("XUIManage");
    r.Add<ClanWindowMag>("ClanWindowMag");
    r.Add<MessageWindowView>("MessageWindowView");
    r.Add<XAndroidBackClick>("XAndroidBackClick");
    r.Add<CaptionPop>("CaptionPop");
    r.Add<BackgroundCrossFade>("BackgroundCrossFade");
    // The layer a screen opens on follows from its kind, in every scene.
    widgets::Panel::classifier = [](const engine::GameObject& go) {
        for (const auto& c : go.components()) {
            const engine::Component* p = c.get();
            if (dynamic_cast<const BaseDailog*>(p) || dynamic_cast<const ShowLoading*>(p)) return widgets::Layer::Dialog;
            if (dynamic_cast<const BaseTips*>(p) || dynamic_cast<const WarnTipModule*>(p)) return widgets::Layer::Tip;
            if (dynamic_cast<const BasePop*>(p)) return widgets::Layer::Pop;
            if (dynamic_cast<const ClanWindowInterface*>(p) && !dynamic_cast<const MessageWindowView*>(p))
                return widgets::Layer::Window;
        }
        return widgets::Layer::Inherit;
    };
    // A button the battle's or a lesson's input switch holds does nothing to a tap.
    widgets::tapRefusal = [](const engine::GameObject& go) -> std::string {
        for (const auto& c : go.components())
            if (auto* b = dynamic_cast<const Btn*>(c.get()); b && b->enabled() && b->isEnable && !b->Allowed())
                return "the buttons are switched off and it is not one that still answers";
        return {};
    };
    // A capture camera draws the held capture over everything its scene shows, HUD and all.
    widgets::screenPicture = []() -> std::string {
        const auto shot = FlowSeam::HeldScreenShoot();
        if (!shot) return {};
        for (engine::Camera* cam : engine::Camera::allCameras())
            if (auto* fx = cam->GetComponent<ScreenShootCamera>(); fx && fx->enabled())
                return cam->transform().path() + " texture=" + shot->name;
        return {};
    };
    // The restart dialog bars every other and ends the session: a board that
    // opens under it in the meantime waits behind it.
    widgets::endsSession = [](const engine::GameObject& go) {
        const BaseDailog* d = go.GetComponentInParent<BaseDailog>();
        return d && d->endsSession;
    };
    // Every UI root applies the full-screen rule.
    widgets::Root::frameRule = UISys::FullScreenRule;
    // No label shows control characters or a text of any length a server sends.
    widgets::SetShownTextFilter([](const std::string& text, bool markup) { return server_text::Shown(text, markup); });
    // Nor does any input keep them: what a player types is sent and stored as others will see it.
    widgets::SetTypedTextFilter([](const std::string& text) {
        return server_text::HasControls(text) ? server_text::StripControls(text) : text;
    });
}

void RegisterShellComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterShellComponents(engine::ComponentRegistry::Instance());
}
