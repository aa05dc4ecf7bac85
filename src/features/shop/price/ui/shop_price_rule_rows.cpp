/*
 * Builds small widgets for the price rule pages, each returned without a parent, so the caller
 * owns it until it is put into a layout or card. Where a key is taken it becomes the object name.
 * Callbacks are moved into the widget they serve and live as long as it does.
 */
#include "features/shop/price/ui/shop_price_rule_rows.h"

#include "core/translator.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

// Plain text keeps markup in a typed name from being interpreted. The font is set before the
// height is measured, as the cap depends on it: two lines at a spacing of 16 give 36 pixels, and
// text beyond that is cut off.
QLabel* shopRuleLine(const QString& text, const char* role, int lines, double points) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines > 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (role && *role) l->setProperty("textRole", QString::fromLatin1(role));
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 4);
    return l;
}

QToolButton* shopRuleDelete(const QString& key, const QString& tooltipKey, std::function<void()> onClick) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 20));
    b->setToolTip(zk::tr(tooltipKey));
    b->setAutoRaise(true);
    // The button is its own context, so the connection ends with it. A callback that removes the
    // button's row must therefore leave the deletion for later.
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QWidget* shopRuleAction(const QString& key, const QString& label, AppIcon icon, bool primary, std::function<void()> onTap) {
    AppActionRowArgs a;
    a.label = label;
    a.icon = icon;
    a.tone = primary ? AppActionTone::primary : AppActionTone::normal;
    a.padding = QMargins(0, 10, 0, 10);
    a.onTap = std::move(onTap);
    auto* row = new AppActionRow(std::move(a));
    row->setObjectName(key);
    return row;
}

QWidget* shopRuleSwitch(const QString& key, const QString& title, const QString& subtitle, bool on, bool enabled,
                        std::function<void(bool)> onToggle) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(shopRuleLine(title, "", 1, 14));
    // An empty subtitle adds no label, so the title stays centred beside the switch.
    if (!subtitle.isEmpty()) texts->addWidget(shopRuleLine(subtitle, "muted", 2));
    h->addLayout(texts, 1);
    auto* sw = new AppSwitch(on);
    sw->setObjectName(key);
    sw->setEnabled(enabled);
    QObject::connect(sw, &AppSwitch::clicked, sw, [onToggle = std::move(onToggle)](bool v) { onToggle(v); });
    h->addWidget(sw);
    return row;
}

}  // namespace zk
