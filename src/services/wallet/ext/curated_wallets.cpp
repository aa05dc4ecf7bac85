/*
 * Reads a JSON list of wallets, finds the entry that fits a connected peer and tidies names and
 * messages for display. Each entry passes through problemOf, which parseCuratedWallets uses to
 * drop bad entries and curatedWalletProblem uses to name the first bad field. The list it yields
 * is what matchCuratedWallet searches, first by id and then by name. The text helpers at the end
 * work without the list.
 */
#include "services/wallet/ext/curated_wallets.h"

#include "core/json.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace zk {

namespace curated_wallets_detail {

// Whether the whole text matches the pattern.
bool matches(const char* pattern, const QString& text) {
    // Anchored at both ends, so for "[a-z0-9]+" the text "ab1" matches and "ab-1" does not.
    const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return re.match(text).hasMatch();
}

// Throws when the key is missing or holds no string, so it is called only once problemOf has
// checked the fields.
QString text(const Json& map, const char* key) { return toQString(map.at(key).get<std::string>()); }

// Gives the first problem found, or none for a good entry. The presence and type of the text
// fields are checked first, because the later steps read them with text, which would throw.
std::optional<QString> problemOf(const Json& e) {
    if (!e.is_object()) return QStringLiteral("item");
    for (const char* key : {"id", "name", "native", "universal", "ios_scheme", "android_package", "rdns", "logo"}) {
        const auto it = e.find(key);
        if (it == e.end() || !it->is_string()) return QStringLiteral("field:") + QString::fromLatin1(key);
    }
    const QString id = text(e, "id");
    if (!matches("[a-z0-9]+", id)) return QStringLiteral("id");
    if (text(e, "name").trimmed().isEmpty()) return QStringLiteral("name");
    const QString native = text(e, "native");
    if (!native.isEmpty() && !CuratedWallet::nativeShapeOk(native)) return QStringLiteral("native");
    const QString universal = text(e, "universal");
    if (!universal.isEmpty() && !CuratedWallet::universalShapeOk(universal)) return QStringLiteral("universal");
    const QString ios = text(e, "ios_scheme");
    if (ios != CuratedWallet::schemeOfNative(native)) return QStringLiteral("ios_scheme");
    if (!ios.isEmpty() && !matches("[a-z][a-z0-9+.-]*", ios)) return QStringLiteral("ios_scheme");
    const QString android = text(e, "android_package");
    // At least two parts joined by dots: "org.example" passes, "example" does not.
    if (!android.isEmpty() && !matches("[a-zA-Z][a-zA-Z0-9_]*(\\.[a-zA-Z][a-zA-Z0-9_]*)+", android))
        return QStringLiteral("android_package");
    const QString rdns = text(e, "rdns");
    if (!rdns.isEmpty() && (rdns.size() > 100 || !matches("[a-z0-9-]+(\\.[a-z0-9-]+)+", rdns)))
        return QStringLiteral("rdns");
    // The path follows from the id alone, so an entry cannot name another file.
    if (text(e, "logo") != QStringLiteral("assets/wallets/") + id + QStringLiteral(".png")) return QStringLiteral("logo");
    const auto m = e.find("match");
    // The array has to be there but may be empty; such an entry is found by its id only.
    if (m == e.end() || !m->is_array()) return QStringLiteral("match");
    for (const Json& t : *m)
        if (!t.is_string() || toQString(t.get<std::string>()).trimmed().isEmpty()) return QStringLiteral("match");
    return std::nullopt;
}

bool invisible(char32_t c) {
    switch (QChar::category(c)) {
    // Format characters include the zero-width joiner, so a joined emoji falls apart into its
    // parts. Control characters include line breaks, which vanish without leaving a space.
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Other_Surrogate: return true;
    default: break;
    }
    switch (c) {
    // Drawn as blanks or breaks, yet not left to the category test: the Hangul fillers, for one,
    // count as letters there.
    case 0x2028: case 0x2029: case 0x115F: case 0x1160: case 0x3164: case 0xFFA0:
    case 0x2800: case 0x180E: case 0x17B4: case 0x17B5: return true;
    default: return false;
    }
}

bool isMark(char32_t c) {
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

QString trimmed(const QList<char32_t>& cps) {
    return QString::fromUcs4(cps.constData(), cps.size()).trimmed();
}

QString strip(const QString& in, int limit) {
    QList<char32_t> cps;
    for (uint c : in.toUcs4()) cps.append(char32_t(c));
    // Bounds the work on very long input while leaving room for characters dropped below: a limit
    // of 32 reads at most 256 code points.
    if (cps.size() > limit * 8) cps.resize(limit * 8);
    QList<char32_t> visible;
    // Invisible characters go first, so that they cannot split a run of marks and restart its
    // count.
    for (char32_t c : cps)
        if (!invisible(c)) visible.append(c);
    QList<char32_t> kept;
    bool base = false;  // the last survivor is a character marks may follow
    int marks = 0;
    for (char32_t c : visible) {
        if (isMark(c)) {
            // At most two marks stay on a character, and a mark at the start or after a space is
            // dropped. An "e" followed by five accents keeps two.
            if (base && marks < 2) {
                kept.append(c);
                ++marks;
            }
            continue;
        }
        kept.append(c);
        base = !QChar::isSpace(c);
        marks = 0;
    }
    QString out = trimmed(kept);
    QList<char32_t> outCps;
    for (uint c : out.toUcs4()) outCps.append(char32_t(c));
    // The limit counts code points, so a cut never halves a surrogate pair. The second trim
    // removes a space the cut may have left at the end.
    if (outCps.size() > limit) {
        outCps.resize(limit);
        out = trimmed(outCps);
    }
    return out;
}

}  // namespace curated_wallets_detail

bool CuratedWallet::nativeShapeOk(const QString& link) {
    if (!curated_wallets_detail::matches("[a-z][a-z0-9+.-]*://", link)) return false;
    // Cuts off the three characters of "://". Web schemes are turned down, as they belong in the
    // universal link.
    const QString scheme = link.left(link.size() - 3);
    return scheme != QLatin1String("http") && scheme != QLatin1String("https");
}

QString CuratedWallet::schemeOfNative(const QString& link) {
    if (!curated_wallets_detail::matches("[a-z][a-z0-9+.-]*://", link)) return {};
    return link.left(link.size() - 3);
}

bool CuratedWallet::universalShapeOk(const QString& link) {
    if (!link.startsWith(QLatin1String("https://")) || link.endsWith(QLatin1Char('/'))) return false;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return false;
    return url.port() == -1 && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

std::optional<QString> curatedWalletProblem(const QByteArray& entryJson) {
    const std::optional<Json> e = parseJson(entryJson);
    if (!e) return QStringLiteral("item");
    return curated_wallets_detail::problemOf(*e);
}

QList<CuratedWallet> parseCuratedWallets(const QByteArray& text) {
    namespace d = curated_wallets_detail;
    const std::optional<Json> doc = parseJson(text);
    if (!doc || !doc->is_object()) return {};
    const auto v = doc->find("v");
    // The type is tested before the value is read, so "1" as text is refused like any other
    // version.
    if (v == doc->end() || !v->is_number_integer() || v->get<qint64>() != 1) return {};
    const auto wallets = doc->find("wallets");
    if (wallets == doc->end() || !wallets->is_array()) return {};
    QList<CuratedWallet> out;
    QStringList ids;
    for (const Json& e : *wallets) {
        // A bad entry is skipped and the rest of the list is still used.
        if (d::problemOf(e)) continue;
        const QString id = d::text(e, "id");
        // The first good entry with an id wins. A bad entry never gets this far, so it does not
        // block a later good one.
        if (ids.contains(id)) continue;
        ids.append(id);
        CuratedWallet w;
        w.id = id;
        w.name = d::text(e, "name").trimmed();
        w.rdns = d::text(e, "rdns");
        w.logo = d::text(e, "logo");
        for (const Json& t : e.at("match")) w.match.append(toQString(t.get<std::string>()));
        out.append(w);
    }
    return out;
}

QList<CuratedWallet> loadCuratedWallets(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parseCuratedWallets(file.readAll());
}

std::optional<CuratedWallet> matchCuratedWallet(const QList<CuratedWallet>& list, const QString& id,
                                                const QString& peerName) {
    if (!id.isEmpty()) {
        for (const CuratedWallet& w : list)
            if (w.id == id) return w;
    }
    // Reached without an id or with one the list does not hold. Names must be equal as a whole,
    // apart from case and outer blanks.
    const QString name = peerName.trimmed().toLower();
    if (name.isEmpty()) return std::nullopt;
    for (const CuratedWallet& w : list)
        for (const QString& m : w.match)
            if (m.trimmed().toLower() == name) return w;
    return std::nullopt;
}

QString sanitizeInjectedName(const QString& text) { return curated_wallets_detail::strip(text, 32); }
QString sanitizeWalletMessage(const QString& text) { return curated_wallets_detail::strip(text, 200); }

QString walletInitial(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
    // A grapheme can span several code units, so a letter with its combining accent stays in one
    // piece.
    const qsizetype end = finder.toNextBoundary();
    return t.left(end > 0 ? end : 1).toUpper();
}

}  // namespace zk
