// The share picture: the icon with the code near its lower right and the logo
// near its upper left, clipped at the edges, written once and reused; a share
// composes it first and names the promotion page with its referrer.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "game/XShare.h"
#include "lobby/personal/PersonalLinks.h"
#include "platform/host/HostOpener.h"

namespace {

// Channels are plain ints, so the subtractions in Near can go negative without wrapping.
struct Rgb {
    int r, g, b;
};

// The result holds an encoded PNG rather than raw pixels, so whatever reads the texture has to
// decode it, as with a real image asset. The checks inside are EXPECT because ASSERT does not
// compile in a function that returns a value.
std::shared_ptr<engine::Texture> SolidPng(int w, int h, Rgb c) {
    std::vector<png_byte> pixels(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = static_cast<png_byte>(c.r);
        pixels[i + 1] = static_cast<png_byte>(c.g);
        pixels[i + 2] = static_cast<png_byte>(c.b);
    }
    // libpng wants the struct zeroed and its version set before use; a stray opaque pointer would
    // make the write fail.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the bytes needed; the second call writes into data
    // resized to that. Row stride 0 means tightly packed rows, which matches the w * h * 3 buffer.
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr));
    auto t = std::make_shared<engine::Texture>();
    t->data.resize(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, t->data.data(), &size, 0, pixels.data(), 0, nullptr));
    t->width = w;
    t->height = h;
    return t;
}

// The pixel at x, y counted from the bottom-left corner.
Rgb At(const RgbImage& img, int x, int yFromBottom) {
    // Rows are stored top first, so y is flipped. In an 800 by 600 picture, y 53 from the bottom
    // is row 546.
    const size_t i = (static_cast<size_t>(img.height - 1 - yFromBottom) * img.width + x) * 3;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

// JPEG is lossy, so a colour rarely comes back exact. The three test colours differ by at least
// 200 in some channel, so a tolerance below 24 cannot confuse them.
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24; }

const Rgb kIcon{0, 0, 255}, kCode{255, 0, 0}, kLogo{0, 200, 0};

struct Share : ::testing::Test {
    engine::testkit::ScopedEngine eng;
    XShare* share = nullptr;
    void SetUp() override {
        share = engine::GameObject::Create("Share")->AddComponent<XShare>();
        share->m_shareIcon = SolidPng(800, 600, kIcon);
        share->m_shareCode = SolidPng(200, 200, kCode);
        share->m_gameLogo = SolidPng(100, 60, kLogo);
        // The list of opened targets is static and outlives a test, so it is emptied before and
        // after each one.
        HostOpener::Clear();
    }
    void TearDown() override { HostOpener::Clear(); }
};

TEST_F(Share, TheCodeAndLogoSitFiftyPixelsInFromTheirCornersAndTheFileIsWrittenOnce) {
    share->CaptureScreenShot();
    const auto pic = SharePicture::ReadJpeg(XShare::PicturePath());
    // An empty result must stop the test here, as the next lines dereference it.
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 800);
    ASSERT_EQ(pic->height, 600);
    // The code covers x 550-749, y 50-249 from the bottom; the logo x 50-149, y 490-549.
    const struct {
        int x, y;
        Rgb want;
    } probes[] = {
        {553, 53, kCode}, {746, 246, kCode}, {650, 150, kCode}, {540, 150, kIcon}, {760, 150, kIcon},
        {650, 40, kIcon}, {650, 260, kIcon},  {53, 546, kLogo}, {146, 493, kLogo}, {40, 520, kIcon},
        {160, 520, kIcon}, {100, 480, kIcon}, {100, 560, kIcon}, {400, 300, kIcon},
    };
    // Probes lie three or more pixels inside an edge or at least ten outside, because JPEG blurs
    // colours where they meet.
    for (const auto& p : probes)
        EXPECT_TRUE(Near(At(*pic, p.x, p.y), p.want)) << p.x << "," << p.y;

    // Later images change nothing: the picture of the first share is reused.
    const auto before = std::filesystem::last_write_time(XShare::PicturePath());
    // A rewrite would give a 400 wide picture, so the width check catches it even if the file time
    // is too coarse to change.
    share->m_shareIcon = SolidPng(400, 300, kLogo);
    share->CaptureScreenShot();
    EXPECT_EQ(std::filesystem::last_write_time(XShare::PicturePath()), before);
    EXPECT_EQ(SharePicture::ReadJpeg(XShare::PicturePath())->width, 800);
}

TEST_F(Share, ImagesLargerThanTheIconAreClippedAtItsEdges) {
    share->m_shareIcon = SolidPng(120, 100, kIcon);
    // Its left edge falls at 120 - 200 - 50 = -130, so only x 0-69 and y 50-99 remain visible.
    share->m_shareCode = SolidPng(200, 200, kCode);  // starts left of the picture
    // It covers x 50-119 after clipping and y 20-49, just below the code, so the two never
    // overlap.
    share->m_gameLogo = SolidPng(300, 30, kLogo);    // runs past the right edge
    const auto pic = share->Compose();
    ASSERT_TRUE(pic);
    // Overhanging images must not enlarge the canvas beyond the icon's own size.
    EXPECT_EQ(pic->pixels.size(), 120u * 100 * 3);
    EXPECT_TRUE(Near(At(*pic, 0, 60), kCode));
    EXPECT_TRUE(Near(At(*pic, 69, 99), kCode));
    EXPECT_TRUE(Near(At(*pic, 119, 10), kIcon));
    EXPECT_TRUE(Near(At(*pic, 50, 20), kLogo));
    EXPECT_TRUE(Near(At(*pic, 119, 49), kLogo));
    EXPECT_TRUE(Near(At(*pic, 40, 20), kIcon));
}

TEST_F(Share, AShareComposesThePictureFirstAndAnUnreadableIconWritesNothing) {
    const std::string page = PersonalLinks::sharePage;
    PersonalLinks::sharePage = "https://keelhorn.invalid/promo";
    share->OnShareClick();
    ASSERT_EQ(HostOpener::opened.size(), 1u);
    EXPECT_EQ(HostOpener::opened[0].kind, HostOpener::Kind::Share);
    EXPECT_EQ(HostOpener::opened[0].target, XShare::PicturePath().string());
    EXPECT_EQ(HostOpener::opened[0].text, "https://keelhorn.invalid/promo?referrer=share\n" + PersonalLinks::productName);
    // Nothing here called CaptureScreenShot, so the file can only come from the click itself.
    EXPECT_TRUE(SharePicture::ReadJpeg(XShare::PicturePath()));
    PersonalLinks::sharePage = page;

    // The picture just shared would be reused and would still exist, so it is removed before
    // trying the unreadable icon.
    std::filesystem::remove(XShare::PicturePath());
    share->m_shareIcon = std::make_shared<engine::Texture>();
    share->m_shareIcon->data = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    share->CaptureScreenShot();
    EXPECT_FALSE(std::filesystem::exists(XShare::PicturePath()));
}

}  // namespace
