#pragma once
// What a test leaves behind it ends with it: the object of the test running
// now is the context of the timers a test script starts (whenShown), and
// the test main's listener deletes it as the test ends, so no timer of one
// test runs in the next. A script left waiting at the end (a window it
// waited for never shown) is a failure, named with its test.

#include <QString>

class QObject;

namespace testsupport {

// The object that lives while the test running now does (made on first
// use).
QObject* testScope();

// A script waiting in the test running now for what; its marker object,
// which the script deletes once it ran or gave up.
QObject* scriptWaiting(const QString& what);

// For the test main, at the end of each test: the scripts still waiting
// are reported, and the test's object goes with its timers.
void endTestScope(const QString& testName);

} // namespace testsupport
