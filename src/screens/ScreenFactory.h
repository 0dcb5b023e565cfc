#pragma once

#include <memory>

namespace kestrune {
class IGame;
}

namespace brinzel {

class State;

// The five screens by the index the game uses for them.
enum class ScreenIndex : int { title = 0, instructions = 1, game = 2, intermission = 3, gameOver = 4 };

inline constexpr int screenCount = 5;

// Makes the screen of that index for the game core; the engine asks once
// for each index when a game is created.
std::unique_ptr<State> makeScreen(kestrune::IGame* app, int index);

}  // namespace brinzel
