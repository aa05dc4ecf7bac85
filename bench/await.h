// A benchmark's wait for a task on its thread's event loop: the tests' own
// helper, which ends when the task threw too.
#pragma once

#include "../tests/support/await.h"

namespace zk::bench {

using zk::test::await;

}  // namespace zk::bench
