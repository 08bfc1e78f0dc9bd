#pragma once
// The base of the drawable widgets: a rectangle with depth, size, pivot and
// colour (sprites, labels and textures derive from it; each kind has its own
// header), and the plain types they share. Nothing is drawn; everything keeps
// the state a renderer would read, and the snapshot (Snapshot.h) prints it.
//
// Units: a widget's width, height and local position are the toolkit's
// virtual pixels. A UI root scales itself by 2 / activeHeight, so with the UI
// camera at the root (orthographic size 1) one virtual pixel is one screen
// pixel times activeHeight / screen height.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldAdaptors.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "widgets/AreaField.h"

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
// The names authored fields give them, in enumerator order.
constexpr std::array<std::string_view, 9> FieldNames(Pivot) {
    return {"TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"};
}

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
    AreaField<int> depth;
    AreaField<int> width{100};
    AreaField<int> height{100};
    AreaField<Pivot> pivot{Pivot::Center};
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

    ~Widget() override;
    void OnEnable() override;
    void OnDisable() override;
    template <class V> void Visit(V& v) {
        v("depth", depth); v("width", width); v("height", height); v("pivot", pivot); v("color", color);
        v("alpha", engine::Via<float>([this](float a) { color.a = a; }));
    }
    void Deserialize(const engine::Fields& f) override;

    // Every enabled widget, in the order they were enabled.
    static const std::vector<Widget*>& all();

private:
    static void CloseHoles();
    std::size_t slot_ = static_cast<std::size_t>(-1);
};

// Bounds of the widgets under `t` (itself included when asked), in `space`'s coordinates.
Box CalculateRelativeBounds(const engine::Transform& space, const engine::Transform& t, bool includeSelf = true);

}  // namespace widgets
