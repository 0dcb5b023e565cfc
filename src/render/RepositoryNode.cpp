/*
 * Packs blocks into a rectangle by cutting free leaves in two until one matches the block exactly.
 * A node with children is only a divider, and blocks live in leaves. The caller must set the
 * occupant before the next insert, or the same leaf could be handed out again.
 */
#include "render/RepositoryNode.h"

namespace kestrune {

namespace {
int nodeSerial = 0;
}

RepositoryNode::RepositoryNode(const Rectangle2D& area) : serial(++nodeSerial), area(area) {}

RepositoryNode* RepositoryNode::insert(int cols, int rows) {
  RepositoryNode* node = this;
  for (;;) {
    // Descend: the left subtree first, then continue in the right one.
    while (node->left) {
      if (RepositoryNode* placed = node->left->insert(cols, rows)) return placed;
      node = node->right.get();
    }
    if (node->occupant != 0 || node->area.width < cols || node->area.height < rows) return nullptr;
    if (node->area.width == cols && node->area.height == rows) return node;
    const Rectangle2D& a = node->area;
    const int dw = a.width - cols;
    const int dh = a.height - rows;
    // Cuts across the larger leftover first, and two cuts are enough: placing 30 x 20 in 100 x 50
    // leaves 70 and 30, so a 30 x 50 column is split off, then its top 20 rows.
    if (dw > dh) {
      node->left = std::make_unique<RepositoryNode>(Rectangle2D(a.top(), a.left(), a.bottom(), a.left() + cols));
      node->right = std::make_unique<RepositoryNode>(Rectangle2D(a.top(), a.left() + cols, a.bottom(), a.right()));
    } else {
      node->left = std::make_unique<RepositoryNode>(Rectangle2D(a.top(), a.left(), a.top() + rows, a.right()));
      node->right = std::make_unique<RepositoryNode>(Rectangle2D(a.top() + rows, a.left(), a.bottom(), a.right()));
    }
    node = node->left.get();
  }
}

}  // namespace kestrune
