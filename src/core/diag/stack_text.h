// The stack of the calling thread as text, one frame a line, as Boost.Stacktrace
// prints it (" 3# zk::Foo::bar() at /src/core/foo.cpp:12"; frames without
// debug information name their address and binary).
#pragma once

#include <QString>

namespace zk {

// skip: frames to leave out above the caller; at most maxFrames lines.
QString currentStackText(int skip = 0, int maxFrames = 64);

}  // namespace zk
