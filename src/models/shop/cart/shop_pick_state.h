// What a buyer picked for one product besides its dimension values: options,
// combo portions with their options, and typed inputs. The pick sheet, the
// pick panel and the product page edit it in place; the pick rules read it.
#pragma once

#include <QMap>
#include <QString>

namespace zk {

struct ShopPickState {
    // "ogid:optid" -> how many of that option.
    QMap<QString, qint64> options;
    // "cgid:skuid" -> portions of that combo item.
    QMap<QString, qint64> comboItems;
    // "cgid:skuid:ogid:optid" -> how many of that option of a combo item.
    QMap<QString, qint64> comboOptions;
    // input id -> the text as typed, or a date as yyyy-MM-dd.
    QMap<QString, QString> inputs;

    // A missing key counts 0.
    static qint64 countOf(const QMap<QString, qint64>& counts, const QString& key) { return counts.value(key, 0); }
    // Stores n, or drops the key when n is 0 or less: no entry ever counts 0.
    static void setCount(QMap<QString, qint64>& counts, const QString& key, qint64 n);
    // The sum of the positive counts whose key begins with prefix and ":".
    static qint64 sumUnder(const QMap<QString, qint64>& counts, const QString& prefix);
    // Whether any key beginning with prefix and ":" counts above 0.
    static bool anyUnder(const QMap<QString, qint64>& counts, const QString& prefix);

    static QString keyOf(const QString& a, const QString& b) { return a + QLatin1Char(':') + b; }

    bool operator==(const ShopPickState&) const = default;
};

}  // namespace zk
