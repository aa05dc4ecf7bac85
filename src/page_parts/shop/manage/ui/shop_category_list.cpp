/*
 * Lays out a store's categories once, in the constructor, and keeps no copy of the arguments as
 * members. A later change to the list therefore needs a new widget, which the caller builds after
 * its callback has changed the data. Position carries the meaning: the id at index 0 is the
 * primary one, and the ids also go into the object names of their rows and buttons.
 */
#include "page_parts/shop/manage/ui/shop_category_list.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

ShopCategoryList::ShopCategoryList(ShopCategoryListArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(args.keyPrefix);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    const QString k = args.keyPrefix;
    // The limit is only displayed here. Nothing cuts a longer list or stops an add at three, so
    // the caller has to withhold onAdd once the list is full.
    v->addWidget(shopFormLine(
        zk::tr(QStringLiteral("shopm_categories_n"), {{QStringLiteral("n"), QString::number(args.categories.size())},
                                                      {QStringLiteral("max"), QString::number(kMax)}}),
        "muted", 1));
    if (!args.categories.isEmpty()) {
        QLabel* hint = shopFormLine(zk::tr(QStringLiteral("shopm_category_primary_hint")), "muted", 2);
        hint->setObjectName(k + QStringLiteral("_primary_hint"));
        v->addWidget(hint);
    }
    for (int i = 0; i < args.categories.size(); ++i) {
        const QString id = args.categories[i];
        auto* trailing = new QWidget;
        auto* h = new QHBoxLayout(trailing);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        // With ids a, b and prefix K, a gets the badge K_primary, and b gets the button K_top_b if
        // onMakePrimary is given.
        if (i == 0) {
            auto* badge = new AppBadge(zk::tr(QStringLiteral("shopm_category_primary")), BadgeTone::primary);
            badge->setObjectName(k + QStringLiteral("_primary"));
            h->addWidget(badge);
        } else if (args.onMakePrimary) {
            auto* top = new QToolButton;
            top->setObjectName(k + QStringLiteral("_top_") + id);
            top->setIcon(AppIcons::icon(AppIcon::pushPin, presentThemeColor().muted(), 20));
            top->setToolTip(zk::tr(QStringLiteral("shopm_category_make_primary")));
            top->setAutoRaise(true);
            // Callback and id are captured by copy because args is gone once the constructor
            // returns.
            connect(top, &QToolButton::clicked, this, [f = args.onMakePrimary, id] { f(id); });
            h->addWidget(top);
        }
        const std::function<void(const QString&)> remove = args.onRemove;
        // The delete button is there even without onRemove; a click then does nothing.
        h->addWidget(shopFormDelete(k + QStringLiteral("_del_") + id, [remove, id] {
            if (remove) remove(id);
        }));
        const QString name = args.categoryName ? args.categoryName(id) : QStringLiteral("#") + id;
        v->addWidget(shopFormRow(k + QStringLiteral("_") + id, AppIcon::category, name, QString(), trailing, {}));
    }
    QWidget* add = shopFormAction(k + QStringLiteral("_add"), zk::tr(QStringLiteral("shopm_category_add")),
                                  AppIcon::plus, true, args.onAdd);
    add->setEnabled(static_cast<bool>(args.onAdd));
    v->addWidget(add);
}

}  // namespace zk
