/*
 * Reduces a level's state to one 64-bit hash per area, so that two runs can be compared and the
 * areas where they differ named. of walks the objects in a fixed order and feeds their fields into
 * a fresh Hash for each part. text writes the parts as name=hex words, parse reads that form back
 * and differences names the unequal parts. The choice and order of the fields are part of the
 * format: adding, dropping or moving one changes the values, and digests stored before no longer
 * match.
 */
#include "gameplay/PlayfieldDigest.h"

#include <cstdio>
#include <sstream>

#include "gameplay/Bonus.h"
#include "gameplay/BonusManager.h"
#include "gameplay/BubbleField.h"
#include "gameplay/Eel.h"
#include "gameplay/EelManager.h"
#include "gameplay/Playfield.h"
#include "gameplay/Shot.h"
#include "gameplay/ShotManager.h"
#include "gameplay/Submarine.h"

namespace brinzel {

namespace {

// FNV-1a over 64-bit words.
class Hash {
public:
  Hash& add(long long value) {
    auto v = static_cast<std::uint64_t>(value);
    // Shifting takes the low byte first whatever the machine's byte order. A value of 1 goes in as
    // the byte 1 and seven zeros, and -1 as eight bytes of 0xFF.
    for (int i = 0; i < 8; ++i) {
      // FNV-1a mixes the byte in before multiplying; the other order is a different hash. The
      // unsigned product wraps at 64 bits, as the hash intends.
      h ^= (v >> (8 * i)) & 0xFFu;
      h *= 0x100000001B3ull;
    }
    return *this;
  }
  Hash& add(const std::string& text) {
    // The length goes in first, so that "ab" followed by "c" differs from "a" followed by "bc".
    add(static_cast<long long>(text.size()));
    // Without the cast, a byte above 127 would hash differently where char is signed.
    for (char c : text) add(static_cast<unsigned char>(c));
    return *this;
  }
  Hash& add(const kestrune::Rectangle2D& r) { return add(r.x).add(r.y).add(r.width).add(r.height); }
  std::uint64_t value() const { return h; }

private:
  std::uint64_t h = 0xCBF29CE484222325ull;
};

// Packs the flags with the first as the highest bit: true, false, true gives 5. Their order in a
// call therefore matters.
long long flags(std::initializer_list<bool> bits) {
  long long out = 0;
  for (bool b : bits) out = out * 2 + (b ? 1 : 0);
  return out;
}

// Mixes in a segment's fields except its eel pointer, as an address can differ between runs of the
// same game.
void addSegment(Hash& h, const EelSegment& s) {
  h.add(s.col).add(s.row).add(s.prevCol).add(s.prevRow).add(static_cast<int>(s.prevDir)).add(s.pathIndex);
  h.add(s.colour).add(s.gap).add(static_cast<int>(s.dir)).add(static_cast<int>(s.nextDir)).add(s.bounds);
  h.add(flags({s.dive, s.skipStep, s.backward, s.held, s.gapMark, s.escaped, s.blocked, s.isHead, s.isTail, s.moved,
               s.killMark}));
}

}  // namespace

PlayfieldDigest PlayfieldDigest::of(const Playfield& level) {
  PlayfieldDigest d;

  Hash cells;
  const BubbleField& field = *level.field();
  for (int r = 0; r < field.rows; ++r)
    for (int c = 0; c < field.columns; ++c) cells.add(field.cell(c, r)).add(field.hiddenBonus(c, r));
  d.parts[Cells] = cells.value();

  Hash eels;
  const EelManager& manager = *level.eels();
  eels.add(manager.eelCount()).add(manager.bestCombo()).add(manager.deepest()).add(manager.baseInterval);
  for (const Eel* eel : manager.eelList()) {
    eels.add(flags({eel->finished(), eel->contracting(), eel->holdB()}));
    eels.add(eel->nextStep()).add(eel->stepInterval()).add(eel->maxBottom()).add(eel->combo());
    // The sizes mark where each list ends. Without them, a segment passing from the end of
    // segments to the front of dying could leave the hash unchanged.
    eels.add(static_cast<long long>(eel->segments().size()));
    for (const auto& s : eel->segments()) addSegment(eels, *s);
    eels.add(static_cast<long long>(eel->dying().size()));
    for (const auto& s : eel->dying()) addSegment(eels, *s);
    eels.add(static_cast<long long>(eel->path().size()));
    for (const PathCell& p : eel->path())
      eels.add(p.col).add(p.row).add(static_cast<int>(p.dir)).add(static_cast<int>(p.nextDir));
  }
  d.parts[Eels] = eels.value();

  Hash shots;
  // List order counts, so the same shots in another order give another value. With no shots, the
  // part is the hash's starting value, not zero.
  for (const auto& shot : level.shots()->shotList()) {
    shots.add(flags({shot->dead, shot->hitsCells(), shot->killsSegment()}));
    shots.add(shot->x).add(shot->y).add(shot->xFixed).add(shot->yFixed).add(shot->vx).add(shot->vy);
  }
  d.parts[Shots] = shots.value();

  Hash bonuses;
  const BonusManager& bonusManager = *level.bonuses();
  bonuses.add(bonusManager.powerUpsCreated).add(flags({bonusManager.spawning})).add(bonusManager.countPending());
  for (const auto& b : bonusManager.bonusList()) {
    bonuses.add(b->name()).add(flags({b->hazard, b->pending, b->alive}));
    bonuses.add(b->x).add(b->y).add(b->xFixed).add(b->yFixed).add(b->vx).add(b->vy).add(b->age);
  }
  d.parts[Bonuses] = bonuses.value();

  Hash submarine;
  // Qualified because the bare name stands for the part's index here.
  const brinzel::Submarine& sub = *level.submarine();
  submarine.add(sub.x).add(sub.y).add(sub.lives).add(sub.invulnerable);
  submarine.add(flags({sub.destroyed, sub.blinking, sub.levelOver, sub.respawning}));
  for (const WeaponSlot& slot : sub.queue()) submarine.add(slot.name).add(slot.count).add(slot.cooldown);
  d.parts[Submarine] = submarine.value();

  Hash clock;
  const GameTally& tally = level.tally();
  clock.add(level.ticks()).add(tally.timeLeft).add(level.stepInterval()).add(level.spawnedEels());
  clock.add(level.endAt()).add(level.outroStart()).add(flags({level.isLevelOver(), level.isLost()}));
  d.parts[Clock] = clock.value();

  Hash score;
  score.add(level.currentScore()).add(tally.level).add(tally.lives).add(tally.defenseBonus).add(tally.bestChain);
  d.parts[Score] = score.value();
  return d;
}

std::string PlayfieldDigest::text() const {
  std::string out;
  for (int i = 0; i < PartCount; ++i) {
    // Room for a space, the equals sign, 16 digits and the terminator leaves 21 characters for a
    // part name; snprintf would cut off a longer text.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%s%s=%016llx", i ? " " : "", partNames[i],
                  static_cast<unsigned long long>(parts[static_cast<std::size_t>(i)]));
    out += buffer;
  }
  return out;
}

// Accepts the parts only in the order text writes them. On false, out may already hold some of the
// parts read, so it is to be used only on true.
bool PlayfieldDigest::parse(const std::string& text, PlayfieldDigest& out) {
  std::istringstream in(text);
  for (int i = 0; i < PartCount; ++i) {
    std::string word;
    if (!(in >> word)) return false;
    const std::string prefix = std::string(partNames[i]) + "=";
    // rfind from position 0 tests whether the word starts with the prefix. Exactly 16 digits must
    // follow, which fill 64 bits and cannot overflow.
    if (word.rfind(prefix, 0) != 0 || word.size() != prefix.size() + 16) return false;
    std::uint64_t value = 0;
    for (char c : word.substr(prefix.size())) {
      // Only lower-case digits pass, as text writes them; "1f" at the end adds 1 * 16 + 15 = 31.
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    out.parts[static_cast<std::size_t>(i)] = value;
  }
  // A further word makes the text invalid, while trailing white space does not.
  std::string rest;
  return !(in >> rest);
}

// Gives the names of the unequal parts, separated by commas, or an empty string when all are
// equal.
std::string PlayfieldDigest::differences(const PlayfieldDigest& other) const {
  std::string out;
  for (int i = 0; i < PartCount; ++i) {
    if (parts[static_cast<std::size_t>(i)] == other.parts[static_cast<std::size_t>(i)]) continue;
    if (!out.empty()) out += ",";
    out += partNames[i];
  }
  return out;
}

}  // namespace brinzel
