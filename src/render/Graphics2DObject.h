#pragma once

namespace kestrune {

class PicturePrefetch;

// Base of every drawable that Graphics2D creates and loads in one batch.
class Graphics2DObject {
public:
  virtual ~Graphics2DObject() = default;
  // ahead: the pictures its loader decodes (and cuts) ahead of the loads,
  // for the length of the load; null when there are none.
  void load(PicturePrefetch* ahead = nullptr) { loadFrom(ahead); }
  virtual bool isLoaded() const { return loaded; }

protected:
  virtual void loadFrom(PicturePrefetch* ahead) {}

  bool loaded = false;
};

}  // namespace kestrune
