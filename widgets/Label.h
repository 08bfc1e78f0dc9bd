#pragma once
// Text with inline colour markup "[RRGGBB]" ... "[-]", a font size, an outline,
// a gradient and an overflow rule.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldAdaptors.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "widgets/Widget.h"

namespace widgets {

enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
constexpr std::array<std::string_view, 4> FieldNames(Overflow) {
    return {"ShrinkContent", "ClampContent", "ResizeFreely", "ResizeHeight"};
}

// One coloured run of a label's text after its markup is read.
struct TextRun {
    std::string text;
    Color color;
    bool colored = false;  // inside a colour code
};

class Label : public Widget {
public:
    int fontSize = 20;
    Overflow overflow = Overflow::ShrinkContent;
    bool supportEncoding = true;  // read inline codes
    bool applyGradient = false;
    Color gradientTop{1, 1, 1, 1};
    Color gradientBottom{0.7f, 0.7f, 0.7f, 1};
    Color effectColor{0, 0, 0, 1};  // outline
    int maxLineCount = 0;
    // A text cut by maxLineCount ends its last printed line in "…" (and the
    // snapshot shows it as printed).
    bool ellipsis = false;
    std::string fontName;
    engine::Ref<engine::Component> font;  // the interface font object, when the game sets one

    const std::string& text() const { return text_; }
    virtual void SetTextRaw(const std::string& t);
    // A player's or a legion's own text (a name, a tag): shown as written, its
    // brackets never read as inline codes.
    void SetTextAsWritten(const std::string& t) {
        supportEncoding = false;
        SetTextRaw(t);
    }
    // The text as shown: inline codes removed (when supportEncoding).
    std::string processedText() const;
    std::vector<TextRun> runs() const;
    // Printed size in virtual pixels: half the font size per character, one
    // font size per line. Lines wrap at the label's width (between words, a
    // word longer than a line where it must) unless the label sizes itself
    // freely; `maxLineCount` caps the lines. Measured again only when the
    // text, width, font size or overflow changed.
    Vector2 printedSize() const;
    int printedLines() const;
    // The text as printed, one entry per line.
    std::vector<std::string> printedText() const;
    // Lines past maxLineCount were dropped.
    bool printedCut() const;
    void MakePixelPerfect() override;
    // A label that sizes itself (ResizeHeight, ResizeFreely) follows its text
    // at once, and a changed width or font size on the next frame. One that
    // does not is out of the frame loop; turned into one that does, it
    // follows from the next text or MakePixelPerfect on.
    void Update() override;
    std::string Describe() const override;
    const char* kind() const override { return "Label"; }
    template <class V> void Visit(V& v) {
        Widget::Visit(v); v("text", engine::Via<std::string>([this](const std::string& t) { SetTextRaw(t); }));
        v("fontSize", fontSize); v("overflow", overflow); v("supportEncoding", supportEncoding);
        v("applyGradient", applyGradient); v("maxLineCount", maxLineCount); v("ellipsis", ellipsis);
        v("font", fontName);
    }
    void Deserialize(const engine::Fields& f) override;

    // "[RRGGBB]", "[RRGGBBAA]" start a colour, "[-]" ends the last one, "[[]"
    // is a "[" itself; style
    // codes ([b] [i] [u] [s] [c] [sub] [sup], their closing forms, [url=...]
    // [/url]) are dropped.
    static std::vector<TextRun> ParseMarkup(const std::string& text, Color base);
    static std::string StripMarkup(const std::string& text);
    // The text with every "[" written as "[[]", so that none of it reads as
    // a code: other players' texts shown inside a marked-up line.
    static std::string EscapeSymbols(const std::string& text);
    // Length of the code at text[i] ("[" ... "]"), 0 when it is no code.
    static std::size_t CodeLength(const std::string& text, std::size_t i, Color* color = nullptr, int* kind = nullptr);
    // Characters of a UTF-8 text (its code points).
    static std::size_t CodePoints(std::string_view s);

protected:
    std::string text_;

private:
    struct Measure {
        unsigned version = 0;
        int width = -1, fontSize = -1, maxLines = -1;
        Overflow overflow = Overflow::ShrinkContent;
        bool encoding = true;
        bool ellipsis = false;
        bool cut = false;  // lines past maxLineCount were dropped
        std::vector<std::string> lines;
        Vector2 size;
    };
    const Measure& Measured() const;
    void FitToText();
    bool SizesItself() const { return overflow == Overflow::ResizeHeight || overflow == Overflow::ResizeFreely; }
    unsigned version_ = 1;
    mutable Measure measure_;
    int fittedWidth_ = -1, fittedFont_ = -1;
    Overflow fittedOverflow_ = Overflow::ShrinkContent;
};

}  // namespace widgets
