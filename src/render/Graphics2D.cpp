#include "render/Graphics2D.h"

#include <malloc.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "render/Bitmap.h"
#include "render/PicturePrefetch.h"

#include "render/DrawBuffer.h"
#include "render/FrameSet.h"
#include "render/Image.h"
#include "render/Text.h"
#include "render/StackedTexture.h"
#include "render/Texture.h"
#include "render/TextureRepository.h"
#include "common/KestruneException.h"

namespace kestrune {

Graphics2D::Graphics2D(platform::Device& device)
    : buffer(std::make_unique<DrawBuffer>(device)),
      device(device),
      textures(std::make_unique<TextureRepository>(device)) {
  textures->addListener(this);
}

Graphics2D::~Graphics2D() {
  buffer.reset();
  // Ascending group number, oldest first within each (a map's clear gives
  // no such order).
  for (auto& entry : groups) entry.second.clear();
  groups.clear();
  textureList.clear();
  stackList.clear();
  textures->releaseAll();
  textures.reset();
  if (trimmer.joinable()) trimmer.join();
}

// Relative cost of a load, used only to share out the progress; an unknown kind counts as 1.
float Graphics2D::weightOf(int kind) {
  switch (kind) {
    case KindTexture: return 0.2f;
    case KindText: return 1.75f;
    case KindImage: return 0.9f;
    case KindFrameSet: return 0.8f;
    case KindStackedTexture: return 0.0f;  // made from pictures loaded anyway: the progress shown stays as it was
    default: return 1.0f;
  }
}

// The line is just the number reported in the exception, which tells the callers apart.
void Graphics2D::requireParcel(int line) const {
  if (!parcel) throw KestruneException("Graphics2D", line, "no parcel");
}

void Graphics2D::enqueue(int kind, int first, int second, int group, bool flag, const std::string& name,
                         Graphics2DObject* object) {
  // The pointer does not own the object, so whoever frees a queued drawable must remove its
  // request first, as unloadGroup() does.
  queue.push_back({kind, first, second, group, flag, name, object});
}

Image* Graphics2D::createImage(const std::string& name, int group) {
  requireParcel(284);
  auto image = std::make_unique<Image>(name, parcel, group, device, *textures, buffer.get());
  // Taken before the move below empties the unique_ptr. The caller's pointer stays valid until the
  // group is unloaded or Graphics2D is destroyed.
  Image* out = image.get();
  enqueue(KindImage, -1, -1, group, true, name, out);
  groups[group].push_back(std::move(image));
  return out;
}

FrameSet* Graphics2D::createFrameSet(const std::string& name, int group, int frameWidth, int frameHeight) {
  requireParcel(235);
  auto frames = std::make_unique<FrameSet>(name, parcel, group, frameWidth, frameHeight, device, *textures);
  frames->setDrawBuffer(buffer.get());
  FrameSet* out = frames.get();
  enqueue(KindFrameSet, frameWidth, frameHeight, group, false, name, out);
  groups[group].push_back(std::move(frames));
  return out;
}

Text* Graphics2D::createText(const std::string& fontName, int pixelSize, int group) {
  requireParcel(130);
  auto text = std::make_unique<Text>(*textures, device, buffer.get(), fontName, pixelSize, parcel, group);
  Text* out = text.get();
  enqueue(KindText, pixelSize, pixelSize, group, false, fontName, out);
  groups[group].push_back(std::move(text));
  return out;
}

Texture* Graphics2D::createTexture(const std::string& name, bool alpha) {
  requireParcel(151);
  auto texture = std::make_unique<Texture>(name, parcel, device, alpha);
  Texture* out = texture.get();
  // Group 0 is only a label here: the texture sits in textureList, so unloadGroup(0) frees neither
  // it nor its request.
  enqueue(KindTexture, -1, -1, 0, false, name, out);
  textureList.push_back(std::move(texture));
  return out;
}

StackedTexture* Graphics2D::createStackedTexture(std::vector<std::string> names, bool alpha) {
  requireParcel(160);
  // Copied before the names are moved away; an empty list queues under an empty name.
  const std::string first = names.empty() ? std::string() : names.front();
  auto stack = std::make_unique<StackedTexture>(std::move(names), parcel, device, alpha);
  StackedTexture* out = stack.get();
  enqueue(KindStackedTexture, -1, -1, 0, false, first, out);
  stackList.push_back(std::move(stack));
  return out;
}

void Graphics2D::endBatch() { queue.push_back({0, 0, 0, 0, false, {}, nullptr}); }

int Graphics2D::queuedCount() const {
  return static_cast<int>(std::count_if(queue.begin(), queue.end(), [](const LoadRequest& r) { return r.object; }));
}

void Graphics2D::loadQueued(const std::function<void(int)>& afterBatch) {
  // The pictures of the queue are decoded (and those of sheets and images
  // cut) on worker threads (at most four: each brings a malloc arena of its
  // own) while the loads below register them here, in their order.
  std::unique_ptr<PicturePrefetch> prefetch;
  if (parcel && queuedCount() > 0) {
    std::vector<PicturePrefetch::Wanted> wanted;
    int batch = 0;
    for (const LoadRequest& r : queue) {
      if (!r.object) {
        ++batch;
        continue;
      }
      // Sheets and images are cut into their atlas bitmaps on the workers
      // too; the loads here only register them.
      if (r.kind == KindFrameSet) {
        const auto* frames = static_cast<const FrameSet*>(r.object);
        wanted.push_back(
            {r.name, platform::D3DFMT_A8R8G8B8, frames->cutter(), frames, Bitmap::companionName(r.name), batch});
        continue;
      }
      if (r.kind == KindImage) {
        const auto* image = static_cast<const Image*>(r.object);
        if (FrameSet::Cutter cut = image->cutter()) {
          wanted.push_back({r.name, image->isAlpha() ? platform::D3DFMT_A8R8G8B8 : platform::D3DFMT_X8R8G8B8,
                            std::move(cut), image, Bitmap::companionName(r.name), batch});
          continue;
        }
      }
      if (r.kind != KindImage && r.kind != KindTexture) continue;
      // Decoded ahead only: the load cuts nothing of them.
      wanted.push_back({r.name, platform::D3DFMT_A8R8G8B8, {}, nullptr, {}, batch});
      wanted.push_back({Bitmap::companionName(r.name), platform::D3DFMT_L8, {}, nullptr, {}, batch});
    }
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    prefetch = std::make_unique<PicturePrefetch>(*parcel, wanted, threads, threads);
  }
  int batch = 0;
  do {
    if (prefetch) prefetch->enterBatch(batch);
    loadBatch(prefetch.get());
    textures->build();
    // What the build freed goes back before the next batch's large blocks
    // are mapped: kept in the workers' arenas it would sit beside them.
    if (prefetch && !queue.empty()) trimArenas();
    ++batch;
    if (afterBatch) afterBatch(batch);
  } while (!queue.empty());
  if (prefetch) {
    prefetch.reset();
    trimArenas();
  }
}

void Graphics2D::trimArenas() {
  // The workers' pictures and bitmaps are freed into their own malloc
  // arenas; give those pages back instead of keeping them for the game's
  // lifetime, on a thread of its own: the game goes on meanwhile.
  if (trimmer.joinable()) trimmer.join();
  trimmer = std::thread([] { malloc_trim(0); });
}

void Graphics2D::loadBatch(PicturePrefetch* ahead) {
  float total = 0.0f;
  for (auto it = queue.begin(); it != queue.end() && it->object; ++it) total += weightOf(it->kind);
  float done = 0.0f;
  while (!queue.empty()) {
    const LoadRequest request = queue.front();
    queue.pop_front();
    if (!request.object) return;
    request.object->load(ahead);
    done += weightOf(request.kind);
    for (RepositoryListener* l : listeners) l->onProgress(done / total * 0.5f);
  }
}

void Graphics2D::unloadGroup(int group) {
  // An unknown group gets an empty entry here, which groupSize() still reports as 0.
  auto& members = groups[group];
  // Drop queued loads of the deleted drawables so a later loadQueued never
  // reaches freed objects.
  for (const auto& member : members)
    for (auto it = queue.begin(); it != queue.end();) it = it->object == member.get() ? queue.erase(it) : std::next(it);
  while (!members.empty()) members.pop_front();
  // Released last, once the drawables that hold this group's bitmap ids are gone.
  textures->releaseGroup(group);
}

int Graphics2D::groupSize(int group) const {
  auto it = groups.find(group);
  return it == groups.end() ? 0 : static_cast<int>(it->second.size());
}

void Graphics2D::flush() { buffer->flush(); }
int Graphics2D::flushCount() const { return buffer->flushCount(); }
int Graphics2D::quadCount() const { return buffer->quadCount(); }
int Graphics2D::triangleCount() const { return buffer->triangleCount(); }
int Graphics2D::vertexCount() const { return buffer->vertexCount(); }
void Graphics2D::resetStatistics() { buffer->resetStatistics(); }

// Maps the repository's 0 to 1 onto the second half, so 0.5 is passed on as 0.75.
void Graphics2D::onProgress(float fraction) {
  for (RepositoryListener* l : listeners) l->onProgress(0.5f + 0.5f * fraction);
}

std::string Graphics2D::statistics() const {
  return "flush: " + std::to_string(flushCount()) + ", vertex: " + std::to_string(vertexCount()) +
         ", tri: " + std::to_string(triangleCount()) + ", quad: " + std::to_string(quadCount());
}

}  // namespace kestrune
