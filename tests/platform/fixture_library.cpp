// Loaded by the shared-library tests.
extern "C" __attribute__((visibility("default"))) int fixtureAnswer() { return 42; }
