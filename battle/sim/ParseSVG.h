#pragma once
// Map outlines drawn as SVG: a red calibration box, white, cyan and blue
// walls, orange escort route lines. Produces the wall outlines (one static
// body each through XBox2D) and the escort route, dense for the payload and
// coarse for the route line the view draws.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "battle/sim/XBox2D.h"

class SVGObject {
public:
    SVGObject() = default;
    SVGObject(std::vector<DB::QV::b2PolygonShape> s, std::string tag)
        : shapes(std::move(s)), userData(std::move(tag)) {}

    std::vector<DB::QV::b2PolygonShape> shapes;
    std::string userData;  // "LOW_WALL", "NORMAL_WALL", "AIR_WALL"
};

class EscortPath {
public:
    EscortPath() = default;
    EscortPath(b2Vec2 s, b2Vec2 e) : start(s), end(e) {}
    b2Vec2 GetStartPoint() const { return start; }
    b2Vec2 GetEndPoint() const { return end; }
    b2Vec2 start{0.f, 0.f};
    b2Vec2 end{0.f, 0.f};
};

class CatmullRomSpline {
public:
    // First control point, then floor(1 / resolution) points per pair of
    // consecutive control points. Nothing for a resolution outside (0, 1] or
    // an empty list.
    static std::optional<std::vector<b2Vec2>> parseCurve(const std::vector<b2Vec2>& cPoints,
                                                         float resolution);
    static b2Vec2 GetCatmullRomPosition(float t, b2Vec2 p0, b2Vec2 p1, b2Vec2 p2, b2Vec2 p3);
    // Index clamped to the list.
    static int ClampListPos(int pos, int count);
    // Appends the `steps` points of the segment from control point `pos` to `pos + 1`.
    static void DisplayCatmullRomSpline(int pos, int steps, float resolution,
                                        const std::vector<b2Vec2>& cPoints, std::vector<b2Vec2>& out);
};

class ParseSVG {
public:
    static constexpr const char* STANDARD_COLOR = "#FF0000";
    static constexpr const char* AIR_WALL_COLOR = "#FFFFFF";
    static constexpr const char* NORMAL_WALL_COLOR = "#00FFFF";
    static constexpr const char* LOW_WALL_COLOR = "#0000FF";
    static constexpr const char* RED_TEAM_COLOR = "#FFFF00";
    static constexpr const char* BLUE_TEAM_COLOR = "#FF00FF";
    static constexpr const char* PROP_COLOR = "#00FF00";
    static constexpr const char* ESCORT_POINT_COLOR_1 = "#FF8000";
    static constexpr const char* ESCORT_POINT_COLOR_2 = "#FF0800";

    // The path command letters, and the separators of a point list.
    static constexpr const char* matchChar = "MmZzLlHhVvCcSsQqTtAa";
    static constexpr const char* matchChar2 = " \f\n\r\t";

    // Spacing of the payload route in world units.
    static constexpr float ESCORT_SPACING = 0.1f;

    ParseSVG(const std::string& s, const std::function<void()>& parseOver = {});
    ~ParseSVG();
    ParseSVG(const ParseSVG&) = delete;
    ParseSVG& operator=(const ParseSVG&) = delete;

    const std::vector<SVGObject>& GetCreateShapes() const { return svgShapes; }
    // Absent when the map has no route lines.
    const std::optional<std::vector<b2Vec2>>& GetEcorts() const { return bezierEscorts; }
    const std::optional<std::vector<b2Vec2>>& GetDisplayEcorts() const { return displayEscorts; }

    // False when the text was not a readable SVG document (then nothing was read).
    bool IsValid() const { return valid; }
    float GetScaleX(float x) const;
    float GetScaleY(float y) const;
    static b2Vec2 getAABBCenter(const b2AABB& box) { return box.GetCenter(); }

    // Route steps: points every `spacing` along each dense step (a step shorter
    // than two spacings adds none); then a moving average over 2 * halfWidth + 1 points.
    static std::vector<b2Vec2> EvenSpacing(const std::vector<b2Vec2>& dense, float spacing);
    static std::vector<b2Vec2> MovingAverage(const std::vector<b2Vec2>& pts, int halfWidth);

    // Path data into tokens, one step each: line breaks, tabs and form feeds
    // out; a comma on each side of every command letter; a comma before every
    // '-'; split at commas, empty pieces dropped. GetArgs does all four.
    static std::string DelSpace(const std::string& d);
    static std::string MatchWithLettes(const std::string& d);
    static std::string MatchWithSub(const std::string& d);
    static std::vector<std::string> DelComma(const std::string& d);
    static std::vector<std::string> GetArgs(const std::string& d);
    // True when the token does not read as a finite number.
    static bool CheckFloatIsNaN(const std::string& t);
    // Bounding rectangle over every vertex; none without a vertex.
    static std::optional<b2AABB> getAABB(const std::vector<std::vector<b2Vec2>>& polys);

    b2Vec2 _ratio{1.f, 1.f};
    b2Vec2 _originPos{0.f, 0.f};
    int _resolution = 0;
    bool _useCurveThickness = false;
    std::vector<EscortPath> Escorts;
    std::optional<std::vector<b2Vec2>> bezierEscorts;
    std::optional<std::vector<b2Vec2>> displayEscorts;
    std::vector<SVGObject> svgShapes;

private:
    // The reading steps, in this order: calibration box, walls, escort route.
    void ParseSvg(int resolution);
    void ParseStandarBox();
    void ParseShape();
    void ParseEscort();
    // The outlines of the first red element, in SVG units; none without one.
    std::optional<std::vector<std::vector<b2Vec2>>> getStandardBox();
    // The route lines, in world units, into Escorts.
    void GetEscortPoints();

    struct Impl;
    std::unique_ptr<Impl> impl;
    bool valid = false;
};
