#include "widgets/ui/service_icon.h"

#include "themes/themes.h"
#include "widgets/ui/app_icon_view.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/service_box_icon.h"

#include <QLabel>

namespace zk {

QWidget* makeServiceIcon(const ServiceEntry& entry, int size, bool boxed, QWidget* parent) {
    if (entry.app) return new AppIconView({entry.app->icon, entry.name, size, false, {}}, parent);
    const AppIcon glyph = serviceIconOf(entry.item ? entry.item->icon : QString());
    if (boxed) return new ServiceBoxIcon(glyph, size, parent);
    auto* l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    l->setPixmap(AppIcons::pixmap(glyph, presentThemeColor().primary(), size, l->devicePixelRatioF()));
    return l;
}

}  // namespace zk
