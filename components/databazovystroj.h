#pragma once

// Shuts down the database engine that the Firebird client runs inside this
// process, and returns within about `lhutaMs` whatever the engine does.
//
// The engine keeps its locks in memory shared with every process that uses
// the same lock folder, and a lock is not freed when its holder dies: a
// thread that ends with the process while it holds one hangs every later
// connection through that folder. The shutdown lets such a thread leave the
// engine first. Call it before a process that may have threads inside the
// engine ends without a normal exit.
//
// Does nothing when the client was never loaded.
void ukonciDatabazovyStroj(int lhutaMs);
