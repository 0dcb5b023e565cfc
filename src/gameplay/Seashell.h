/*
 * A bonus worth points by its grade, which the constructor clamps to 0 to 4 so that points() can
 * index its table unchecked; a grade of 7 is kept as 4 and gives 4000.
 */
#pragma once

#include "gameplay/Bonus.h"

namespace brinzel {

// Points, finer and worth more with each grade.
class Seashell : public Bonus {
public:
  Seashell(int x, int y, const kestrune::FrameSet* picture, float rotation, int grade)
      : Bonus(x, y, picture, rotation),
        grade(grade < 0   ? 0
              : grade > 4 ? 4
                          : grade) {
    pending = true;
  }
  std::string name() const override { return "seashell"; }
  int points() const override {
    static constexpr int values[5] = {200, 500, 1000, 4000, 4000};
    return values[grade];
  }
  const int grade;
};

}  // namespace brinzel
