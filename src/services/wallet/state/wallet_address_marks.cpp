/*
 * Finds the stretches of an address or a grouped digit code that deserve emphasis, returned as a
 * flat list of start and end offsets, each end exclusive. For an address the fixed prefix is
 * skipped first, so the marks fall on characters that tell addresses apart. An empty list means
 * nothing is marked.
 */
#include "services/wallet/state/wallet_address_marks.h"

#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_hash.h"

#include <QHash>
#include <QRegularExpression>

namespace zk {

namespace wallet_address_marks_detail {

constexpr int kCacheMax = 512;

// The version byte that must go with an address's first character; -1 equals no byte.
int versionOf(QChar first) {
    switch (first.unicode()) {
    case '1': return 0;
    case '3': return 5;
    case 'm':
    case 'n': return 111;
    case '2': return 196;
    case 'T': return 65;
    default: return -1;
    }
}

bool printable(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    return true;
}

}  // namespace wallet_address_marks_detail

int walletBase58CheckPrefix(const QString& text) {
    namespace d = wallet_address_marks_detail;
    if (text.isEmpty()) return 0;
    const std::optional<QByteArray> bytes = wallet::base58Decode(text);
    // One version byte, a 20-byte hash and a 4-byte checksum.
    if (!bytes || bytes->size() != 25) return 0;
    if (static_cast<unsigned char>(bytes->at(0)) != d::versionOf(text.front())) return 0;
    const QByteArray check = wallet::sha256d(QByteArrayView(*bytes).first(21));
    return check.left(4) == bytes->mid(21, 4) ? 1 : 0;
}

int walletAddressPrefixLength(const QString& text) {
    namespace d = wallet_address_marks_detail;
    static const QRegularExpression evm(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
    static const QRegularExpression bech32(
        QRegularExpression::anchoredPattern(QStringLiteral("(bcrt|bc|tb)1[qpzry9x8gf2tvdw0s3jn54khce6mua7l]{8,}")),
        QRegularExpression::CaseInsensitiveOption);
    if (evm.match(text).hasMatch()) return 2;
    if (const QRegularExpressionMatch m = bech32.match(text); m.hasMatch()) {
        // Bech32 forbids mixed case. The 2 covers the separator "1" and the character after it:
        // "bc1q" gives 4.
        if (text == text.toLower() || text == text.toUpper()) return int(m.capturedLength(1)) + 2;
    }
    // These cheap tests keep other texts out of the decoding and the cache.
    if (text.size() < 26 || text.size() > 35) return 0;
    if (d::versionOf(text.front()) < 0) return 0;
    // Shared by every address text of the process; emptied whole when full.
    static QHash<QString, int> cache;
    if (const auto it = cache.constFind(text); it != cache.constEnd()) return *it;
    if (cache.size() >= d::kCacheMax) cache.clear();
    const int prefix = walletBase58CheckPrefix(text);
    cache.insert(text, prefix);
    return prefix;
}

QList<int> walletAddressMarks(const QString& text) {
    if (!wallet_address_marks_detail::printable(text)) return {};
    const int length = int(text.size());
    const int p = walletAddressPrefixLength(text);
    const int b = length - p;
    // Six characters in front and five at the end would already cover everything.
    if (b <= 11) return {};
    QList<int> marks{p, p + 6};
    // At 18 the middle mark would touch the first one. A 42-character "0x" address has p = 2 and b
    // = 40, giving 2-8, 19-24 and 37-42.
    if (b >= 19) {
        const int m = p + (b - 5) / 2;
        marks << m << m + 5;
    }
    marks << length - 5 << length;
    return marks;
}

QList<int> walletSafetyCodeMarks(const QString& text) {
    static const QRegularExpression code(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+( [0-9]+)*")));
    if (!code.match(text).hasMatch()) return {};
    QList<int> starts{0};
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ')) starts << i + 1;
    const int n = int(starts.size());
    // Fewer than three groups cannot give a distinct first, middle and last.
    if (n < 3) return {};
    auto groupEnd = [&](int g) { return g + 1 < n ? starts[g + 1] - 1 : int(text.size()); };
    QList<int> marks;
    // Twelve groups mark the indexes 0, 5 and 11.
    for (int g : {0, (n - 1) / 2, n - 1}) marks << starts[g] << groupEnd(g);
    return marks;
}

}  // namespace zk
