/*
 * Recognises scanned codes by their form and cuts out the part a rule needs. The extractors answer
 * nullopt rather than an empty string, so a value they return is never blank. needsAccount() only
 * classifies and extracts nothing.
 */
#include "features/money/payment/scan_text.h"

#include "models/chat/im/group_code.h"
#include "services/chat/im/pair_payload.h"

#include <QRegularExpression>

namespace zk {

namespace scan_text {

namespace {
const QString kOtp = QStringLiteral("otpauth://");
const QString kQrLogin = QStringLiteral("zemko:qrlogin:");
// Lower case, because texts are lowered before the comparison; the other prefixes match case
// exactly. "zemko:qrlogin:" lacks the slashes and so never counts as balance.
const QString kBalance = QStringLiteral("zemko://");
const QString kFriend = QStringLiteral("im:friend:");
}  // namespace

bool needsAccount(const QString& text) {
    const QString t = text.trimmed();
    return t.startsWith(kOtp) || t.startsWith(kQrLogin) || t.toLower().startsWith(kBalance) || t.startsWith(kFriend) ||
           parseGroupQr(text).has_value() || parsePairPayload(text).has_value();
}

std::optional<QString> qrLoginId(const QString& text) {
    if (!text.startsWith(kQrLogin)) return std::nullopt;
    // The prefix must open the text, only the rest is trimmed: "zemko:qrlogin: a1 " gives "a1".
    const QString id = text.mid(kQrLogin.size()).trimmed();
    if (id.isEmpty()) return std::nullopt;
    return id;
}

std::optional<QString> friendSn(const QString& text) {
    if (!text.startsWith(kFriend)) return std::nullopt;
    const QString sn = text.mid(kFriend.size()).trimmed();
    if (sn.isEmpty()) return std::nullopt;
    return sn;
}

bool isBalanceScheme(const QString& text) { return text.trimmed().toLower().startsWith(kBalance); }

std::optional<QString> balanceToken(const QString& text) {
    // Anchored, so the whole trimmed text must match, and case-sensitive: an upper-case scheme
    // passes isBalanceScheme() but yields no token.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("zemko://p/[A-Za-z0-9_-]{43}")));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.mid(10);
}

}  // namespace scan_text

}  // namespace zk
