/*
 * Builds the export sheet over a controller: a form with the fields and texts, and a button that
 * submits. Both watch the controller's state, the form by building its rows again and the button
 * by changing in place. A choice goes to the controller and comes back as a state change that
 * redraws the form. When the controller emits closeWith, the sheet finishes with that value.
 */
#include "features/shop/fund/ui/shop_mfund_export_sheet.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_mfund_export_sheet_detail {

// A range other than the two tested here falls back to this month's label, so a new range needs
// its own test.
QString rangeLabel(const QString& range) {
    if (range == QLatin1String("last_month")) return zk::tr(QStringLiteral("shopm_fund_range_last_month"));
    if (range == QLatin1String("last_30")) return zk::tr(QStringLiteral("shopm_fund_range_last_30"));
    return zk::tr(QStringLiteral("shopm_fund_range_this_month"));
}

// A kind other than 3 gets the label of kind 1.
QString kindLabel(qint64 kind) {
    return kind == 3 ? zk::tr(QStringLiteral("shopm_fund_export_kind_3")) : zk::tr(QStringLiteral("shopm_fund_export_kind_1"));
}

QWidget* gap(int points) {
    auto* g = new QWidget;
    g->setFixedHeight(points);
    return g;
}

// The fields and texts, drawn again on every change.
class Form : public QWidget {
public:
    explicit Form(ShopMFundExportController* c) : m_c(c) {
        m_col = new QVBoxLayout(this);
        m_col->setContentsMargins(0, 0, 0, 0);
        m_col->setSpacing(0);
        m_c->state().changes(this, [this](const ShopMFundExportState&) { redraw(); });
        redraw();
    }

private:
    void redraw() {
        shopFormClear(m_col);
        const ShopMFundExportState& s = m_c->state().get();
        // The field handlers hold the controller and not the form, as the choice they pass on
        // leads to a redraw that replaces the field itself.
        ShopMFundExportController* c = m_c;
        AppNoticeArgs hint;
        hint.icon = AppIcon::info;
        hint.message = zk::tr(QStringLiteral("shopm_fund_export_hint"));
        auto* notice = new AppNotice(std::move(hint));
        notice->setObjectName(QStringLiteral("shopm_fund_export_hint"));
        m_col->addWidget(notice);
        m_col->addWidget(gap(16));
        AppSelectFieldArgs<qint64> kind;
        for (qint64 k : ShopMFundExportController::kinds()) kind.options.push_back({k, kindLabel(k)});
        kind.value = s.kind;
        // While busy the field has no handler as well as being disabled, so it passes on no choice
        // during a request.
        if (!s.busy) kind.onChanged = [c](const qint64& v) { c->setKind(v); };
        kind.enabled = !s.busy;
        kind.label = zk::tr(QStringLiteral("shopm_fund_export_kind"));
        kind.icon = AppIcon::article;
        kind.keyPrefix = QStringLiteral("shopm_fund_kind_");
        kind.key = QStringLiteral("shopm_fund_export_kind");
        m_col->addWidget(new AppSelectField<qint64>(std::move(kind)));
        m_col->addWidget(gap(16));
        AppSelectFieldArgs<QString> range;
        for (const QString& r : ShopMFundExportController::ranges()) range.options.push_back({r, rangeLabel(r)});
        range.value = s.range;
        if (!s.busy) range.onChanged = [c](const QString& v) { c->setRange(v); };
        range.enabled = !s.busy;
        range.label = zk::tr(QStringLiteral("shopm_fund_export_range"));
        range.icon = AppIcon::calendar;
        range.keyPrefix = QStringLiteral("shopm_fund_range_");
        range.key = QStringLiteral("shopm_fund_export_range");
        m_col->addWidget(new AppSelectField<QString>(std::move(range)));
        m_col->addWidget(gap(8));
        // The text is read from the controller at each redraw, so it follows the range just
        // chosen.
        QLabel* days = shopFormLine(m_c->daysText(), "muted", 1);
        days->setObjectName(QStringLiteral("shopm_fund_export_days"));
        m_col->addWidget(days);
        const QString& tz = m_c->args().tz;
        if (!tz.isEmpty()) {
            QLabel* note = shopFormLine(zk::tr(QStringLiteral("shopm_fund_tz_note"), {{QStringLiteral("tz"), tz}}), "muted", 2);
            note->setObjectName(QStringLiteral("shopm_fund_export_tz"));
            m_col->addWidget(note);
        }
    }

    ShopMFundExportController* m_c;
    QVBoxLayout* m_col;
};

}  // namespace shop_mfund_export_sheet_detail

AppFormSheet* shopMFundExportSheet(ShopMFundExportController* controller) {
    namespace d = shop_mfund_export_sheet_detail;
    auto* ok = new QPushButton;
    ok->setObjectName(QStringLiteral("shopm_fund_export_ok"));
    ok->setProperty("variant", QStringLiteral("filled"));
    auto* spin = new QHBoxLayout(ok);
    spin->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new AppInlineSpinner;
    spin->addWidget(spinner, 0, Qt::AlignCenter);
    // The label and the spinner share the button's middle, so one is hidden while the other shows.
    // Disabling the button while busy keeps a second press from submitting again.
    const auto sync = [ok, spinner](const ShopMFundExportState& s) {
        ok->setEnabled(!s.busy);
        ok->setText(s.busy ? QString() : zk::tr(QStringLiteral("shopm_fund_export_ok")));
        spinner->setVisible(s.busy);
    };
    // Called once by hand so that the button has its label and the spinner its visibility before
    // the first state change.
    sync(controller->state().get());
    controller->state().changes(ok, sync);
    QObject::connect(ok, &QPushButton::clicked, controller, [controller] { controller->submit(); });
    AppFormSheet* sheet = shopFormSheet(QStringLiteral("shopm_fund_export_sheet"), zk::tr(QStringLiteral("shopm_fund_export")),
                                        {new d::Form(controller)}, ok);
    // From here Qt deletes the controller along with the sheet, so a caller must not delete it or
    // use it after the sheet is gone.
    controller->setParent(sheet);
    QPointer<AppFormSheet> guard(sheet);
    QObject::connect(controller, &ShopMFundExportController::closeWith, sheet, [guard](bool started) {
        // The flag travels inside a std::any, so whoever reads the sheet's result has to cast it
        // to exactly bool. The guard is null once the sheet is destroyed.
        if (guard) guard->finish(std::any(started));
    });
    return sheet;
}

}  // namespace zk
