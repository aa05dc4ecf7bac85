/*
 * Draws the product editor's shipping choices from a model's state. A state change queues a
 * rebuild, and a rebuild empties the column and fills it anew, so no widget here is ever updated
 * in place. Picks travel the other way: a select field's handler calls the model and does not
 * touch the widgets itself. A rebuild ends in one of four views: no delivery mode, failed list,
 * loading list, or the fields with their notices and warnings.
 */
#include "page_parts/shop/ship/ui/shop_ship_slot.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/gap_between.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace shop_ship_slot_detail {

// The same string names the notice and looks up its text, so renaming a key needs a translation
// under the new one. The list is empty when neither capability is off.
QList<QWidget*> capNotices(const ShopShipSlotModes& m) {
    QList<QWidget*> out;
    const auto capOff = [](const QString& key) {
        return appNotice(key, zk::tr(key), NoticeTone::warn).icon(AppIcon::info).make();
    };
    if (m.expressCapOff) out << capOff(QStringLiteral("shopship_cap_off_express"));
    if (m.localCapOff) out << capOff(QStringLiteral("shopship_cap_off_local"));
    return out;
}

// The box has no parent when it is returned; the caller's layout adopts it, and the box's own
// layout adopts the children.
QWidget* column(const QList<QWidget*>& children) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    addGapBetween(col, children);
    return box;
}

}  // namespace shop_ship_slot_detail

// Makes the model a child of this widget, so the model is destroyed with it and the caller must
// not delete it.
ShopShipSlot::ShopShipSlot(ShopShipSlotModel* model, QWidget* parent) : QWidget(parent), m_model(model) {
    m_model->setParent(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Subscribing comes before start(), so changes made by the load reach schedule(); the direct
    // redraw() in between shows the model's present state without waiting for the event loop.
    m_model->state().changes(this, [this](const ShopShipSlotState&) { schedule(); });
    redraw();
    m_model->start();
}

void ShopShipSlot::schedule() {
    // After the change's own signal: a field is never deleted under its own handler.
    if (std::exchange(m_pending, true)) return;
    // With this as the context object, Qt drops the queued call if the widget is destroyed first.
    // Three changes in one handler still give one redraw, as m_pending turns the later two away.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before drawing, so a change raised during redraw() queues another pass.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

// Kind 2 is local delivery and any other value reads as express; redraw() passes 1 and 2.
QWidget* ShopShipSlot::field(int kind) {
    const bool local = kind == 2;
    const QString key = local ? QStringLiteral("shopship_slot_local") : QStringLiteral("shopship_slot_express");
    AppSelectFieldArgs<QString> a;
    for (const ShopShipSlotOption& o : m_model->options(kind))
        a.options.push_back({o.value, o.label, o.subtitle, {}, {}});
    a.value = local ? m_model->product().shipLocal : m_model->product().shipExpress;
    a.label = zk::tr(key);
    a.icon = local ? AppIcon::place : AppIcon::car;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    // A guarded pointer, so a pick that arrives after the model is gone does nothing.
    QPointer<ShopShipSlotModel> model = m_model;
    a.onChanged = [model, local](const QString& tplid) {
        if (!model) return;
        if (local)
            model->chooseLocal(tplid);
        else
            model->chooseExpress(tplid);
    };
    return new AppSelectField<QString>(std::move(a));
}

void ShopShipSlot::redraw() {
    namespace d = shop_ship_slot_detail;
    shopFormClear(m_column);
    const ShopShipSlotModes modes = m_model->modes();
    const ShopShipSlotState& s = m_model->state().get();
    // Tested before the list, so a product with no mode shows neither a spinner nor a load error.
    // Capability notices, where there are some, take the place of the general line.
    if (!modes.any()) {
        const QList<QWidget*> notices = d::capNotices(modes);
        if (!notices.isEmpty()) {
            m_column->addWidget(d::column(notices));
            return;
        }
        QLabel* na = shopFormLine(zk::tr(QStringLiteral("shopship_slot_na")), "faint", 3);
        na->setObjectName(QStringLiteral("shopship_slot_na"));
        m_column->addWidget(na);
        return;
    }
    // A failure counts only while there is no list: once a list is held, the fields are drawn even
    // if failed is set.
    if (!s.list) {
        if (s.failed) {
            AppErrorStateArgs e;
            e.message = zk::tr(QStringLiteral("shopship_slot_failed"));
            QPointer<ShopShipSlotModel> model = m_model;
            e.onRetry = [model] {
                if (model) model->retry();
            };
            e.retryKey = QStringLiteral("shopship_slot_retry");
            e.compact = true;
            auto* error = new AppErrorState(std::move(e));
            error->setObjectName(QStringLiteral("shopship_slot_error"));
            m_column->addWidget(error);
            return;
        }
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("shopship_slot_loading"));
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(8, 8, 8, 8);
        h->addStretch(1);
        h->addWidget(new AppInlineSpinner);
        h->addStretch(1);
        m_column->addWidget(holder);
        return;
    }
    QList<QWidget*> children;
    if (modes.express) children << field(1);
    if (modes.local) children << field(2);
    children << d::capNotices(modes);
    // The code completes the translation key, so each code the model can return needs its own
    // "shopship_warn_" text.
    for (const QString& code : m_model->warnings()) {
        const QString key = QStringLiteral("shopship_warn_") + code;
        children << appNotice(key, zk::tr(key), NoticeTone::warn).make();
    }
    m_column->addWidget(d::column(children));
}

}  // namespace zk
