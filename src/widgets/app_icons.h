// The few line glyphs the shells and the kit draw themselves, in any colour.
#pragma once

#include <QColor>
#include <QIcon>

namespace zk {

enum class AppIcon { back, menu, more, scan, home, bill, wallet, person, block, chevronRight, check, close, error, refresh };

class AppIcons {
public:
    static QIcon icon(AppIcon kind, const QColor& color, int size = 24);
    static QPixmap pixmap(AppIcon kind, const QColor& color, int size = 24, qreal dpr = 1.0);
};

}  // namespace zk
