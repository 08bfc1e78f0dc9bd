#include "widgets/Register.h"

#include "engine/Registry.h"
#include "widgets/Events.h"
#include "widgets/Layout.h"
#include "widgets/Tween.h"
#include "widgets/Widgets.h"

namespace widgets {

void RegisterWidgetComponents(engine::ComponentRegistry& r) {
    r.Add<Sprite>("Sprite");
    r.Add<Label>("Label");
    r.Add<Texture>("Texture");
    r.Add<Panel>("Panel");
    r.Add<Root>("Root");
    r.Add<BoxCollider>("BoxCollider");
    r.Add<UICamera>("UICamera");
    r.Add<EventListener>("EventListener");
    r.Add<EventTrigger>("EventTrigger");
    r.Add<Button>("Button");
    r.Add<TweenAlpha>("TweenAlpha");
    r.Add<TweenScale>("TweenScale");
    r.Add<TweenPosition>("TweenPosition");
    r.Add<TweenColor>("TweenColor");
    r.Add<SpringPosition>("SpringPosition");
    r.Add<Grid>("Grid");
    r.Add<Table>("Table");
    r.Add<ScrollView>("ScrollView");
    r.Add<DragScrollView>("DragScrollView");
    r.Add<ProgressBar>("ProgressBar");
    r.Add<InputField>("InputField");
}

void RegisterWidgetComponents() { RegisterWidgetComponents(engine::ComponentRegistry::Instance()); }

}  // namespace widgets
