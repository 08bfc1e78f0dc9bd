// The lobby's UI framework bound to the application core's text and audio
// services, and the text service's lobby plugs bound to the framework.
#include "core/AudioTools.h"
#include "core/TextTool.h"
#include "lobby/shell/Dialogs.h"
#include "lobby/shell/LocalizedLabel.h"
#include "lobby/shell/UIServices.h"

// Fills hooks in both directions: UIServices calls go to the core's text and audio services, and
// TextTool calls back into lobby widgets. The lambdas capture nothing and look up the service
// instances on each call, so running this again just assigns the same hooks anew.
void BindCoreUiServices() {
    UIServices::translate = [](const std::string& key) { return TextTool::Instance().LanguageForUI(key); };
    UIServices::playSE = [](const std::string& name) { AudioTools::Instance().PlaySE(name); };
    UIServices::playOE = [](const std::string& name) { AudioTools::Instance().PlayOE(name); };
    UIServices::addLabel = [](engine::Component* label) { TextTool::Instance().AddListener(label); };
    UIServices::removeLabel = [](engine::Component* label) { TextTool::Instance().RemoveListener(label); };
    // Read on every call, so a later change of currentFont is picked up.
    UIServices::currentFont = [] { return TextTool::Instance().currentFont.get(); };
    UIServices::showWarnTip = [](engine::Transform* parent, const std::string& key,
                                 const std::vector<std::string>& args) {
        TextTool::Instance().ShowWarnTip(parent, key, args);
    };
    TextTool::relabel = [](engine::Component* c, engine::Component* font) {
        // The hook receives a plain component; one that is not a LocalizedLabel is left alone.
        if (auto* label = dynamic_cast<LocalizedLabel*>(c)) {
            label->SetFont(font);
            label->ChangeLanguge();
        }
    };
    TextTool::warnTipShow = [](engine::GameObject* module, const std::string& key,
                               const std::vector<std::string>& args) {
        // A null module, or one without a WarnTipModule, shows no tip.
        if (auto* tip = module ? module->GetComponent<WarnTipModule>() : nullptr) tip->Show(key, args);
    };
}
