/*
 * Turns a receive choice or a payment method into the text and icon the receive views show,
 * formats card numbers, and checks the amount form. Bank and QR choices lead to the method they
 * carry, while platform and crypto have fixed names and icons. The functions keep no state, so a
 * view may call them on each redraw.
 */
#include "features/money/balance/receive/receive_names.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/balance_amount_rules.h"
#include "core/text/amount_format.h"

namespace zk {

QString receivePmName(const BalancePayMethod& method) {
    if (method.bank()) return method.bankName.isEmpty() ? zk::tr(QStringLiteral("balance_cards")) : method.bankName;
    if (!method.label.isEmpty()) return method.label;
    return zk::tr(QStringLiteral("balance_pm_qr_one"));
}

QString receiveMethodName(const ReceiveChoice& choice) {
    switch (choice.kind) {
    case ReceiveKind::platform: return zk::tr(QStringLiteral("balance_receive_platform"));
    case ReceiveKind::crypto: return zk::tr(QStringLiteral("balance_receive_crypto"));
    // Bank and QR land here; a choice without a method gives an empty name, while
    // receiveMethodIcon falls back to the platform icon.
    default: return choice.method ? receivePmName(*choice.method) : QString();
    }
}

PayMethodKind receiveMethodKind(const BalancePayMethod& method) {
    return method.bank() ? PayMethodKind::bank(method.logo(), method.bankName) : PayMethodKind::qr(saturatedInt(method.qrKind));
}

PayMethodKind receiveMethodIcon(const ReceiveChoice& choice) {
    switch (choice.kind) {
    case ReceiveKind::platform: return PayMethodKind::platformCode();
    case ReceiveKind::crypto: return PayMethodKind::wallet();
    default: return choice.method ? receiveMethodKind(*choice.method) : PayMethodKind::platformCode();
    }
}

QString receiveCardMask(const QString& last4) { return QStringLiteral("•••• ") + last4; }

QString receiveCardGrouped(const QString& number) {
    QString digits;
    // Drops whitespace alone, so other characters stay: "12345 67890" becomes "1234 5678 90".
    for (const QChar ch : number)
        if (!ch.isSpace()) digits.append(ch);
    QString out;
    for (qsizetype i = 0; i < digits.size(); i += 4) {
        if (!out.isEmpty()) out.append(QLatin1Char(' '));
        out.append(digits.mid(i, 4));
    }
    return out;
}

qint64 receiveCoolHours(qint64 coolUntil, qint64 nowSec) {
    const qint64 left = coolUntil - nowSec;
    // Adding 3599 rounds up: 3600 seconds left give 1 hour, 3601 give 2.
    return left <= 0 ? 0 : (left + 3599) / 3600;
}

ReceiveAmountCheck receiveAmountCheck(const QString& amountText, const QString& remark, const BalanceAsset& asset) {
    ReceiveAmountCheck out;
    const std::optional<BigInt> amount = parseBalanceAmountInput(amountText, asset.decimals);
    if (!amount || *amount <= 0) {
        out.amountError = zk::tr(QStringLiteral("balance_transfer_amount_bad"));
    } else if (*amount < asset.min) {
        const QString min = balanceAssetText(asset.min, asset);
        out.amountError = zk::tr(QStringLiteral("balance_transfer_amount_min"), {{QStringLiteral("min"), min}});
    }
    // Checked even when the amount failed, so both errors can show at once. Counting UCS-4 units
    // makes an emoji outside the basic plane one, not two.
    if (remark.trimmed().toUcs4().size() > 50) out.remarkError = zk::tr(QStringLiteral("balance_remark_too_long"));
    if (out.amountError.isEmpty() && out.remarkError.isEmpty()) out.amount = amount;
    return out;
}

bool receiveAmountTyping(const QString& text, int decimals) { return balanceAmountTyping(text, decimals); }

QString receiveOffReasonKey(const QString& reason) {
    if (reason == QLatin1String("kyc_required")) return QStringLiteral("balance_kyc_badge");
    if (reason == QLatin1String("paused")) return QStringLiteral("balance_paused");
    // Any other reason, an empty one included, ends here; the result is a translation key, not
    // text.
    return QStringLiteral("balance_not_open");
}

}  // namespace zk
