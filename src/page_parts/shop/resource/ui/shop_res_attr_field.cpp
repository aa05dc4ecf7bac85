/*
 * Shows the references held in m_value as rows and rebuilds the whole column whenever something
 * changes. redraw() is reached from model state changes, from setValue() and from hand(), and
 * derives everything from m_args, m_value and the model. Picks arrive by the model's added signal
 * and removals from the row buttons; both pass through hand(), which stores the new value, tells
 * the editor and draws again.
 */
#include "page_parts/shop/resource/ui/shop_res_attr_field.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_res_attr_field_detail {

QLabel* icon(AppIcon which) {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(which, presentThemeColor().muted(), 20, l->devicePixelRatioF()));
    return l;
}

}  // namespace shop_res_attr_field_detail

namespace srafd = shop_res_attr_field_detail;

ShopResAttrField::ShopResAttrField(ShopResAttrFieldArgs args, ShopResAttrPorts ports, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_value(m_args.value.value_or(Json())) {
    m_model = new ShopResAttrModel(std::move(ports), m_args.merchantid, m_args.rkind, m_args.keyPrefix, this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_model->state().changes(this, [this](const ShopResAttrState&) { redraw(); });
    connect(m_model, &ShopResAttrModel::added, this, [this](const ShopResRefs& refs) { hand(refs); });
    redraw();
    // Loading starts last, after the subscriptions, so that the state changes it causes reach
    // redraw().
    m_model->reload();
}

// onChanged is not called here, so the editor can pass a value in without getting it back as a
// change.
void ShopResAttrField::setValue(const std::optional<Json>& value) {
    m_value = value.value_or(Json());
    redraw();
}

void ShopResAttrField::hand(const ShopResRefs& refs) {
    // Stored before the callback, so value() already gives the new value if the editor asks for it
    // from inside the call.
    m_value = refs.toValue();
    // A copy: the editor may build this input anew from inside the call.
    QPointer<ShopResAttrField> self = this;
    // When the last reference goes, the editor receives nullopt rather than a value with empty
    // lists.
    if (const auto changed = m_args.onChanged) changed(refs.isEmpty() ? std::nullopt : std::optional<Json>(m_value));
    if (self) redraw();
}

void ShopResAttrField::redraw() {
    // A remove button may be clearing its own row from its click: it goes later.
    shopFormClear(m_column);
    const QString& prefix = m_args.keyPrefix;
    const ShopResAttrState& s = m_model->state().get();
    m_column->addWidget(shopFormLine(m_args.label, "muted", 1, 12));
    // Rows are drawn in every load state; until the lists arrive, their titles are the "#" and id
    // placeholders.
    for (const ShopResAttrRow& row : m_model->rows(m_value)) {
        AppRecordRowArgs a;
        a.leading = srafd::icon(row.group ? AppIcon::groups : AppIcon::store);
        a.titleText = row.title;
        if (!row.secondary.isEmpty()) {
            QLabel* line = shopFormLine(row.secondary, row.off ? "warning" : "muted", 1);
            a.subtitle = line;
        }
        if (m_args.enabled) {
            const bool group = row.group;
            const QString id = row.id;
            // The button copies the id and the group flag, since row ends with the loop pass, but
            // reads m_value only when clicked, so it removes from the current value.
            a.trailing =
                shopFormDelete(row.deleteKey, [this, group, id] { hand(ShopResRefs::of(m_value).without(id, group)); });
        }
        a.padding = QMargins(0, 6, 0, 6);
        auto* r = new AppRecordRow(std::move(a));
        r->setObjectName(row.key);
        m_column->addWidget(r);
    }
    // loaded() is tested before failed, so a failed reload does not replace lists that were
    // already there with the error row.
    if (m_model->loaded()) {
        if (m_model->storeHasNone()) {
            QLabel* none = shopFormLine(zk::tr(QStringLiteral("shopres_attr_none")), "muted", 2);
            none->setObjectName(prefix + QStringLiteral("none"));
            m_column->addWidget(none);
        }
    } else if (s.failed) {
        AppErrorStateArgs e;
        e.message = zk::tr(QStringLiteral("shopres_attr_failed"));
        e.compact = true;
        e.retryKey = prefix + QStringLiteral("retry");
        ShopResAttrModel* model = m_model;
        e.onRetry = [model] { model->reload(); };
        auto* err = new AppErrorState(std::move(e));
        err->setObjectName(prefix + QStringLiteral("error"));
        m_column->addWidget(err);
    } else {
        m_column->addWidget(appSpinnerRow(prefix + QStringLiteral("loading")));
    }
    // The tap hands over m_value as it is at that moment, and the attribute's label serves as the
    // picker's title.
    if (m_args.enabled && m_model->canAdd(m_value))
        m_column->addWidget(shopFormAction(prefix + QStringLiteral("add"), zk::tr(QStringLiteral("shopres_attr_add")),
                                           AppIcon::plus, true, [this] { m_model->addTo(m_value, m_args.label); }));
    if (!m_args.error.isEmpty()) m_column->addWidget(shopFormLine(m_args.error, "danger", 3));
}

}  // namespace zk
