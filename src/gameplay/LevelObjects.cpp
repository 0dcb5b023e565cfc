/*
 * Builds a level's objects in the order their constructors need each other and takes them down in
 * a set order. Each constructor is given raw pointers to objects made before it, and links to
 * later objects are set once both ends exist. Bonus listeners are added as first listener,
 * submarine, then eels.
 */
#include "gameplay/LevelObjects.h"

#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/EelManager.h"
#include "gameplay/GameplayArt.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Submarine.h"

namespace brinzel {

LevelObjects::LevelObjects(const Layout& layout, const Outlets& outlets, BonusListener* firstListener) {
  bonusManager = std::make_unique<BonusManager>(outlets.sounds, outlets.art, outlets.effects, layout.powerUpsSpawned,
                                                layout.bonusSeed);
  if (firstListener) bonusManager->addListener(firstListener);
  bubbleField = std::make_unique<BubbleField>(
      layout.columns, layout.rows, layout.area ? &*layout.area : nullptr, bonusManager.get(), layout.density,
      layout.fieldSeed, outlets.art ? outlets.art->bubble : nullptr, outlets.art ? outlets.art->bone : nullptr);
  shotManager = std::make_unique<ShotManager>(outlets.effects, bubbleField.get(), outlets.sounds, outlets.art);
  eelManager = std::make_unique<EelManager>(layout.demo, bonusManager.get(), outlets.art, outlets.sounds,
                                            outlets.effects, bubbleField.get(), shotManager.get(), layout.eelSeed);
  eelManager->multiplier = layout.multiplier;
  eelManager->baseInterval = layout.stepInterval;
  // Shots and eels refer to each other. The eel manager takes the shots in its constructor, so the
  // shots can be given the eels only now.
  shotManager->setEels(eelManager.get());

  sub = std::make_unique<Submarine>(bubbleField.get(), shotManager.get(), outlets.art, layout.lives);
  bonusManager->addListener(sub.get());
  if (layout.eelPopups) bonusManager->addListener(eelManager.get());
  bonusManager->setSubmarine(sub.get());
  bonusManager->setShots(shotManager.get());
}

LevelObjects::~LevelObjects() {
  // The listeners are raw pointers, so they are dropped while the submarine and the eels still
  // exist.
  bonusManager->clearListeners();
  bonusManager.reset();
  sub.reset();
  bubbleField.reset();
  // Shots before the eels: a shark shot unregisters from a live manager.
  shotManager.reset();
  eelManager.reset();
}

}  // namespace brinzel
