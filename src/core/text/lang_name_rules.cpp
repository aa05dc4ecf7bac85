/*
 * Stateless rules over a list of code and name pairs. compactLangNames and langNamesError trim the
 * values alike, so a name of blanks counts as absent in both and either may run first.
 */
#include "core/text/lang_name_rules.h"

namespace zk {

namespace lang_name_rules_detail {

constexpr int kMaxCodePoints = 64;

// Looking at UTF-16 units is enough, as the refused characters are all ASCII and no surrogate half
// can equal one.
bool hasBadChar(const QString& text) {
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || u == 127) return true;
        switch (u) {
            case '<': case '>': case '"': case '\'': case '\\': case ';':
            case '{': case '}': case '[': case ']': case '`':
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace lang_name_rules_detail

// Codes are compared exactly, and the first entry wins when a key is repeated.
std::optional<QString> langNameOf(const LangNames& names, const QString& code) {
    for (const auto& [key, value] : names) {
        if (key == code) return value;
    }
    return std::nullopt;
}

QStringList orderLangNames(const QStringList& codes) {
    // Starting with "zh" lets the contains test drop a later "zh" too: "en", " zh", "en" gives
    // "zh", "en".
    QStringList out{QStringLiteral("zh")};
    for (const QString& raw : codes) {
        const QString code = raw.trimmed();
        if (code.isEmpty() || code == QStringLiteral("default") || out.contains(code)) continue;
        out.append(code);
    }
    return out;
}

LangNames compactLangNames(const LangNames& names) {
    LangNames out;
    for (const auto& [key, value] : names) {
        const QString v = value.trimmed();
        if (!v.isEmpty()) out.append({key, v});
    }
    return out;
}

std::optional<QString> langNamesError(const LangNames& names) {
    if (langNameOf(names, QStringLiteral("zh")).value_or(QString()).trimmed().isEmpty()) {
        return QStringLiteral("required");
    }
    for (const auto& entry : names) {
        const QString v = entry.second.trimmed();
        if (v.isEmpty()) continue;
        // Code points are counted, so an emoji stored as a surrogate pair counts once. Length is
        // tested first: a name both too long and with a bad character answers "long".
        if (v.toUcs4().size() > lang_name_rules_detail::kMaxCodePoints) return QStringLiteral("long");
        if (lang_name_rules_detail::hasBadChar(v)) return QStringLiteral("bad");
    }
    return std::nullopt;
}

}  // namespace zk
