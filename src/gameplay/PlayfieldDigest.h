#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brinzel {

class Playfield;

// Hashes of everything a level's rules decide, one per part, so that two runs
// that part ways can say where. Only integers and flags go in: the same game
// gives the same digest on every compiler and optimisation level.
struct PlayfieldDigest {
  enum Part { Cells, Eels, Shots, Bonuses, Submarine, Clock, Score, PartCount };
  static constexpr const char* partNames[PartCount] = {"cells",     "eels",  "shots", "bonuses",
                                                       "submarine", "clock", "score"};

  std::array<std::uint64_t, PartCount> parts{};

  static PlayfieldDigest of(const Playfield& level);
  bool operator==(const PlayfieldDigest&) const = default;
  // "cells=0123456789abcdef eels=... score=..."
  std::string text() const;
  // Reads what text() writes; false if it is not that.
  static bool parse(const std::string& text, PlayfieldDigest& out);
  // The names of the parts that differ, comma-separated; empty if none.
  std::string differences(const PlayfieldDigest& other) const;
};

}  // namespace brinzel
