// Mono float samples to an Ogg Vorbis file in memory.
#pragma once

#include "PictureWriter.h"

#include <vector>

namespace brinzel::content
{

// quality is libvorbis' VBR quality (-0.1 .. 1). The stream serial is fixed
// so the same samples always give the same bytes.
Bytes encodeOgg(const std::vector<float>& samples, int rate, float quality);

} // namespace brinzel::content
