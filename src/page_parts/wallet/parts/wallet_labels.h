// Display names of the wallet's vocabularies: address families and who may
// see a registered address.
#pragma once

#include <QString>

namespace zk {

// "evm", "tron", "btc" and "sol" by their translated names; any other text unchanged.
QString walletFamilyLabel(const QString& family);
// 2 friends, 3 everyone; every other value reads as only the user (1).
QString walletVisibilityLabel(int value);
QString walletVisibilityDescription(int value);
// Whether the typed word matches, ignoring surrounding blanks and letter case.
bool walletTypedWordMatches(const QString& typed, const QString& word);

}  // namespace zk
