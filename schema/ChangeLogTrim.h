#pragma once
// The change log's trim (trimChangeLog) off the openings: on a thread and a
// connection of its own, so that no window's opening, and no clerk, waits
// for it. The program's one thread of its own, kept here.
//
// One trim at a time in the process: start() while one runs on the same
// file does nothing; on another file, stops that one first. The thread
// waits a while before its first batch (the start-up's own reads and
// writes go first), trims in batches that each hold the write lock about
// as long as a save, with the lock given up between them, and ends when the
// log is within what it keeps, or when stopped. stop() ends it between two
// batches (a batch under way is committed or rolled back whole) and waits
// for the thread; the program stops it before it closes its database, backs
// it up or compacts it, and at exit (the process's end stops it too).
// Failures (another desk holding the lock for long, a file that cannot be
// written) end the trim silently; a later opening starts it again.

#include <QString>

#include <chrono>

namespace schema::ChangeLogTrim {

// Begins trimming the log of the database file at `path` (as its
// connections open it) after the start delay.
void start(const QString& path);
// Stops the trim under way, if any, and waits for its thread.
void stop();
// Whether a trim was started and its thread has not ended.
bool running();

// How long the thread waits before its first batch: kStartDelay unless
// changed (tests); the one it replaces.
inline constexpr std::chrono::milliseconds kStartDelay{10000};
std::chrono::milliseconds setStartDelay(std::chrono::milliseconds delay);

} // namespace schema::ChangeLogTrim
