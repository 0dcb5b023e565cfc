#pragma once

namespace platform {

// Once SDL video has started: if its driver talks to an X server, a lost
// connection ends the process in order (setDisplayLostHandler) instead of
// Xlib's way. Again after every start, since SDL may set its own handler.
void watchForDisplayLoss();

}  // namespace platform
