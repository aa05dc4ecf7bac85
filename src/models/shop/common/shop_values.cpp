/*
 * Keeps label texts per language, checks them as names, converts quantities between decimal text
 * and whole thousandths, and tests ids. The label methods loop over langs(), so a text stored
 * under another code is neither saved nor compared. Thousandths are integers, which keeps quantity
 * comparisons exact. Ids stay text and are tested by pattern and text order, never parsed.
 */
#include "models/shop/common/shop_values.h"

#include "core/text/account_sn.h"
#include "models/shop/common/shop_read.h"

#include <QHashFunctions>

namespace zk {

// The order matters: pick tries the languages in this sequence once its two preferred ones have no
// text.
const QStringList& ShopLabels::langs() {
    static const QStringList all = {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")};
    return all;
}

ShopLabels ShopLabels::fromJson(const Json& value) {
    // A bare string is taken as the zh text.
    if (value.is_string()) return ShopLabels({{QStringLiteral("zh"), toQString(value.get<std::string>())}});
    const Json& m = shop_read::map(value);
    QMap<QString, QString> texts;
    for (const QString& lang : langs()) {
        // The temporary from toUtf8() lives until the end of this statement, so the pointer is
        // good for the lookup but must not be kept.
        const QString text = shop_read::str(shop_read::at(m, lang.toUtf8().constData()));
        if (!text.isEmpty()) texts.insert(lang, text);
    }
    return ShopLabels(std::move(texts));
}

Json ShopLabels::toJson() const {
    Json out = Json::object();
    for (const QString& lang : langs()) out[toStd(lang)] = toStd(of(lang).trimmed());
    return out;
}

QString ShopLabels::pick(const QString& lang, const QString& fallback) const {
    // With only a zh text, pick("ms", "en") finds nothing here and gets it from the loop below.
    for (const QString& code : {lang, fallback}) {
        const QString text = of(code);
        if (!text.isEmpty()) return text;
    }
    for (const QString& code : langs()) {
        const QString text = of(code);
        if (!text.isEmpty()) return text;
    }
    return {};
}

bool ShopLabels::isEmpty() const {
    for (const QString& lang : langs())
        if (!of(lang).trimmed().isEmpty()) return false;
    return true;
}

ShopLabels ShopLabels::withLang(const QString& lang, const QString& text) const {
    QMap<QString, QString> texts = texts_;
    texts.insert(lang, text);
    return ShopLabels(std::move(texts));
}

bool ShopLabels::operator==(const ShopLabels& other) const {
    for (const QString& lang : langs())
        if (of(lang) != other.of(lang)) return false;
    return true;
}

size_t qHash(const ShopLabels& labels, size_t seed) {
    // Uses the same three texts as operator==, so equal labels hash alike, as QHash requires.
    return qHashMulti(seed, labels.of(QStringLiteral("zh")), labels.of(QStringLiteral("en")),
                      labels.of(QStringLiteral("ms")));
}

const QRegularExpression& ShopNameLimits::badChar() {
    // Covers the control characters below the space, tabs and line breaks among them, and the
    // delete character.
    static const QRegularExpression bad(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]"));
    return bad;
}

std::optional<QString> shopLabelsError(const ShopLabels& labels, const QString& mainLang, int max, bool required) {
    if (required && labels.of(mainLang).trimmed().isEmpty()) return QStringLiteral("shopm_err_name_required");
    for (const QString& lang : ShopLabels::langs()) {
        const QString text = labels.of(lang).trimmed();
        // Counted in code points: an emoji outside the basic plane is one here but two in
        // QString::size().
        if (text.toUcs4().size() > max) return QStringLiteral("shopm_err_name_long");
        if (ShopNameLimits::badChar().match(text).hasMatch()) return QStringLiteral("shopm_err_name_bad");
    }
    return std::nullopt;
}

std::optional<qint64> ShopQty::milli(const QString& text) {
    const QString t = text.trimmed();
    // The longest accepted text is 12 digits, a point and 3 digits, 16 characters in all.
    if (t.size() >= 17) return std::nullopt;
    // The digits after the point may be missing, so "12." passes, while ".5" and "-1" do not.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\d{1,12})(?:\\.(\\d{0,3}))?")));
    const auto m = shape.match(t);
    // \d in Qt is any Unicode digit: only ASCII ones count here.
    if (!m.hasMatch()) return std::nullopt;
    for (QChar c : t)
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9'))) return std::nullopt;
    const qint64 whole = m.captured(1).toLongLong();
    // Padding on the right gives the digits their place value: "1.5" has "5", which becomes "500",
    // and the result is 1500.
    const QString frac = m.captured(2).leftJustified(3, QLatin1Char('0'));
    return whole * 1000 + frac.toLongLong();
}

QString ShopQty::format(qint64 milli, int decimals) {
    const qint64 whole = milli / 1000;
    if (decimals < 1) return QString::number(whole);
    const qint64 rest = milli % 1000;
    const QString digits = QString::number(rest < 0 ? -rest : rest).rightJustified(3, QLatin1Char('0'));
    // Division truncates toward zero, so -500 has a whole part of 0 and loses its minus; with two
    // decimals this restores "-0.50".
    const QString sign = (milli < 0 && whole == 0) ? QStringLiteral("-") : QString();
    // Extra digits are cut, not rounded: 1999 with one decimal gives "1.9".
    return sign + QString::number(whole) + QLatin1Char('.') + digits.left(qMin(decimals, 3));
}

QString ShopQty::unit(int scale) {
    // The clamp keeps the index inside the table. Scale 2 picks 10 thousandths, which prints as
    // "0.01".
    const int s = qBound(0, scale, 3);
    static const qint64 steps[] = {1000, 100, 10, 1};
    return format(steps[s], s);
}

// Looser than shopIdValid: it rejects only an empty id and "0" and does not look at the other
// characters.
bool shopIdOk(const QString& id) {
    return !id.isEmpty() && id != QLatin1String("0");
}

// Spaces around the text are ignored here, while shopIdValid matches its text untrimmed.
bool shopSnOk(const QString& sn) { return accountSnText(sn.trimmed()); }

bool shopCartIdOk(const QString& id) { return shopIdValid(id); }

bool shopIdValid(const QString& text) {
    // One to 19 digits with no leading zero, which also rules out "0".
    static const QRegularExpression shopDigits(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,18}")));
    if (!shopDigits.match(text).hasMatch()) return false;
    // Same length and no leading zero: the text order is the numeric order.
    return text.size() < 19 || text <= QLatin1String("9223372036854775807");
}

}  // namespace zk
