/*
 * Packs many small bitmaps into shared texture pages and hands out quads that draw them. Adding a
 * bitmap just queues it and returns its id; build then sorts the queue, finds a free node in a
 * page, uploads the pixels and stores the corner vertices. Quads can be asked for after that and
 * are cached by id. A page holds bitmaps of a single group, so releasing a group frees whole pages
 * together with the ids and quads that pointed into them.
 */
#include "render/TextureRepository.h"

#include <algorithm>

#include "common/KestruneException.h"

namespace kestrune {

using namespace platform;

TextureRepository::TextureRepository(Device& device) : device(device), clock([] { return platform::tickCount(); }) {
  const HRESULT hr = device.getDeviceCaps(caps);
  if (failed(hr)) throw KestruneException("TextureRepository", 22, "cannot get caps", hr);
  maxTextureWidth = static_cast<int>(caps.maxTextureWidth);
  maxTextureHeight = static_cast<int>(caps.maxTextureHeight);
}

TextureRepository::~TextureRepository() {
  pending.clear();
  releaseAll();
}

int TextureRepository::addBitmap(bool bordered, int width, const std::uint32_t* pixels, int height, int cropLeft,
                                 int cropTop, int extendRight, int extendBottom, bool alpha, int group) {
  // Rows are packed here, so the width also serves as the stride.
  return addBitmap(bordered, width, pixels, width, height, cropLeft, cropTop, extendRight, extendBottom, alpha, group);
}

int TextureRepository::addBitmap(bool bordered, int width, const std::uint32_t* pixels, int stride, int height,
                                 int cropLeft, int cropTop, int extendRight, int extendBottom, bool alpha, int group) {
  const AtlasBitmapSource source{bordered, width, pixels, stride, height, cropLeft, cropTop, extendRight, extendBottom};
  return add(AtlasBitmap::cut(source, alpha, maxTextureWidth, maxTextureHeight), group);
}

// The id is valid at once as a handle, but quadFor throws for it until build has placed the
// bitmap. The inner size leaves out one border pixel on each side and is used for sorting, while
// packing uses the full size.
int TextureRepository::add(AtlasBitmap bitmap, int group) {
  PendingBitmap b;
  b.x = bitmap.x;
  b.y = bitmap.y;
  b.width = bitmap.width;
  b.height = bitmap.height;
  b.innerHeight = bitmap.height - 2;
  b.innerWidth = bitmap.width - 2;
  b.qx0 = bitmap.qx0;
  b.qy0 = bitmap.qy0;
  b.qx1 = bitmap.qx1;
  b.qy1 = bitmap.qy1;
  b.alpha = bitmap.alpha;
  b.pixels = std::move(bitmap.pixels);
  b.group = group;
  b.id = nextBitmapId++;
  pending.push_back(std::move(b));
  return pending.back().id;
}

// Picks a page for the run of bitmaps from first onwards that share its group, so the queue must
// already be sorted by group. Enough area doesn't guarantee that the rectangles pack, so build may
// still need further pages.
void TextureRepository::pageSize(std::size_t first, int& width, int& height) const {
  int maxW = 0, maxH = 0;
  long long area = 0;
  const int group = pending[first].group;
  for (std::size_t i = first; i < pending.size() && pending[i].group == group; ++i) {
    maxW = std::max(maxW, pending[i].width);
    maxH = std::max(maxH, pending[i].height);
    area += static_cast<long long>(pending[i].width) * pending[i].height;
  }
  const bool square = (caps.textureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
  // Heights are tried from small to large, and widths within each. Three bitmaps of 100 x 60 need
  // 18000 pixels: height 64 is the first that is tall enough, 64 x 256 holds 16384, so the page
  // becomes 512 wide and 64 high if the device allows it.
  for (long long h = 2; h <= maxTextureHeight; h *= 2)
    for (long long w = 2; w <= maxTextureWidth; w *= 2) {
      if (square && w != h) continue;
      if (w * h >= area && h >= maxH && w >= maxW) {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return;
      }
    }
  // No single page can hold the whole run, so take the largest powers of two within the limits;
  // build opens more pages for what is left over.
  width = 1;
  while (width * 2 <= maxTextureWidth) width *= 2;
  height = 1;
  while (height * 2 <= maxTextureHeight) height *= 2;
  if (square) width = height = std::min(width, height);
}

void TextureRepository::createPage(int width, int height, const PendingBitmap& b) {
  Page page;
  const HRESULT hr = device.createTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A8R8G8B8,
                                          D3DPOOL_MANAGED, page.texture);
  // Throwing here, before any member changes, keeps the current page usable.
  if (failed(hr) || !page.texture) throw KestruneException("TextureRepository", 1339, "cannot create texture", hr);
  page.root = std::make_unique<RepositoryNode>(Rectangle2D(0, 0, height, width));
  page.root->group = b.group;
  page.width = width;
  page.height = height;
  page.id = nextPageId++;
  currentPageId = page.id;
  // The root node is on the heap, so this pointer stays good when the page is moved into the map.
  // It must be cleared before that page is erased.
  currentRoot = page.root.get();
  pageMap.emplace(page.id, std::move(page));
}

void TextureRepository::place(int pageId, RepositoryNode& node, PendingBitmap& b) {
  node.occupant = b.id;
  node.group = b.group;
  node.alpha = b.alpha;
  node.qx0 = b.qx0;
  node.qy0 = b.qy0;
  node.qx1 = b.qx1;
  node.qy1 = b.qy1;
  bitmapPage[b.id] = pageId;

  auto found = pageMap.find(pageId);
  if (found == pageMap.end()) throw KestruneException("TextureRepository", 956, "cannot find texture id", pageId);
  Page& page = found->second;
  const float W = static_cast<float>(page.width);
  const float H = static_cast<float>(page.height);
  const Rectangle2D& a = node.area;
  // The texture coordinates are pulled in by half the inset on each side. In a page 256 wide, a
  // node at x = 64 with width 32 and an inset of 2 spans u from 65/256 to 95/256.
  const float t = static_cast<float>(b.inset / 2);
  const float uL = static_cast<float>(a.x) / W + t / W;
  const float vT = static_cast<float>(a.y) / H + t / H;
  const float uR = static_cast<float>(a.x) / W + static_cast<float>(a.width) / W - t / W;
  const float vB = static_cast<float>(a.y) / H + static_cast<float>(a.height) / H - t / H;
  Template& tmpl = page.templates[b.id];
  tmpl.alpha = b.alpha;
  auto corner = [](int x, int y, float u, float v) {
    Vertex out;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = 1.0f;
    out.colour = 0xFFFFFFFFu;
    out.u = u;
    out.v = v;
    return out;
  };
  // Corners run from top left to top right, bottom right and bottom left; positions come from the
  // bitmap's quad, texture coordinates from its place in the page.
  tmpl.vertices = {corner(b.qx0, b.qy0, uL, vT), corner(b.qx1, b.qy0, uR, vT), corner(b.qx1, b.qy1, uR, vB),
                   corner(b.qx0, b.qy1, uL, vB)};

  // The rows go from the bitmap straight to the device, with no locked
  // buffer to fill in between; a failure means nothing was uploaded.
  const RECT rect{a.left(), a.top(), a.right(), a.bottom()};
  const HRESULT hr =
      device.updateTextureRect(page.texture.get(), &rect, b.pixels.get(), static_cast<UINT>(b.width) * 4u);
  if (failed(hr)) throw KestruneException("TextureRepository", 973, "cannot lock texture", hr);
  // The pixels are freed after a successful upload, so a bitmap whose upload failed still has
  // them.
  b.pixels.reset();
}

void TextureRepository::build() {
  progressPrimed = false;
  // Higher groups come first and, within a group, larger bitmaps, which leaves the small ones to
  // fill gaps. Group 2 with an inner size of 30 x 20 gives 2097152 + 600. Groups stay unmixed as
  // long as inner areas are below 1048576; equal keys keep the order in which they were added.
  auto key = [](const PendingBitmap& b) {
    return static_cast<float>(static_cast<unsigned>(b.innerWidth * b.innerHeight)) +
           static_cast<float>(b.group * 1048576.0);
  };
  std::stable_sort(pending.begin(), pending.end(),
                   [&](const PendingBitmap& a, const PendingBitmap& b) { return key(a) > key(b); });
  int width = 0, height = 0;
  if (!pending.empty()) pageSize(0, width, height);
  const float total = static_cast<float>(pending.size());

  std::size_t i = 0;
  try {
    for (; i < pending.size(); ++i) {
      PendingBitmap& b = pending[i];
      notifyProgress(static_cast<float>(i) / total);
      // An id of -1 means no page has been made yet. Releasing pages doesn't reset the counter, so
      // page ids are not reused.
      if (nextPageId == -1) {
        nextPageId = 1;
        createPage(width, height, b);
      } else if (!currentRoot) {
        createPage(width, height, b);
      }
      // The queue has reached another group: size a new page for what remains of that run.
      if (currentRoot->group != b.group) {
        pageSize(i, width, height);
        createPage(width, height, b);
      }
      if (RepositoryNode* node = currentRoot->insert(b.width, b.height)) {
        place(currentPageId, *node, b);
        continue;
      }
      // The current page is full for this bitmap: try the group's older pages.
      bool placed = false;
      for (auto& [id, page] : pageMap) {
        if (page.root->group != b.group) continue;
        if (RepositoryNode* node = page.root->insert(b.width, b.height)) {
          place(id, *node, b);
          placed = true;
          break;
        }
      }
      if (placed) continue;
      pageSize(i, width, height);
      createPage(width, height, b);
      RepositoryNode* node = currentRoot->insert(b.width, b.height);
      // Even an empty page of the chosen size could not take the bitmap.
      if (!node) throw KestruneException("TextureRepository", 925, "cannot squeeze, constipated");
      place(currentPageId, *node, b);
    }
  } catch (...) {
    // Bitmaps already placed must not be placed a second time by the next build.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i));
    // The bitmap that failed is still queued, with its pixels, in front of those not yet reached.
    throw;
  }
  pending.clear();
  // Clearing the flag lets the final 1.0 past the rate limit, so listeners hear of the end even
  // when the queue was empty.
  progressPrimed = false;
  notifyProgress(1.0f);
}

// Builds the quad on the first request and serves it from the cache afterwards. The reference
// points into that cache, and releasePage erases the entry, so don't keep it past the release of
// the bitmap's page.
const Quad& TextureRepository::quadFor(int bitmapId) {
  auto cached = quadCache.find(bitmapId);
  if (cached != quadCache.end()) return cached->second;
  auto pageOf = bitmapPage.find(bitmapId);
  if (pageOf == bitmapPage.end()) throw KestruneException("TextureRepository", 1068, "cannot find bitmap id", bitmapId);
  auto page = pageMap.find(pageOf->second);
  if (page == pageMap.end())
    throw KestruneException("TextureRepository", 1074, "cannot find texture id", pageOf->second);
  auto tmpl = page->second.templates.find(bitmapId);
  if (tmpl == page->second.templates.end())
    throw KestruneException("TextureRepository", 1080, "cannot find quad buffer id", bitmapId);
  Quad q;
  std::copy(tmpl->second.vertices.begin(), tmpl->second.vertices.end(), q.vertices);
  q.linear = 1;
  q.alpha = tmpl->second.alpha ? 1 : 0;
  q.blend = 0;
  q.texture = page->second.texture.get();
  return quadCache.emplace(bitmapId, q).first->second;
}

void TextureRepository::releasePage(std::map<int, Page>::iterator page) {
  // Without this, the next build would insert into a freed node; a null root makes it open a new
  // page.
  if (page->second.root.get() == currentRoot) currentRoot = nullptr;
  // Forget the released bitmaps too, so a stale id fails loudly instead of
  // handing out a quad that points at a freed texture.
  for (const auto& entry : page->second.templates) {
    quadCache.erase(entry.first);
    bitmapPage.erase(entry.first);
  }
  pageMap.erase(page);
}

void TextureRepository::releaseGroup(int group) {
  if (currentRoot && currentRoot->group == group) currentRoot = nullptr;
  for (auto it = pageMap.begin(); it != pageMap.end();) {
    // The next position is taken first because releasePage erases the current one. Bitmaps of the
    // group that are still queued are not touched and get placed by the next build.
    auto next = std::next(it);
    if (it->second.root->group == group) releasePage(it);
    it = next;
  }
}

void TextureRepository::releaseAll() {
  currentRoot = nullptr;
  while (!pageMap.empty()) releasePage(pageMap.begin());
}

std::vector<TextureRepository::PageInfo> TextureRepository::pages() const {
  std::vector<PageInfo> out;
  for (const auto& [id, page] : pageMap)
    out.push_back({id, page.width, page.height, page.root->group, static_cast<int>(page.templates.size())});
  return out;
}

void TextureRepository::notifyProgress(float fraction) {
  const std::uint32_t now = clock();
  // Drops reports less than 31 clock ticks after the last one sent: after a report at 100, one at
  // 120 is skipped and one at 135 goes out. The first report after the flag is cleared is sent
  // regardless.
  if (progressPrimed && now - lastProgress < 31) return;
  progressPrimed = true;
  lastProgress = now;
  for (RepositoryListener* listener : listeners) listener->onProgress(fraction);
}

}  // namespace kestrune
