// Records of the user's off-platform pay methods: the list with its gates,
// one method, a QR kind's attributes and a catalogue bank. Readers are
// all-or-nothing and raise BalanceFormatError naming the first bad field.
#pragma once

#include "models/money/balance/balance_values.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

struct BalancePayMethod {
    QString pmid;
    qint64 kind = 0;  // 1 bank, anything else a QR code
    QStringList currencies;
    QString bankid;
    QString bankName;
    QString banklogo;
    QString bankcode;
    QString cardLast4;
    qint64 qrKind = 0;
    QString label;
    QString payee;
    bool nameMismatch = false;
    bool isDefault = false;
    bool invalid = false;
    qint64 seq = 0;
    qint64 coolUntil = 0;

    static BalancePayMethod fromJson(const Json& value);
    bool bank() const { return kind == 1; }
    // The bank's logo for a catalogue bank, else empty.
    QString logo() const;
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

struct BalanceQrKind {
    qint64 itemid = 0;
    QStringList currencies;
    QStringList prefixes;
    QString pattern;

    static BalanceQrKind fromJson(const Json& value);
    bool operator==(const BalanceQrKind&) const = default;
};

struct BalanceBank {
    QString bankid;
    QString name;
    QString nameEn;
    QString code;
    QString logo;

    static BalanceBank fromJson(const Json& value);
    // True when the trimmed text is empty or found in a name or the code.
    bool matches(const QString& text) const;
    bool operator==(const BalanceBank&) const = default;
};

}  // namespace zk
