#include "features/flow/forms/ui/balance_form_parts.h"

#include "core/translator.h"
#include "features/flow/forms/balance_views.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zk {

BalanceFlowAmount::BalanceFlowAmount(const BalanceFormDeps& deps, QString code, BigInt amount, Qt::Alignment align,
                                     QWidget* parent)
    : QWidget(parent), m_code(std::move(code)), m_amount(std::move(amount)), m_align(align) {
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_shown = new AppInlineSpinner({}, this);
    m_row->addWidget(m_shown, 0, align & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft);
    watchBalanceFlowAssets(deps, this, [this](const std::optional<QList<BalanceFlowAsset>>& assets) { show(assets); });
}

QString BalanceFlowAmount::text() const {
    const auto* label = qobject_cast<const AppAmountText*>(m_shown);
    return label ? label->text() : QString();
}

void BalanceFlowAmount::show(const std::optional<QList<BalanceFlowAsset>>& assets) {
    std::optional<BalanceFlowAsset> asset;
    if (assets) {
        for (const BalanceFlowAsset& a : *assets) {
            if (a.asset == m_code) {
                asset = a;
                break;
            }
        }
    }
    AmountTextStyle style;
    style.selectable = false;
    style.textAlign = m_align;
    delete m_shown;
    m_shown = new AppAmountText(balanceFlowAmountText(m_amount, m_code, asset), style, this);
    m_row->addWidget(m_shown, 1);
}

QWidget* releaseChoiceError(const QString& errorKey) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 6, 0, 0);
    auto* label = new QLabel(balanceAssetErrorText(errorKey));
    label->setObjectName(QStringLiteral("flow_choice_error"));
    label->setTextFormat(Qt::PlainText);
    label->setProperty("textRole", QStringLiteral("danger"));
    label->setFont(KitTextScale::sized(label->font(), 12));
    col->addWidget(label);
    return box;
}

QWidget* balanceAssetField(BalanceAssetsLoad& load, std::optional<QString> error,
                           std::function<void(const QString&)> onChanged, const QString& chosen, bool keepWait) {
    using Mode = BalanceAssetFieldModel::Mode;
    const BalanceAssetFieldModel m = load.field(std::move(error), chosen, keepWait);
    if (m.mode == Mode::select) {
        AppSelectFieldArgs<QString> a;
        for (const QString& code : m.options) a.options.push_back({code, code});
        if (!chosen.isEmpty()) a.value = chosen;
        a.onChanged = std::move(onChanged);
        a.label = zk::tr(QStringLiteral("flow_bal_asset"));
        a.icon = AppIcon::accountBalance;
        if (m.error) a.errorText = balanceAssetErrorText(*m.error);
        a.errorKey = QStringLiteral("bal_asset_field_error");
        a.keyPrefix = QStringLiteral("bal_asset_");
        a.key = QStringLiteral("bal_asset_field");
        return new AppSelectField<QString>(std::move(a));
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("bal_asset_box"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("flow_bal_asset")), true, true));
    if (m.mode == Mode::spinner) {
        col->addSpacing(12);
        auto* spinner = new AppInlineSpinner();
        spinner->setObjectName(QStringLiteral("bal_asset_loading"));
        col->addWidget(spinner, 0, Qt::AlignHCenter);
        col->addSpacing(12);
    } else if (m.mode == Mode::failed) {
        AppLoadFailStateArgs f;
        f.error = load.loadError();
        f.message = zk::tr(QStringLiteral("flow_bal_assets_failed"));
        BalanceAssetsLoad* l = &load;
        f.onRetry = [l] { l->retry(); };
        f.compact = true;
        f.messageKey = QStringLiteral("bal_asset_error");
        f.retryKey = QStringLiteral("bal_asset_retry");
        col->addWidget(new AppLoadFailState(std::move(f)));
    } else {
        auto* empty = new AppEmptyState(AppIcon::accountBalance, zk::tr(QStringLiteral("flow_bal_assets_empty")));
        empty->setObjectName(QStringLiteral("bal_asset_empty"));
        col->addWidget(empty);
    }
    if (m.error) col->addWidget(releaseChoiceError(*m.error));
    return box;
}

FlowTextInput balanceReasonInput() {
    return {.key = QStringLiteral("reason"), .valueKey = QStringLiteral("bal_reason"),
            .labelKey = QStringLiteral("flow_bal_reason"), .icon = AppIcon::note, .maxLength = 200, .minLines = 2,
            .maxLines = 4};
}

FlowTextInput balanceSnInput(const QString& labelKey) {
    return {.key = QStringLiteral("sn"), .valueKey = QStringLiteral("bal_sn"), .labelKey = labelKey,
            .hintKey = QStringLiteral("sn_input_hint"), .icon = AppIcon::person, .keys = FlowKeys::digits};
}

}  // namespace zk
