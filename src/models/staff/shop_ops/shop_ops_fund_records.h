// The records of the console's funds section: a day's reconciliation of a
// store's ledger against its payments (with the transactions that differ),
// settlement holds, debt bills, and what the section hands its approval forms.
// Every reader drops an item whose identifying fields do not read.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct AdminShopReconDiff {
    QString txnid;
    QString shop = QStringLiteral("0");  // signed minor units
    QString pay = QStringLiteral("0");
    bool operator==(const AdminShopReconDiff&) const = default;
};

// One day of one store in one asset.
struct AdminShopRecon {
    QString merchantid;
    QString day;  // yyyy-mm-dd
    QString asset;
    QString shopSum = QStringLiteral("0");
    QString paySum = QStringLiteral("0");
    qint64 state = 0;  // 1 matching, 2 mismatch, 3 resolved
    QList<AdminShopReconDiff> diffs;

    // None without a store id or a day of the form yyyy-mm-dd.
    static std::optional<AdminShopRecon> maybe(const Json& value);
    // What the card's expansion is remembered by: merchant, day and asset.
    QString expandKey() const;
};

// One hold on a store's settlements.
struct AdminShopHold {
    QString merchantid;
    QString holdid;
    QString asset;  // "" for every asset; an unknown one cut to 40 code points
    QString ref;
    QString note;
    bool assetBad = false;  // a text that is no asset key
    qint64 cause = 0;
    qint64 state = 0;  // 1 active, anything else released
    qint64 createMs = 0;
    qint64 releaseMs = 0;

    static std::optional<AdminShopHold> maybe(const Json& value);
    // The approval flow behind the hold: the id of a reference "flow:<id>", else "".
    QString refInst() const;
    bool active() const { return state == 1; }
};

// One bill a store owes the platform.
struct AdminShopDebt {
    QString merchantid;
    QString billid;
    QString storeName;
    QString asset;
    QString amount = QStringLiteral("0");
    QString paid = QStringLiteral("0");
    QString refundid;
    qint64 state = -1;  // 0 open; -1 when the reply gave no number
    qint64 createMs = 0;
    qint64 dueMs = 0;

    static std::optional<AdminShopDebt> maybe(const Json& value);
    bool open() const { return state == 0; }
};

// The first count code points of text.
QString shopOpsCutCodePoints(const QString& text, int count);

// The debts shown: those listed first (the open ones), then the page's, each
// store and bill pair once, at its first place.
QList<AdminShopDebt> adminShopDebtMerge(QList<AdminShopDebt> first, const QList<AdminShopDebt>& page);

// The diff row's title key: "shopops_recon_diffs" below 100, "shopops_recon_diffs_cap" from 100.
QString adminShopReconDiffsKey(qsizetype count);
// The note under a settlement card: for a failed one (5) by its code and kind, else "".
QString adminShopSettleNoteKey(qint64 state, qint64 kind, const QString& failCode);

// What the section hands the approval forms, in the server's key order.
Json adminShopHoldPlaceValues(const QString& merchantid);
Json adminShopHoldReleaseValues(const AdminShopHold& hold);
Json adminShopDebtDecideValues(const AdminShopDebt& debt);

}  // namespace zk
