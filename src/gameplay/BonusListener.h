/*
 * Receives the name of a bonus when it is collected and when its effect ends.
 */
#pragma once

#include <string>

namespace brinzel {

class Bonus;

class BonusListener {
public:
  virtual ~BonusListener() = default;
  virtual void onBonusCollected(const std::string& name, Bonus* bonus) = 0;
  virtual void onBonusExpired(const std::string& name) = 0;
};

}  // namespace brinzel
