/*
 * Shows a coupon's snapshot as read-only rows above one budget input, and registers that editor
 * and a plain view for the budget flow. Editor and view both draw the fields of
 * shopPCouponBudgetView, so the requester and the approvers read the same rows. On collect the
 * input is checked by shopPCouponBudgetCollect, the error is stored and the whole column is built
 * anew to show it. The typed text lives in m_budget, outside the widgets, and so survives each
 * rebuild.
 */
#include "services/shop/pcoupon/ui/shop_pcoupon_budget_form.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/typed_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zk {

namespace shop_pcoupon_budget_form_detail {

QWidget* snapRow(const FlowField& field) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(12);
    QLabel* label = shopFormLine(field.label, "muted", 2);
    label->setWordWrap(true);
    h->addWidget(label, 1, Qt::AlignTop);
    QWidget* value = nullptr;
    if (field.child) {
        // A field with a child builder is drawn by it alone; its value, mono and selectable
        // settings are not used.
        value = field.child(row);
    } else {
        QLabel* l = shopFormLine(field.value.isEmpty() ? QStringLiteral("-") : field.value, "", 3);
        l->setWordWrap(true);
        if (field.mono) l->setFont(monoStyle(12));
        if (field.selectable) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value = l;
    }
    // Stretch 2 against the label's 1 gives the value about two thirds of the row.
    h->addWidget(value, 2, Qt::AlignTop);
    return row;
}

}  // namespace shop_pcoupon_budget_form_detail

ShopPCouponBudgetForm::ShopPCouponBudgetForm(const QString& key, const Json& initial, bool busy,
                                             ShopPCouponCatName catName, QWidget* parent)
    : FlowFormEditor(key, initial, busy, parent),
      m_catName(std::move(catName)),
      m_budget(shopPCouponBudgetFirstText(initial)) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // A refusal shows until the next edit.
    m_budget.text().changes(this, [this](const QString&) {
        // The line is hidden in place; calling build() from here would replace the very input
        // being typed in.
        if (!m_error) return;
        m_error.reset();
        if (m_errorLine) m_errorLine->hide();
    });
    build();
}

std::optional<Json> ShopPCouponBudgetForm::collect() {
    ShopPCouponBudgetCollect out = shopPCouponBudgetCollect(initial(), m_budget.value());
    // Set on success too, where errorKey is none, so an earlier refusal is gone after the rebuild
    // that follows.
    m_error = out.errorKey;
    build();
    return out.data;
}

void ShopPCouponBudgetForm::build() {
    namespace d = shop_pcoupon_budget_form_detail;
    // build() runs in the constructor and again on each collect, so the old widgets must go first
    // or a second card and input would be stacked below them.
    shopFormClear(m_column);
    QList<QWidget*> rows;
    // The budget row is left out because the input below takes its place.
    for (const FlowField& f : shopPCouponBudgetView(initial(), m_catName, false)) rows << d::snapRow(f);
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("pcoupon_budget_snap"));
    m_column->addWidget(card);
    m_column->addSpacing(16);
    AppTextFieldArgs a;
    // The field works on the member itself, so m_budget has to outlive it.
    a.controller = &m_budget;
    a.label = zk::tr(QStringLiteral("spromo_budget_pts"));
    a.icon = AppIcons::themed(AppIcon::toll);
    a.hint = zk::tr(QStringLiteral("spromo_budget_pts_hint"));
    // Points as shopPointsParse reads them: what it cannot take stays as typed, with the field's error.
    keepTypedWhole(a, WholeNumberRule{.maxDigits = 15});
    a.enabled = !busy();
    a.fieldKey = QStringLiteral("pcoupon_budget_pts_input");
    auto* field = new AppTextField(std::move(a));
    field->setObjectName(QStringLiteral("pcoupon_budget_pts"));
    if (QLineEdit* edit = field->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    m_column->addWidget(field);
    // Made even without an error, with an empty text, so that m_errorLine points at the present
    // column's line and not at one cleared above.
    m_errorLine = shopFormError(m_error ? zk::tr(*m_error) : QString(), QStringLiteral("pcoupon_budget_pts_error"));
    m_column->addWidget(m_errorLine);
}

QList<FlowField> shopPCouponBudgetView(const Json& data, const ShopPCouponCatName& catName, bool withBudget) {
    QList<FlowField> out;
    for (const ShopPCouponBudgetRow& row : shopPCouponBudgetRows(data, withBudget, catName)) {
        FlowField f;
        f.label = zk::tr(row.labelKey);
        f.value = row.value;
        f.mono = row.mono;
        f.selectable = row.selectable;
        if (row.amount) {
            // Copied out of the row because the builder runs later, when the list this loop walks
            // is gone.
            const ShopAmount amount = *row.amount;
            const QString key = row.valueKey;
            const bool bold = row.bold;
            f.child = [amount, key, bold](QWidget* parent) -> QWidget* {
                ShopAmountTextArgs a;
                a.size = 14;
                if (bold) a.weight = QFont::Bold;
                auto* w = new ShopAmountText(amount, a, parent);
                w->setObjectName(key);
                return w;
            };
        }
        out << f;
    }
    return out;
}

void registerShopPCouponForms(FlowRegistries& flows, ShopPCouponCatName catName) {
    FlowFormSpec spec;
    // Both functions hold their own copy of catName, since the registries keep them after this
    // call has returned.
    spec.build = [catName](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new ShopPCouponBudgetForm(key, initial, busy, catName, parent);
    };
    spec.view = [catName](const Json& data) { return shopPCouponBudgetView(data, catName); };
    flows.registerForms(kShopPCouponBudgetType, {{kShopPCouponBudgetForm, spec}});
}

}  // namespace zk
