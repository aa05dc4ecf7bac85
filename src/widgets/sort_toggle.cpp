#include "widgets/sort_toggle.h"

namespace zk {

QStringList sortToggleOptions(const QStringList& allowed) {
    QStringList out;
    for (const QString& key : {QStringLiteral("latest"), QStringLiteral("useful"), QStringLiteral("hot")}) {
        if (allowed.contains(key)) out << key;
    }
    return out;
}

QString sortToggleLabelKey(const QString& order) {
    if (order == QStringLiteral("hot")) return QStringLiteral("sort_hot");
    if (order == QStringLiteral("useful")) return QStringLiteral("sort_useful");
    return QStringLiteral("sort_latest");
}

QString sortToggleTap(const QString& current, const QString& order) { return order == current ? QString() : order; }

}  // namespace zk
