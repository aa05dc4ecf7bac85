/*
 * Builds one tappable record row from a copy of its arguments, and a slot through which the
 * product editor creates that row. Static checks over the arguments decide both the subtitle and
 * whether the row gets a tap handler; this happens once, in the constructor. The slot's build
 * callback fills the arguments from the editor's scope and product, and a tap runs go, which
 * awaits the page and then the reload.
 */
#include "services/shop/product/ui/shop_product_vis_row.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

ShopProductVisRow::ShopProductVisRow(ShopProductVisRowArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("shopr_vis_row"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto* eye = new QLabel;
    eye->setPixmap(AppIcons::themed(AppIcon::eye).pixmap(KitTextScale::pixels(22)));
    auto* sub = new ClampedLabel(zk::tr(subtitleKey(m_args)), 2);
    sub->setObjectName(QStringLiteral("shopr_vis_sub"));
    sub->setFont(KitTextScale::sized(sub->font(), 12));
    sub->setColor(presentThemeColor().muted());
    AppRecordRowArgs a;
    a.leading = eye;
    a.titleText = zk::tr(QStringLiteral("shopm_row_visibility"));
    a.subtitle = sub;
    a.subtitleLines = 2;
    if (rowEnabled()) {
        // The handler owns a copy of the arguments and go takes its own, so neither touches this
        // widget once the task is running.
        a.onTap = [args = m_args] { runDetached(go(args), QStringLiteral("product visibility")); };
        a.chevron = true;
    } else {
        a.chevron = false;
    }
    col->addWidget(new AppRecordRow(std::move(a), this));
}

bool ShopProductVisRow::saved(const QString& productid) { return !productid.isEmpty() && productid != QLatin1String("0"); }

bool ShopProductVisRow::enabledFor(const ShopProductVisRowArgs& args) {
    return saved(args.productid) && args.store.my.can(QStringLiteral("product")) && !args.store.locked() &&
           static_cast<bool>(args.open);
}

// The unsaved case is tested first, so a new product with vis 1 still reads "shopr_vis_need_save".
QString ShopProductVisRow::subtitleKey(const ShopProductVisRowArgs& args) {
    if (!saved(args.productid)) return QStringLiteral("shopr_vis_need_save");
    return args.vis == 1 ? QStringLiteral("shopr_vis_restricted") : QStringLiteral("shopr_vis_follow");
}

QCoro::Task<> ShopProductVisRow::go(ShopProductVisRowArgs args) {
    if (!args.open) co_return;
    co_await args.open(args.store, args.productid);
    if (args.afterReturn) co_await args.afterReturn();
}

ShopProductEditSlot shopProductVisSlot(const ShopEditSlots* slots) {
    ShopProductEditSlot slot;
    slot.id = QStringLiteral("shop_edit_slot_vis");
    slot.cap = QStringLiteral("vis");
    slot.section = QStringLiteral("sale");
    slot.title = [] { return zk::tr(QStringLiteral("shopm_row_visibility")); };
    // slots is captured as a bare pointer and read again at build and at tap, so it must outlive
    // the slot and the rows built from it.
    slot.build = [slots](QWidget* parent, ShopProductEdit& product, const ShopProductEditScope& scope,
                         std::function<void()>) -> QWidget* {
        if (!scope.store) return nullptr;
        ShopProductVisRowArgs a;
        a.store = *scope.store;
        // A new product goes in as "0", which saved refuses, so its row shows but takes no tap.
        a.productid = product.isNew() ? QStringLiteral("0") : product.productid;
        a.vis = product.vis;
        a.afterReturn = scope.reload;
        // Without a page, open stays empty, and enabledFor then leaves the row without tap or
        // chevron.
        if (slots && slots->openVisibility) {
            a.open = [slots](const ShopManage& store, QString productid) {
                return slots->openVisibility(store, std::move(productid));
            };
        }
        // The editor names what a slot gives it; the row inside keeps its own name.
        auto* box = new QWidget(parent);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(new ShopProductVisRow(std::move(a), box));
        return box;
    };
    return slot;
}

}  // namespace zk
