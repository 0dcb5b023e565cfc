#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/DataBuffer.h"
#include "kestrune/platform/Picture.h"
#include "render/AtlasBitmap.h"

namespace kestrune {

class Parcel;

// Decodes the pictures a batch of loads is about to read on worker threads
// while the loads take them in their own order on the game thread; with
// loads in several batches, the workers go on to the next batch's pictures
// while this one's atlas is built. A
// picture its load cuts into atlas bitmaps is cut by the workers too (a
// large one by several, in pieces), so the load only registers the bitmaps,
// in the same order: the atlas is packed exactly as before. A picture that
// is not here (or failed) is decoded and cut by its load as it always was,
// with the same errors.
class PicturePrefetch {
public:
  // Cuts a picture (width x height A8R8G8B8 words, tightly packed) into
  // the atlas bitmaps its load registers, on a worker: piece part of parts
  // is every bitmap whose place in that order is part modulo parts. May
  // throw (the load then does it itself).
  using Cutter =
      std::function<std::vector<AtlasBitmap>(const std::uint32_t* pixels, int width, int height, int part, int parts)>;
  struct Wanted {
    std::string name;
    platform::D3DFORMAT format;  // A8R8G8B8 (X8R8G8B8 is derived from it) or L8
    // Set for a picture to cut, taken by its owner: an A8R8G8B8 one takes
    // its alpha from the companion picture when the parcel holds it, an
    // X8R8G8B8 one is opaque.
    Cutter cut;
    const void* owner = nullptr;
    std::string companion;
    int batch = 0;  // from 0, in the order the loads run
  };
  struct CutPicture {
    int width = 0;
    int height = 0;
    std::vector<AtlasBitmap> bitmaps;
  };

  // The workers read the pictures' bytes from the parcel too, which must
  // outlive the prefetch. threads 0 decodes nothing. A picture only decoded
  // is decoded at most ahead of the furthest one taken; nothing is started
  // for a batch past the one after the current one. Batch 0 is current to
  // begin with.
  PicturePrefetch(const Parcel& parcel, const std::vector<Wanted>& wanted, unsigned threads, std::size_t ahead);
  // Stops the workers, whatever they were doing, and joins them.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The loads of batch (from 0) are about to run: the workers may start on
  // its pictures and the next batch's.
  void enterBatch(int batch);

  // Waits for a worker to decode the picture; nothing if it was never
  // wanted, is taken already, did not decode or there are no workers.
  std::optional<platform::DecodedPicture> take(const std::string& name, platform::D3DFORMAT format);
  // The same for the picture owner wanted cut.
  std::optional<CutPicture> takeCut(const void* owner);

private:
  struct Job {
    std::string name;
    platform::D3DFORMAT format;
    DataBuffer<unsigned char> bytes;
    DataBuffer<unsigned char> companionBytes;  // empty: no companion
    std::string companion;                     // to read with it
    std::size_t cost = 0;                      // bytes to decode
    int batch = 0;
    Cutter cut;
    platform::DecodedPicture picture;  // decoded; for a cut, kept until its pieces are cut
    int parts = 0;                     // a cut's pieces, once decoded
    int partsStarted = 0;
    int partsDone = 0;
    bool cutFailed = false;
    std::vector<std::vector<AtlasBitmap>> pieces;
    std::optional<CutPicture> cutPicture;
    bool started = false;
    bool done = false;
    bool taken = false;
  };
  struct Task {
    std::size_t job;
    int part;  // -1: decode it (and cut piece 0 of a cut)
  };
  void work();
  // What a worker does next, or job jobs.size(); under the lock.
  Task pick();
  // Decodes a picture to cut as a load's Bitmap makes it; false if it
  // cannot be.
  static bool decodeToCut(Job& job);
  void finishCut(Job& job);
  // Reads the job's bytes (on a worker, without the lock); false if the
  // parcel refused them.
  bool read(Job& job);
  // Whether a worker may start the job yet; under the lock.
  bool open(std::size_t job) const;
  // Marks the job taken and waits for it; false if it was taken already or
  // no worker will do it.
  bool waitFor(std::size_t job, std::unique_lock<std::mutex>& lock);

  const Parcel& parcel;
  std::vector<Job> jobs;
  std::map<std::pair<std::string, platform::D3DFORMAT>, std::size_t> index;
  std::map<const void*, std::size_t> owners;
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;     // the first job no worker has started
  std::size_t reached = 0;  // one past the furthest job taken
  std::size_t waiting = 0;  // the job a load waits for, or jobs.size()
  std::size_t ahead;
  int currentBatch = 0;  // the batch whose loads run
  bool stopping = false;
  unsigned threadCount = 0;  // the workers started
  std::vector<std::thread> workers;
};

}  // namespace kestrune
