#pragma once

#include <memory>

#include "common/Rectangle2D.h"

namespace kestrune {

// One node of a page's guillotine packing tree.
class RepositoryNode {
public:
  explicit RepositoryNode(const Rectangle2D& area);
  virtual ~RepositoryNode() = default;

  // Places a cols x rows block; returns the node that now holds it (still
  // unmarked: the caller records the occupant) or null when it does not fit.
  RepositoryNode* insert(int cols, int rows);

  int occupant = 0;
  int serial = 0;
  int group = 0;
  Rectangle2D area;
  bool alpha = false;
  int qx0 = 0, qy0 = 0, qx1 = 0, qy1 = 0;
  std::unique_ptr<RepositoryNode> left;
  std::unique_ptr<RepositoryNode> right;
};

}  // namespace kestrune
