// The load state of a page or a list.
#pragma once

namespace zk {

enum class LoadState { loading, ready, failed };

}  // namespace zk
