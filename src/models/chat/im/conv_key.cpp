/*
 * Builds and takes apart conversation keys and orders message ids as texts; parsing accepts only a
 * key that convKeyOf would give back unchanged.
 */
#include "models/chat/im/conv_key.h"

namespace zk {

QString convKeyOf(int convtype, const QString& id) { return QString::number(convtype) + QLatin1Char(':') + id; }

std::optional<ConvKeyParts> parseConvKey(const QString& key) {
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    // Nine digits at most, so toInt below cannot overflow an int; the test for a colon at 0 or -1
    // also refuses a missing type or separator.
    if (colon <= 0 || colon > 9 || colon == key.size() - 1) return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i)
        if (key[i] < QLatin1Char('0') || key[i] > QLatin1Char('9')) return std::nullopt;
    const QString id = key.mid(colon + 1);
    if (id.contains(QLatin1Char(':'))) return std::nullopt;
    const int type = key.left(colon).toInt();
    // "01:5" would name the same conversation as "1:5" under another key.
    if (QString::number(type) != key.left(colon)) return std::nullopt;
    return ConvKeyParts{type, id};
}

bool isConvKey(const QString& key) { return parseConvKey(key).has_value(); }

bool isGroupConvKey(const QString& key) { return key.startsWith(QLatin1String("2:")); }

// "99" stands before "100" by length, where a plain text compare would put it after.
int compareMsgId(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return QString::compare(a, b, Qt::CaseSensitive);
}

}  // namespace zk
