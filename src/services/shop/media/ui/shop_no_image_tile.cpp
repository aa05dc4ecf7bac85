/*
 * Builds a settings row around one switch. The stored choice is read once at construction, and
 * each later toggle updates the cached flag and writes the choice at once. A tap on the row clicks
 * the switch, so both ways of changing it end in the same toggled handler.
 */
#include "services/shop/media/ui/shop_no_image_tile.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

ShopNoImageTile::ShopNoImageTile(ShopNoImagePref pref, QWidget* parent) : QWidget(parent), m_pref(std::move(pref)) {
    setObjectName(QStringLiteral("sys_shop_no_image"));
    m_on = m_pref.read();
    m_switch = new AppSwitch(m_on);
    m_switch->setObjectName(QStringLiteral("sys_shop_no_image_switch"));
    m_switch->setAccessibleName(zk::tr(QStringLiteral("shop_no_image_metered")));
    // Connected after the switch got its starting value, so that value is not written back as if
    // the user had chosen it.
    connect(m_switch, &AppSwitch::toggled, this, [this](bool on) {
        m_on = on;
        m_pref.write(on);
    });
    AppRecordRowArgs a;
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcon::eyeOff, presentThemeColor().primary(), 24, devicePixelRatioF()));
    a.leading = icon;
    // The record row's own title is a bold one: on the system page this row
    // lines up with the plain rows around it, its title at 14 points, regular.
    auto* title = new ElidedLabel(zk::tr(QStringLiteral("shop_no_image_metered")));
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(14));
    tf.setWeight(QFont::Normal);
    title->setFont(tf);
    a.title = title;
    a.subtitleText = zk::tr(QStringLiteral("shop_no_image_metered_hint"));
    a.trailing = m_switch;
    a.chevron = false;
    a.padding = QMargins(16, 8, 12, 8);
    a.leadingGap = 16;
    // Clicks the switch rather than setting m_on: the flag, the stored choice and the drawn switch
    // then change together.
    a.onTap = [sw = m_switch] { sw->click(); };
    auto* row = new AppRecordRow(std::move(a));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
}

}  // namespace zk
