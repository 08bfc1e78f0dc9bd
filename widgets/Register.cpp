/*
 * Ties each widget component class to the name that scene and template data uses for it. One
 * function holds the whole list and fills the registry it is handed; the other applies that list
 * to the shared registry.
 */
#include "widgets/Register.h"

#include "engine/Registry.h"
#include "widgets/BoxCollider.h"
#include "widgets/Button.h"
#include "widgets/EventListener.h"
#include "widgets/EventTrigger.h"
#include "widgets/FullScreen.h"
#include "widgets/Grid.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/LabelEffect.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"
#include "widgets/Root.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/SpringPosition.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"
#include "widgets/Texture.h"
#include "widgets/Tween.h"
#include "widgets/UICamera.h"
#include "widgets/Widget.h"

namespace widgets {

// The strings are the names used in data, separate from the C++ class names: renaming a class must
// leave its string alone, or existing scenes no longer match. A new component type needs its own
// line here, even when it derives from a listed one.
void RegisterWidgetComponents(engine::ComponentRegistry& r) {
    r.Add<Widget>("Widget");  // a plain widget: bounds and an alpha group, no picture of its own
    r.Add<Sprite>("Sprite");
    r.Add<Label>("Label");
    r.Add<LabelEffect>("LabelEffect");
    r.Add<Texture>("Texture");
    r.Add<Panel>("Panel");
    r.Add<Root>("Root");
    r.Add<BoxCollider>("BoxCollider");
    r.Add<FullScreen>("FullScreen");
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
    r.Add<Slider>("Slider");
    r.Add<InputField>("InputField");
}

// Forwards to the overload above, so a separate registry and the shared one get the same names.
void RegisterWidgetComponents() { RegisterWidgetComponents(engine::ComponentRegistry::Instance()); }

}  // namespace widgets
