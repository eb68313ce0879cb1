#pragma once

#include <functional>

// Asks the application to end once its event loop runs. A request made
// before the loop starts is queued, so it is not lost.
void ApplicationTerminate();

// Tests replace what a terminate request does; an empty handler restores
// the default.
void SetTerminateHandler(std::function<void()> handler);
