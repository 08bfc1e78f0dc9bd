/*
 * Builds the share picture from three decoded images and hands its path to the host's share
 * function. Compose works purely in memory, with CopyAt placing the smaller images on the icon,
 * and CaptureScreenShot writes the result to disk. The file itself is the cache: while it exists,
 * nothing is composed again, so changed images show up only after it is removed.
 */
#include "game/XShare.h"

#include <algorithm>
#include <system_error>

#include "core/Outlog.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "lobby/personal/PersonalLinks.h"
#include "platform/host/HostOpener.h"

namespace {

// Copies `src` with its lower-left corner at (x, y), rows counted from the
// bottom of `dst`; what falls outside `dst` is left out.
void CopyAt(RgbImage& dst, const RgbImage& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        const int dy = y + row;  // from the bottom
        if (dy < 0 || dy >= dst.height) continue;
        // Pixel rows are stored from the top while y counts from the bottom, so both indices are
        // flipped. With dst 100 high, src 20 high and y = 50, row 0 copies source row 19 to row
        // 49.
        const int dstRow = dst.height - 1 - dy, srcRow = src.height - 1 - row;
        // Clips the columns: for a src 80 wide in a dst 100 wide, x = -10 copies columns 10 to 79
        // and x = 40 copies 0 to 59.
        const int from = std::max(0, -x), to = std::min(src.width, dst.width - x);
        if (from >= to) continue;
        std::copy_n(&src.pixels[(static_cast<size_t>(srcRow) * src.width + from) * 3], static_cast<size_t>(to - from) * 3,
                    &dst.pixels[(static_cast<size_t>(dstRow) * dst.width + x + from) * 3]);
    }
}

}  // namespace

std::filesystem::path XShare::PicturePath() { return engine::Application::persistentDataPath() / "shareIcon.jpg"; }

std::optional<RgbImage> XShare::Compose() const {
    std::optional<RgbImage> icon = SharePicture::Decode(m_shareIcon.get());
    if (!icon || icon->width <= 0 || icon->height <= 0) return std::nullopt;
    RgbImage picture = *icon;
    // A code or logo that cannot be decoded is left out; only the icon is required. For a picture
    // 1000 wide and a code 200 wide, x is 1000 - 200 - 50 = 750.
    if (std::optional<RgbImage> code = SharePicture::Decode(m_shareCode.get()))
        CopyAt(picture, *code, picture.width - code->width - MARGIN, MARGIN);
    if (std::optional<RgbImage> logo = SharePicture::Decode(m_gameLogo.get()))
        CopyAt(picture, *logo, MARGIN, picture.height - logo->height - MARGIN);
    return picture;
}

void XShare::CaptureScreenShot() {
    const std::filesystem::path path = PicturePath();
    engine::LogInfo("filepath  ===== " + path.string());
    std::error_code ec;
    // If the check itself fails, exists returns false instead of throwing, and the picture is
    // composed anew.
    if (std::filesystem::exists(path, ec)) return;
    std::optional<RgbImage> picture = Compose();
    if (!picture) {
        Outlog::Warn("share picture: the share icon does not read");
        return;
    }
    if (!SharePicture::WriteJpeg(*picture, path)) Outlog::Warn("share picture not written");
}

void XShare::Share() {
    CaptureScreenShot();  // a share never names a picture that was not composed
    HostOpener::Share(PicturePath().string(), PersonalLinks::sharePage + "?referrer=share", PersonalLinks::productName);
}
