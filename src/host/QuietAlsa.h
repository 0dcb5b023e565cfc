#pragma once

namespace brinzel::host {

// Stops ALSA's library from printing its own errors to stderr while SDL
// probes for an audio device (a machine without a sound card gets a screen
// of "Unknown PCM" lines otherwise). The host says once what it means
// instead. Harmless when the library is not installed; false then.
bool quietAlsa();

}  // namespace brinzel::host
