#pragma once
// SIGINT and SIGTERM turned into a readable file descriptor, so an event
// loop can end cleanly: a signal handler may touch no loop or library state,
// only write a byte.
// The read end, to watch for readability; -1 when it could not be set up.
// Call once per program.
int CatchQuitSignals();
