#pragma once

namespace brinzel::host {

// The threads a software GL rasteriser is given: a frame of the game is
// about half a million pixels, which three threads draw in a few
// milliseconds; more cost more in wake-ups and waiting than they save.
// Never more than the machine has.
unsigned softwareRendererThreads(unsigned cores);

// Sets the software rasteriser's thread count for this process unless the
// environment chose one already. Before any thread starts: it changes the
// environment.
void chooseSoftwareRendererThreads();

}  // namespace brinzel::host
