#pragma once

#include "render/DistortionMesh.h"

namespace kestrune {

// The same grid with a gentler wave.
class WaterMesh : public DistortionMesh {
public:
  using DistortionMesh::DistortionMesh;
  void update(int tick) override;
};

}  // namespace kestrune
