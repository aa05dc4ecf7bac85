#include "features/flow/forms/ui/balance_forms.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/flow/forms/balance_rules.h"
#include "features/flow/forms/flow_form_values.h"
#include "features/flow/forms/ui/balance_form_parts.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

namespace zk {

namespace balance_forms_detail {

bool keepAll(const BalanceFlowAsset&) { return true; }

std::optional<QString> keyOf(const QString& error) {
    if (error.isEmpty()) return std::nullopt;
    return error;
}

QString limitLabelKey(const QString& key) {
    if (key == QLatin1String("single_max")) return QStringLiteral("flow_bal_single_max");
    if (key == QLatin1String("hourly_amount_max")) return QStringLiteral("flow_bal_hourly_amount_max");
    if (key == QLatin1String("daily_amount_max")) return QStringLiteral("flow_bal_daily_amount_max");
    if (key == QLatin1String("daily_count_max")) return QStringLiteral("flow_bal_daily_count_max");
    return QStringLiteral("flow_bal_limit_min");
}

QString feeLabelKey(const QString& key) {
    if (key == QLatin1String("bps")) return QStringLiteral("flow_bal_fee_bps");
    if (key == QLatin1String("min")) return QStringLiteral("flow_bal_fee_min");
    return QStringLiteral("flow_bal_fee_max");
}

QString switchLabelKey(const QString& key) {
    if (key == QLatin1String("can_transfer")) return QStringLiteral("flow_bal_can_transfer");
    if (key == QLatin1String("can_deposit")) return QStringLiteral("flow_bal_can_deposit");
    return QStringLiteral("flow_bal_can_withdraw");
}

// An amount box, or a number box for counts.
FlowTextInput amountBox(const QString& key, const QString& labelKey, bool integer) {
    return {.key = key, .valueKey = QStringLiteral("bal_") + key, .labelKey = labelKey,
            .icon = integer ? AppIcon::listAlt : AppIcon::toll, .keys = integer ? FlowKeys::digits : FlowKeys::decimal};
}

}  // namespace balance_forms_detail

// ---------------------------------------------------------------- order

BalanceOrderForm::BalanceOrderForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent)
    : FlowFormFrame(key, std::move(initial), busy, parent),
      m_asset(flowText(this->initial(), "asset")),
      m_load(std::move(deps), [](const BalanceFlowAsset& a) { return a.points(); }, [this] { assetsLoaded(); },
             [this] { rebuild(); }) {
    rebuild();
    m_load.start();
}

void BalanceOrderForm::assetsLoaded() {
    if (m_asset.isEmpty() && m_load.assets() && m_load.assets()->size() == 1) m_asset = m_load.assets()->front().asset;
    prefill();
}

void BalanceOrderForm::prefill() {
    const Json& items = initial().contains("items") ? initial()["items"] : Json();
    const auto asset = m_load.assetOf(m_asset);
    TextController& lines = input(QStringLiteral("lines")).controller();
    if (!items.is_array() || items.empty() || !asset || !lines.value().isEmpty()) return;
    QStringList out;
    for (const Json& item : items) {
        if (!item.is_object()) continue;
        const auto amount = balanceRawAmount(item.contains("amount") ? item["amount"] : Json());
        if (!amount) continue;
        out.append(flowText(item, "sn") + QLatin1Char(',') + amountTrimmed(*amount, asset->decimals));
    }
    lines.setText(out.join(QLatin1Char('\n')));
}

QList<QWidget*> BalanceOrderForm::buildInputs() {
    namespace d = balance_forms_detail;
    QList<QWidget*> out;
    std::function<void(const QString&)> pickAsset;
    if (!busy()) pickAsset = [this](const QString& code) {
        m_asset = code;
        rebuild();
    };
    out.append(balanceAssetField(m_load, d::keyOf(errorOf(QStringLiteral("asset"))), pickAsset, m_asset));
    AppSelectFieldArgs<int> mode;
    mode.options = {{0, zk::tr(QStringLiteral("flow_bal_mode_lines"))}, {1, zk::tr(QStringLiteral("flow_bal_mode_uniform"))}};
    mode.value = m_mode;
    mode.onChanged = [this](const int& v) {
        m_mode = v;
        rebuild();
    };
    mode.label = zk::tr(QStringLiteral("flow_bal_mode"));
    mode.icon = AppIcon::tune;
    mode.keyPrefix = QStringLiteral("bal_mode_");
    mode.key = QStringLiteral("bal_mode_field");
    out.append(selectField(std::move(mode), QStringLiteral("mode")));
    if (m_mode == 1) {
        out.append(textField({.key = QStringLiteral("amount"), .valueKey = QStringLiteral("bal_amount"),
                              .labelKey = QStringLiteral("flow_bal_amount"), .icon = AppIcon::toll,
                              .keys = FlowKeys::decimal}));
        out.append(textField({.key = QStringLiteral("sns"), .valueKey = QStringLiteral("bal_sns"),
                              .labelKey = QStringLiteral("flow_bal_sns"), .hintKey = QStringLiteral("flow_bal_sns_hint"),
                              .icon = AppIcon::groups, .minLines = 4, .maxLines = 10}));
    } else {
        out.append(textField({.key = QStringLiteral("lines"), .valueKey = QStringLiteral("bal_lines"),
                              .labelKey = QStringLiteral("flow_bal_lines"),
                              .hintKey = QStringLiteral("flow_bal_lines_hint"), .icon = AppIcon::listAlt,
                              .minLines = 4, .maxLines = 10}));
    }
    out.append(textField(balanceReasonInput()));
    return out;
}

std::optional<Json> BalanceOrderForm::collect() {
    const std::optional<BalanceFlowAsset> asset = m_load.assetOf(m_asset);
    const QString reason = trimmedText(QStringLiteral("reason"));
    BalanceItemsResult parsed;
    if (asset) {
        parsed = m_mode == 1 ? parseBalanceUniform(input(QStringLiteral("amount")).controller().value(),
                                                   input(QStringLiteral("sns")).controller().value(), asset->decimals)
                             : parseBalanceLines(input(QStringLiteral("lines")).controller().value(), asset->decimals);
    }
    QHash<QString, QString> errors;
    if (!asset) {
        errors.insert(QStringLiteral("asset"), m_load.assetError(m_asset).value_or(QStringLiteral("flow_bal_err_asset")));
    } else if (!parsed.ok()) {
        errors.insert(parsed.field, parsed.message());
    }
    if (const auto e = balanceReasonError(reason)) errors.insert(QStringLiteral("reason"), *e);
    showErrors(errors);
    if (!errors.isEmpty()) return std::nullopt;
    Json items = Json::array();
    for (const BalanceItem& it : parsed.items) {
        Json item = Json::object();
        item["sn"] = it.sn;
        item["amount"] = it.amount.str();
        items.push_back(std::move(item));
    }
    Json out = Json::object();
    out["asset"] = m_asset.toStdString();
    out["items"] = std::move(items);
    out["reason"] = reason.toStdString();
    return out;
}

// ---------------------------------------------------------------- asset update

BalanceAssetForm::BalanceAssetForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent)
    : FlowFormFrame(key, std::move(initial), busy, parent),
      m_asset(flowText(this->initial(), "asset")),
      m_load(deps, &balance_forms_detail::keepAll, [this] { loadDetail(); }, [this] { rebuild(); }),
      m_detail(deps, [this] { detailArrived(); }) {
    rebuild();
    m_load.start();
}

void BalanceAssetForm::pick(const QString& code) {
    m_asset = code;
    showErrors({});
    loadDetail();
    rebuild();
}

void BalanceAssetForm::loadDetail() {
    m_detail.clear();
    if (!m_load.assetOf(m_asset)) return;
    m_detail.load(m_asset);
}

void BalanceAssetForm::detailArrived() {
    if (m_detail.detail()) fill(*m_detail.detail());
    rebuild();
}

void BalanceAssetForm::fill(const BalanceFlowAsset& detail) {
    if (!detail.version || m_filledFor == m_asset) return;
    m_filledFor = m_asset;
    BalanceAssetValues v = balanceAssetFill(detail.raw, detail.decimals);
    show(v);
    m_baseline = values();
    const Json& changes = initial().contains("changes") ? initial()["changes"] : Json();
    if (!m_prefilled && changes.is_object() && flowText(initial(), "asset") == m_asset) {
        m_prefilled = true;
        balanceAssetApplyStored(v, changes, detail.decimals);
        show(v);
    }
}

void BalanceAssetForm::show(const BalanceAssetValues& v) {
    m_state = v.state;
    m_kyc = v.kyc;
    m_switches = v.switches;
    for (auto it = v.texts.begin(); it != v.texts.end(); ++it) input(it.key()).controller().setText(it.value());
}

BalanceAssetValues BalanceAssetForm::values() {
    BalanceAssetValues v;
    v.state = m_state;
    v.kyc = m_kyc;
    v.switches = m_switches;
    for (const QString& k : balanceLimitKeys()) v.texts[QStringLiteral("limits.") + k] = input(QStringLiteral("limits.") + k).controller().value();
    for (const QString& k : balanceFeeKeys()) v.texts[QStringLiteral("fee.") + k] = input(QStringLiteral("fee.") + k).controller().value();
    v.texts[QStringLiteral("symbol")] = input(QStringLiteral("symbol")).controller().value();
    v.texts[QStringLiteral("seq")] = input(QStringLiteral("seq")).controller().value();
    return v;
}

QList<QWidget*> BalanceAssetForm::buildInputs() {
    namespace d = balance_forms_detail;
    QList<QWidget*> out;
    std::function<void(const QString&)> pickAsset;
    if (!busy()) pickAsset = [this](const QString& code) { pick(code); };
    // The choice shows its own errors only; the wait stays while the detail loads.
    std::optional<QString> assetError = d::keyOf(errorOf(QStringLiteral("asset")));
    static const QStringList choiceErrors{QStringLiteral("flow_bal_err_asset"), QStringLiteral("flow_bal_err_asset_unknown"),
                                          QStringLiteral("flow_bal_loading_wait")};
    if (assetError && !choiceErrors.contains(*assetError)) assetError.reset();
    out.append(balanceAssetField(m_load, assetError, pickAsset, m_asset, m_detail.loading()));

    const std::optional<BalanceFlowAsset>& detail = m_detail.detail();
    if (m_detail.loading()) {
        auto* spinner = new AppInlineSpinner();
        spinner->setObjectName(QStringLiteral("bal_detail_loading"));
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(spinner, 0, Qt::AlignHCenter);
        out.append(box);
    } else if (m_detail.failed()) {
        AppLoadFailStateArgs f;
        f.error = m_detail.error();
        f.message = zk::tr(QStringLiteral("flow_bal_asset_detail_failed"));
        if (!busy()) f.onRetry = [this] {
            loadDetail();
            rebuild();
        };
        f.compact = true;
        f.retryKey = QStringLiteral("bal_detail_retry");
        auto* panel = new AppLoadFailState(std::move(f));
        panel->setObjectName(QStringLiteral("bal_detail_error"));
        out.append(panel);
    } else if (detail && detail->asset == m_asset && !detail->version) {
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.message = zk::tr(QStringLiteral("flow_bal_asset_meta_missing"));
        n.warn = true;
        n.valueKey = QStringLiteral("bal_asset_meta_missing");
        out.append(new AppNotice(std::move(n)));
    } else if (detail && detail->asset == m_asset && m_filledFor == m_asset) {
        if (errorOf(QStringLiteral("changes")) == QLatin1String("flow_bal_err_no_change"))
            out.append(releaseChoiceError(QStringLiteral("flow_bal_err_no_change")));
        AppSelectFieldArgs<qint64> state;
        for (qint64 s : {0, 1, 2}) state.options.push_back({s, balanceAssetStateLabel(s)});
        state.value = m_state;
        state.onChanged = [this](const qint64& s) {
            m_state = s;
            rebuild();
        };
        state.label = zk::tr(QStringLiteral("flow_bal_state"));
        state.icon = AppIcon::toggleOn;
        state.keyPrefix = QStringLiteral("bal_state_");
        state.key = QStringLiteral("bal_state_field");
        out.append(selectField(std::move(state), QStringLiteral("state")));

        auto* card = new AppFormCard({}, QMargins(16, 8, 16, 8));
        for (const QString& k : balanceSwitchKeys()) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 4, 0, 4);
            auto* label = new QLabel(zk::tr(d::switchLabelKey(k)));
            label->setTextFormat(Qt::PlainText);
            h->addWidget(label, 1);
            auto* sw = new AppSwitch(m_switches.value(k).value_or(false));
            sw->setObjectName(QStringLiteral("bal_") + k);
            sw->setEnabled(!busy());
            connect(sw, &QAbstractButton::toggled, this, [this, k](bool on) { m_switches[k] = on; });
            h->addWidget(sw);
            card->addChild(row);
        }
        out.append(card);

        AppSelectFieldArgs<qint64> kyc;
        for (qint64 l : {0, 1, 2, 3}) kyc.options.push_back({l, balanceKycLabel(l)});
        kyc.value = m_kyc;
        kyc.onChanged = [this](const qint64& l) {
            m_kyc = l;
            rebuild();
        };
        kyc.label = zk::tr(QStringLiteral("flow_bal_kyc_level"));
        kyc.icon = AppIcon::verifiedUser;
        kyc.keyPrefix = QStringLiteral("bal_kyc_");
        kyc.key = QStringLiteral("bal_kyc_field");
        out.append(selectField(std::move(kyc), QStringLiteral("kyc_level")));

        out.append(new AppFormSection(zk::tr(QStringLiteral("flow_bal_limits"))));
        for (const char* k : {"single_max", "hourly_amount_max", "daily_amount_max", "daily_count_max", "min"}) {
            const QString key = QString::fromLatin1(k);
            out.append(textField(d::amountBox(QStringLiteral("limits.") + key, d::limitLabelKey(key),
                                              key == QLatin1String("daily_count_max"))));
        }
        out.append(new AppFormSection(zk::tr(QStringLiteral("flow_bal_fee"))));
        for (const QString& key : balanceFeeKeys()) {
            out.append(textField(d::amountBox(QStringLiteral("fee.") + key, d::feeLabelKey(key),
                                              key == QLatin1String("bps"))));
        }
        out.append(textField({.key = QStringLiteral("symbol"), .valueKey = QStringLiteral("bal_symbol"),
                              .labelKey = QStringLiteral("flow_bal_symbol"), .icon = AppIcon::edit, .maxLength = 8}));
        out.append(textField(d::amountBox(QStringLiteral("seq"), QStringLiteral("flow_bal_seq"), true)));
    }
    out.append(textField(balanceReasonInput()));
    return out;
}

std::optional<Json> BalanceAssetForm::collect() {
    const std::optional<BalanceFlowAsset> detail =
        m_detail.detail() && m_detail.detail()->asset == m_asset ? m_detail.detail() : std::nullopt;
    const QString reason = trimmedText(QStringLiteral("reason"));
    QHash<QString, QString> errors;
    Json changes = Json::object();
    if (const auto e = m_load.assetError(m_asset)) {
        errors.insert(QStringLiteral("asset"), *e);
    } else if (!detail) {
        errors.insert(QStringLiteral("asset"), m_detail.loading() ? QStringLiteral("flow_bal_loading_wait")
                                                                  : QStringLiteral("flow_bal_asset_detail_failed"));
    } else if (!detail->version) {
        errors.insert(QStringLiteral("asset"), QStringLiteral("flow_bal_asset_meta_missing"));
    } else {
        BalanceAssetChanges got = balanceAssetChanges(m_baseline, values(), detail->decimals);
        changes = std::move(got.changes);
        for (auto it = got.errors.begin(); it != got.errors.end(); ++it) errors.insert(it.key(), it.value());
        if (changes.empty()) errors.insert(QStringLiteral("changes"), QStringLiteral("flow_bal_err_no_change"));
    }
    if (const auto e = balanceReasonError(reason)) errors.insert(QStringLiteral("reason"), *e);
    showErrors(errors);
    if (!errors.isEmpty()) return std::nullopt;
    Json out = Json::object();
    out["asset"] = m_asset.toStdString();
    out["ver"] = *detail->version;
    out["changes"] = std::move(changes);
    out["reason"] = reason.toStdString();
    return out;
}

// ---------------------------------------------------------------- unfreeze

BalanceUnfreezeForm::BalanceUnfreezeForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps,
                                         QWidget* parent)
    : FlowFormFrame(key, std::move(initial), busy, parent),
      m_asset(flowText(this->initial(), "asset")),
      m_load(std::move(deps), &balance_forms_detail::keepAll, {}, [this] { rebuild(); }) {
    rebuild();
    m_load.start();
}

QList<QWidget*> BalanceUnfreezeForm::buildInputs() {
    std::function<void(const QString&)> pickAsset;
    if (!busy()) pickAsset = [this](const QString& code) {
        m_asset = code;
        rebuild();
    };
    return {textField(balanceSnInput()),
            balanceAssetField(m_load, balance_forms_detail::keyOf(errorOf(QStringLiteral("asset"))), pickAsset, m_asset),
            textField(balanceReasonInput())};
}

std::optional<Json> BalanceUnfreezeForm::collect() {
    const std::optional<qint64> sn = parseBalanceSn(input(QStringLiteral("sn")).controller().value());
    const QString reason = trimmedText(QStringLiteral("reason"));
    QHash<QString, QString> errors;
    if (!sn) errors.insert(QStringLiteral("sn"), zk::tr(QStringLiteral("flow_bal_err_sn_field")));
    if (const auto e = m_load.assetError(m_asset)) errors.insert(QStringLiteral("asset"), *e);
    if (const auto e = balanceReasonError(reason)) errors.insert(QStringLiteral("reason"), *e);
    showErrors(errors);
    if (!errors.isEmpty()) return std::nullopt;
    Json out = Json::object();
    out["sn"] = *sn;
    out["asset"] = m_asset.toStdString();
    out["reason"] = reason.toStdString();
    return out;
}

// ---------------------------------------------------------------- custodian switch

BalanceSwitchForm::BalanceSwitchForm(const QString& key, Json initial, bool busy, BalanceFormDeps deps, QWidget* parent)
    : FlowFormFrame(key, std::move(initial), busy, parent),
      m_asset(flowText(this->initial(), "asset")),
      m_load(std::move(deps), [](const BalanceFlowAsset& a) { return !a.points(); }, {}, [this] { rebuild(); }) {
    rebuild();
    m_load.start();
}

QList<QWidget*> BalanceSwitchForm::buildInputs() {
    std::function<void(const QString&)> pickAsset;
    if (!busy()) pickAsset = [this](const QString& code) {
        m_asset = code;
        rebuild();
    };
    return {balanceAssetField(m_load, balance_forms_detail::keyOf(errorOf(QStringLiteral("asset"))), pickAsset, m_asset),
            textField({.key = QStringLiteral("to"), .valueKey = QStringLiteral("bal_to"),
                       .labelKey = QStringLiteral("flow_bal_to"), .hintKey = QStringLiteral("flow_bal_to_hint"),
                       .icon = AppIcon::swapHorizontal, .maxLength = 32, .unit = TextUnit::utf16}),
            textField({.key = QStringLiteral("evidence"), .valueKey = QStringLiteral("bal_evidence"),
                       .labelKey = QStringLiteral("flow_bal_evidence"), .icon = AppIcon::article, .maxLength = 500,
                       .minLines = 3, .maxLines = 8}),
            textField(balanceReasonInput())};
}

std::optional<Json> BalanceSwitchForm::collect() {
    const QString to = trimmedText(QStringLiteral("to"));
    const QString evidence = trimmedText(QStringLiteral("evidence"));
    const QString reason = trimmedText(QStringLiteral("reason"));
    QHash<QString, QString> errors;
    if (const auto e = m_load.assetError(m_asset)) errors.insert(QStringLiteral("asset"), *e);
    static const QRegularExpression space(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
    if (to.isEmpty() || textLength(to, TextUnit::utf16) > 32 || to.contains(space))
        errors.insert(QStringLiteral("to"), zk::trCountOf(QStringLiteral("flow_bal_err_to"), {{QStringLiteral("n"), QStringLiteral("32")}}));
    const int evidenceLength = textLength(evidence, TextUnit::codePoints);
    if (evidenceLength < 1 || evidenceLength > 500)
        errors.insert(QStringLiteral("evidence"),
                      zk::trCountOf(QStringLiteral("flow_bal_err_evidence"), {{QStringLiteral("n"), QStringLiteral("500")}}));
    if (const auto e = balanceReasonError(reason)) errors.insert(QStringLiteral("reason"), *e);
    showErrors(errors);
    if (!errors.isEmpty()) return std::nullopt;
    Json out = Json::object();
    out["asset"] = m_asset.toStdString();
    out["to"] = to.toStdString();
    out["evidence"] = evidence.toStdString();
    out["reason"] = reason.toStdString();
    return out;
}

// ---------------------------------------------------------------- forced refund

BalanceRefundForm::BalanceRefundForm(const QString& key, Json initial, bool busy, QWidget* parent)
    : FlowFormFrame(key, std::move(initial), busy, parent) {
    rebuild();
}

QList<QWidget*> BalanceRefundForm::buildInputs() {
    return {textField(balanceSnInput(QStringLiteral("flow_bal_payer_sn"))),
            textField({.key = QStringLiteral("txnid"), .valueKey = QStringLiteral("bal_txnid"),
                       .labelKey = QStringLiteral("flow_bal_txnid"), .icon = AppIcon::bill, .keys = FlowKeys::digits}),
            textField(balanceReasonInput())};
}

std::optional<Json> BalanceRefundForm::collect() {
    const std::optional<qint64> sn = parseBalanceSn(input(QStringLiteral("sn")).controller().value());
    const std::optional<QString> txnid = parseBalanceTxnId(input(QStringLiteral("txnid")).controller().value());
    const QString reason = trimmedText(QStringLiteral("reason"));
    QHash<QString, QString> errors;
    if (!sn) errors.insert(QStringLiteral("sn"), zk::tr(QStringLiteral("flow_bal_err_sn_field")));
    if (!txnid) errors.insert(QStringLiteral("txnid"), zk::tr(QStringLiteral("flow_bal_err_txnid")));
    if (const auto e = balanceReasonError(reason)) errors.insert(QStringLiteral("reason"), *e);
    showErrors(errors);
    if (!errors.isEmpty()) return std::nullopt;
    Json out = Json::object();
    out["sn"] = *sn;
    out["txnid"] = txnid->toStdString();
    out["reason"] = reason.toStdString();
    return out;
}

}  // namespace zk
