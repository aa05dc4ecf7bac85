// The load phase of the balance reading pages (asset, entries, bill,
// transaction detail).
#pragma once

namespace zk {

enum class BalancePagePhase { loading, error, ready };

}  // namespace zk
