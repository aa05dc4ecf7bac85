/*
 * Builds the small widgets the slot editor is made of: a text line, a row with a switch and a
 * tappable action row. They are created without a parent, so the caller has to put them into a
 * layout or otherwise own them. The key becomes the object name, by which the switch or the action
 * row can be found.
 */
#include "services/shop/stock/ui/shop_slot_bits.h"

#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

QLabel* shopSlotLine(const QString& text, const char* role, int lines, double points, bool semibold) {
    auto* l = new QLabel(text);
    // Names can contain markup characters; plain text shows them literally.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    QFont f = KitTextScale::sized(l->font(), points);
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    // Measured after setFont, so the limit follows the scaled size: two lines with a spacing of 20
    // give 44 pixels. Longer text is cut off rather than stretching the row.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

QWidget* shopSlotSwitchRow(const QString& key, const QString& title, bool on, bool enabled,
                           std::function<void(bool)> onToggle, int titleLines, const QString& subtitle) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(shopSlotLine(title, "", titleLines, 14));
    if (!subtitle.isEmpty()) texts->addWidget(shopSlotLine(subtitle, "faint", 2));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(key);
    sw->setAccessibleName(title);
    sw->setEnabled(enabled);
    QObject::connect(sw, &AppSwitch::clicked, sw, [onToggle = std::move(onToggle)](bool v) {
        if (onToggle) onToggle(v);
    });
    h->addWidget(sw);
    return row;
}

QWidget* shopSlotAction(const QString& key, const QString& label, AppIcon icon, bool primary,
                        std::function<void()> onTap) {
    AppActionRowArgs a;
    a.label = label;
    a.icon = icon;
    a.tone = primary ? AppActionTone::primary : AppActionTone::normal;
    a.padding = QMargins(0, 10, 0, 10);
    // Read before the move below, after which onTap's content is unspecified. A row given no
    // action is shown disabled.
    const bool active = static_cast<bool>(onTap);
    a.onTap = std::move(onTap);
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(key);
    row->setEnabled(active);
    return row;
}

}  // namespace zk
