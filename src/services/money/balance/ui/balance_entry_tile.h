// One ledger entry as the balance pages list it, and the texts its row and
// the transaction page share: the signed amount, the entry time and the
// counterpart's label.
//
// Object names: the row takes "balance_entry_" + id, its value column
// "balance_entry_end_" + id and the amount "balance_entry_amount_" + id.
#pragma once

#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_page_phase.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"

#include <optional>

namespace zk {

// The asset form of the amount; "+" before a non-negative amount, "****" when masked.
QString balanceSignedText(const BigInt& amount, const BalanceAsset& asset, bool masked);
// Local "yyyy-MM-dd HH:mm" of Unix seconds.
QString balanceEntryTime(qint64 seconds);
// The platform without a peer, "peer gone" for one with nothing to show, else its name or sn.
QString balancePeerLabel(const std::optional<BalancePeer>& peer);
// The row's leading glyph: by step (refunds) first, then by type.
AppIcon balanceEntryIcon(const BalanceEntry& entry);
// The subtitle: counterpart, " · " and the time.
QString balanceEntrySubtitle(const BalanceEntry& entry);

class BalanceEntryTile : public AppRecordRow {
    Q_OBJECT
public:
    BalanceEntryTile(const BalanceEntry& entry, const BalanceAsset& asset, bool masked, std::function<void()> onTap,
                     QWidget* parent = nullptr);
};

}  // namespace zk
