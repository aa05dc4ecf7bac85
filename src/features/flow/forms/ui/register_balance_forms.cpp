/*
 * Turns the rows computed for balance requests into flow fields, and enters the editors, views and
 * final confirmations of six balance types into the registries. Each view function gets its rows
 * from the matching rows function and passes them to fieldsOf(), which keeps plain text as it is
 * and gives the other kinds a child factory. Those factories build their widgets later, when a
 * page calls them with a parent, so they hold their own copies of the row and the deps. The rows
 * decide what is shown; the code here only decides how it is drawn.
 */
#include "features/flow/forms/ui/register_balance_forms.h"

#include "features/flow/forms/balance_views.h"
#include "features/flow/forms/ui/balance_form_parts.h"
#include "features/flow/forms/ui/balance_forms.h"
#include "services/flow/engine/flow_registries.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace register_balance_forms_detail {

// The style hint matters where the named family is not installed: Qt then looks for another
// monospace font instead of falling back to a proportional one. The size goes through
// KitTextScale, so serial numbers follow the text scale.
QFont monoFont(double size) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    return KitTextScale::sized(f, size);
}

// The first valid items: the serial number in monospace taking the free
// width, then the amount at the end.
QWidget* previewRows(const BalanceFormDeps& deps, const BalanceViewRow& row, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(row.valueKey);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const auto& [sn, amount] : row.preview) {
        // The line and its labels are created without a parent; adding them to a layout that
        // belongs to a widget makes them children of that widget, which then deletes them.
        auto* line = new QWidget;
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(8);
        auto* snLabel = new QLabel(sn);
        snLabel->setObjectName(QStringLiteral("bal_view_preview_sn"));
        // Plain text is forced because a QLabel otherwise guesses the format, and a serial
        // containing markup would be rendered instead of shown as it is.
        snLabel->setTextFormat(Qt::PlainText);
        snLabel->setFont(monoFont(14));
        h->addWidget(snLabel, 1);
        h->addWidget(new BalanceFlowAmount(deps, row.asset, amount, Qt::AlignRight));
        col->addWidget(line);
    }
    return box;
}

// Draws "before → after" on one line. Without a before amount the arrow is dropped too, so the
// line is just the new amount; both optionals are tested before they are dereferenced.
QWidget* amountChange(const BalanceFormDeps& deps, const BalanceViewRow& row, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(row.valueKey);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(6);
    if (row.before) {
        h->addWidget(new BalanceFlowAmount(deps, row.asset, *row.before));
        auto* arrow = new QLabel(QStringLiteral("→"));
        arrow->setTextFormat(Qt::PlainText);
        h->addWidget(arrow);
    }
    if (row.after) {
        h->addWidget(new BalanceFlowAmount(deps, row.asset, *row.after));
    } else {
        // With no after amount to draw, the row's raw text stands in for it, so the approver still
        // sees what was filed.
        auto* raw = new QLabel(row.rawAfter);
        raw->setTextFormat(Qt::PlainText);
        h->addWidget(raw);
    }
    // The trailing stretch takes the spare width and keeps the amounts together at the start of
    // the line.
    h->addStretch(1);
    return box;
}

// The closures capture row by value on purpose: rows is usually the temporary result of a rows
// function and is gone by the time a factory runs, so a captured reference would dangle.
QList<FlowField> fieldsOf(const BalanceFormDeps& deps, const QList<BalanceViewRow>& rows) {
    QList<FlowField> out;
    out.reserve(rows.size());
    for (const BalanceViewRow& row : rows) {
        // Every kind starts from the same label, value and flags; a text row is finished at this
        // point, the others go on to set a child.
        FlowField f{row.label, row.value, row.selectable, row.mono};
        switch (row.kind) {
        case BalanceViewRow::Kind::text: break;
        case BalanceViewRow::Kind::amount:
            // The amount kind alone clears the text value, leaving the drawn amount as the field's
            // content. The other kinds with a child keep row.value next to it.
            f.value.clear();
            f.child = [deps, row](QWidget* parent) -> QWidget* {
                auto* w = new BalanceFlowAmount(deps, row.asset, row.amount, {}, parent);
                w->setObjectName(row.valueKey);
                return w;
            };
            break;
        case BalanceViewRow::Kind::amountChange:
            f.child = [deps, row](QWidget* parent) { return amountChange(deps, row, parent); };
            break;
        case BalanceViewRow::Kind::badNote:
            f.child = [row](QWidget* parent) -> QWidget* {
                auto* note = new QLabel(row.value, parent);
                note->setObjectName(row.valueKey);
                note->setTextFormat(Qt::PlainText);
                note->setWordWrap(true);
                note->setProperty("textRole", QStringLiteral("danger"));
                // The size is applied to a copy of the label's own font, so family and weight stay
                // as they were.
                note->setFont(KitTextScale::sized(note->font(), 14));
                return note;
            };
            break;
        case BalanceViewRow::Kind::preview:
            f.child = [deps, row](QWidget* parent) { return previewRows(deps, row, parent); };
            break;
        }
        out.append(std::move(f));
    }
    return out;
}

}  // namespace register_balance_forms_detail

QList<FlowField> balanceOrderView(const BalanceFormDeps& deps, const Json& data) {
    return register_balance_forms_detail::fieldsOf(deps, balanceOrderRows(data));
}

QList<FlowField> balanceAssetView(const BalanceFormDeps& deps, const Json& data) {
    return register_balance_forms_detail::fieldsOf(deps, balanceAssetRows(data));
}

// Takes no deps and hands fieldsOf() a default-constructed set. With this one-argument signature
// the function's address can be registered directly as a view; the views that draw amounts need a
// closure to carry their deps.
QList<FlowField> balanceUnfreezeView(const Json& data) {
    return register_balance_forms_detail::fieldsOf({}, balanceUnfreezeRows(data));
}

QList<FlowField> balanceSwitchView(const Json& data) {
    return register_balance_forms_detail::fieldsOf({}, balanceSwitchRows(data));
}

QList<FlowField> balanceRefundView(const BalanceFormDeps& deps, const Json& data) {
    return register_balance_forms_detail::fieldsOf(deps, balanceRefundRows(data));
}

// The closures below copy deps, so they stay valid when the caller's object is gone. Each request
// type is entered under its own name with one form, whose code ("order", "asset", "unfreeze",
// "switch" or "refund") belongs to the stored request and has to stay stable.
void registerBalanceForms(FlowRegistries& flows, const BalanceFormDeps& deps) {
    // Grant and revoke share one builder and one view.
    FlowFormSpec order{[deps](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
                           return new BalanceOrderForm(key, initial, busy, deps, parent);
                       },
                       [deps](const Json& data) { return balanceOrderView(deps, data); }};
    flows.registerForms(QStringLiteral("balance_grant"), {{QStringLiteral("order"), order}});
    flows.registerForms(QStringLiteral("balance_revoke"), {{QStringLiteral("order"), order}});
    flows.registerForms(
        QStringLiteral("balance_asset_update"),
        {{QStringLiteral("asset"),
          FlowFormSpec{[deps](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
                           return new BalanceAssetForm(key, initial, busy, deps, parent);
                       },
                       [deps](const Json& data) { return balanceAssetView(deps, data); }}}});
    flows.registerForms(
        QStringLiteral("balance_unfreeze"),
        {{QStringLiteral("unfreeze"),
          FlowFormSpec{[deps](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
                           return new BalanceUnfreezeForm(key, initial, busy, deps, parent);
                       },
                       &balanceUnfreezeView}}});
    flows.registerForms(
        QStringLiteral("balance_custodian_switch"),
        {{QStringLiteral("switch"),
          FlowFormSpec{[deps](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
                           return new BalanceSwitchForm(key, initial, busy, deps, parent);
                       },
                       &balanceSwitchView}}});
    // The refund form is the one balance editor here that takes no deps, so its builder captures
    // nothing; its view still needs them to draw amounts.
    flows.registerForms(
        QStringLiteral("balance_force_refund"),
        {{QStringLiteral("refund"),
          FlowFormSpec{[](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
                           return new BalanceRefundForm(key, initial, busy, parent);
                       },
                       [deps](const Json& data) { return balanceRefundView(deps, data); }}}});
    // A confirmation is given as three translation keys, for the title, the text and the verb.
    // They are passed untranslated, so registering does not fix the language. Asset update and
    // unfreeze get no entry here.
    flows.registerFinalConfirm(QStringLiteral("balance_grant"),
                               {QStringLiteral("flow_bal_grant_confirm_title"), QStringLiteral("flow_bal_grant_confirm"),
                                QStringLiteral("flow_bal_grant_verb")});
    flows.registerFinalConfirm(QStringLiteral("balance_revoke"),
                               {QStringLiteral("flow_bal_revoke_confirm_title"), QStringLiteral("flow_bal_revoke_confirm"),
                                QStringLiteral("flow_bal_revoke_verb")});
    flows.registerFinalConfirm(QStringLiteral("balance_custodian_switch"),
                               {QStringLiteral("flow_bal_switch_confirm_title"), QStringLiteral("flow_bal_switch_confirm"),
                                QStringLiteral("flow_bal_switch_verb")});
    flows.registerFinalConfirm(QStringLiteral("balance_force_refund"),
                               {QStringLiteral("flow_bal_refund_confirm_title"), QStringLiteral("flow_bal_refund_confirm"),
                                QStringLiteral("flow_bal_refund_verb")});
}

}  // namespace zk
