#pragma once
// The share button's picture and its share: the share icon with the code
// image near its lower right and the game logo near its upper left, written
// once as "shareIcon.jpg" in the persistent data folder and reused after.
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "platform/SharePicture.h"

class XShare : public engine::Component {
public:
    static constexpr int MARGIN = 50;

    // The template's images (PNG bytes); the icon fixes the picture's size.
    std::shared_ptr<engine::Texture> m_shareIcon;
    std::shared_ptr<engine::Texture> m_shareCode;
    std::shared_ptr<engine::Texture> m_gameLogo;

    static std::filesystem::path PicturePath();
    // Composes and writes the picture unless the file is there already.
    void CaptureScreenShot();
    void OnShareClick() { Share(); }
    void Share();

    // The icon with the code and logo copied over it, each clipped at the
    // picture's edges; none when the icon cannot be read.
    std::optional<RgbImage> Compose() const;
};
