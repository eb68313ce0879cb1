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

// Lets the Firebird client put its own SIGTERM and SIGINT handlers in place
// and set its embedded engine up now, with no database. It would do both at
// its first attach, and a signal meanwhile would shut the engine down in the
// middle of that attach, which crashes the program: the client's own handler
// does so, and so does a stop's ukonciDatabazovyStroj. Call it before the
// program's handlers go in, with the signals blocked; the client puts its
// handlers in place only once, so ours then stay. The client stays loaded.
//
// Does nothing when the client cannot be loaded.
void pripravKlientaDatabaze();
