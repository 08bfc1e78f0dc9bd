// Map outlines: arbitrary text through the SVG reader, then every wall it
// yields built into a fresh physics world, stepped once and crossed by rays
// along the escort route.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/sim/ParseSVG.h"
#include "battle/sim/XBox2D.h"

namespace {

bool Finite(b2Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void CheckRoute(const std::optional<std::vector<b2Vec2>>& route) {
    if (!route) return;
    for (const b2Vec2& p : *route) {
        if (!Finite(p)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The log stays off (Outlog is silent until started): every rejected outline
    // would be logged.
    XBox2D::DT = 0.1f;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool over = false;
    ParseSVG svg(text, [&] { over = true; });
    if (!svg.IsValid()) {
        if (!svg.GetCreateShapes().empty()) __builtin_trap();
        return 0;
    }
    if (!over) __builtin_trap();
    CheckRoute(svg.GetEcorts());
    CheckRoute(svg.GetDisplayEcorts());

    XBox2D::InitWorld();
    std::vector<std::unique_ptr<XBox2D>> walls;
    for (const SVGObject& obj : svg.GetCreateShapes()) {
        for (const auto& shape : obj.shapes) {
            for (const b2Vec2& p : shape.outline) {
                if (!Finite(p)) __builtin_trap();
            }
            // What the wall body is built from: convex, within the engine's
            // corner limit, every corner finite.
            for (const auto& piece : XBox2D::ConvexPieces(shape.outline)) {
                if (piece.size() < 3 || piece.size() > b2_maxPolygonVertices) __builtin_trap();
                for (std::size_t i = 0; i < piece.size(); ++i) {
                    const b2Vec2 a = piece[i], b = piece[(i + 1) % piece.size()],
                                 c = piece[(i + 2) % piece.size()];
                    if (!Finite(a) || b2Cross(b - a, c - b) < 0.f) __builtin_trap();
                }
            }
        }
        walls.push_back(std::make_unique<XBox2D>(obj));
    }
    XBox2D::Step();

    const std::vector<std::string> tags{XBox2D::LOW_WALL_DEF, XBox2D::NORMAL_WALL_DEF,
                                        XBox2D::AIR_WALL_DEF};
    if (const auto& route = svg.GetDisplayEcorts()) {
        for (std::size_t i = 1; i < route->size() && i < 64; ++i) {
            (void)XBox2D::RayCastByUserData(tags, (*route)[i - 1], (*route)[i]);
        }
    }
    (void)XBox2D::RayCastByUserData(tags, b2Vec2(-1000.f, -1000.f), b2Vec2(1000.f, 1000.f));
    walls.clear();
    return 0;
}
