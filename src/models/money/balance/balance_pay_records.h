// Records of face-to-face payments: the crypto token a request asks for, the
// payee's pay options, pending collect requests and their confirmation, and
// issued pay codes. Readers follow the balance records' rules: all or nothing,
// the first bad field named in a BalanceFormatError.
#pragma once

#include "models/money/balance/balance_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct BalanceCryptoToken {
    QString network;
    QString contract;
    QString symbol;
    qint64 tokenId = 0;
    qint64 decimals = -1;

    // Read from the map of the record that carries the token.
    static BalanceCryptoToken fromMap(const Json& map);
    // Known only by a pasted contract.
    bool pasted() const { return tokenId == 0 && !contract.isEmpty(); }
    bool complete() const { return !network.isEmpty() && !symbol.isEmpty() && decimals >= 0; }
    bool same(const BalanceCryptoToken& o) const;
    // "0x" contracts compare without case, any other exactly.
    static bool sameContract(const QString& a, const QString& b);
    bool operator==(const BalanceCryptoToken&) const = default;
};

enum class BalancePayOptionKind { balance, bank, qr };

// One way of paying a payee: from a balance asset, to a bank card, or through
// an outside service's QR code. Fields not of the kind stay empty.
struct BalancePayOption {
    BalancePayOptionKind kind = BalancePayOptionKind::balance;
    // balance
    QString asset;
    QString reason;
    BigInt avail;
    bool ok = false;
    // bank and qr
    QString pmid;
    QStringList currencies;
    // bank
    QString country;
    QString bankName;
    QString bankLogo;
    QString bankCode;
    QString cardNo;
    QString holder;
    qint64 verified = 0;
    // qr
    QString label;
    QString payee;
    QString qrContent;
    qint64 qrKind = 0;
    bool nameMismatch = false;

    // Fails with "balance.option.type" for an unknown kind.
    static BalancePayOption fromJson(const Json& value);
};

struct BalancePayGroup {
    QString currency;
    QList<BalancePayOption> options;

    static BalancePayGroup fromJson(const Json& value);
};

// A collect request waiting for the payer.
struct BalancePending {
    BalanceCryptoToken token;
    bool first = false;
    QString codeHash;
    QString pendid;
    QString asset;
    QString chain;
    QString remark;
    QString txnid;
    qint64 state = 0;  // 1 waiting for the payer, 2 still open, else an outcome
    qint64 deadline = 0;
    BalancePeer payer;
    BalancePeer payee;
    std::optional<BigInt> amount;

    static BalancePending fromJson(const Json& value);
    // None for an absent value.
    static std::optional<BalancePending> optional(const Json& value);
    bool crypto() const { return !chain.isEmpty(); }
};

struct BalancePendingConfirm {
    BalanceSendResult result;

    static BalancePendingConfirm fromJson(const Json& value);
};

// An issued pay or receive code.
struct BalanceCode {
    QString content;
    QString codeHash;
    qint64 exp = 0;

    static BalanceCode fromJson(const Json& value);
    bool operator==(const BalanceCode&) const = default;
};

}  // namespace zk
