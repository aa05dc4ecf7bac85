// Records of the staff balance console: reconciliation rows, pages and run
// details, and one user's accounts as staff query them. Readers are strict:
// the first bad field rejects the whole answer with BalanceFormatError, named
// "admin_balance." + key for maps, lists and integers, "admin." + key for
// flags and "balance." + key for ids and amounts.
#pragma once

#include "core/json.h"
#include "models/money/balance/balance_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct AdminReconItem {
    QString runid;
    QString day;
    QString check;  // "R1".."R9", or "SUM" for the run's summary row
    qint64 part = -1;  // negative: the whole ledger
    QString asset;
    QString owner;
    BigInt expected;
    BigInt actual;
    qint64 state = 0;  // 1 open, 3 skipped, any other: handled
    Json detail = Json::object();
    std::optional<bool> failedFlag;
    std::optional<bool> incompleteFlag;

    static AdminReconItem fromJson(const Json& value);

    bool sum() const { return check == QLatin1String("SUM"); }
    QString skipReason() const;
    bool failed() const;
    bool incomplete() const;
    bool open() const { return state == 1 && !sum(); }
    bool skipped() const { return state == 3; }
    // runid, check, part, asset and owner joined by "_".
    QString identity() const;
};

struct AdminReconPage {
    QList<AdminReconItem> items;
    QString next;  // empty: the last page

    static AdminReconPage fromJson(const Json& value);
};

struct AdminReconDetail {
    QString runid;
    QString day;
    qint64 checks = 0;
    qint64 mismatches = 0;
    QList<AdminReconItem> items;

    static AdminReconDetail fromJson(const Json& value);
};

struct AdminAccountView {
    QString sn;
    QList<BalanceAccount> accounts;
    QList<BalanceEntry> recent;

    static AdminAccountView fromJson(const Json& value);
};

// One entry of the bank catalogue as staff see it.
struct AdminBank {
    QString bankid;
    QString country;
    QString name;
    QString nameEn;
    QString code;  // BIC form, or empty
    QString logo;  // address of the logo image, or empty
    qint64 seq = 0;
    qint64 state = 1;  // 1 enabled, any other value disabled

    static AdminBank fromJson(const Json& value);
    bool enabled() const { return state == 1; }
    bool operator==(const AdminBank&) const = default;
};

// A picked bank logo: the image bytes and the file's name.
struct AdminBankLogoFile {
    QByteArray bytes;
    QString name;

    // "image/png" for a ".png" name in any case, else "image/jpeg".
    QString contentType() const;
};

// One asset of the staff asset list the balance flow forms share.
struct BalanceFlowAsset {
    QString asset;
    QString symbol;
    qint64 kind = 0;  // 2: a points asset
    int decimals = 0;
    qint64 state = 0;
    std::optional<qint64> version = {};
    Json raw = Json::object();  // the whole item, for the forms that read further keys

    // None without a code or with decimals unreadable or outside 0 to 38;
    // any other field falls back (integers through balanceIntOf).
    static std::optional<BalanceFlowAsset> fromMap(const Json& map);
    bool points() const { return kind == 2; }
};

// An integer; a number without fraction; a text of a decimal integer. None
// for anything else (a fraction, an unreadable text, beyond 64 bits, missing).
std::optional<qint64> balanceIntOf(const Json& value);

namespace admin_balance_read {
// An integer, or a finite number without fraction of magnitude at most 2^53 - 1.
qint64 integer(const Json& value, const QString& key);
bool boolean(const Json& value, const QString& key);
const Json& map(const Json& value, const QString& key);
const Json& list(const Json& value, const QString& key);
}  // namespace admin_balance_read

}  // namespace zk
