#pragma once
// The pictures handed to the share sheet: a template's PNG image read into RGB
// pixels, and RGB pixels written as a JPEG file (and read back).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/Resources.h"

// An 8-bit RGB picture, rows from the top.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3
};

struct SharePicture {
    SharePicture() = delete;
    static constexpr int JPEG_QUALITY = 75;

    // None when the texture holds no readable PNG.
    static std::optional<RgbImage> Decode(const engine::Texture* texture);
    // Written beside the path and renamed into place, so a failed write
    // leaves nothing that could be taken for the picture.
    static bool WriteJpeg(const RgbImage& image, const std::filesystem::path& path, int quality = JPEG_QUALITY);
    static std::optional<RgbImage> ReadJpeg(const std::filesystem::path& path);
};
