// The nine template field types and what each carries. The store's custom
// field sheets and the staff template editor ask the same questions.
#pragma once

#include <QString>
#include <QStringList>

namespace zk {

struct ShopFieldTypes {
    static bool hasOptions(const QString& type);  // "single", "multi"
    static bool hasMax(const QString& type);      // "text", "multi", "image"
    static bool hasUnit(const QString& type);     // "number", "duration"
    static bool hasRkind(const QString& type);    // "resource"
    static bool known(const QString& type);
    static const QStringList& kinds();  // in the sheets' order
    static const QStringList& units();  // after the empty unit
};

}  // namespace zk
