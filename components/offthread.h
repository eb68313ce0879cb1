#pragma once

#include <functional>

// Runs `work` on a thread of its own and returns once it has ended, while
// the calling thread's event loop goes on (user input held back): a call
// that blocks for long, such as a database attach, never keeps the
// termination signals or timers from being heard. Rethrows what `work`
// threw. `work` must not touch widgets.
void runOffThread(const std::function<void()> &work);
