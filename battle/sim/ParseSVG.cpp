/*
 * Turns the text of an SVG map into wall outlines and an escort route in world units. The
 * constructor collects the drawable elements in document order, then reads the calibration box,
 * the walls and the route from that one list. The box sets _ratio and _originPos, which Reader
 * applies to every later coordinate, so it has to come first. Walls go through Reader into
 * polygons; route lines become control points of a Catmull-Rom curve that is then respaced and
 * smoothed. The XML tree is freed at the end of construction and the results stay in the public
 * fields.
 */
#include "battle/sim/ParseSVG.h"

#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "core/Outlog.h"
#include "core/XFloat.h"

namespace {

constexpr std::string_view kMatchChar = ParseSVG::matchChar;
constexpr std::string_view kMatchChar2 = ParseSVG::matchChar2;
// Bounds for what a map file may ask of the reader.
constexpr size_t MAX_ROUTE_LINES = 10000;
constexpr size_t MAX_ROUTE_POINTS = 1000000;
// Exclusive limit for the absolute value of each coordinate, tested by Sane.
constexpr double MAX_WORLD_COORD = 1e7;

// Matches a token that is exactly one command letter. MatchWithLettes puts commas around each
// letter, so after the split a letter always stands alone.
bool IsCommand(const std::string& t) {
    return t.size() == 1 && kMatchChar.find(t[0]) != std::string_view::npos;
}

// Numbers read as XFloat does, independent of the culture; an empty text or a
// value that is not finite counts as a failure (it would break the world).
bool ReadNumber(const std::string& text, float& out) {
    float v = 0.f;
    if (text.find_first_not_of(" \t\n\r\f\v") == std::string::npos) return false;
    if (!XFloat::TryParse(text, v) || !std::isfinite(v)) return false;
    // Written on success alone, so a failed read leaves the caller's value as it was.
    out = v;
    return true;
}

// Adjacent, leading and trailing separators produce no empty entries: ",M,,5," gives "M" and "5".
std::vector<std::string> SplitDropEmpty(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool Sane(b2Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < MAX_WORLD_COORD &&
           std::fabs(p.y) < MAX_WORLD_COORD;
}

}  // namespace

// The nodes in useXml are handles into doc, so both live and die together.
struct ParseSVG::Impl {
    pugi::xml_document doc;
    std::vector<pugi::xml_node> useXml;
};

// ---------------------------------------------------------------- Catmull-Rom

b2Vec2 CatmullRomSpline::GetCatmullRomPosition(float t, b2Vec2 p0, b2Vec2 p1, b2Vec2 p2, b2Vec2 p3) {
    // Coefficients of a cubic in t, halved at the end. At t = 0 the result is p1; at t = 1 the
    // four coefficients add up to 2 * p2, so the result is p2. The outer points p0 and p3 only
    // shape the tangents, which is why the curve passes through its control points.
    const b2Vec2 a = 2.f * p1;
    const b2Vec2 b = p2 - p0;
    const b2Vec2 c = 2.f * p0 - 5.f * p1 + 4.f * p2 - p3;
    const b2Vec2 d = -1.f * p0 + 3.f * p1 - 3.f * p2 + p3;
    return 0.5f * (a + (t * b) + (t * t * c) + (t * t * t * d));
}

// Needs count >= 1, since std::clamp requires its low bound not to exceed the high one; parseCurve
// turns away an empty list first. With five points, index -1 becomes 0 and index 5 becomes 4.
int CatmullRomSpline::ClampListPos(int pos, int count) { return std::clamp(pos, 0, count - 1); }

void CatmullRomSpline::DisplayCatmullRomSpline(int pos, int steps, float resolution,
                                               const std::vector<b2Vec2>& c, std::vector<b2Vec2>& out) {
    const int n = static_cast<int>(c.size());
    // At both ends of the list the clamp repeats the end point as the missing neighbour, so the
    // first and last segments need no special case.
    const b2Vec2 p0 = c[static_cast<size_t>(ClampListPos(pos - 1, n))];
    const b2Vec2 p1 = c[static_cast<size_t>(ClampListPos(pos, n))];
    const b2Vec2 p2 = c[static_cast<size_t>(ClampListPos(pos + 1, n))];
    const b2Vec2 p3 = c[static_cast<size_t>(ClampListPos(pos + 2, n))];
    // Starts at 1, because t = 0 would repeat the point that ended the previous segment.
    for (int k = 1; k <= steps; ++k)
        out.push_back(GetCatmullRomPosition(resolution * static_cast<float>(k), p0, p1, p2, p3));
}

std::optional<std::vector<b2Vec2>> CatmullRomSpline::parseCurve(const std::vector<b2Vec2>& c,
                                                                float resolution) {
    // Written as a negated comparison so that a NaN resolution is refused as well.
    if (c.empty() || !(resolution > 0.f) || resolution > 1.f) return std::nullopt;
    // The small addend keeps a quotient that rounds just below a whole number from losing a step:
    // 0.2 gives 5 steps and 0.01 gives 100.
    const int steps = static_cast<int>(std::floor(1.f / resolution + 1e-4f));
    std::vector<b2Vec2> out;
    // Exact final size: three control points at resolution 0.2 give 1 + 2 * 5 = 11 points. The
    // subtraction cannot wrap, as the list is not empty here.
    out.reserve(1 + (c.size() - 1) * static_cast<size_t>(steps));
    out.push_back(c.front());
    const int n = static_cast<int>(c.size());
    for (int i = 0; i + 1 < n; ++i) DisplayCatmullRomSpline(i, steps, resolution, c, out);
    return out;
}

// ---------------------------------------------------------------- route helpers

std::vector<b2Vec2> ParseSVG::EvenSpacing(const std::vector<b2Vec2>& dense, float spacing) {
    std::vector<b2Vec2> out;
    if (dense.size() < 2 || !(spacing > 0.f)) return out;
    // A step shorter than the spacing (n = 0) appends nothing, like n = 1, and
    // the walk goes on with the next step, so every route ends.
    for (size_t i = 0; i + 1 < dense.size(); ++i) {
        const b2Vec2 a = dense[i], b = dense[i + 1];
        const int n = static_cast<int>(std::floor((a - b).Length() / spacing));
        // The last interval before b is left out. A step of length 1 with spacing 0.25 has n = 4
        // and yields the points at t = 0, 0.25 and 0.5; b itself can appear only as the start of
        // the next step. The body runs only for n >= 2, so the division by n below never meets
        // zero.
        for (int j = 0; j <= n - 2; ++j) {
            // On reaching the limit the points gathered so far are returned, so the caller gets a
            // shortened route and not an empty one.
            if (out.size() >= MAX_ROUTE_POINTS) {
                Outlog::Error("escort route too long, cut at " + std::to_string(MAX_ROUTE_POINTS) + " points");
                return out;
            }
            const float t = static_cast<float>(j) / static_cast<float>(n);
            out.push_back(a + t * (b - a));
        }
    }
    return out;
}

// Returns as many points as it is given. halfWidth must not be negative, or the window would be
// empty and the division by count would fail.
std::vector<b2Vec2> ParseSVG::MovingAverage(const std::vector<b2Vec2>& pts, int halfWidth) {
    std::vector<b2Vec2> out;
    out.reserve(pts.size());
    // Signed, so that the window may start below zero and be skipped by the range test.
    const long n = static_cast<long>(pts.size());
    for (long j = 0; j < n; ++j) {
        b2Vec2 sum(0.f, 0.f);
        int count = 0;
        // The window shrinks near the ends and the sum is divided by what was really added: with
        // halfWidth 3 and a long list, the first point averages 4 points and an inner one 7.
        for (long k = j - halfWidth; k <= j + halfWidth; ++k) {
            if (k < 0 || k >= n) continue;
            sum += pts[static_cast<size_t>(k)];
            ++count;
        }
        out.push_back((1.f / static_cast<float>(count)) * sum);
    }
    return out;
}

// ---------------------------------------------------------------- path tokens

std::string ParseSVG::DelSpace(const std::string& d) {
    std::string s;
    s.reserve(d.size());
    for (char c : d)
        if (c != '\n' && c != '\r' && c != '\t' && c != '\f') s.push_back(c);
    return s;
}

std::string ParseSVG::MatchWithLettes(const std::string& d) {
    std::string s;
    s.reserve(d.size() * 2);
    for (char c : d) {
        if (kMatchChar.find(c) != std::string_view::npos) {
            s.push_back(',');
            s.push_back(c);
            s.push_back(',');
        } else {
            s.push_back(c);
        }
    }
    return s;
}

std::string ParseSVG::MatchWithSub(const std::string& d) {
    std::string s;
    s.reserve(d.size() * 2);
    for (char c : d) {
        // The minus sign stays with its number, so "10-5" becomes "10,-5" and the split yields 10
        // and -5.
        if (c == '-') s.push_back(',');
        s.push_back(c);
    }
    return s;
}

std::vector<std::string> ParseSVG::DelComma(const std::string& d) { return SplitDropEmpty(d, ','); }

std::vector<std::string> ParseSVG::GetArgs(const std::string& d) {
    // Both comma-inserting steps must precede the split. "M10-5l3,4" becomes ",M,10-5,l,3,4", then
    // ",M,10,-5,l,3,4", and ends as the tokens M, 10, -5, l, 3, 4.
    return DelComma(MatchWithSub(MatchWithLettes(DelSpace(d))));
}

bool ParseSVG::CheckFloatIsNaN(const std::string& t) {
    float v = 0.f;
    return !ReadNumber(t, v);
}

std::optional<b2AABB> ParseSVG::getAABB(const std::vector<std::vector<b2Vec2>>& polys) {
    std::optional<b2AABB> box;
    for (const auto& poly : polys) {
        for (const auto& p : poly) {
            // The box starts from the first vertex and not from zero, which would pull the origin
            // into every result.
            if (!box) {
                box = b2AABB{};
                box->lowerBound = box->upperBound = p;
            }
            box->lowerBound = b2Vec2(std::min(box->lowerBound.x, p.x), std::min(box->lowerBound.y, p.y));
            box->upperBound = b2Vec2(std::max(box->upperBound.x, p.x), std::max(box->upperBound.y, p.y));
        }
    }
    return box;
}

// ---------------------------------------------------------------- reader

namespace {

// Reads elements into outlines using the owner's current _ratio and _originPos. It holds a
// reference, so a change to those two fields takes effect on the next call, and it must not
// outlive the ParseSVG object.
class Reader {
public:
    explicit Reader(ParseSVG& o) : svg(o) {}

    // Maps an SVG position to the world. Before calibration the ratio is 1 and the origin 0, so
    // positions come back unchanged; getStandardBox relies on that.
    b2Vec2 Transform(float x, float y) const {
        return {svg._originPos.x + x / svg._ratio.x, svg._originPos.y + y / svg._ratio.y};
    }

    // An unreadable number counts as 0 and leaves a debug line, so one bad value does not stop the
    // map from loading.
    float Num(const std::string& text) const {
        float v = 0.f;
        if (!ReadNumber(text, v)) {
            Outlog::Debug("parse svg argsF is not number" + std::string(" ") + text);
            return 0.f;
        }
        return v;
    }

    // A missing attribute is read as empty text and therefore ends up as 0.
    float Attr(const pugi::xml_node& n, const char* name) const {
        pugi::xml_attribute a = n.attribute(name);
        return Num(a ? a.value() : "");
    }

    // Takes the points by value, since ParsePath passes its outline and then goes on using its own
    // copy.
    void AddPolygon(std::vector<std::vector<b2Vec2>>& polys, std::vector<b2Vec2> pts) const {
        // An outline with a corner out of range keeps its place in the list,
        // empty: a wall is built from its element's first outline only.
        for (const auto& p : pts) {
            if (!Sane(p)) {
                Outlog::Warn("svg outline with a corner out of range skipped");
                pts.clear();
                break;
            }
        }
        polys.push_back(std::move(pts));
    }

    std::vector<std::vector<b2Vec2>> ParsePolyline(const std::string& text) const {
        std::string joined;
        joined.reserve(text.size());
        for (char c : text) {
            if (kMatchChar2.find(c) != std::string_view::npos) joined.push_back(',');
            else joined.push_back(c);
        }
        std::vector<std::string> nums = SplitDropEmpty(joined, ',');
        std::vector<b2Vec2> pts;
        for (size_t i = 0; i < nums.size(); i += 2) {
            float x = Num(nums[i]);
            // With an odd count of numbers the last point gets an SVG y of 0.
            float y = i + 1 < nums.size() ? Num(nums[i + 1]) : 0.f;
            pts.push_back(Transform(x, y));
        }
        std::vector<std::vector<b2Vec2>> polys;
        // Text without numbers gives an empty list, not a list holding an empty outline.
        if (!pts.empty()) AddPolygon(polys, std::move(pts));
        return polys;
    }

    std::vector<std::vector<b2Vec2>> ParseRect(const pugi::xml_node& n) const {
        float x = Attr(n, "x"), y = Attr(n, "y"), w = Attr(n, "width"), h = Attr(n, "height");
        std::vector<std::vector<b2Vec2>> polys;
        // Four corners going round the rectangle, without repeating the first one at the end.
        AddPolygon(polys, {Transform(x, y), Transform(x + w, y), Transform(x + w, y + h), Transform(x, y + h)});
        return polys;
    }

    std::vector<std::vector<b2Vec2>> ParsePath(const std::string& d) const;

    std::vector<std::vector<b2Vec2>> GetPolyonShape(const pugi::xml_node& n) const {
        const std::string tag = n.name();
        if (tag == "path") return ParsePath(n.attribute("d").value());
        if (tag == "rect") return ParseRect(n);
        // Polylines, polygons and lines arrive here. A line element without a points attribute
        // reads as empty text and yields no outline.
        return ParsePolyline(n.attribute("points").value());
    }

    ParseSVG& svg;
};

std::vector<std::vector<b2Vec2>> Reader::ParsePath(const std::string& d) const {
    const std::vector<std::string> tok = ParseSVG::GetArgs(d);
    // Looks ahead without consuming, which lets the argument loops below stop in front of the next
    // command letter.
    auto isNumber = [&](size_t i) { return i < tok.size() && !ParseSVG::CheckFloatIsNaN(tok[i]); };
    // The next token as a number; a missing or failing one reads 0 (a command
    // letter is left for the command loop).
    size_t i = 0;
    // A command letter is not consumed, while an unreadable token is, so the reader always gets
    // past bad input. The failed flag is set but never cleared, so one flag can cover several
    // calls.
    auto take = [&](bool* failed) -> float {
        if (i >= tok.size() || IsCommand(tok[i])) {
            if (failed) *failed = true;
            return 0.f;
        }
        float v = 0.f;
        if (!ReadNumber(tok[i], v)) {
            if (failed) *failed = true;
            v = 0.f;
        }
        ++i;
        return v;
    };

    std::vector<std::vector<b2Vec2>> polys;
    std::vector<b2Vec2> outline;
    // Pen position, kept in world units. Absolute coordinates are origin plus scaled offset,
    // relative ones are cur plus scaled offset.
    b2Vec2 cur(0.f, 0.f);
    const b2Vec2 origin = svg._originPos;
    // Scales an offset without adding the origin; adding it to a relative step would shift the
    // outline at every command.
    auto scaled = [&](float dx, float dy) { return b2Vec2(dx / svg._ratio.x, dy / svg._ratio.y); };

    while (i < tok.size()) {
        const std::string t = tok[i++];
        // Tokens that no command has taken are passed over until the next letter.
        if (!IsCommand(t)) continue;
        const char cmd = t[0];
        const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        const b2Vec2 base = rel ? cur : origin;
        switch (cmd) {
            case 'M':
            case 'm': {
                // A move closes the outline in progress by repeating its first point. After a Z
                // the outline holds a single point, so the same outline is not added twice.
                if (outline.size() >= 2) {
                    outline.push_back(outline.front());
                    AddPolygon(polys, outline);
                }
                bool fx = false, fy = false;
                float x = take(&fx), y = take(&fy);
                if (fx || fy) Outlog::Debug("parse svg argsF is not number");
                cur = base + scaled(x, y);
                outline.assign(1, cur);
                break;
            }
            case 'L':
            case 'l': {
                while (isNumber(i)) {
                    // Taken anew for each pair, because cur moves: from SVG position 5,5 the
                    // command "l1,0,1,0" reaches 6,5 and then 7,5.
                    const b2Vec2 b = rel ? cur : origin;
                    float x = take(nullptr);
                    bool fy = false;
                    float y = take(&fy);
                    if (fy) Outlog::Debug("parse L error... " + std::string("second number missing"));
                    cur = b + scaled(x, y);
                    outline.push_back(cur);
                }
                break;
            }
            case 'H':
            case 'h':
            case 'V':
            case 'v': {
                if (!isNumber(i)) {
                    Outlog::Debug("parse error use do while is be float to NaN.");
                    break;
                }
                const bool horizontal = cmd == 'H' || cmd == 'h';
                // Several values in a row all move the pen, but one point is added for the whole
                // run: "h1,2" adds a single point 3 SVG units further on. The other axis keeps its
                // value.
                while (isNumber(i)) {
                    float v = take(nullptr);
                    if (horizontal) cur.x = (rel ? cur.x : origin.x) + v / svg._ratio.x;
                    else cur.y = (rel ? cur.y : origin.y) + v / svg._ratio.y;
                }
                outline.push_back(cur);
                break;
            }
            case 'C':
            case 'c':
            case 'S':
            case 's': {
                const bool smooth = cmd == 'S' || cmd == 's';
                const int count = smooth ? 4 : 6;
                bool first = true;
                b2Vec2 prevC2 = cur;
                // Each pass consumes at least the number that isNumber has just seen, so the loop
                // ends even on incomplete input.
                while (isNumber(i)) {
                    float v[6] = {0, 0, 0, 0, 0, 0};
                    bool failed = false;
                    for (int k = 0; k < count; ++k) {
                        float x = take(&failed);
                        // After the first failure the remaining values of this segment count as 0,
                        // though readable ones are still consumed.
                        v[k] = failed ? 0.f : x;
                    }
                    if (failed) Outlog::Debug("parse svg argsF is not number");
                    // Control points and end point are all measured from the start of the segment,
                    // not from one another.
                    const b2Vec2 b = rel ? cur : origin;
                    b2Vec2 c1, c2, end;
                    if (smooth) {
                        // In a run of smooth segments the first control point mirrors the previous
                        // second one about the pen position: with cur at (10, 0) and prevC2 at (8,
                        // 3) it is (12, -3).
                        c1 = first ? cur : 2.f * cur - prevC2;
                        c2 = b + scaled(v[0], v[1]);
                        end = b + scaled(v[2], v[3]);
                    } else {
                        c1 = b + scaled(v[0], v[1]);
                        c2 = b + scaled(v[2], v[3]);
                        end = b + scaled(v[4], v[5]);
                    }
                    auto pts = DB::QV::b2Bezier::parseCurve({cur, c1, c2, end}, svg._resolution);
                    // The curve's first point is left out on insertion, so the result must hold at
                    // least one point before begin() + 1 is formed.
                    if (pts && !pts->empty())
                        outline.insert(outline.end(), pts->begin() + 1, pts->end());
                    cur = end;
                    prevC2 = c2;
                    first = false;
                }
                break;
            }
            case 'Z':
            case 'z':
                // Fewer than three points enclose no area and are dropped. The next outline starts
                // at cur, so drawing may go on without a move.
                if (outline.size() >= 3) AddPolygon(polys, outline);
                outline.assign(1, cur);
                break;
            default:
                Outlog::Debug(std::string("TODO: Unimplemented path command: ") + cmd);
                break;
        }
    }
    // Handles a path that ends without Z. After a Z just one point is left and nothing more is
    // added.
    if (outline.size() >= 3) {
        Outlog::Debug("parse  i == argr.count  set over....");
        // An explicit closing point is removed before the count is taken again: A, B, C, A becomes
        // A, B, C and is closed once below, while A, B, A shrinks to two points and is dropped.
        // The comparison is exact, so a nearly equal last point stays.
        if (outline.back().x == outline.front().x && outline.back().y == outline.front().y)
            outline.pop_back();
        if (outline.size() >= 3) {
            outline.push_back(outline.front());
            Outlog::Debug("parse over chaindef vertices.count = " + std::to_string(outline.size()));
            AddPolygon(polys, outline);
        }
    }
    return polys;
}

// Exact, case-sensitive match on the fill text. A null result means the element is not a wall, and
// ParseShape skips it.
const char* WallTag(const std::string& fill) {
    if (fill == ParseSVG::LOW_WALL_COLOR) return XBox2D::LOW_WALL_DEF;
    if (fill == ParseSVG::NORMAL_WALL_COLOR) return XBox2D::NORMAL_WALL_DEF;
    if (fill == ParseSVG::AIR_WALL_COLOR) return XBox2D::AIR_WALL_DEF;
    return nullptr;
}

bool RouteColour(const char* c) {
    std::string_view v(c);
    return v == ParseSVG::ESCORT_POINT_COLOR_1 || v == ParseSVG::ESCORT_POINT_COLOR_2;
}

}  // namespace

ParseSVG::ParseSVG(const std::string& s, const std::function<void()>& parseOver)
    : impl(std::make_unique<Impl>()) {
    pugi::xml_parse_result res = impl->doc.load_buffer(s.data(), s.size());
    pugi::xml_node root = impl->doc.document_element();
    if (!res || !root) {
        Outlog::Error(std::string("map outline is not a readable SVG document: ") + res.description());
    } else {
        valid = true;
        // Depth first in document order; groups are entered, other elements ignored.
        std::vector<pugi::xml_node> stack;
        // Children are pushed last to first, so they come off the stack in document order; groups
        // do the same below. A, g(B, C), D is visited as A, B, C, D. The order matters, as the
        // first red element becomes the calibration box and the route follows its lines in
        // sequence.
        for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling()) stack.push_back(c);
        while (!stack.empty()) {
            pugi::xml_node n = stack.back();
            stack.pop_back();
            // Text and comment nodes are children too and are passed over here.
            if (n.type() != pugi::node_element) continue;
            const std::string tag = n.name();
            if (tag == "g") {
                for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling()) stack.push_back(c);
            } else if (tag == "path" || tag == "polyline" || tag == "polygon" || tag == "rect" ||
                       tag == "line") {
                impl->useXml.push_back(n);
            }
        }
        ParseSvg(2);
    }
    // The document is not needed once read.
    impl.reset();
    // Runs after a failed read as well, and still inside the constructor; IsValid tells the two
    // cases apart.
    if (parseOver) parseOver();
}

void ParseSVG::ParseSvg(int resolution) {
    // A value of 0 or less sets the flag and leaves _resolution alone; a positive one is passed on
    // to the Bezier sampling in ParsePath.
    if (resolution <= 0) _useCurveThickness = true;
    else _resolution = resolution;
    ParseStandarBox();
    ParseShape();
    ParseEscort();
}

std::optional<std::vector<std::vector<b2Vec2>>> ParseSVG::getStandardBox() {
    Reader reader(*this);
    for (const auto& n : impl->useXml)
        if (std::string_view(n.attribute("fill").value()) == STANDARD_COLOR) return reader.GetPolyonShape(n);
    return std::nullopt;
}

void ParseSVG::ParseStandarBox() {
    // Calibration box: its centre is the origin, its width and height one unit.
    const auto polys = getStandardBox();
    // Without a red element the ratio stays 1 and the origin 0, so walls and route keep SVG units.
    if (!polys) return;
    const auto box = getAABB(*polys);
    // Reached when the red element exists but has no vertex, for example because a corner out of
    // range emptied its outline.
    if (!box) {
        Outlog::Debug("standarBox use Polygonshape is null");
        return;
    }
    const float lx = box->lowerBound.x, ly = box->lowerBound.y;
    const float ux = box->upperBound.x, uy = box->upperBound.y;
    // Rules out division by zero below, and the negated form also catches NaN.
    if (!(ux - lx > 0.f) || !(uy - ly > 0.f)) {
        Outlog::Error("map calibration box has no width or height; SVG units kept");
        return;
    }
    // SVG's y axis points down, so the y ratio is negative to turn the map upright. A box from
    // (100, 200) to (150, 250) gives the ratio (50, -50) and the origin (-2.5, 4.5): its centre
    // (125, 225) maps to (0, 0) and its corner (150, 200) to (0.5, 0.5).
    _ratio = b2Vec2(ux - lx, -(uy - ly));
    _originPos = b2Vec2(-0.5f * (ux + lx) / (ux - lx), 0.5f * (uy + ly) / (uy - ly));
}

void ParseSVG::ParseShape() {
    Reader reader(*this);
    for (const auto& n : impl->useXml) {
        const char* wallTag = WallTag(n.attribute("fill").value());
        if (!wallTag) continue;
        std::vector<DB::QV::b2PolygonShape> shapes;
        for (auto& poly : reader.GetPolyonShape(n)) shapes.emplace_back(std::move(poly));
        // One object per wall element, added even when the element gave no outline, so shapes may
        // be empty.
        svgShapes.emplace_back(std::move(shapes), wallTag);
    }
}

void ParseSVG::GetEscortPoints() {
    Reader reader(*this);
    for (const auto& n : impl->useXml) {
        if (std::string_view(n.name()) != "line") continue;
        // A line counts as route when either its fill or its stroke has a route colour.
        if (!RouteColour(n.attribute("fill").value()) && !RouteColour(n.attribute("stroke").value()))
            continue;
        if (Escorts.size() >= MAX_ROUTE_LINES) {
            Outlog::Error("escort route has too many lines; the rest are ignored");
            break;
        }
        EscortPath e(reader.Transform(reader.Attr(n, "x1"), reader.Attr(n, "y1")),
                     reader.Transform(reader.Attr(n, "x2"), reader.Attr(n, "y2")));
        // Skipping a line does not split the route: ParseEscort links the end points that remain,
        // so the curve runs straight on to the next accepted line.
        if (!Sane(e.start) || !Sane(e.end)) {
            Outlog::Warn("escort route line out of range skipped");
            continue;
        }
        Escorts.push_back(e);
    }
}

void ParseSVG::ParseEscort() {
    GetEscortPoints();
    if (!Escorts.empty()) {
        std::vector<b2Vec2> control;
        // The control points are the first line's start and then every line's end, so three lines
        // give four points. The starts of later lines are not used, and lines are taken to follow
        // one another in document order.
        control.push_back(Escorts.front().start);
        for (const auto& e : Escorts) control.push_back(e.end);
        // Five points per line for drawing, against a hundred per line for the dense curve below.
        // Three lines give 16 and 301 points.
        displayEscorts = CatmullRomSpline::parseCurve(control, 0.2f);
        auto dense = CatmullRomSpline::parseCurve(control, 0.01f);
        // Respacing comes first, so that the average over up to seven points works on neighbours
        // at similar distances.
        bezierEscorts = MovingAverage(EvenSpacing(dense ? *dense : std::vector<b2Vec2>{}, ESCORT_SPACING), 3);
        // The optional is set even when no point came out, so a reader of GetEcorts must check for
        // an empty list as well as for absence.
        if (bezierEscorts->empty()) Outlog::Warn("escort route shorter than its spacing");
    }
}

// Defined here because Impl is complete in this file; the unique_ptr could not destroy it where
// the header only declares it.
ParseSVG::~ParseSVG() = default;

// The same mapping as Reader::Transform, one axis at a time. It needs just the two calibration
// fields, so it keeps working after the document is freed.
float ParseSVG::GetScaleX(float x) const { return _originPos.x + x / _ratio.x; }
float ParseSVG::GetScaleY(float y) const { return _originPos.y + y / _ratio.y; }
