// The small values every marketplace record carries: texts in the shop's three
// languages, quantities in whole thousandths and the id checks. Amounts are in
// shop_amount.h.
#pragma once

#include "core/json.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace zk {

// One text in "zh", "en" and "ms" (always walked in that order); a missing
// language is an empty text. Immutable: changes give a new value.
class ShopLabels {
public:
    ShopLabels() = default;
    explicit ShopLabels(QMap<QString, QString> texts) : texts_(std::move(texts)) {}

    static const QStringList& langs();

    // A bare text lands under "zh" as it is; a map keeps its non-empty printed entries.
    static ShopLabels fromJson(const Json& value);
    // Exactly "zh", "en", "ms", trimmed.
    Json toJson() const;

    QString of(const QString& lang) const { return texts_.value(lang); }
    // The first non-empty of lang, fallback, then "zh", "en", "ms".
    QString pick(const QString& lang, const QString& fallback = {}) const;
    bool isEmpty() const;
    ShopLabels withLang(const QString& lang, const QString& text) const;
    const QMap<QString, QString>& texts() const { return texts_; }

    bool operator==(const ShopLabels& other) const;

private:
    QMap<QString, QString> texts_;
};

size_t qHash(const ShopLabels& labels, size_t seed = 0);

struct ShopNameLimits {
    // C0 controls and DEL: no shop name or label may hold one.
    static const QRegularExpression& badChar();
};

// The first failing language's key ("shopm_err_name_required", "_long", "_bad"), else none.
// Lengths count code points of the trimmed text.
std::optional<QString> shopLabelsError(const ShopLabels& labels, const QString& mainLang, int max,
                                       bool required = true);

// Quantities travel as decimal texts of up to 3 fraction digits and are
// computed as whole thousandths; never as a double.
struct ShopQty {
    // "7.25" -> 7250; none for a sign, a leading point, a 4th fraction digit or 13 whole digits.
    static std::optional<qint64> milli(const QString& text);
    // Fraction digits cut, not rounded; trailing zeros stay.
    static QString format(qint64 milli, int decimals);
    // The smallest step of a scale clamped to 0..3: "1", "0.1", "0.01", "0.001".
    static QString unit(int scale);
};

// Non-empty and not "0"; nothing else is checked.
bool shopIdOk(const QString& id);
// A user serial number (accountSnText), after trimming.
bool shopSnOk(const QString& sn);
// A positive signed 64-bit integer text without a leading zero.
bool shopCartIdOk(const QString& id);
// A shop id as routes, links and scans carry it: 1 to 19 digits, no leading
// zero, at most 9223372036854775807. Nothing is trimmed.
bool shopIdValid(const QString& text);

}  // namespace zk
