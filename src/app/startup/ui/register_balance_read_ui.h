// The window's part of the balance reading pages: the asset page, entries,
// the monthly bill (also the Pay shell's bill tab) and the transaction page.
#pragma once

#include <QString>

class QWidget;

#include <functional>

namespace zk {

class BalanceRepository;
struct StepUpParts;
struct TimeSource;

struct BalanceReadUiDeps {
    BalanceRepository* repository = nullptr;  // required (a missing one is a start-up error naming it)
    const StepUpParts* stepUp = nullptr;      // its verifier, read when a page is visited (it comes later)
    std::function<QString()> accountSn;       // "" when none
    const TimeSource* time = nullptr;         // required
    // How the transaction page shows a store it was paid to (merchant id, one
    // of a split payment's stores): the storefront's store card; empty: the id as text.
    std::function<QWidget*(const QString& merchantid, bool leg)> storeRow;
};

// Before the route tree is first read.
void registerBalanceReadUi(const BalanceReadUiDeps& deps);

}  // namespace zk
