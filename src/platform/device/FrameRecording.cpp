/*
 * Keeps a frame in flat arrays that refer to one another by index or byte offset, and compares two
 * such frames. GlDevice adds a state before the first draw that uses it; steps_ alone holds the
 * order of clears and draws among each other, and drawRecording replays it. Indices and offsets
 * are compared as plain numbers, so two recordings match only when filled in the same order.
 */
#include "FrameRecording.h"

#include <cstring>

namespace platform {

namespace {

// On floats this is stricter than ==: 0.0 and -0.0 differ, which costs at most a needless redraw.
bool sameBits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

bool sameRect(const D3DRECT& a, const D3DRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What of a draw's state reaches the pixels: the buffers' contents are
// compared as bytes, so which buffer held them does not matter.
bool sameState(const DeviceState& a, const DeviceState& b) {
  const bool sameArea =
      a.drawAreaSet == b.drawAreaSet &&
      (!a.drawAreaSet || (a.drawArea.left == b.drawArea.left && a.drawArea.top == b.drawArea.top &&
                          a.drawArea.right == b.drawArea.right && a.drawArea.bottom == b.drawArea.bottom));
  // A texture counts by its pointer alone, so GlDevice drops the shown frame whenever a texture is
  // created, uploaded to or destroyed.
  return sameArea && a.render == b.render && a.stage == b.stage && a.fvf == b.fvf && a.texture == b.texture &&
         sameBits(&a.world, &b.world, sizeof a.world) && sameBits(&a.view, &b.view, sizeof a.view) &&
         sameBits(&a.projection, &b.projection, sizeof a.projection);
}

bool sameClear(const FrameRecording::Clear& a, const FrameRecording::Clear& b) {
  return a.flags == b.flags && a.colour == b.colour && sameBits(&a.z, &b.z, sizeof a.z) && a.firstRect == b.firstRect &&
         a.rectCount == b.rectCount;
}

bool sameDraw(const FrameRecording::Draw& a, const FrameRecording::Draw& b) {
  return a.state == b.state && a.indexed == b.indexed && a.type == b.type && a.minIndex == b.minIndex &&
         a.vertexAt == b.vertexAt && a.vertexCount == b.vertexCount && a.indexAt == b.indexAt &&
         a.indexCount == b.indexCount && a.indexSize == b.indexSize;
}

}  // namespace

// Returns an offset, not a pointer, because a later insert may move bytes_. With 12 bytes already
// kept, the next block gets 12.
std::size_t FrameRecording::keep(const std::uint8_t* data, std::size_t size) {
  const std::size_t at = bytes_.size();
  bytes_.insert(bytes_.end(), data, data + size);
  return at;
}

void FrameRecording::addClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z) {
  // firstRect is read before the rectangles are appended. Null rects store a count of 0 whatever
  // count says, which clearNow takes as the whole target.
  Clear clear{flags, colour, z, rects_.size(), rects ? count : 0};
  if (rects) rects_.insert(rects_.end(), rects, rects + count);
  steps_.push_back({false, clears_.size()});
  clears_.push_back(clear);
}

void FrameRecording::addState(const DeviceState& state) { states_.push_back(state); }

void FrameRecording::addDraw(const DrawSource& source, bool indexed, D3DPRIMITIVETYPE type, UINT minIndex) {
  Draw draw;
  // Needs a state added since the last reset, or the subtraction wraps; GlDevice::draw checks
  // hasState() for this.
  draw.state = states_.size() - 1;
  draw.indexed = indexed;
  draw.type = type;
  draw.minIndex = minIndex;
  draw.vertexCount = source.vertexCount;
  draw.vertexAt = keep(source.vertices, static_cast<std::size_t>(source.vertexCount) * KESTRUNE_VERTEX_SIZE);
  // Otherwise the index fields stay zero, so sameDraw can compare them regardless.
  if (indexed) {
    draw.indexCount = source.indexCount;
    draw.indexSize = source.indexSize;
    draw.indexAt = keep(source.rawIndices, static_cast<std::size_t>(source.indexCount) * source.indexSize);
  }
  steps_.push_back({true, draws_.size()});
  draws_.push_back(draw);
}

// The states go too, so the next draw must add one even if nothing changed.
void FrameRecording::reset() {
  steps_.clear();
  clears_.clear();
  draws_.clear();
  states_.clear();
  rects_.clear();
  bytes_.clear();
}

bool FrameRecording::sameAs(const FrameRecording& other) const {
  // The cheap differences first, the bytes last.
  if (steps_.size() != other.steps_.size() || clears_.size() != other.clears_.size() ||
      draws_.size() != other.draws_.size() || states_.size() != other.states_.size() ||
      rects_.size() != other.rects_.size() || bytes_.size() != other.bytes_.size())
    return false;
  // The equal sizes checked above keep every other[i] below in range.
  for (std::size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i].isDraw != other.steps_[i].isDraw || steps_[i].index != other.steps_[i].index) return false;
  for (std::size_t i = 0; i < clears_.size(); ++i)
    if (!sameClear(clears_[i], other.clears_[i])) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i)
    if (!sameRect(rects_[i], other.rects_[i])) return false;
  for (std::size_t i = 0; i < draws_.size(); ++i)
    if (!sameDraw(draws_[i], other.draws_[i])) return false;
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (!sameState(states_[i], other.states_[i])) return false;
  return bytes_ == other.bytes_;
}

}  // namespace platform
