#pragma once

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kestrune/platform/Device.h"
#include "render/Graphics2DObject.h"
#include "render/RepositoryListener.h"

namespace kestrune {

class DrawBuffer;
class FrameSet;
class Image;
class Parcel;
class StackedTexture;
class Text;
class Texture;
class TextureRepository;

// The game's one way into the renderer: creates drawables by resource name
// into numbered load groups, loads the queue in one pass with progress, and
// releases whole groups. Drawing goes through the DrawBuffer it owns.
class Graphics2D : public RepositoryListener {
public:
  // Load request kinds; they also decide the weight of each load.
  enum Kind { KindTexture = 1, KindText = 2, KindImage = 3, KindFrameSet = 5, KindStackedTexture = 6 };

  explicit Graphics2D(platform::Device& device);
  ~Graphics2D() override;
  Graphics2D(const Graphics2D&) = delete;
  Graphics2D& operator=(const Graphics2D&) = delete;

  void setParcel(const Parcel* parcel) { this->parcel = parcel; }
  const Parcel* currentParcel() const { return parcel; }

  // The drawables belong to Graphics2D; they load in the next loadQueued().
  Image* createImage(const std::string& name, int group);
  FrameSet* createFrameSet(const std::string& name, int group, int frameWidth, int frameHeight);
  Text* createText(const std::string& fontName, int pixelSize, int group);
  // Ungrouped: lives until Graphics2D is destroyed. alpha false loads opaque.
  Texture* createTexture(const std::string& name, bool alpha);
  // Ungrouped too: pictures of one width in one texture, see StackedTexture.
  StackedTexture* createStackedTexture(std::vector<std::string> names, bool alpha);

  // Closes the batch of loads queued since the last one. loadQueued() runs
  // the batches in turn, each one's loads and then the atlas built from
  // them, as a loadQueued() after each would; meanwhile the workers decode
  // the next batch's pictures.
  void endBatch();
  // afterBatch(n) runs once batch n (from 1) is built; the loads queued
  // after the last endBatch() are one more batch.
  void loadQueued(const std::function<void(int)>& afterBatch = {});
  void unloadGroup(int group);
  void addListener(RepositoryListener* listener) { listeners.push_back(listener); }

  void flush();
  DrawBuffer& drawBuffer() { return *buffer; }
  // The device the drawables load into (for code that draws through it directly).
  platform::Device& renderDevice() { return device; }
  TextureRepository& repository() { return *textures; }

  int flushCount() const;
  int quadCount() const;
  int triangleCount() const;
  int vertexCount() const;
  void resetStatistics();
  // The counts above on one line, for the diagnostic display.
  std::string statistics() const;

  void onProgress(float fraction) override;

  // Loads queued, batch ends not counted.
  int queuedCount() const;
  int groupSize(int group) const;

  static float weightOf(int kind);

private:
  struct LoadRequest {
    int kind;  // 0: the end of a batch
    int firstSize;
    int secondSize;
    int group;
    bool flag;
    std::string name;
    Graphics2DObject* object;
  };

  void requireParcel(int line) const;
  // Runs the loads up to the next batch end (and takes that off the queue).
  void loadBatch();
  void trimArenas();
  void enqueue(int kind, int first, int second, int group, bool flag, const std::string& name,
               Graphics2DObject* object);

  std::map<int, std::list<std::unique_ptr<Graphics2DObject>>> groups;
  std::list<std::unique_ptr<Texture>> textureList;
  std::list<std::unique_ptr<StackedTexture>> stackList;
  std::deque<LoadRequest> queue;
  const Parcel* parcel = nullptr;
  std::unique_ptr<DrawBuffer> buffer;
  platform::Device& device;
  std::unique_ptr<TextureRepository> textures;
  std::vector<RepositoryListener*> listeners;
  // Gives the pages the workers freed back off the game thread; joined
  // before the next load starts one and by the destructor.
  std::thread trimmer;
};

}  // namespace kestrune
