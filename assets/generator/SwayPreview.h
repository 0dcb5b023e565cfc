// The levels' scenes as the game composes them (backdrop, an eel and the
// submarine, then two faint swaying copies of the level's sway texture over
// everything), to judge how much the sway layers change the picture.
#pragma once

#include "EelPreview.h"
#include "Image.h"

#include <vector>

namespace brinzel::content
{

struct SceneArt {
    const Image* background;
    const Image* sway;
    const Image* submarineSheet;
    EelTextures eel;
};

// A full-size scene, with or without the sway layers.
Image scene(const SceneArt& art, bool withSway);

// Each level's scene without and with the sway layers side by side, at
// half size, one level a row.
Image swayPreview(const std::vector<Image>& plain, const std::vector<Image>& swayed);

} // namespace brinzel::content
