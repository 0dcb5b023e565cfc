#pragma once

namespace kestrune {

// Fraction of a tick elapsed at the frame being drawn; written by the tick
// timer, read by drawing code that gets no fraction argument.
extern float renderFraction;

}  // namespace kestrune
