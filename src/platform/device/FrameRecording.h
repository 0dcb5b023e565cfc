// A frame's clears and draws as the device was given them, with copies of
// the vertices and indices each draw read, kept until the frame is drawn.
// Two recordings compare equal when they would draw the same pixels from
// the same textures: a frame equal to the one on screen need not be drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "DeviceState.h"

namespace platform {

class FrameRecording {
public:
  struct Clear {
    DWORD flags = 0;
    D3DCOLOR colour = 0;
    float z = 0;
    std::size_t firstRect = 0;  // into rects()
    std::size_t rectCount = 0;  // 0: the whole target
  };
  struct Draw {
    std::size_t state = 0;  // into states()
    bool indexed = false;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT minIndex = 0;
    std::size_t vertexAt = 0;  // into bytes()
    UINT vertexCount = 0;
    std::size_t indexAt = 0;  // into bytes()
    UINT indexCount = 0;
    unsigned indexSize = 0;
  };
  struct Step {
    bool isDraw = false;
    std::size_t index = 0;  // into clears() or draws()
  };

  void addClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z);
  // The state the draws from here on are made with; the buffers it names
  // are not read again.
  void addState(const DeviceState& state);
  // source as resolveDraw gave it for the last state added.
  void addDraw(const DrawSource& source, bool indexed, D3DPRIMITIVETYPE type, UINT minIndex);
  // Forgets the steps and keeps the memory for the next frame.
  void reset();

  bool empty() const { return steps_.empty(); }
  const std::vector<Step>& steps() const { return steps_; }
  const std::vector<Clear>& clears() const { return clears_; }
  const std::vector<Draw>& draws() const { return draws_; }
  const std::vector<DeviceState>& states() const { return states_; }
  bool hasState() const { return !states_.empty(); }
  const std::vector<D3DRECT>& rects() const { return rects_; }
  const std::uint8_t* bytes(std::size_t at) const { return bytes_.data() + at; }

  // The same steps, states, textures and bytes. Textures are compared by
  // identity: the device judges whether their pixels stayed the same.
  bool sameAs(const FrameRecording& other) const;

private:
  std::size_t keep(const std::uint8_t* data, std::size_t size);

  std::vector<Step> steps_;
  std::vector<Clear> clears_;
  std::vector<Draw> draws_;
  std::vector<DeviceState> states_;
  std::vector<D3DRECT> rects_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform
