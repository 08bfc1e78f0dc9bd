/*
 * Each lambda looks up its singleton when called, not at binding, so binding only stores functions
 * and can run before the first text or sound is needed.
 */
#include "core/AudioTools.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "ui/Dialogs.h"
#include "ui/UIServices.h"

void BindCoreUiServices() {
    UIServices::translate = [](const std::string& key) { return TextTool::Instance().LanguageForUI(key); };
    UIServices::playSE = [](const std::string& name) { AudioTools::Instance().PlaySE(name); };
    UIServices::playOE = [](const std::string& name) { AudioTools::Instance().PlayOE(name); };
    UIServices::addLabel = [](engine::Component* l) { TextTool::Instance().AddListener(l); };
    UIServices::removeLabel = [](engine::Component* l) { TextTool::Instance().RemoveListener(l); };
    UIServices::currentFont = [] { return TextTool::Instance().currentFont.get(); };
    UIServices::showWarnTip = [](engine::Transform* parent, const std::string& key, const std::vector<std::string>& args) {
        TextTool::Instance().ShowWarnTip(parent, key, args);
    };
    // The opposite direction: the text service hands over a warning object and the dialog
    // component on it displays the text. A null module, or one without that component, shows
    // nothing.
    TextTool::warnTipShow = [](engine::GameObject* module, const std::string& key, const std::vector<std::string>& args) {
        if (auto* w = module ? module->GetComponent<WarnTipModule>() : nullptr) w->Show(key, args);
    };
}
