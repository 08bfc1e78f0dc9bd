#pragma once
// The drawable side of the widget layer: rectangles with alpha (widgets and
// panels), sprites from atlases, labels with inline colour markup, textures,
// clipping panels and UI roots. Nothing is drawn; everything keeps the state
// a renderer would read, and the snapshot (Snapshot.h) prints it.
//
// Units: a widget's width, height and local position are the toolkit's
// virtual pixels. A UI root scales itself by 2 / activeHeight, so with the UI
// camera at the root (orthographic size 1) one virtual pixel is one screen
// pixel times activeHeight / screen height.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Resources.h"

namespace engine { class Fields; }

namespace widgets {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
// (0, 0) bottom left .. (1, 1) top right.
Vector2 PivotOffset(Pivot p);
Pivot ParsePivot(const std::string& s, Pivot fallback);

// Colour from bytes, as the screens write them.
constexpr Color Rgba(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Axis-aligned rectangle by its edges.
struct Box {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Contains(Vector2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    bool Overlaps(const Box& o) const { return xMin < o.xMax && o.xMin < xMax && yMin < o.yMax && o.yMin < yMax; }
    Box Intersect(const Box& o) const;
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    bool empty() const { return !(xMax > xMin && yMax > yMin); }
    static Box Everything() { return {-1e30f, -1e30f, 1e30f, 1e30f}; }
};

class Panel;

// Anything with an alpha that its children inherit: widgets and panels.
class UIRect : public engine::Component {
public:
    virtual float alpha() const = 0;
    virtual void SetAlpha(float a) = 0;
    // Own alpha times that of the nearest rectangle above.
    float finalAlpha() const;
    UIRect* parentRect() const;
};

// A drawable rectangle: depth, size, pivot, colour (whose alpha is the
// widget's alpha).
class Widget : public UIRect {
public:
    int depth = 0;
    int width = 100;
    int height = 100;
    Pivot pivot = Pivot::Center;
    Color color{1, 1, 1, 1};

    float alpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
    Vector2 pivotOffset() const { return PivotOffset(pivot); }
    // The rectangle in the object's own space.
    Box localRect() const;
    // The four corners in world space: bottom left, top left, top right, bottom right.
    void worldCorners(Vector3 out[4]) const;
    void SetDimensions(int w, int h) { width = w; height = h; }
    // Size taken from the content (sprite image, texture, text).
    virtual void MakePixelPerfect() {}
    // The nearest panel above (or on) this object; null when none.
    Panel* panel() const;
    // What the snapshot shows beside the kind: text, sprite name...
    virtual std::string Describe() const { return {}; }
    virtual const char* kind() const { return "Widget"; }

    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const engine::Fields& f) override;

    // Every enabled widget, in the order they were enabled.
    static const std::vector<Widget*>& all();

private:
    std::size_t slot_ = static_cast<std::size_t>(-1);
};

// --- atlases ---------------------------------------------------------------

struct SpriteData {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, from the texture's top-left
    int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
};

class Atlas {
public:
    std::string name;
    int textureWidth = 0, textureHeight = 0;
    std::vector<SpriteData> sprites;
    std::shared_ptr<Atlas> replacement;   // drawn in its place when set
    std::shared_ptr<engine::Material> material;
    bool premultipliedAlpha = false;

    const SpriteData* GetSprite(const std::string& sprite) const;
    // The last atlas of the replacement chain.
    const Atlas& resolved() const;
    Atlas& resolved();
    // Its own material (of the resolved atlas).
    std::shared_ptr<engine::Material> mMaterial() const { return resolved().material; }
    // What its sprites draw with: the material source when one is installed,
    // else the own material.
    std::shared_ptr<engine::Material> spriteMaterial() const;
    void SetSpriteMaterial(std::shared_ptr<engine::Material> m);
    int changeCount = 0;  // bumped on every material change

    // The game may supply the material an atlas draws with (a cache that
    // loads big textures on demand) and hear of material changes.
    static inline std::function<std::shared_ptr<engine::Material>(const Atlas&)> materialSource;
    static inline std::function<void(Atlas&)> materialChanged;

    // Atlases by name: registered in code, or read from content "Atlas/<name>"
    // (JSON: textureWidth, textureHeight, sprites [{name, x, y, width, height}]).
    static std::shared_ptr<Atlas> Find(const std::string& name);
    static void Register(std::shared_ptr<Atlas> atlas);
    static void ClearAll();
};

enum class SpriteType { Simple, Sliced, Tiled, Filled, Advanced };
enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Sprite : public Widget {
public:
    std::string atlasName;
    std::string spriteName;
    SpriteType type = SpriteType::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invert = false;
    bool isGrey = false;  // drawn in grey (disabled look)
    bool applyGradient = false;
    Color gradientTop{1, 1, 1, 1};
    Color gradientBottom{0.7f, 0.7f, 0.7f, 1};
    // Drawn as `cellCount` equal cells `cellGap` apart and filled by the fill
    // amount (a segmented bar); the emptied part takes `emptyColor`. 0: one piece.
    int cellCount = 0;
    float cellGap = 0;
    Color emptyColor{0, 0, 0, 0};
    // How full cell i is (0..1) at the current fill amount.
    float CellFill(int i) const;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);
    std::shared_ptr<Atlas> atlas() const { return Atlas::Find(atlasName); }
    const SpriteData* spriteData() const;
    void MakePixelPerfect() override;
    std::string Describe() const override;
    const char* kind() const override { return "Sprite"; }
    void Deserialize(const engine::Fields& f) override;

private:
    float fillAmount_ = 1.0f;
};

enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };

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
    std::string fontName;
    engine::Ref<engine::Component> font;  // the interface font object, when the game sets one

    const std::string& text() const { return text_; }
    virtual void SetTextRaw(const std::string& t);
    // The text as shown: inline codes removed (when supportEncoding).
    std::string processedText() const;
    std::vector<TextRun> runs() const;
    // Approximate printed size in virtual pixels (half the font size per
    // character, one font size per line).
    Vector2 printedSize() const;
    void MakePixelPerfect() override;
    std::string Describe() const override;
    const char* kind() const override { return "Label"; }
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

protected:
    std::string text_;
};

class Texture : public Widget {
public:
    std::string textureName;
    std::shared_ptr<engine::Texture> mainTexture;
    engine::Rect uvRect{0, 0, 1, 1};
    void MakePixelPerfect() override;
    std::string Describe() const override;
    const char* kind() const override { return "Texture"; }
    void Deserialize(const engine::Fields& f) override;
};

// --- panels ----------------------------------------------------------------

enum class Clipping { None, SoftClip, TextureMask, ConstrainButDontClip };

// Groups the widgets below it: draw order (sorting order, then depth),
// alpha for all of them, and optionally a clip rectangle.
class Panel : public UIRect {
public:
    int depth = 0;
    int sortingOrder = 0;
    Clipping clipping = Clipping::None;
    // Centre x, y and size w, h of the clip area in the panel's own space.
    Vector4 baseClipRegion{0, 0, 300, 200};
    Vector2 clipOffset;
    Vector2 clipSoftness{4, 4};

    float alpha() const override { return alpha_; }
    void SetAlpha(float a) override { alpha_ = a; }
    bool clips() const { return clipping == Clipping::SoftClip || clipping == Clipping::TextureMask; }
    // The clip area as laid out now: centre moved by the clip offset.
    Vector4 finalClipRegion() const;
    // The clip area in world space (everything when it does not clip).
    Box worldClip() const;
    // World-space intersection of the clip areas of this panel and all above it.
    Box combinedWorldClip() const;
    // The nearest panel strictly above this one.
    Panel* parentPanel() const;
    // Brings the layout up to date (nothing is cached; kept for callers).
    void Refresh() {}
    void Deserialize(const engine::Fields& f) override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // The enabled panel on this very object, without a component search.
    static Panel* On(const GameObject* go);

private:
    float alpha_ = 1.0f;
};

enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };

// The top of a UI tree: sets its own scale so the design size fits the screen.
class Root : public engine::Component {
public:
    Scaling scalingStyle = Scaling::Flexible;
    int manualWidth = 1280;
    int manualHeight = 720;
    int minimumHeight = 320;
    int maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;
    bool shrinkPortraitUI = false;
    bool adaptFullScreen = false;  // the game's full-screen rule reads it

    // Height of the screen in virtual pixels.
    int activeHeight() const;
    float pixelSizeAdjustment() const { return static_cast<float>(activeHeight()) / static_cast<float>(ScreenH()); }
    void UpdateScale();

    void Awake() override { UpdateScale(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Deserialize(const engine::Fields& f) override;

    static const std::vector<Root*>& list();
    static Root* Find(const GameObject* go);  // the root above (or on) the object

    // Per-frame hook of the root, for the game's screen adaptation rules:
    // this root's own, and one for every root (also run when it is enabled).
    std::function<void(Root&)> onUpdate;
    static inline std::function<void(Root&)> frameRule;

    static int ScreenW();
    static int ScreenH();
};

}  // namespace widgets
