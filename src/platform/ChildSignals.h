#pragma once
// What a program the app starts gets back from the app's own signal set-up.

namespace quellon {

// Called in a forked child before exec: the app blocks SIGINT and SIGTERM to poll them, and
// a child must not inherit that mask nor a signal set to be ignored, or a time limit's SIGKILL,
// Ctrl+C and the session's end could not stop it. Only async-signal-safe calls.
void giveChildTheDefaultSignals();

}  // namespace quellon
