#pragma once
// What the lobby's UI framework asks of the application core: translation,
// interface sounds, the warning line, label registration for language
// changes. The core binds these at start-up (BindCoreUiServices); until then
// texts show their keys and sounds are silent, so the framework also runs in
// tests without the core.
#include <functional>
#include <string>
#include <vector>

namespace engine { class Component; class GameObject; class Transform; }

struct UIServices {
    // The translation of a language key; the key itself when unknown.
    static inline std::function<std::string(const std::string&)> translate;
    // "{0}", "{1}" ... replaced by the arguments.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& args);
    static std::string Translate(const std::string& key) { return translate ? translate(key) : key; }

    // Sound effect by the effect table (press sounds of Btn) and one-shot
    // interface sounds (binders, dialogs).
    static inline std::function<void(const std::string&)> playSE;
    static inline std::function<void(const std::string&)> playOE;
    static void PlaySE(const std::string& n) { if (playSE) playSE(n); }
    static void PlayOE(const std::string& n) { if (playOE) playOE(n); }

    // A localised label joins or leaves the language change list.
    static inline std::function<void(engine::Component*)> addLabel;
    static inline std::function<void(engine::Component*)> removeLabel;
    // The current interface font object, when the core has one.
    static inline std::function<engine::Component*()> currentFont;

    // The fading warning line under a parent (the text service's ShowWarnTip).
    static inline std::function<void(engine::Transform*, const std::string&, const std::vector<std::string>&)> showWarnTip;
};

// Points the services at the core's text and audio services.
void BindCoreUiServices();
