// The small pieces the moderators' console, the takedown pane and the evidence
// pane all build from: a state's badge tone, the dimmed text colour, a label of
// plain text (server and user texts are never markup) and clearing a rebuilt column.
#pragma once

#include "models/staff/admin/admin_ugc_rules.h"
#include "widgets/ui/app_badge.h"

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QLayout;

namespace zk {

class ThemeColor;

namespace admin_ugc_view_kit {

BadgeTone toneOf(AdminUgcTone tone);
// The theme's text colour dimmed: alpha 200 on dark skins, 160 on light ones.
QColor faint(const ThemeColor& tc);
QColor faint();

struct TextLook {
    QString key;      // the label's object name; empty: none
    int lines = 1;    // above 1: wraps, at most that many lines high; 0: wraps without a limit
    std::optional<QColor> colour;
    bool mono = false;
    bool selectable = false;
};
QLabel* plainLabel(const QString& value, qreal points, const TextLook& look = {});
inline QLabel* text(const QString& value, qreal points, const QString& key = {}, int lines = 1,
                    std::optional<QColor> colour = std::nullopt, bool mono = false) {
    return plainLabel(value, points, TextLook{key, lines, colour, mono, false});
}

// Takes every item out of the layout; its widgets are hidden and deleted later.
void clear(QLayout* layout);

}  // namespace admin_ugc_view_kit

}  // namespace zk
