#pragma once

namespace kestrune {

// Base of every drawable that Graphics2D creates and loads in one batch.
class Graphics2DObject {
public:
  virtual ~Graphics2DObject() = default;
  virtual void load() {}
  virtual bool isLoaded() const { return loaded; }

protected:
  bool loaded = false;
};

}  // namespace kestrune
