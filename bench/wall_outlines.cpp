// Map walls: reading an authored outline and building its bodies, and the
// tag ray cast of the spotting pass, each beside the raw Box2D doing the same
// work in the same run (bodies from ready-made convex pieces; a plain ray cast
// with the same early exit).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/sim/ParseSVG.h"
#include "battle/sim/XBox2D.h"
#include "core/ShipDB.h"

namespace {

// Only the first call pays for fetching the text; later calls hand out the same string, and a
// missing entry becomes an empty text instead of an exception.
const std::string& MapText() {
    static const std::string text = ShipDB::BuiltInText("mapSVG/map_straits").value_or("");
    return text;
}

// One iteration covers a fresh world, the parse and the body building. The walls are destroyed at
// the end of each iteration, before the next InitWorld.
void BM_ReadMapAndBuildWalls(benchmark::State& state) {
    for (auto _ : state) {
        XBox2D::InitWorld();
        ParseSVG p(MapText());
        std::vector<std::unique_ptr<XBox2D>> walls;
        for (const auto& s : p.GetCreateShapes()) walls.push_back(std::make_unique<XBox2D>(s));
        benchmark::DoNotOptimize(walls.data());
    }
}
BENCHMARK(BM_ReadMapAndBuildWalls);

// All pieces go onto one body here, while the other benchmark makes one XBox2D per shape.
void BM_RawBox2DWalls(benchmark::State& state) {
    // The same convex pieces, cut once outside the loop.
    ParseSVG p(MapText());
    std::vector<std::vector<b2Vec2>> pieces;
    for (const auto& s : p.GetCreateShapes())
        for (const auto& shape : s.shapes)
            for (auto& piece : XBox2D::ConvexPieces(shape.outline)) pieces.push_back(std::move(piece));
    for (auto _ : state) {
        b2World world(b2Vec2(0.f, 0.f));
        b2BodyDef def;
        b2Body* body = world.CreateBody(&def);
        for (const auto& piece : pieces) {
            b2PolygonShape poly;
            // Set needs at least three points and no more than Box2D's polygon limit.
            // CreateFixture clones the shape, so the local poly may go out of scope.
            poly.Set(piece.data(), static_cast<int>(piece.size()));
            body->CreateFixture(&poly, 1.f);
        }
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_RawBox2DWalls);

// InitWorld has to come before the bodies, and the holder keeps them alive while the rays are
// cast.
struct Walls {
    Walls() {
        XBox2D::InitWorld();
        ParseSVG p(MapText());
        for (const auto& s : p.GetCreateShapes()) walls.push_back(std::make_unique<XBox2D>(s));
    }
    std::vector<std::unique_ptr<XBox2D>> walls;
};

const std::vector<std::pair<b2Vec2, b2Vec2>>& Rays() {
    static const auto rays = [] {
        std::vector<std::pair<b2Vec2, b2Vec2>> r;
        for (int i = 0; i < 64; ++i) {
            // x runs from -700 to 686, and each end point mirrors its start, so every ray passes
            // through the origin: the first goes from (-700, -450) to (700, 450).
            float x = -700.f + 22.f * float(i);
            r.push_back({b2Vec2(x, -450.f), b2Vec2(-x, 450.f)});
        }
        return r;
    }();
    return rays;
}

// One iteration is 64 casts, here and in the raw version, so the times compare directly.
void BM_TagRayCast(benchmark::State& state) {
    Walls w;
    const std::vector<std::string> tags{"LOW_WALL", "NORMAL_WALL", "AIR_WALL"};
    for (auto _ : state)
        for (const auto& [a, b] : Rays()) benchmark::DoNotOptimize(XBox2D::RayCastByUserData(tags, a, b));
}
BENCHMARK(BM_TagRayCast);

class AnyHit : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float) override {
        hit = true;
        // Zero ends the cast at the first fixture reported, which need not be the nearest.
        return 0.f;
    }
    bool hit = false;
};

void BM_RawRayCast(benchmark::State& state) {
    Walls w;
    for (auto _ : state)
        for (const auto& [a, b] : Rays()) {
            AnyHit cb;
            XBox2D::Getb2World()->RayCast(&cb, a, b);
            benchmark::DoNotOptimize(cb.hit);
        }
}
BENCHMARK(BM_RawRayCast);

}  // namespace

BENCHMARK_MAIN();
