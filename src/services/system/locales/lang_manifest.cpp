/*
 * Reads the language manifest and builds the address of a pack from it. A base address that fails
 * the checks is not an error: the pack is then taken from the server's own file.
 */
#include "services/system/locales/lang_manifest.h"

#include "core/json.h"

namespace zk {

std::optional<LangManifest> parseLangManifest(const QByteArray& body) {
    const std::optional<Json> doc = parseJson(body);
    if (!doc || !doc->is_object()) return std::nullopt;
    LangManifest out;
    const auto langs = doc->find("langs");
    if (langs != doc->end() && !langs->is_null()) {
        if (!langs->is_array()) return std::nullopt;
        for (const Json& item : *langs) {
            // A bad item is skipped without rejecting the whole manifest, unlike a "langs" that is
            // not a list. Repeated codes collapse in the set.
            if (!item.is_object()) continue;
            const auto code = item.find("code");
            if (code == item.end() || code->is_null()) continue;
            const QString text = jsonText(*code).trimmed();
            if (!text.isEmpty()) out.codes.insert(text);
        }
    }
    const auto base = doc->find("base");
    if (base != doc->end() && !base->is_null()) out.base = jsonText(*base).trimmed();
    return out;
}

QUrl langPackUri(const QString& base, const QString& code, bool serverSecure, const QUrl& serverFile) {
    if (base.isEmpty()) return serverFile;
    // A base ending in "packs//" with code "de" ends in "packs/de.json". A base of slashes alone
    // shrinks to "", leaving "/de.json", which has no scheme and so falls back to serverFile.
    QString joined = base;
    while (joined.endsWith(QLatin1Char('/'))) joined.chop(1);
    const QUrl url(joined + QLatin1Char('/') + code + QStringLiteral(".json"), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("https") || (!serverSecure && scheme == QLatin1String("http"));
    // A downgrade to plain http, another scheme or a relative base would let
    // a manifest send the pack request somewhere the server never vouched for.
    if (!url.isValid() || !web || url.host().isEmpty() || !url.userInfo().isEmpty()) return serverFile;
    return url;
}

}  // namespace zk
