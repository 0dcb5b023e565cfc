#include "render/PicturePrefetch.h"

#include <algorithm>

#include "resources/Parcel.h"

namespace kestrune {

namespace {

// A picture this large is cut in as many pieces as there are workers.
constexpr std::size_t kPiecedPixels = 512 * 512;
}  // namespace

PicturePrefetch::PicturePrefetch(const Parcel& parcel, const std::vector<Wanted>& wanted, unsigned threads,
                                 std::size_t ahead)
    : parcel(parcel), ahead(ahead > 0 ? ahead : 1) {
  jobs.reserve(wanted.size());
  for (const Wanted& w : wanted) {
    if (!parcel.contains(w.name)) continue;
    Job job;
    if (w.cut) {
      if (!w.owner || owners.count(w.owner) != 0) continue;
      owners.emplace(w.owner, jobs.size());
      job.cut = w.cut;
      if (w.format == platform::D3DFMT_A8R8G8B8 && !w.companion.empty() && parcel.contains(w.companion))
        job.companion = w.companion;
    } else {
      const auto key = std::make_pair(w.name, w.format);
      if (index.count(key) != 0) continue;
      index.emplace(key, jobs.size());
    }
    job.name = w.name;
    job.format = w.format;
    job.batch = w.batch;
    job.cost = static_cast<std::size_t>(std::max(parcel.size(w.name), 0));
    if (!job.companion.empty()) job.cost += static_cast<std::size_t>(std::max(parcel.size(job.companion), 0));
    jobs.push_back(std::move(job));
  }
  waiting = jobs.size();
  if (jobs.empty() || threads == 0) return;
  // Counted before any starts: a worker may cut a picture before the last
  // one is running.
  threadCount = threads;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
}

bool PicturePrefetch::read(Job& job) {
  try {
    job.bytes = parcel.read(job.name);
    if (!job.companion.empty()) job.companionBytes = parcel.read(job.companion);
    return true;
  } catch (...) {
    return false;  // its load reads it and reports what goes wrong
  }
}

void PicturePrefetch::enterBatch(int batch) {
  std::lock_guard lock(mutex);
  currentBatch = batch;
  changed.notify_all();
}

bool PicturePrefetch::open(std::size_t at) const {
  const Job& job = jobs[at];
  return !job.started && job.batch <= currentBatch + 1 && (job.cut || at < reached + ahead);
}

PicturePrefetch::~PicturePrefetch() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  changed.notify_all();
  for (std::thread& worker : workers) worker.join();
}

PicturePrefetch::Task PicturePrefetch::pick() {
  // Pieces of a picture decoded already first, the earliest picture's
  // first: its decoded pixels are held until they are all cut.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    if (jobs[i].partsStarted < jobs[i].parts) return {i, jobs[i].partsStarted};
  while (next < jobs.size() && jobs[next].started) ++next;
  // Then the one a load waits for; then the largest of the earliest batch:
  // a batch ends when its last picture is cut, so the long ones go first.
  // A picture only decoded is held until its load takes it, so those go
  // only a few ahead of the loads; what is cut is kept until the atlas is
  // built anyway, and the next batch's while this one's is built.
  if (waiting < jobs.size() && !jobs[waiting].started) return {waiting, -1};
  std::size_t best = jobs.size();
  for (std::size_t i = next; i < jobs.size(); ++i) {
    if (!open(i)) continue;
    if (best == jobs.size() || jobs[i].batch < jobs[best].batch ||
        (jobs[i].batch == jobs[best].batch && jobs[i].cost > jobs[best].cost))
      best = i;
  }
  return {best, -1};
}

void PicturePrefetch::work() {
  std::unique_lock lock(mutex);
  for (;;) {
    Task task{jobs.size(), -1};
    changed.wait(lock, [this, &task] {
      if (stopping) return true;
      task = pick();
      return task.job < jobs.size();
    });
    if (stopping) return;
    Job& job = jobs[task.job];
    int part = task.part;
    if (part >= 0) {
      ++job.partsStarted;
    } else {
      job.started = true;
      lock.unlock();
      if (!read(job)) {
        lock.lock();
        job.bytes = DataBuffer<unsigned char>();
        job.companionBytes = DataBuffer<unsigned char>();
        job.done = true;
        changed.notify_all();
        continue;
      }
      if (!job.cut) {
        platform::DecodedPicture picture;
        try {
          picture = platform::decodePicture(job.bytes.data(), static_cast<std::size_t>(job.bytes.size()), job.format);
        } catch (...) {
          picture = platform::DecodedPicture{};  // the load decodes it itself and reports what goes wrong
        }
        lock.lock();
        job.picture = std::move(picture);
        job.bytes = DataBuffer<unsigned char>();
        job.done = true;
        changed.notify_all();
        continue;
      }
      bool decoded = false;
      try {
        decoded = decodeToCut(job);
      } catch (...) {
        decoded = false;
      }
      lock.lock();
      job.bytes = DataBuffer<unsigned char>();
      job.companionBytes = DataBuffer<unsigned char>();
      if (!decoded) {
        job.picture = platform::DecodedPicture{};
        job.done = true;
        changed.notify_all();
        continue;
      }
      const std::size_t pixels = static_cast<std::size_t>(job.picture.width) * job.picture.height;
      job.parts = pixels >= kPiecedPixels ? static_cast<int>(threadCount) : 1;
      job.pieces.resize(static_cast<std::size_t>(job.parts));
      job.partsStarted = 1;
      part = 0;
      if (job.parts > 1) changed.notify_all();
    }
    lock.unlock();
    std::vector<AtlasBitmap> piece;
    bool failed = false;
    try {
      piece = job.cut(reinterpret_cast<const std::uint32_t*>(job.picture.pixels.data()),
                      static_cast<int>(job.picture.width), static_cast<int>(job.picture.height), part, job.parts);
    } catch (...) {
      failed = true;
    }
    lock.lock();
    job.pieces[static_cast<std::size_t>(part)] = std::move(piece);
    job.cutFailed = job.cutFailed || failed;
    if (++job.partsDone == job.parts) {
      finishCut(job);
      changed.notify_all();
    }
  }
}

bool PicturePrefetch::decodeToCut(Job& job) {
  // As a load's Bitmap makes it: decoded as A8R8G8B8, opaque for
  // X8R8G8B8, else with the companion's luminance as its alpha.
  platform::DecodedPicture picture =
      platform::decodePicture(job.bytes.data(), static_cast<std::size_t>(job.bytes.size()), platform::D3DFMT_A8R8G8B8);
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  if (!picture.ok || count == 0 || picture.pixels.size() != count * 4) return false;
  auto* argb = reinterpret_cast<std::uint32_t*>(picture.pixels.data());
  if (job.format == platform::D3DFMT_X8R8G8B8) {
    for (std::size_t i = 0; i < count; ++i) argb[i] |= 0xFF000000u;
  } else if (job.companionBytes.size() > 0) {
    const platform::DecodedPicture grey = platform::decodePicture(
        job.companionBytes.data(), static_cast<std::size_t>(job.companionBytes.size()), platform::D3DFMT_L8);
    // One of another size is fitted to the picture by the load's own path.
    if (!grey.ok || grey.width != picture.width || grey.height != picture.height || grey.pixels.size() != count)
      return false;
    for (std::size_t i = 0; i < count; ++i)
      argb[i] = (argb[i] & 0x00FFFFFFu) | (static_cast<std::uint32_t>(grey.pixels[i]) << 24);
  }
  job.picture = std::move(picture);
  return true;
}

void PicturePrefetch::finishCut(Job& job) {
  if (!job.cutFailed) {
    // Bitmap i is in piece i % parts, at i / parts.
    std::size_t total = 0;
    for (const auto& piece : job.pieces) total += piece.size();
    const auto parts = static_cast<std::size_t>(job.parts);
    CutPicture out;
    out.width = static_cast<int>(job.picture.width);
    out.height = static_cast<int>(job.picture.height);
    out.bitmaps.reserve(total);
    for (std::size_t i = 0; i < total && !job.cutFailed; ++i) {
      auto& piece = job.pieces[i % parts];
      if (i / parts >= piece.size()) job.cutFailed = true;
      else out.bitmaps.push_back(std::move(piece[i / parts]));
    }
    if (!job.cutFailed) job.cutPicture = std::move(out);
  }
  job.pieces.clear();
  job.picture = platform::DecodedPicture{};
  job.done = true;
}

bool PicturePrefetch::waitFor(std::size_t at, std::unique_lock<std::mutex>& lock) {
  Job& job = jobs[at];
  if (job.taken) return false;
  job.taken = true;
  if (at + 1 > reached) {
    reached = at + 1;
    changed.notify_all();
  }
  if (!job.started && threadCount == 0) {
    job.started = true;  // no one to decode it: the load does
    return false;
  }
  // A job up to here is inside the window now, so a worker gets to it.
  waiting = at;
  if (!job.started) changed.notify_all();
  changed.wait(lock, [&job] { return job.done; });
  waiting = jobs.size();
  return true;
}

std::optional<platform::DecodedPicture> PicturePrefetch::take(const std::string& name, platform::D3DFORMAT format) {
  auto found = index.find(std::make_pair(name, format));
  if (found == index.end()) return std::nullopt;
  std::unique_lock lock(mutex);
  if (!waitFor(found->second, lock)) return std::nullopt;
  Job& job = jobs[found->second];
  if (!job.picture.ok) return std::nullopt;
  return std::move(job.picture);
}

std::optional<PicturePrefetch::CutPicture> PicturePrefetch::takeCut(const void* owner) {
  auto found = owners.find(owner);
  if (found == owners.end()) return std::nullopt;
  std::unique_lock lock(mutex);
  if (!waitFor(found->second, lock)) return std::nullopt;
  return std::move(jobs[found->second].cutPicture);
}

}  // namespace kestrune
