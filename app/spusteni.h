#pragma once

#include <functional>

class TFrZaloha;

// The program from its start to its end: a termination signal is heard from
// the first moment (the database client's own handlers give way to ours
// before anything else runs), then the application object and the main
// window, shown. `poZobrazeni` runs once the window is shown, before the
// event loop: a test's copy of the program drives the window there.
// Returns the event loop's result.
int spustProgram(int &argc, char **argv, const std::function<void(TFrZaloha &)> &poZobrazeni = {});
