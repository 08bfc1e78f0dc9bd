#include "core/TextTool.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "widgets/Label.h"
#include "widgets/ScreenCheck.h"

namespace {

// One decoded code point and its byte length; length 0 for a byte that does
// not start a valid UTF-8 sequence.
struct CodePoint {
    char32_t cp = 0;
    size_t len = 0;
};

CodePoint DecodeAt(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return {c, 1};
    size_t n = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
    else return {0, 0};
    if (i + n > s.size()) return {0, 0};
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Overlong forms, UTF-16 surrogate halves and values past U+10FFFF are not text.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, n};
}

template <class F>
void ForEachCodePoint(const std::string& s, F f) {
    for (size_t i = 0; i < s.size();) {
        CodePoint c = DecodeAt(s, i);
        if (c.len == 0) {
            f(CodePoint{0xFFFD, 0}, i, size_t{1});
            ++i;
            continue;
        }
        f(c, i, c.len);
        i += c.len;
    }
}

size_t CountCodePoints(const std::string& s) {
    size_t n = 0;
    ForEachCodePoint(s, [&](CodePoint, size_t, size_t) { ++n; });
    return n;
}


std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool HasChinese(const std::string& s) {
    bool found = false;
    ForEachCodePoint(s, [&](CodePoint c, size_t, size_t) {
        if (c.len && c.cp >= 0x4E00 && c.cp <= 0x9FA5) found = true;
    });
    return found;
}

bool OnlyStars(const std::string& s) {
    return !s.empty() && s.find_first_not_of('*') == std::string::npos;
}

}  // namespace

bool TextTool::IsPlainLanguageCode(const std::string& code) {
    if (code.empty() || code.size() > 32) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

void TextTool::Init() {
    if (engine::IsAlive(fontObj.get())) engine::DestroyImmediate(fontObj.get());
    fontObj = nullptr;
    currentFont = nullptr;
    if (engine::GameObject* g = ResourceLoader::CreateAndInitObject(FONT_PATH, nullptr)) {
        fontObj = g;
        engine::SceneManager::DontDestroyOnLoad(g);
        // The font is the object's first component (the widget layer's bitmap font).
        for (engine::Component* c : g->GetComponents<engine::Component>()) {
            if (c != &g->transform()) {
                currentFont = c;
                break;
            }
        }
    }
    LoadWords(WORDS);
}

void TextTool::LoadWords(const char* name) {
    auto text = ResourceLoader::loadText(name);
    if (!text) Outlog::Warn(std::string("word list ") + name + " is missing");
    checkText = SplitWords(text.value_or(std::string()));
}

std::vector<std::string> TextTool::SplitWords(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            out.push_back(Lower(cur));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(Lower(cur));
    return out;
}

namespace {
// The table as a map; nothing when the text is not a JSON array of objects.
std::optional<std::map<std::string, std::string>> ParseTable(const std::string& text) {
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!j.is_array()) return std::nullopt;
    std::map<std::string, std::string> map;
    for (const auto& obj : j) {
        if (!obj.is_object()) continue;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // An empty text is an entry nobody translated yet: the key counts as missing.
            if (!it.value().is_string() || it.value().get_ref<const std::string&>().empty()) continue;
            auto [pos, inserted] = map.emplace(it.key(), it.value().get<std::string>());
            if (!inserted)
                Outlog::Debug("key = " + it.key() + " key.vaue = " + it.value().get<std::string>() +
                              " has confilct key");
        }
    }
    return map;
}
}  // namespace

namespace {
// The shipped table of a language, or nothing.
std::optional<std::map<std::string, std::string>> BuiltInTable(const std::string& code) {
    auto text = ResourceLoader::loadText("Language/" + code);
    if (!text) return std::nullopt;
    auto map = ParseTable(*text);
    if (!map) Outlog::Warn("language table " + code + " is not a JSON array; not used");
    return map;
}

// Texts of `under` for the keys `over` lacks; those `over` holds stay.
void FillMissing(std::map<std::string, std::string>& over, const std::map<std::string, std::string>& under) {
    for (const auto& [k, v] : under) over.emplace(k, v);
}
}  // namespace

bool TextTool::LoadTable(const std::string& code) {
    if (!IsPlainLanguageCode(code)) {
        Outlog::Warn("language code refused: not a plain name");
        return false;
    }
    auto builtIn = BuiltInTable(code);
    // A downloaded table that cannot be read gives way to the built-in one.
    if (auto text = ResourceLoader::TextFromBundle(code, code)) {
        if (auto map = ParseTable(*text)) {
            // A table made for an older client lacks the keys of newer
            // screens: the shipped table's texts stand in for them.
            if (builtIn) FillMissing(*map, *builtIn);
            laguageMap = std::move(*map);
            return true;
        }
        Outlog::Warn("downloaded language table " + code + " is not a JSON array; not used");
    }
    if (!builtIn) return false;
    laguageMap = std::move(*builtIn);
    return true;
}

void TextTool::ChangeLanguage(const std::string& code, bool save) {
    currentLanguage = GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW ? "zh" : code;
    // The keys the old table lacked are asked again of the new one.
    widgets::ForgetMissingTextKeys();
    if (!LoadTable(currentLanguage)) {
        currentLanguage = "en";
        LoadTable("en");  // when English is missing too the previous table stays
    } else if (currentLanguage != "en") {
        // A key this language has no text for shows in English, not as the key.
        if (auto english = BuiltInTable("en")) FillMissing(laguageMap, *english);
    }
    // A label may leave the list while it translates itself: walk a copy.
    const auto snapshot = labels;
    for (const auto& ref : snapshot) {
        engine::Component* c = ref.get();
        if (!engine::IsAlive(c)) continue;
        if (auto* l = dynamic_cast<TextLabelListener*>(c)) {
            l->SetFont(currentFont.get());
            l->ChangeLanguge();
        }
    }
    if (save) KeelhornFileMgr::Instance().SaveLanguage(currentLanguage);
}

void TextTool::ResetLanguage() {
    const std::string chosen = currentLanguage;
    ChangeLanguage("en", false);
    currentLanguage = chosen;
}

void TextTool::SetLanguage(const std::string& code) {
    currentLanguage = code;
    KeelhornFileMgr::Instance().SaveLanguage(code);
}

std::string TextTool::LanguageForUI(const std::string& key) const {
    // A label without a key stays empty, whatever a table lists under "".
    if (key.empty()) return {};
    auto it = laguageMap.find(key);
    if (it != laguageMap.end()) return it->second;
    // Shown as it is: the screen check tells a key read by the player.
    widgets::NoteMissingTextKey(key);
    return key;
}

std::optional<std::string> TextTool::LanguageForUI(const std::optional<std::string>& key) const {
    if (!key) return std::nullopt;
    return LanguageForUI(*key);
}

void TextTool::AddListener(engine::Component* label) {
    auto* l = dynamic_cast<TextLabelListener*>(label);
    if (!l) return;
    labels.emplace_back(label);
    l->SetFont(currentFont.get());
}

void TextTool::RemoveListener(engine::Component* label) {
    auto it = std::find_if(labels.begin(), labels.end(), [&](const auto& r) { return r.get() == label; });
    if (it != labels.end()) labels.erase(it);
}

void TextTool::SetFilter(bool useChineseList) {
    needFilter = true;
    LoadWords(useChineseList ? WORDS_CN : WORDS);
}

// White space as the phone keyboards type it: an ideographic space (a Chinese
// keyboard's) or a no-break space is as blank as " ".
static bool IsBlank(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string TextTool::TrimBlank(const std::string& text) {
    size_t first = std::string::npos, end = 0;
    ForEachCodePoint(text, [&](CodePoint c, size_t at, size_t len) {
        if (c.len != 0 && IsBlank(c.cp)) return;
        if (first == std::string::npos) first = at;
        end = at + len;
    });
    return first == std::string::npos ? std::string() : text.substr(first, end - first);
}

std::string TextTool::StripSymbols(const std::string& text) { return widgets::Label::StripMarkup(text); }

std::string TextTool::StripSurrogates(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](CodePoint c, size_t at, size_t len) {
        if (c.len == 0 || c.cp > 0xFFFF) return;
        out.append(text, at, len);
    });
    return out;
}

std::string TextTool::Filter(const std::optional<std::string>& text, bool& replaced) const {
    if (!text) {
        replaced = false;
        return {};
    }
    return Filter(*text, replaced);
}

std::string TextTool::Filter(const std::string& text, bool& replaced) const {
    replaced = false;
    // Removing a code or an emoji can join the pieces around it into a new
    // code ("[[]ff0000]", "[ff[-]0000]", "[ff0000" + emoji + "]"): strip until
    // nothing changes, so no colour reaches the labels of other players.
    std::string cleaned = StripSurrogates(StripSymbols(text));
    for (std::string last = text; cleaned != last;) {
        last = cleaned;
        cleaned = StripSurrogates(StripSymbols(last));
    }
    if (TrimBlank(cleaned).empty()) {
        replaced = true;
        return {};
    }
    if (!needFilter) return cleaned;
    bool pass = false;
    std::string out = GetFilterString(cleaned, pass);
    if (!pass) return out;
    // Each replacing pass turns at least one character that is not "*" into
    // "*" (lists never hold "*"-only entries, see CheckWord), so this ends.
    while (pass) out = GetFilterString(out, pass);
    replaced = true;
    return out;
}

std::string TextTool::GetFilterString(const std::string& text, bool& replaced) const {
    replaced = false;
    std::string joined;
    size_t start = 0;
    while (true) {
        size_t sp = text.find(' ', start);
        std::string word = text.substr(start, sp == std::string::npos ? std::string::npos : sp - start);
        bool r = false;
        joined += CheckWord(word, r);
        joined += ' ';
        replaced = replaced || r;
        if (sp == std::string::npos) break;
        start = sp + 1;
    }
    return TrimBlank(joined);
}

std::string TextTool::CheckWord(const std::string& word, bool& replaced) const {
    replaced = false;
    const std::string lower = Lower(word);
    for (const std::string& entry : checkText) {
        // An entry of "*" only would match its own replacement for ever.
        if (TrimBlank(entry).empty() || OnlyStars(entry)) continue;
        if (lower.find(entry) == std::string::npos) continue;
        if (!HasChinese(word)) {
            const size_t letters = CountCodePoints(word) - static_cast<size_t>(GetNotEnCount(word));
            if (letters != CountCodePoints(entry)) return word;
        }
        replaced = true;
        const std::string stars = GetReplaceSymbol(entry);
        std::string out;
        size_t pos = 0;
        while (true) {
            size_t hit = lower.find(entry, pos);
            if (hit == std::string::npos) break;
            out.append(lower, pos, hit - pos);
            out += stars;
            pos = hit + entry.size();
        }
        out.append(lower, pos, std::string::npos);
        return out;
    }
    return word;
}

int TextTool::GetNotEnCount(const std::string& text) {
    int n = 0;
    ForEachCodePoint(text, [&](CodePoint c, size_t, size_t) {
        const bool latin = c.len == 1 && ((c.cp >= 'A' && c.cp <= 'Z') || (c.cp >= 'a' && c.cp <= 'z'));
        if (!latin) ++n;
    });
    return n;
}

std::string TextTool::GetReplaceSymbol(const std::string& text) { return std::string(CountCodePoints(text), '*'); }

std::string TextTool::Format(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            if (close != std::string::npos && close > i + 1 && close - i - 1 <= 3) {
                const std::string num = pattern.substr(i + 1, close - i - 1);
                if (std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const size_t k = static_cast<size_t>(std::stoi(num));
                    if (k < args.size()) {
                        out += args[k];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

void TextTool::ShowWarnTip(engine::Transform* parent, const std::string& key, const std::vector<std::string>& args) {
    if (!parent) {
        parent = legionMessageArea ? legionMessageArea() : nullptr;
        if (!parent) return;
    }
    engine::Transform* found = parent->Find(WARN_TIP);
    engine::GameObject* module = found ? &found->gameObject() : nullptr;
    if (!module) {
        module = ResourceLoader::CreateAndInitObject(WARN_TIP_PATH, parent);
        if (!module) return;
        module->name = WARN_TIP;
    }
    if (warnTipShow) warnTipShow(module, key, args);
}

std::vector<std::string> StringExtention::SplitWithString(const std::string& text, const std::string& separator) {
    if (separator.empty()) return {text};
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t hit = text.find(separator, start);
        if (hit == std::string::npos) break;
        out.push_back(text.substr(start, hit - start));
        start = hit + separator.size();
    }
    out.push_back(text.substr(start));
    return out;
}
