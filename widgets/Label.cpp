#include "widgets/Label.h"
#include "widgets/LabelFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"

namespace widgets {

// --- Label -------------------------------------------------------------------

static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// kind: 1 colour start, 2 colour end, 3 style code.
std::size_t Label::CodeLength(const std::string& s, std::size_t i, Color* color, int* kind) {
    if (i >= s.size() || s[i] != '[') return 0;
    auto close = s.find(']', i + 1);
    if (close == std::string::npos) return 0;
    const std::string body = s.substr(i + 1, close - i - 1);
    const std::size_t len = close - i + 1;
    if (body == "[") {  // "[[]": a "[" shown as it is
        if (kind) *kind = 4;
        return len;
    }
    if (body == "-") {
        if (kind) *kind = 2;
        return len;
    }
    if (body.size() == 6 || body.size() == 8) {
        int v[8];
        bool ok = true;
        for (std::size_t k = 0; k < body.size(); ++k) ok = ok && (v[k] = Hex(body[k])) >= 0;
        if (ok) {
            if (color) {
                color->r = static_cast<float>(v[0] * 16 + v[1]) / 255.0f;
                color->g = static_cast<float>(v[2] * 16 + v[3]) / 255.0f;
                color->b = static_cast<float>(v[4] * 16 + v[5]) / 255.0f;
                color->a = body.size() == 8 ? static_cast<float>(v[6] * 16 + v[7]) / 255.0f : 1.0f;
            }
            if (kind) *kind = 1;
            return len;
        }
    }
    static const char* styles[] = {"b", "i", "u", "s", "c", "sub", "sup", "/b", "/i", "/u", "/s", "/c", "/sub", "/sup", "/url"};
    for (const char* st : styles)
        if (body == st) {
            if (kind) *kind = 3;
            return len;
        }
    if (body.rfind("url=", 0) == 0) {
        if (kind) *kind = 3;
        return len;
    }
    return 0;
}

std::vector<TextRun> Label::ParseMarkup(const std::string& text, Color base) {
    std::vector<TextRun> out;
    std::vector<Color> stack;
    TextRun cur{"", base, false};
    auto flush = [&] {
        if (!cur.text.empty()) out.push_back(cur);
        cur.text.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        Color c;
        int kind = 0;
        if (std::size_t n = CodeLength(text, i, &c, &kind)) {
            if (kind == 1) {
                flush();
                stack.push_back(c);
                cur.color = c;
                cur.colored = true;
            } else if (kind == 2) {
                flush();
                if (!stack.empty()) stack.pop_back();
                cur.colored = !stack.empty();
                cur.color = stack.empty() ? base : stack.back();
            } else if (kind == 4) {
                cur.text += '[';
            }
            i += n;
            continue;
        }
        cur.text += text[i++];
    }
    flush();
    return out;
}

std::string Label::StripMarkup(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        int kind = 0;
        if (std::size_t n = CodeLength(text, i, nullptr, &kind)) {
            if (kind == 4) out += '[';
            i += n;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string Label::EscapeSymbols(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '[') out += "[[]";
        else out += c;
    }
    return out;
}

namespace {
ShownTextFilter& Filter() {
    static ShownTextFilter filter;
    return filter;
}
}  // namespace

void SetShownTextFilter(ShownTextFilter filter) { Filter() = std::move(filter); }

void Label::SetTextRaw(const std::string& t) {
    const ShownTextFilter& filter = Filter();
    text_ = filter ? filter(t, supportEncoding) : t;
}

std::string Label::processedText() const { return supportEncoding ? StripMarkup(text_) : text_; }

std::vector<TextRun> Label::runs() const {
    if (!supportEncoding) return {TextRun{text_, color, false}};
    return ParseMarkup(text_, color);
}

static int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

Vector2 Label::printedSize() const {
    const std::string t = processedText();
    int lines = 1, longest = 0, cur = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= t.size(); ++i)
        if (i == t.size() || t[i] == '\n') {
            cur = CodePoints(t.substr(start, i - start));
            longest = std::max(longest, cur);
            if (i < t.size()) ++lines;
            start = i + 1;
        }
    if (t.empty()) lines = 0;
    return {static_cast<float>(longest) * static_cast<float>(fontSize) * 0.5f,
            static_cast<float>(lines) * static_cast<float>(fontSize)};
}

void Label::MakePixelPerfect() {
    if (overflow == Overflow::ResizeFreely) {
        Vector2 s = printedSize();
        width = std::max(1, static_cast<int>(std::ceil(s.x)));
        height = std::max(1, static_cast<int>(std::ceil(s.y)));
    } else if (overflow == Overflow::ResizeHeight) {
        height = std::max(1, static_cast<int>(std::ceil(printedSize().y)));
    }
}

std::string Label::Describe() const { return "\"" + processedText() + "\""; }

void Label::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
