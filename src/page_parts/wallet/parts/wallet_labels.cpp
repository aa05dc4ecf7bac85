/*
 * Turns stored codes into translated wording by picking a translation key. Each lookup has a
 * fallback: an unknown family shows its own text, an unknown visibility the "self" wording.
 */
#include "page_parts/wallet/parts/wallet_labels.h"

#include "core/translator.h"

namespace zk {

QString walletFamilyLabel(const QString& family) {
    for (const char* known : {"evm", "tron", "btc", "sol"})
        if (family == QLatin1String(known)) return zk::tr(QStringLiteral("wallet_family_") + family);
    return family;
}

QString walletVisibilityLabel(int value) {
    if (value == 2) return zk::tr(QStringLiteral("wallet_visibility_friends"));
    if (value == 3) return zk::tr(QStringLiteral("wallet_visibility_everyone"));
    return zk::tr(QStringLiteral("wallet_visibility_self"));
}

QString walletVisibilityDescription(int value) {
    if (value == 2) return zk::tr(QStringLiteral("wallet_visibility_friends_desc"));
    if (value == 3) return zk::tr(QStringLiteral("wallet_visibility_everyone_desc"));
    return zk::tr(QStringLiteral("wallet_visibility_self_desc"));
}

// An empty word matches blank input, so callers need a non-empty word.
bool walletTypedWordMatches(const QString& typed, const QString& word) {
    return typed.trimmed().toLower() == word.trimmed().toLower();
}

}  // namespace zk
