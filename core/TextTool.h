#pragma once
// The client's text service: the current language and its table, translation
// of text keys, the interface font, the chat word filter and the short warning
// line of lobby screens.
//
// Language codes reach this class from the save file, the device and the
// downloaded lobby table; a code is only used as a plain name (letters,
// digits, "-" and "_"), never as a path, and anything else counts as a
// language without a table.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

// What the text service asks of a localised label (the lobby's label class
// implements it): take the interface font, translate itself again.
class TextLabelListener {
public:
    virtual void SetFont(engine::Component* font) = 0;
    virtual void ChangeLanguge() = 0;

protected:
    ~TextLabelListener() = default;
};

class TextTool : public Singleton<TextTool> {
public:
    static constexpr const char* FONT_PATH = "Prefab/Font/PlayFont";
    static constexpr const char* WORDS = "dirtword";
    static constexpr const char* WORDS_CN = "dirtword_CN";
    static constexpr const char* WARN_TIP = "WarnTipModule";
    static constexpr const char* WARN_TIP_PATH = "OutsiderPrefab/WarnTipModule";

    std::string currentLanguage = "en";
    // Registered labels; a destroyed label stays listed (and is skipped) until Clear.
    std::vector<engine::Ref<engine::Component>> labels;
    engine::Ref<engine::GameObject> fontObj;
    engine::Ref<engine::Component> currentFont;
    std::map<std::string, std::string> laguageMap;
    std::vector<std::string> checkText;
    bool needFilter = false;

    // Creates the font object and loads the general word list; filtering stays off.
    void Init();
    void ChangeLanguage(const std::string& code, bool save);
    void Refresh() { ChangeLanguage(currentLanguage, false); }
    // English texts on screen while currentLanguage keeps naming the chosen language.
    void ResetLanguage();
    // Remembers and saves the code; it takes effect at the next Refresh or start.
    void SetLanguage(const std::string& code);

    // The translation of the key, or the key itself when no table holds it.
    std::string LanguageForUI(const std::string& key) const;
    std::string LanguageForUI(const char* key) const { return key ? LanguageForUI(std::string(key)) : std::string(); }
    // A null key gives null.
    std::optional<std::string> LanguageForUI(const std::optional<std::string>& key) const;
    // The name the battle interface uses for the same lookup.
    std::string LanguageForLabel(const std::string& key) const { return LanguageForUI(key); }
    std::string LanguageForLabel(const char* key) const { return LanguageForUI(key); }

    bool IsChinese() const { return currentLanguage == "zh"; }

    // Only a TextLabelListener is told of language changes; others are ignored.
    void AddListener(engine::Component* label);
    void RemoveListener(engine::Component* label);
    void Clear() { labels.clear(); }

    void SetFilter(bool useChineseList);
    std::string Filter(const std::string& text, bool& replaced) const;
    std::string Filter(const std::optional<std::string>& text, bool& replaced) const;
    std::string GetFilterString(const std::string& text, bool& replaced) const;
    std::string CheckWord(const std::string& word, bool& replaced) const;
    // Characters (code points) that are not A-Z or a-z.
    static int GetNotEnCount(const std::string& text);
    // As many "*" as the text has characters.
    static std::string GetReplaceSymbol(const std::string& text);

    // Shows the translated, formatted key on the parent's warning line. No
    // parent: the legion window's message area, when one is open.
    void ShowWarnTip(engine::Transform* parent, const std::string& key, const std::vector<std::string>& args);

    // --- text helpers ---
    // The widget toolkit's inline markup removed (colour and style codes).
    static std::string StripSymbols(const std::string& text);
    // Code points outside the Basic Multilingual Plane (emoji) and bytes that
    // are not UTF-8 removed.
    static std::string StripSurrogates(const std::string& text);
    // The text without white space at either end: ASCII blanks and the
    // Unicode spaces (ideographic, no-break ...).
    static std::string TrimBlank(const std::string& text);
    // Word list text split at every CR and LF, each entry in lower case.
    static std::vector<std::string> SplitWords(const std::string& text);
    static bool IsPlainLanguageCode(const std::string& code);
    // {0}, {1} ... replaced by the arguments; other text kept.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& args);

    // --- plugs filled by the lobby ---
    // The legion window's message area (grandparent of its message grid), null when closed.
    static inline std::function<engine::Transform*()> legionMessageArea;
    // WarnTipModule::Show on the module object with the key and its arguments.
    static inline std::function<void(engine::GameObject* module, const std::string& key,
                                     const std::vector<std::string>& args)>
        warnTipShow;

private:
    bool LoadTable(const std::string& code);
    void LoadWords(const char* name);
};

// Splits at every occurrence of a non-empty separator, left to right.
struct StringExtention {
    static std::vector<std::string> SplitWithString(const std::string& text, const std::string& separator);
};
