#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/Rectangle2D.h"
#include "render/AtlasBitmap.h"
#include "kestrune/platform/Device.h"
#include "render/Quad.h"
#include "render/RepositoryListener.h"
#include "render/RepositoryNode.h"

namespace kestrune {

// The texture atlas: drawables register cut-out bitmaps while they load,
// build() packs them into power-of-two pages (one load group per page) and
// quadFor() hands out the ready template of each bitmap.
class TextureRepository {
public:
  using Clock = std::function<std::uint32_t()>;  // milliseconds

  explicit TextureRepository(platform::Device& device);
  virtual ~TextureRepository();
  TextureRepository(const TextureRepository&) = delete;
  TextureRepository& operator=(const TextureRepository&) = delete;

  void addListener(RepositoryListener* listener) { listeners.push_back(listener); }
  // Tests drive the progress throttle through their own clock.
  void setClock(Clock clock) { this->clock = std::move(clock); }

  // pixels: width x height ARGB words, copied. Returns the new bitmap id.
  int addBitmap(bool bordered, int width, const std::uint32_t* pixels, int height, int cropLeft, int cropTop,
                int extendRight, int extendBottom, bool alpha, int group);
  // The same with rows stride pixels apart, read straight out of a sheet.
  int addBitmap(bool bordered, int width, const std::uint32_t* pixels, int stride, int height, int cropLeft,
                int cropTop, int extendRight, int extendBottom, bool alpha, int group);
  // A bitmap cut out already (on any thread); the same as addBitmap with
  // its source.
  int add(AtlasBitmap bitmap, int group);
  void build();
  const Quad& quadFor(int bitmapId);
  void releaseGroup(int group);
  void releaseAll();

  struct PageInfo {
    int id;
    int width;
    int height;
    int group;
    int bitmaps;
  };
  std::vector<PageInfo> pages() const;
  int pendingCount() const { return static_cast<int>(pending.size()); }
  int maxWidth() const { return maxTextureWidth; }
  // Ids are handed out from 1 up, one past the other: this is the last so far.
  int lastBitmapId() const { return nextBitmapId - 1; }
  int maxHeight() const { return maxTextureHeight; }

private:
  struct PendingBitmap : Rectangle2D {
    std::unique_ptr<std::uint32_t[]> pixels;  // width x height, until placed
    int innerHeight = 0;
    int innerWidth = 0;
    int inset = 2;
    int qx0 = 0, qy0 = 0, qx1 = 0, qy1 = 0;
    bool alpha = false;
    bool fillsOlderPages = true;
    int group = 0;
    int id = 0;
  };
  struct Template {
    std::array<Vertex, 4> vertices;
    bool alpha = false;
  };
  struct Page {
    std::unique_ptr<platform::Texture> texture;
    std::map<int, Template> templates;
    std::unique_ptr<RepositoryNode> root;
    int width = 0;
    int height = 0;
    int id = 0;
  };

  void pageSize(std::size_t first, int& width, int& height) const;
  void createPage(int width, int height, const PendingBitmap& b);
  void place(int pageId, RepositoryNode& node, PendingBitmap& b);
  void releasePage(std::map<int, Page>::iterator page);
  void notifyProgress(float fraction);

  int nextPageId = -1;
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
  int nextBitmapId = 1;
  RepositoryNode* currentRoot = nullptr;
  int currentPageId = 0;
  std::map<int, Quad> quadCache;
  std::map<int, int> bitmapPage;
  std::map<int, Page> pageMap;
  platform::D3DCAPS caps;
  platform::Device& device;
  std::deque<PendingBitmap> pending;
  std::vector<RepositoryListener*> listeners;
  std::uint32_t lastProgress = 0;
  bool progressPrimed = false;
  Clock clock;
};

}  // namespace kestrune
