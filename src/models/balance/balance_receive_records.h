// Records of receiving: issued receive codes, the static receive code, the
// user's off-platform pay methods with their sealed QR pictures, and the pay
// options a payee offers. Readers are strict like the other balance records:
// the first bad field raises BalanceFormatError naming it.
#pragma once

#include "core/json.h"
#include "models/balance/balance_records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// A code issued by the server: "content" (drawn as the QR code), "code_hash"
// (withdraws it) and "exp" (Unix seconds).
struct BalanceCode {
    QString content;
    QString codeHash;
    qint64 exp = 0;
    static BalanceCode fromJson(const Json& value);
};

struct BalanceStaticCode {
    QString content;
    static BalanceStaticCode fromJson(const Json& value);
};

struct BalancePayMethod {
    QString pmid;
    int kind = 0;  // 1 bank, any other value a QR method
    QStringList currencies;
    QString bankid, bankName, banklogo, bankcode, cardLast4;
    int qrKind = 0;
    QString label, payee;
    bool nameMismatch = false, isDefault = false, invalid = false;
    qint64 seq = 0;
    qint64 coolUntil = 0;  // Unix seconds before which it must not be used

    bool isBank() const { return kind == 1; }
    // The bank's logo when the method names a catalogue bank.
    QString logo() const { return isBank() && !bankid.isEmpty() ? banklogo : QString(); }
    static BalancePayMethod fromJson(const Json& value);
    bool operator==(const BalancePayMethod&) const = default;
};

struct BalancePayMethodList {
    bool kyc = false;
    QString holder;
    qint64 max = 0;
    qint64 defaultEffectiveAt = 0;
    QList<BalancePayMethod> items;
    static BalancePayMethodList fromJson(const Json& value);
};

// Where a QR method's picture lies, sealed under contentKey.
struct BalancePmQr {
    QString url;
    QByteArray contentKey;
    QString qrContent;
    static BalancePmQr fromJson(const Json& value);
};

// One way a payee can be paid: from the balance, or off the platform by bank
// card or an outside service's QR code.
struct BalancePayOption {
    enum class Kind { balance, bank, qr };
    Kind kind = Kind::balance;
    // balance
    QString asset;
    QString avail;
    bool ok = false;
    QString reason;
    // bank and QR
    QString pmid;
    QStringList currencies;
    // bank
    QString country, bankName, banklogo, bankcode, cardNo, holder;
    int verified = 0;
    // QR
    int qrKind = 0;
    QString label, payee, qrContent;
    bool nameMismatch = false;

    static BalancePayOption fromJson(const Json& value);
};

}  // namespace zk
