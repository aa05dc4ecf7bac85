/*
 * Shows a ShopPayNarrowModel as widgets and sends ticks back to it. The constructor builds the
 * model, subscribes redraw() to its state and then starts it. A tick or a row tap goes to the
 * model's toggle(), and the checked rows are drawn from the state that comes back, not from what
 * the checkbox holds. Since redraw() rebuilds the whole content, no row widget may be kept across
 * state changes.
 */
#include "services/shop/price/ui/shop_pay_narrow_section.h"

#include "core/translator.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/pay/shop_pay_api.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace shop_pay_narrow_section_detail {

ClampedLabel* line(const QString& text, int lines, double points, const QColor& color, const QString& key) {
    auto* l = new ClampedLabel(text, lines);
    l->setFont(KitTextScale::sized(l->font(), points));
    // An invalid color leaves the label with the color it already has.
    if (color.isValid()) l->setColor(color);
    l->setObjectName(key);
    return l;
}

}  // namespace shop_pay_narrow_section_detail

ShopPayNarrowSection::ShopPayNarrowSection(QString merchantid, qint64 mask, QStringList ids, ShopPayNarrowModel::Load load,
                                           std::function<void(qint64, QStringList)> onChanged,
                                           ShopPayNarrowModel::Loaded onLoaded, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("shopr_pay_section"));
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    // Unpacks the model's value into the mask and ids the caller takes; an empty onChanged is
    // allowed and drops the change.
    auto changed = [onChanged = std::move(onChanged)](const ShopPayNarrowing& v) {
        if (onChanged) onChanged(v.mask, v.ids);
    };
    m_model = new ShopPayNarrowModel(std::move(merchantid), ShopPayNarrowing{mask, std::move(ids)}, std::move(load),
                                     std::move(changed), std::move(onLoaded), this);
    // Needs m_box and m_model in place, since redraw() uses both, and stands before start() so
    // that the changes a load makes are drawn.
    m_model->state().subscribe(this, [this](const ShopPayNarrowState& s) { redraw(s); });
    m_model->start();
}

void ShopPayNarrowSection::redraw(const ShopPayNarrowState& s) {
    namespace d = shop_pay_narrow_section_detail;
    clearLayoutLater(m_box);  // a tick may be redrawing its own row
    const ThemeColor& theme = presentThemeColor();
    // Tested before the methods: a failed load that has none would otherwise show as the spinner
    // for good, with no retry.
    if (s.failed) {
        AppErrorStateArgs a;
        a.message = zk::tr(QStringLiteral("sys_load_failed"));
        // The retry handler holds a QPointer, as the old widgets are cleared later and their
        // handlers must not reach a model that is gone.
        QPointer<ShopPayNarrowModel> model = m_model;
        a.onRetry = [model] {
            if (model) model->retry();
        };
        a.retryKey = QStringLiteral("shopr_pay_retry");
        a.compact = true;
        auto* error = new AppErrorState(std::move(a));
        error->setObjectName(QStringLiteral("shopr_pay_error"));
        m_box->addWidget(error);
        return;
    }
    // An unset list means that no answer has come yet; a list that is set but empty means the
    // store has no methods and gets the empty state below.
    if (!s.methods) {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("shopr_pay_loading"));
        auto* col = new QVBoxLayout(holder);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
        m_box->addWidget(holder);
        return;
    }
    if (s.methods->isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::payments, zk::tr(QStringLiteral("shopr_pay_none")));
        empty->setObjectName(QStringLiteral("shopr_pay_empty"));
        m_box->addWidget(empty);
        return;
    }
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("shopr_pay_narrow"));
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(d::line(zk::tr(QStringLiteral("shopr_pay_hint")), 3, 12, theme.soft(), QStringLiteral("shopr_pay_hint")));
    col->addSpacing(4);
    // Taken once per redraw, so the rows agree with each other and each needs just a lookup by
    // pmid.
    const QSet<QString> checked = s.checked();
    for (const ShopPayMethod& m : *s.methods) col->addWidget(methodRow(m, checked.contains(m.pmid)));
    // Judged on the state as a whole and shown below the rows, which stay in place so the user can
    // tick a method again.
    if (s.error()) {
        col->addSpacing(4);
        col->addWidget(d::line(zk::tr(QStringLiteral("shopr_pay_err_none")), 2, 12, theme.dangerAction(),
                               QStringLiteral("shopr_pay_err")));
    }
    if (s.pointsOnly()) {
        col->addSpacing(8);
        AppNoticeArgs n;
        n.icon = AppIcon::toll;
        n.message = zk::tr(QStringLiteral("shopr_pay_points_only"));
        n.valueKey = QStringLiteral("shopr_pay_points_only");
        col->addWidget(new AppNotice(std::move(n)));
    }
    m_box->addWidget(column);
}

// Builds one row from the method and its ticked state at the time of the redraw. The row is never
// updated: the next state brings a new one.
QWidget* ShopPayNarrowSection::methodRow(const ShopPayMethod& method, bool checked) {
    namespace d = shop_pay_narrow_section_detail;
    const ThemeColor& theme = presentThemeColor();
    const QString key = QStringLiteral("shopr_pay_") + method.pmid;
    auto* title = new QWidget;
    auto* h = new QHBoxLayout(title);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* name = new ElidedLabel(method.title());
    name->setObjectName(key + QStringLiteral("_title"));
    QFont f = name->font();
    f.setPointSizeF(KitTextScale::points(14));
    f.setWeight(QFont::DemiBold);
    name->setFont(f);
    // As wide as the title needs and no wider, so the badge follows it; cut when the row is short.
    name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    h->addWidget(name, 1);
    // Any state but 1 gets the badge. It is a mark and no lock: the tick below still works.
    if (method.state != 1) {
        auto* off = new AppBadge(zk::tr(QStringLiteral("shoppay_off")), BadgeTone::neutral);
        off->setObjectName(key + QStringLiteral("_off"));
        h->addWidget(off, 0, Qt::AlignVCenter);
    }
    // Takes up the room the title and badge leave, which keeps both at the start of the row.
    h->addStretch(0);
    auto* tick = new QCheckBox;
    tick->setObjectName(key + QStringLiteral("_tick"));
    tick->setChecked(checked);
    tick->setAccessibleName(method.title());
    QPointer<ShopPayNarrowModel> model = m_model;
    const QString pmid = method.pmid;
    // clicked comes from the user's action and not from setChecked(), so drawing a tick from the
    // state can never write back to the model.
    connect(tick, &QCheckBox::clicked, this, [model, pmid](bool on) {
        if (model) model->toggle(pmid, on);
    });
    AppRecordRowArgs a;
    a.leading = new PayMethodIcon(shopPayIconOf(method));
    a.title = title;
    // A test apart from the state above, so one row can carry both the off badge and a reason.
    if (!method.available) {
        a.subtitle = d::line(shopPayUnavailableText(method.unavailableReason), 2, 12, theme.warnText(), key + QStringLiteral("_na"));
        a.subtitleLines = 2;
    }
    a.trailing = tick;
    // A tap on the row brings no new value as the checkbox does, so it sends the opposite of what
    // the row was drawn with: drawn ticked, it sends false.
    a.onTap = [model, pmid, checked] {
        if (model) model->toggle(pmid, !checked);
    };
    a.chevron = false;
    auto* row = new AppRecordRow(std::move(a));
    row->setObjectName(key);
    return row;
}

}  // namespace zk
