/*
 * Turns a label's text into what is shown: inline codes are read or stripped, lines are wrapped
 * and counted, and the label's size is fitted to them. CodeLength is the one place that decides
 * what a code is, and parsing, stripping and so measuring all rest on it. SetTextRaw filters and
 * stores the text and raises version_, which makes the cached measure stale; the printed getters,
 * FitToText and Describe read that cache through Measured. Sizes are estimated from character
 * counts, without font metrics.
 */
#include "widgets/Label.h"
#include "widgets/LabelFilter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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
    // The first "]" closes the code. In "[a[b]" the body is "a[b", which is no code, so the caller
    // keeps one character, moves on and later reads "[b]" by itself.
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
        // Stops converting at the first bad digit; v is then only partly filled, and is read only
        // when ok held to the end.
        for (std::size_t k = 0; k < body.size(); ++k) ok = ok && (v[k] = Hex(body[k])) >= 0;
        if (ok) {
            if (color) {
                // Two hex digits per channel: "ff8000" gives 255, 128 and 0, so about 1.0, 0.5 and
                // 0, with alpha 1 as no fourth pair is there.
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
    // An unknown body such as "[hello]" is no code and stays in the text, brackets included.
    return 0;
}

// Splits the text into runs of one colour, with a stack for nested codes: "a[ff0000]b[-]c" gives
// "a" in base, "b" in red and "c" in base again. Empty runs are not kept, so a text of codes alone
// gives an empty list.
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
                // A "[-]" with no open colour is dropped and leaves the base colour in force.
                if (!stack.empty()) stack.pop_back();
                cur.colored = !stack.empty();
                cur.color = stack.empty() ? base : stack.back();
            } else if (kind == 4) {
                // No flush here: an escaped bracket belongs to the run around it.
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

// Only the opening bracket needs escaping: "[b]" becomes "[[]b]", which is read as a shown "["
// followed by the plain text "b]".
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
    // Built on first use, so a filter can be set even while other files' statics are being
    // initialised.
    static ShownTextFilter filter;
    return filter;
}
}  // namespace

// Labels already filled keep their text; a new filter reaches each one at its next SetTextRaw.
void SetShownTextFilter(ShownTextFilter filter) { Filter() = std::move(filter); }

namespace {
TypedTextFilter& Typed() {
    static TypedTextFilter filter;
    return filter;
}
}  // namespace

const TypedTextFilter& TypedFilter() { return Typed(); }
void SetTypedTextFilter(TypedTextFilter filter) { Typed() = std::move(filter); }

void Label::SetTextRaw(const std::string& t) {
    if (SizesItself()) SetLoopIdle(false);  // it follows its width and font size again
    const ShownTextFilter& filter = Filter();
    std::string shown = filter ? filter(t, supportEncoding) : t;
    // The filtered text is what is stored and compared. An equal one keeps the cached measure, but
    // the label has already rejoined the frame loop above, so a changed overflow rule is still
    // followed.
    if (shown == text_) return;
    text_ = std::move(shown);
    ++version_;
    if (SizesItself()) FitToText();
}

std::string Label::processedText() const { return supportEncoding ? StripMarkup(text_) : text_; }

std::vector<TextRun> Label::runs() const {
    if (!supportEncoding) return {TextRun{text_, color, false}};
    return ParseMarkup(text_, color);
}

std::size_t Label::CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte offset of the code point `n` of s (s.size() past the end).
static std::size_t ByteAt(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    // The && lets n fall only on bytes that start a character: for "é!" and n = 1 the second byte
    // of "é" is passed over and the result is 2.
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n-- == 0) return i;
    return s.size();
}

// Characters of the scripts written without spaces (Chinese, Japanese,
// Korean, full-width forms): a line may break before any of them.
static bool BreaksAnywhere(std::string_view s, std::size_t i, std::size_t& len) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if ((b(0) & 0xF0) != 0xE0 || i + 2 >= s.size()) {
        len = 0;
        return false;
    }
    len = 3;
    // Joins 4, 6 and 6 payload bits: the bytes E4 B8 AD give 0x4E2D, inside the first range.
    const char32_t cp = (char32_t(b(0) & 0x0F) << 12) | (char32_t(b(1) & 0x3F) << 6) | char32_t(b(2) & 0x3F);
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Greedy wrap of one line at `cols` characters: between words where it can
// (and between the characters of a script without spaces), inside a word
// longer than a line.
static void Wrap(std::string_view line, std::size_t cols, std::vector<std::string>& out) {
    // At 5 columns "ab cdefgh" becomes "ab", "cdefg" and "h". Needs cols of at least 1: with 0 the
    // splitting loop would take nothing and never end.
    std::string cur;
    std::size_t curLen = 0;
    bool empty = true;  // no word on the line yet
    auto place = [&](std::string_view word, bool spaced) {
        std::size_t len = Label::CodePoints(word);
        if (!empty && curLen + (spaced ? 1 : 0) + len > cols) {
            out.push_back(std::move(cur));
            cur.clear();
            curLen = 0;
            empty = true;
        }
        if (!empty && spaced) {
            cur += ' ';
            ++curLen;
        }
        // Entered only on an empty line, since a word that fits beside others was settled above;
        // so take is the full cols and cannot wrap below zero.
        while (curLen + len > cols) {
            const std::size_t take = cols - curLen;
            const std::size_t cut = ByteAt(word, take);
            cur.append(word.substr(0, cut));
            out.push_back(std::move(cur));
            cur.clear();
            curLen = 0;
            word.remove_prefix(cut);
            len -= take;
        }
        cur.append(word);
        curLen += len;
        empty = false;
    };
    for (std::size_t i = 0;;) {
        std::size_t j = line.find(' ', i);
        if (j == std::string_view::npos) j = line.size();
        // One word between spaces; each character that breaks anywhere stands alone in it.
        bool spaced = true;
        std::size_t from = i;
        for (std::size_t k = i; k < j;) {
            std::size_t n = 0;
            if (BreaksAnywhere(line, k, n)) {
                // Only the first piece of a word carries the space before it, so pieces split
                // between characters join up without gaps.
                if (k > from) place(line.substr(from, k - from), spaced), spaced = false;
                place(line.substr(k, n), spaced);
                spaced = false;
                from = k += n;
            } else {
                ++k;
            }
        }
        // An empty word, from two spaces in a row, is placed too and so keeps the extra space.
        if (from < j || spaced) place(line.substr(from, j - from), spaced);
        if (j >= line.size()) break;
        i = j + 1;
    }
    out.push_back(std::move(cur));
}

const Label::Measure& Label::Measured() const {
    Measure& m = measure_;
    // Every input of the measure must be in this test, or a change to it would return stale lines.
    // version_ starts at 1 and the cache at 0, so the first call measures.
    if (m.version == version_ && m.width == width && m.fontSize == fontSize && m.overflow == overflow &&
        m.encoding == supportEncoding && m.maxLines == maxLineCount && m.ellipsis == ellipsis)
        return m;
    m.version = version_;
    m.width = width;
    m.fontSize = fontSize;
    m.overflow = overflow;
    m.encoding = supportEncoding;
    m.maxLines = maxLineCount;
    m.ellipsis = ellipsis;
    m.cut = false;
    m.lines.clear();
    const std::string t = processedText();
    const float charW = static_cast<float>(fontSize) * 0.5f;
    const bool wrap = overflow != Overflow::ResizeFreely && charW > 0;
    // A width of 100 at font size 20 gives 10 columns. The floor of 1 is what Wrap relies on in a
    // label narrower than one character.
    const std::size_t cols = wrap ? std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<float>(width) / charW)) : 0;
    if (!t.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t nl = t.find('\n', start);
            const std::string_view line = std::string_view(t).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (wrap) Wrap(line, cols, m.lines);
            else m.lines.emplace_back(line);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    if (maxLineCount > 0 && m.lines.size() > static_cast<std::size_t>(maxLineCount)) {
        m.lines.resize(maxLineCount);
        m.cut = true;
        if (ellipsis && !m.lines.empty()) {
            // The mark takes the last place the line has room for.
            std::string& last = m.lines.back();
            // With 10 columns the line keeps 9 characters and the mark is the tenth; unwrapped
            // lines have no limit and keep all of theirs. Cutting at ByteAt never splits a
            // character.
            const std::size_t room = cols > 0 ? cols - 1 : Label::CodePoints(last);
            if (Label::CodePoints(last) > room) last.resize(ByteAt(last, room));
            last += "\u2026";
        }
    }
    std::size_t longest = 0;
    for (const std::string& l : m.lines) longest = std::max(longest, Label::CodePoints(l));
    m.size = {static_cast<float>(longest) * charW, static_cast<float>(m.lines.size()) * static_cast<float>(fontSize)};
    return m;
}

Vector2 Label::printedSize() const { return Measured().size; }
int Label::printedLines() const { return static_cast<int>(Measured().lines.size()); }
std::vector<std::string> Label::printedText() const { return Measured().lines; }
bool Label::printedCut() const { return Measured().cut; }

void Label::FitToText() {
    if (SizesItself()) SetLoopIdle(false);
    if (overflow == Overflow::ResizeFreely) {
        Vector2 s = printedSize();
        width = std::max(1, static_cast<int>(std::ceil(s.x)));
        height = std::max(1, static_cast<int>(std::ceil(s.y)));
    } else if (overflow == Overflow::ResizeHeight) {
        height = std::max(1, static_cast<int>(std::ceil(printedSize().y)));
    }
    // Recorded after the resize, so that Update does not take the label's own new width for a
    // change from outside.
    fittedWidth_ = width;
    fittedFont_ = fontSize;
    fittedOverflow_ = overflow;
}

void Label::MakePixelPerfect() { FitToText(); }

void Label::Update() {
    // A label that does not size itself has nothing to follow: it leaves the
    // frame loop until a text or a fit is set on it as one that does.
    if (!SizesItself()) {
        SetLoopIdle(true);
        return;
    }
    // The fitted values start at -1, so a label that sizes itself is normally fitted on its first
    // Update. Height is not compared: one set from outside stays until the next fit.
    if (width != fittedWidth_ || fontSize != fittedFont_ || overflow != fittedOverflow_) FitToText();
}

std::string Label::Describe() const {
    if (!ellipsis || !Measured().cut) return "\"" + processedText() + "\"";
    std::string shown;
    for (const std::string& l : Measured().lines) shown += (shown.empty() ? "" : "\n") + l;
    return "\"" + shown + "\"";
}

void Label::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
