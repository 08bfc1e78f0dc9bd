#include <gtest/gtest.h>

#include <cmath>

#include "battle/sim/ParseSVG.h"
#include "battle/sim/XBox2D.h"
#include "core/ShipDB.h"

namespace {
std::string Svg(const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>";
}

double Area(const std::vector<b2Vec2>& v) {
    double a = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const b2Vec2& p = v[i];
        const b2Vec2& q = v[(i + 1) % v.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
}

bool Convex(const std::vector<b2Vec2>& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        b2Vec2 a = v[i], b = v[(i + 1) % v.size()], c = v[(i + 2) % v.size()];
        if (b2Cross(b - a, c - b) <= 0) return false;
    }
    return true;
}

// A comb of twelve corners with two notches open to the top (y = 30).
const std::vector<b2Vec2> kComb{{0, 0},   {50, 0},  {50, 30}, {40, 30}, {40, 10}, {30, 10},
                                {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};

TEST(ParseSVGTest, CalibrationBoxSetsTheWorldUnits) {
    ParseSVG p(Svg(R"(<rect x="90" y="40" width="20" height="20" fill="#FF0000"/>
                      <polygon fill="#00FFFF" points="100,50 110,50 110,60"/>)"));
    ASSERT_TRUE(p.IsValid());
    ASSERT_EQ(p.GetCreateShapes().size(), 1u);
    const SVGObject& wall = p.GetCreateShapes()[0];
    EXPECT_EQ(wall.userData, "NORMAL_WALL");
    ASSERT_EQ(wall.shapes.size(), 1u);
    const auto& v = wall.shapes[0].outline;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0], b2Vec2(0.f, 0.f));
    EXPECT_EQ(v[1], b2Vec2(0.5f, 0.f));
    EXPECT_EQ(v[2], b2Vec2(0.5f, -0.5f));
    EXPECT_FALSE(p.GetEcorts());
    EXPECT_FALSE(p.GetDisplayEcorts());
}

TEST(ParseSVGTest, WhichElementsAreWalls) {
    ParseSVG p(Svg(R"(<polygon fill="#00ffff" points="0,0 1,0 1,1"/>
                      <g><g><rect x="0" y="0" width="2" height="2" fill="#0000FF"/></g></g>
                      <circle cx="5" cy="5" r="3" fill="#FFFFFF"/><ellipse cx="1" cy="1" rx="1" ry="2" fill="#FFFFFF"/>
                      <polyline fill="#FFFFFF" points="0,0 4,0 4 4"/>
                      <path fill="#00FF00" d="M0,0L1,0L1,1Z"/>)"));
    ASSERT_EQ(p.GetCreateShapes().size(), 2u);
    EXPECT_EQ(p.GetCreateShapes()[0].userData, "LOW_WALL");
    EXPECT_EQ(p.GetCreateShapes()[0].shapes[0].outline.size(), 4u);
    EXPECT_EQ(p.GetCreateShapes()[1].userData, "AIR_WALL");
    // Space, tab and line feed separate a point list as commas do.
    EXPECT_EQ(p.GetCreateShapes()[1].shapes[0].outline.size(), 3u);
}

TEST(ParseSVGTest, PathsCloseWithOrWithoutZ) {
    struct Case {
        const char* d;
        size_t polygons;
        size_t firstCorners;
    } cases[] = {
        {"M0,0L10,0L10,10Z", 1, 3},
        {"M0,0L10,0L10,10", 1, 4},  // closed at the end by repeating the first corner
        {"M0,0L10,0L10,10ZM20,0L30,0L30,10Z", 2, 3},
        {"m0,0l10,0l0,10z", 1, 3},
        {"M0,0H10V10Z", 1, 3},
        {"M0,0L10,0Q5,5,0,10L0,10Z", 1, 3},  // unsupported command skipped
        {"M0,0C0,5,5,10,10,10L10,0Z", 1, 3},  // a curve keeps its end point
        {"M0,0L10,0L5,xZ", 1, 3},            // a number that fails reads 0
        {"M", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        ParseSVG p(Svg(std::string("<path fill=\"#00FFFF\" d=\"") + c.d + "\"/>"));
        ASSERT_EQ(p.GetCreateShapes().size(), 1u) << c.d;
        const auto& shapes = p.GetCreateShapes()[0].shapes;
        ASSERT_EQ(shapes.size(), c.polygons) << c.d;
        if (c.polygons) {
            EXPECT_EQ(shapes[0].outline.size(), c.firstCorners) << c.d;
        }
    }
    ParseSVG a(Svg(R"(<path fill="#00FFFF" d="M0,0L10,0L10,10Z"/>)"));
    ParseSVG b(Svg(R"(<path fill="#00FFFF" d="M0,0L10,0L10,10"/>)"));
    EXPECT_EQ(XBox2D::CleanOutline(a.GetCreateShapes()[0].shapes[0].outline),
              XBox2D::CleanOutline(b.GetCreateShapes()[0].shapes[0].outline));
}

TEST(ParseSVGTest, BrokenInputIsReportedNotFatal) {
    for (const char* text : {"", "not xml", "<svg><polygon", "<?xml version=\"1.0\"?>"}) {
        ParseSVG p(text);
        EXPECT_FALSE(p.IsValid()) << text;
        EXPECT_TRUE(p.GetCreateShapes().empty());
    }
    // A calibration box without width keeps SVG units instead of dividing by zero.
    ParseSVG flat(Svg(R"(<rect x="5" y="5" width="0" height="3" fill="#FF0000"/>
                         <polygon fill="#00FFFF" points="1,1 2,1 2,2"/>)"));
    EXPECT_EQ(flat._ratio, b2Vec2(1.f, 1.f));
    EXPECT_EQ(flat.GetCreateShapes()[0].shapes[0].outline[0], b2Vec2(1.f, 1.f));
    // Corners out of range empty their outline, which keeps its place in the list.
    ParseSVG huge(Svg(R"(<path fill="#00FFFF" d="M1e30,1L2,1L2,2ZM0,0L1,0L1,1Z"/>)"));
    ASSERT_EQ(huge.GetCreateShapes()[0].shapes.size(), 2u);
    EXPECT_TRUE(huge.GetCreateShapes()[0].shapes[0].outline.empty());
    EXPECT_EQ(huge.GetCreateShapes()[0].shapes[1].outline.size(), 3u);
    bool called = false;
    ParseSVG cb(Svg(""), [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST(ParseSVGTest, PathDataTokens) {
    // Spaces are not separators; line breaks and tabs vanish; a '-' starts a number.
    const struct {
        const char* d;
        std::vector<std::string> tokens;
    } cases[] = {
        {"M10,20L-5-6z", {"M", "10", "20", "L", "-5", "-6", "z"}},
        {"M1,\n2\tH3\r", {"M", "1", "2", "H", "3"}},
        {",,c1 2,", {"c", "1 2"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSVG::GetArgs(c.d), c.tokens) << c.d;
    EXPECT_EQ(ParseSVG::MatchWithLettes("a1Z"), ",a,1,Z,");
    EXPECT_EQ(ParseSVG::MatchWithSub("1-2"), "1,-2");

    for (const char* t : {"1.5", "-3", "1e2"}) EXPECT_FALSE(ParseSVG::CheckFloatIsNaN(t)) << t;
    for (const char* t : {"M", "", "nan", "1 2"}) EXPECT_TRUE(ParseSVG::CheckFloatIsNaN(t)) << t;
}

TEST(ParseSVGTest, BoundingRectangleOverEveryOutline) {
    EXPECT_FALSE(ParseSVG::getAABB({}));
    EXPECT_FALSE(ParseSVG::getAABB({{}, {}}));
    const auto box = ParseSVG::getAABB({{{1, 5}, {3, -2}}, {}, {{-4, 0}}});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->lowerBound.x, -4);
    EXPECT_EQ(box->lowerBound.y, -2);
    EXPECT_EQ(box->upperBound.x, 3);
    EXPECT_EQ(box->upperBound.y, 5);
}

TEST(ParseSVGTest, EscortRouteChainsLinesInDocumentOrder) {
    ParseSVG small(Svg(R"(<line x1="0" y1="0" x2="10" y2="0" stroke="#FF8000"/>
                          <line x1="10" y1="0" x2="10" y2="10" fill="#FF0800"/>
                          <line x1="50" y1="50" x2="60" y2="60" stroke="#FF8001"/>)"));
    ASSERT_TRUE(small.GetDisplayEcorts());
    const auto& d = *small.GetDisplayEcorts();
    ASSERT_EQ(d.size(), 11u);
    EXPECT_EQ(d.front(), b2Vec2(0, 0));
    EXPECT_NEAR(d[5].x, 10.f, 1e-4f);
    EXPECT_NEAR(d[5].y, 0.f, 1e-4f);
    EXPECT_NEAR(d.back().x, 10.f, 1e-4f);
    EXPECT_NEAR(d.back().y, 10.f, 1e-4f);

    ParseSVG p(Svg(R"(<line x1="0" y1="0" x2="100" y2="0" stroke="#FF8000"/>
                      <line x1="100" y1="0" x2="100" y2="100" stroke="#FF8000"/>)"));
    ASSERT_TRUE(p.GetEcorts());
    const auto& route = *p.GetEcorts();
    // Nine points per dense step of about one unit, 200 steps.
    EXPECT_GT(route.size(), 1700u);
    EXPECT_LT(route.size(), 1900u);
    for (size_t i = 1; i < route.size(); ++i) EXPECT_LT((route[i] - route[i - 1]).Length(), 0.3f);

    // Out of order: the start of the first line, then every end, as drawn.
    ParseSVG q(Svg(R"(<line x1="10" y1="0" x2="10" y2="10" stroke="#FF8000"/>
                      <line x1="0" y1="0" x2="10" y2="0" stroke="#FF8000"/>)"));
    const auto& e = *q.GetDisplayEcorts();
    EXPECT_EQ(e.front(), b2Vec2(10, 0));
    EXPECT_NEAR(e[5].y, 10.f, 1e-4f);
    EXPECT_NEAR(e.back().x, 10.f, 1e-4f);
    EXPECT_NEAR(e.back().y, 0.f, 1e-4f);
}

TEST(ParseSVGTest, RouteResamplingEndsWhenPointsAreCloserThanTheSpacing) {
    // Short lines and coincident points give dense steps far below 0.1.
    ParseSVG p(Svg(R"(<line x1="0" y1="0" x2="0.5" y2="0" stroke="#FF8000"/>
                      <line x1="0.5" y1="0" x2="0.5" y2="0" stroke="#FF8000"/>
                      <line x1="0.5" y1="0" x2="0.5" y2="0.3" stroke="#FF8000"/>)"));
    ASSERT_TRUE(p.GetEcorts());
    EXPECT_TRUE(p.GetEcorts()->empty());
    EXPECT_EQ(p.GetDisplayEcorts()->size(), 16u);

    struct Case {
        std::vector<b2Vec2> dense;
        size_t expect;
    } cases[] = {
        {{{0, 0}, {0.05f, 0}, {0.05f, 0}, {0.09f, 0}}, 0},  // n = 0 throughout
        {{{0, 0}, {0.15f, 0}}, 0},                          // n = 1 adds nothing
        {{{0, 0}, {1.f, 0}}, 9},                            // n = 10 adds n - 1
        {{{0, 0}, {0.01f, 0}, {0.01f, 1.f}}, 9},
        {{{3, 3}}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSVG::EvenSpacing(c.dense, 0.1f).size(), c.expect);
    auto avg = ParseSVG::MovingAverage({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, 3);
    ASSERT_EQ(avg.size(), 8u);
    EXPECT_FLOAT_EQ(avg[0].x, 1.5f);
    EXPECT_FLOAT_EQ(avg[3].x, 3.f);
    EXPECT_FLOAT_EQ(avg[7].x, 5.5f);
}

TEST(WallOutlineTest, ConcaveOutlinesBecomeConvexPiecesOfTheRealShape) {
    auto pieces = XBox2D::ConvexPieces(kComb);
    ASSERT_FALSE(pieces.empty());
    double total = 0;
    for (const auto& piece : pieces) {
        EXPECT_LE(piece.size(), size_t(b2_maxPolygonVertices));
        EXPECT_GE(piece.size(), 3u);
        EXPECT_TRUE(Convex(piece));
        total += Area(piece);
    }
    EXPECT_NEAR(total, Area(kComb), 1e-3);
    // Clockwise input, a repeated closing corner and collinear corners change nothing.
    std::vector<b2Vec2> cw(kComb.rbegin(), kComb.rend());
    cw.push_back(b2Vec2(0.f, 15.f));
    cw.push_back(cw.front());
    double cwTotal = 0;
    for (const auto& piece : XBox2D::ConvexPieces(cw)) cwTotal += Area(piece);
    EXPECT_NEAR(cwTotal, Area(kComb), 1e-3);
    EXPECT_TRUE(XBox2D::ConvexPieces({{0, 0}, {1, 1}, {2, 2}}).empty());
    // A square drawn with 100000 corners along its edges comes down to a few
    // (corners closer than the weld distance merge).
    std::vector<b2Vec2> dense;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 25000; ++i) {
            float t = 10.f * float(i) / 25000.f;
            b2Vec2 p[] = {{t, 0}, {10, t}, {10 - t, 10}, {0, 10 - t}};
            dense.push_back(p[side]);
        }
    auto cleaned = XBox2D::CleanOutline(dense);
    EXPECT_LE(cleaned.size(), 8u);
    EXPECT_NEAR(Area(cleaned), 100.0, 1e-2);
    EXPECT_EQ(XBox2D::ConvexPieces(dense).size(), 1u);
    EXPECT_TRUE(XBox2D::ConvexPieces({{0, 0}, {1, 0}}).empty());
}

// Corners that are not neighbours can lie nearer each other than the engine's
// weld, and the engine refuses (stops the program on) a piece it would weld
// down to a line. Such pieces are left out like slivers; the wall is built
// from the rest.
TEST(WallOutlineTest, PiecesTheEngineWouldWeldAreLeftOut) {
    XBox2D::DT = 0.1f;
    XBox2D::InitWorld();
    // (-0.5, 0.5) and (-0.4976, 0.5) are 0.0024 apart, and a needle 100 long runs down between them.
    const std::vector<b2Vec2> outline{{-0.5f, 0.5f},          {0.0882353f, 3.5f},  {-0.0294118f, -2.5f},
                                      {-0.0294118f, -0.5f},   {-0.147059f, -0.5f}, {-0.147059f, -2.5f},
                                      {-0.497647f, 0.5f},     {-0.5f, -99.8f}};
    const auto pieces = XBox2D::ConvexPieces(outline);
    ASSERT_FALSE(pieces.empty());
    double total = 0;
    for (const auto& piece : pieces) {
        EXPECT_TRUE(Convex(piece));
        for (size_t i = 0; i < piece.size(); ++i)
            for (size_t j = i + 1; j < piece.size(); ++j)
                EXPECT_GE(b2Distance(piece[i], piece[j]), 0.5f * b2_linearSlop);
        total += Area(piece);
    }
    // What is missing is the needle and the sliver beside it, under an eighth
    // (the outline runs clockwise).
    EXPECT_GT(total, -Area(outline) - 0.125);
    EXPECT_LT(total, -Area(outline) - 0.1);
    std::vector<DB::QV::b2PolygonShape> shapes;
    shapes.emplace_back(outline);
    XBox2D wall(SVGObject(std::move(shapes), "NORMAL_WALL"));
    EXPECT_EQ(wall.WallPieceCount(), static_cast<int>(pieces.size()));
    EXPECT_TRUE(XBox2D::RayCastByUserData({"NORMAL_WALL"}, b2Vec2(-5, 1), b2Vec2(5, 1)));
}

TEST(WallOutlineTest, RaysAndShipsMeetTheRealShape) {
    XBox2D::DT = 0.1f;
    XBox2D::InitWorld();
    std::string points;
    for (const auto& v : kComb) points += std::to_string(v.x) + "," + std::to_string(v.y) + " ";
    ParseSVG p(Svg("<polygon fill=\"#00FFFF\" points=\"" + points + "\"/>"));
    ASSERT_EQ(p.GetCreateShapes().size(), 1u);
    XBox2D wall(p.GetCreateShapes()[0]);
    EXPECT_GT(wall.WallPieceCount(), 1);
    const std::vector<std::string> tags{"NORMAL_WALL"};
    // Down into the first notch: open water until its floor at y = 10.
    EXPECT_FALSE(XBox2D::RayCastByUserData(tags, b2Vec2(15, 40), b2Vec2(15, 11)));
    float hitY = -1;
    XBox2D::RayCast([&](b2Fixture*, const b2Vec2& pt, const b2Vec2&, float f) { hitY = pt.y; return f; },
                    b2Vec2(15, 40), b2Vec2(15, -5));
    EXPECT_NEAR(hitY, 10.f, 0.05f);
    // Through a tooth.
    EXPECT_TRUE(XBox2D::RayCastByUserData(tags, b2Vec2(5, 40), b2Vec2(5, 29)));
    // From the side, crossing the notch between two teeth.
    EXPECT_TRUE(XBox2D::RayCastByUserData(tags, b2Vec2(15, 20), b2Vec2(25, 20)));

    // A bow-tie crosses itself: it is kept as an edge loop that still stops rays.
    std::vector<DB::QV::b2PolygonShape> tie;
    tie.emplace_back(std::vector<b2Vec2>{{100, 0}, {110, 10}, {110, 0}, {100, 10}});
    XBox2D loop(SVGObject(std::move(tie), "LOW_WALL"));
    EXPECT_EQ(loop.WallPieceCount(), 1);
    EXPECT_TRUE(XBox2D::RayCastByUserData({"LOW_WALL"}, b2Vec2(95, 2), b2Vec2(115, 2)));

    // A round island of 5000 corners is built without cutting it up, and
    // still stops rays.
    std::vector<b2Vec2> round;
    for (int i = 0; i < 5000; ++i) {
        float a = 6.2831855f * float(i) / 5000.f;
        round.emplace_back(300.f + 50.f * std::cos(a), 50.f * std::sin(a));
    }
    std::vector<DB::QV::b2PolygonShape> big;
    big.emplace_back(round);
    XBox2D island(SVGObject(std::move(big), "NORMAL_WALL"));
    EXPECT_EQ(island.WallPieceCount(), 1);
    EXPECT_TRUE(XBox2D::RayCastByUserData(tags, b2Vec2(200, 0), b2Vec2(260, 0)));
    EXPECT_FALSE(XBox2D::RayCastByUserData(tags, b2Vec2(200, 60), b2Vec2(400, 60)));
    // A ray from inside the island meets its shore.
    float shoreX = -1;
    XBox2D::RayCast([&](b2Fixture* f, const b2Vec2& pt, const b2Vec2&, float frac) {
        if (XBox2D::FixtureTag(f) != "NORMAL_WALL") return -1.0f;
        shoreX = pt.x;
        return frac;
    }, b2Vec2(300, 0), b2Vec2(400, 0));
    EXPECT_NEAR(shoreX, 350.f, 0.05f);
    // A hull inside the island is held by the shore as well, not only one outside it.
    auto hull = [](b2Vec2 at) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = at;
        b2Body* body = XBox2D::Getb2World()->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(2.f, 1.f);
        body->CreateFixture(&box, 1.f);
        body->SetLinearVelocity(b2Vec2(20.f, 0.f));
        return body;
    };
    b2Body* inside = hull(b2Vec2(300, 0));
    b2Body* outside = hull(b2Vec2(200, 0));
    for (int i = 0; i < 100; ++i) XBox2D::Step();
    EXPECT_LT(inside->GetPosition().x, 350.f);
    EXPECT_LT(outside->GetPosition().x, 250.f);
}

TEST(WallOutlineTest, OnlyTheFirstOutlineOfAnElementIsBuilt) {
    const std::vector<std::string> tags{"NORMAL_WALL"};
    struct Case {
        const char* d;
        bool firstBlocks, secondBlocks;
    } cases[] = {
        {"M0,0L10,0L10,10L0,10ZM20,0L30,0L30,10L20,10Z", true, false},
        // Moving on after two corners closes a first outline without area: no wall at all.
        {"M0,0L10,0M20,0L30,0L30,10L20,10Z", false, false},
        // Out of range: the first outline is empty, and the second is still not built.
        {"M1e30,0L10,0L10,10ZM20,0L30,0L30,10L20,10Z", false, false},
    };
    for (const auto& c : cases) {
        XBox2D::InitWorld();
        ParseSVG p(Svg(std::string("<path fill=\"#00FFFF\" d=\"") + c.d + "\"/>"));
        ASSERT_EQ(p.GetCreateShapes().size(), 1u) << c.d;
        ASSERT_EQ(p.GetCreateShapes()[0].shapes.size(), 2u) << c.d;
        XBox2D wall(p.GetCreateShapes()[0]);
        EXPECT_EQ(XBox2D::RayCastByUserData(tags, b2Vec2(5, -5), b2Vec2(5, 15)), c.firstBlocks) << c.d;
        EXPECT_EQ(XBox2D::RayCastByUserData(tags, b2Vec2(25, -5), b2Vec2(25, 15)), c.secondBlocks) << c.d;
    }
}

TEST(WallOutlineTest, BuiltInMapsLoadIntoTheWorld) {
    XBox2D::InitWorld();
    ShipDB::Init();
    ASSERT_TRUE(ShipDB::maps);
    for (const auto& m : *ShipDB::maps) {
        auto text = ShipDB::BuiltInText("mapSVG/" + m->svg);
        ASSERT_TRUE(text);
        ParseSVG p(*text);
        ASSERT_TRUE(p.IsValid()) << m->svg;
        EXPECT_GE(p.GetCreateShapes().size(), 5u) << m->svg;
        std::vector<std::unique_ptr<XBox2D>> walls;
        for (const auto& s : p.GetCreateShapes()) {
            // One outline per wall element: a further subpath would not be built.
            EXPECT_EQ(s.shapes.size(), 1u) << m->svg;
            walls.push_back(std::make_unique<XBox2D>(s));
            EXPECT_GT(walls.back()->WallPieceCount(), 0) << m->svg;
        }
        // The border stops a ray leaving the map.
        EXPECT_TRUE(XBox2D::RayCastByUserData({"AIR_WALL"}, b2Vec2(0, 0), b2Vec2(5000, 0))) << m->svg;
        if (m->mode == "Escort") {
            ASSERT_TRUE(p.GetEcorts()) << m->svg;
            EXPECT_GT(p.GetEcorts()->size(), 1000u);
        }
        // The sandbox's escort battle counts the payload's progress in this
        // route's points (sandbox/scenarios/lib/route.js reads it the same way).
        if (m->svg == "map_harbour") {
            EXPECT_EQ(p.GetEcorts()->size(), 12609u);
        }
    }
    ShipDB::pros.reset();
    ShipDB::maps.reset();
}

// A star of 200 000 spikes: every spike's box meets thousands of others, more
// pairs than the engine's pair buffer can count when the world first steps.
SVGObject Star(int corners, b2Vec2 at, float r) {
    std::vector<b2Vec2> v;
    for (int i = 0; i < corners; ++i) {
        const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(corners);
        const float k = i % 2 ? r : 0.9f * r;
        v.emplace_back(at.x + k * std::cos(a), at.y + k * std::sin(a));
    }
    return SVGObject({DB::QV::b2PolygonShape(v)}, XBox2D::NORMAL_WALL_DEF);
}

TEST(WallOutlineTest, AMapBeyondThePieceBudgetLeavesWallsOutInsteadOfStoppingTheClient) {
    XBox2D::InitWorld();
    const std::vector<std::string> tags{XBox2D::NORMAL_WALL_DEF};
    std::vector<std::unique_ptr<XBox2D>> walls;
    walls.push_back(std::make_unique<XBox2D>(Star(200000, b2Vec2(0, 0), 100.f)));
    walls.push_back(std::make_unique<XBox2D>(Star(200, b2Vec2(500, 0), 20.f)));
    XBox2D::Step();
    EXPECT_EQ(walls[0]->WallPieceCount(), 0);
    EXPECT_GT(walls[1]->WallPieceCount(), 0);
    EXPECT_FALSE(XBox2D::RayCastByUserData(tags, b2Vec2(-200, 0), b2Vec2(200, 0)));
    EXPECT_TRUE(XBox2D::RayCastByUserData(tags, b2Vec2(400, 0), b2Vec2(600, 0)));

    // The budget is the world's, in document order: the walls that fit are
    // built, those after the last that fits are not; a new world starts afresh.
    XBox2D::InitWorld();
    walls.clear();
    int built = 0, left = 0;
    for (int i = 0; i < 600; ++i) {
        walls.push_back(std::make_unique<XBox2D>(Star(40, b2Vec2(30.f * static_cast<float>(i), 0), 10.f)));
        (walls.back()->WallPieceCount() > 0 ? built : left) += 1;
    }
    const int each = walls.front()->WallPieceCount();
    ASSERT_GT(each, 0);
    EXPECT_EQ(built, XBox2D::MAX_WALL_PIECES / each);
    EXPECT_EQ(left, 600 - built);
    EXPECT_GT(walls[static_cast<size_t>(built - 1)]->WallPieceCount(), 0);
    XBox2D::Step();
    XBox2D::InitWorld();
    XBox2D again(Star(40, b2Vec2(0, 0), 10.f));
    EXPECT_EQ(again.WallPieceCount(), each);
}

}  // namespace
