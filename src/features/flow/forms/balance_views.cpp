/*
 * Turns the saved JSON of balance requests into the rows an approver reads, and writes single
 * amounts as text. The row builders read keys with at and flowText, wrap the values with the small
 * text and amount helpers, and return the rows in display order. Amounts travel in a row as minor
 * units beside their asset code, while balanceFlowAmountText writes such an amount out, with or
 * without the asset's record. The input is only read, and a key of the wrong shape costs a value
 * or a row, not the whole list.
 */
#include "features/flow/forms/balance_views.h"

#include "core/json.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/flow/forms/balance_asset_update.h"
#include "features/flow/forms/balance_rules.h"
#include "features/flow/forms/flow_form_values.h"

namespace zk {

namespace balance_views_detail {

// The result refers into data, or to one shared null when data is not an object or lacks the key.
// Callers can therefore chain lookups without checks, but data must outlive the reference.
const Json& at(const Json& data, const char* key) {
    static const Json none;
    if (!data.is_object()) return none;
    const auto it = data.find(key);
    return it == data.end() ? none : *it;
}

BalanceViewRow text(const char* labelKey, QString value, bool selectable = false, bool mono = false) {
    BalanceViewRow r;
    r.label = zk::tr(QString::fromLatin1(labelKey));
    r.value = std::move(value);
    r.selectable = selectable;
    r.mono = mono;
    return r;
}

// The value stays empty here: the units are not scaled, because the number of decimals belongs to
// the asset and only its code is known at this point.
BalanceViewRow amount(const char* labelKey, const QString& code, BigInt units, const char* valueKey) {
    BalanceViewRow r;
    r.kind = BalanceViewRow::Kind::amount;
    r.label = zk::tr(QString::fromLatin1(labelKey));
    r.asset = code;
    r.amount = std::move(units);
    r.valueKey = QString::fromLatin1(valueKey);
    return r;
}

// The last return serves every key not named above it, so a further limit key needs its own branch
// or it is labelled as the minimum.
QString limitLabel(const QString& key) {
    if (key == QLatin1String("single_max")) return zk::tr(QStringLiteral("flow_bal_single_max"));
    if (key == QLatin1String("hourly_amount_max")) return zk::tr(QStringLiteral("flow_bal_hourly_amount_max"));
    if (key == QLatin1String("daily_amount_max")) return zk::tr(QStringLiteral("flow_bal_daily_amount_max"));
    if (key == QLatin1String("daily_count_max")) return zk::tr(QStringLiteral("flow_bal_daily_count_max"));
    return zk::tr(QStringLiteral("flow_bal_limit_min"));
}

// "max" has no branch of its own and takes the final return, as would an unknown key.
QString feeLabel(const QString& key) {
    if (key == QLatin1String("bps")) return zk::tr(QStringLiteral("flow_bal_fee_bps"));
    if (key == QLatin1String("min")) return zk::tr(QStringLiteral("flow_bal_fee_min"));
    return zk::tr(QStringLiteral("flow_bal_fee_max"));
}

QString boolLabel(const QString& key) {
    if (key == QLatin1String("can_transfer")) return zk::tr(QStringLiteral("flow_bal_can_transfer"));
    if (key == QLatin1String("can_deposit")) return zk::tr(QStringLiteral("flow_bal_can_deposit"));
    return zk::tr(QStringLiteral("flow_bal_can_withdraw"));
}

bool isSwitch(const QString& key) { return balanceSwitchKeys().contains(key); }

// One value of the asset update as text.
QString plain(const QString& key, const Json& v) {
    if (key == QLatin1String("state") || key == QLatin1String("kyc_level")) {
        // A number that balanceIntOf cannot read as an integer, or a value that is no number,
        // drops through to its plain text.
        if (v.is_number()) {
            const std::optional<qint64> n = balanceIntOf(v);
            if (n) return key == QLatin1String("state") ? balanceAssetStateLabel(*n) : balanceKycLabel(*n);
        }
        return flowText(v);
    }
    if (isSwitch(key)) {
        // Only a JSON true reads as on; null, 1 or the text "true" all read as off.
        return v.is_boolean() && v.get<bool>() ? zk::tr(QStringLiteral("flow_bal_on"))
                                               : zk::tr(QStringLiteral("flow_bal_off"));
    }
    return flowText(v);
}

}  // namespace balance_views_detail

QString balanceFlowAmountText(const BigInt& amount, const QString& code, const std::optional<BalanceFlowAsset>& asset) {
    const std::string digits = amount.str();
    const QString units = toQString(digits);
    if (!asset) {
        return units + QLatin1Char(' ') + code + QLatin1Char(' ') + zk::tr(QStringLiteral("flow_bal_min_unit"));
    }
    // Points ignore the asset's symbol, and the sign is left to amountTrimmed.
    if (asset->points()) return amountTrimmed(amount, asset->decimals) + QLatin1Char(' ') + zk::tr(QStringLiteral("balance_points"));
    const QString prefix = asset->symbol.isEmpty() ? code + QLatin1Char(' ') : asset->symbol;
    // The sign is taken off first so that it can stand before the symbol: -1234 with "$" and two
    // decimals becomes "-$12.34", not "$-12.34".
    const BigInt abs = amount < 0 ? BigInt(-amount) : amount;
    return (amount < 0 ? QStringLiteral("-") : QString()) + prefix + amountFixed(abs, asset->decimals);
}

// One pass over the items gathers the total, the number of readable amounts and the preview; the
// rows are then built from these, so the total never includes an item counted as bad.
QList<BalanceViewRow> balanceOrderRows(const Json& data) {
    namespace d = balance_views_detail;
    const QString code = flowText(data, "asset");
    const Json& items = d::at(data, "items");
    // Counts every entry, readable or not. With 25 entries of which 2 have no readable amount,
    // count is 25, valid 23 and bad 2; the total sums 23 and the preview holds 20.
    const qsizetype count = items.is_array() ? qsizetype(items.size()) : 0;
    QList<std::pair<QString, BigInt>> preview;
    qsizetype valid = 0;
    BigInt total = 0;
    if (items.is_array()) {
        for (const Json& item : items) {
            if (!item.is_object()) continue;
            std::optional<BigInt> a = balanceRawAmount(d::at(item, "amount"));
            if (!a) continue;
            ++valid;
            // Must come before the append below, which moves the amount away. The total also goes
            // on growing after the preview is full.
            total += *a;
            if (preview.size() < 20) preview.append({flowText(item, "sn"), std::move(*a)});
        }
    }
    const qsizetype bad = count - valid;
    QList<BalanceViewRow> rows;
    rows.append(d::text("flow_bal_asset", code));
    rows.append(d::text("flow_bal_count", zk::trCount(QStringLiteral("flow_bal_count_n"), count)));
    rows.append(d::amount("flow_bal_total", code, total, "bal_view_total"));
    if (bad > 0) {
        BalanceViewRow r = d::text("flow_bal_bad_items_label",
                                   zk::trCount(QStringLiteral("flow_bal_bad_items"), bad, {{QStringLiteral("k"), QString::number(bad)}}));
        r.kind = BalanceViewRow::Kind::badNote;
        r.valueKey = QStringLiteral("bal_view_bad_items");
        rows.append(std::move(r));
    }
    if (!preview.isEmpty()) {
        BalanceViewRow r;
        r.kind = BalanceViewRow::Kind::preview;
        // The n in the heading is the preview's limit, not the number of entries held, so this
        // "20" has to change together with the 20 in the loop.
        r.label = zk::trCountOf(QStringLiteral("flow_bal_preview"), {{QStringLiteral("n"), QStringLiteral("20")}});
        r.asset = code;
        r.preview = std::move(preview);
        r.valueKey = QStringLiteral("bal_view_preview");
        rows.append(std::move(r));
    }
    rows.append(d::text("flow_bal_reason", flowText(data, "reason"), true));
    // The outcome rows appear only once the data holds a result object; before that the list ends
    // with the reason.
    const Json& result = d::at(data, "result");
    if (result.is_object()) {
        // A count missing from the result is shown as "0" rather than as a gap in the sentence.
        const auto countText = [&result](const char* key) {
            const QString t = flowText(result, key);
            return t.isEmpty() ? QStringLiteral("0") : t;
        };
        rows.append(d::text("flow_bal_result", zk::tr(QStringLiteral("flow_bal_result_n"),
                                                      {{QStringLiteral("ok"), countText("ok")},
                                                       {QStringLiteral("fail"), countText("fail")}})));
        const Json& failed = d::at(result, "failed");
        if (failed.is_array() && !failed.empty()) {
            QStringList lines;
            // Each failed item becomes one line of a single selectable row, its serial number
            // before the reason's label.
            for (const Json& f : failed) {
                if (!f.is_object()) continue;
                lines.append(flowText(f, "sn") + QStringLiteral(" · ") + balanceFailReason(flowText(f, "reason")));
            }
            rows.append(d::text("flow_bal_failed", lines.join(QLatin1Char('\n')), true));
        }
    }
    return rows;
}

// Only keys present in changes get a row; before merely supplies the old value on the left of the
// arrow. The order of the calls below is the order on screen, whatever the order in the JSON.
QList<BalanceViewRow> balanceAssetRows(const Json& data) {
    namespace d = balance_views_detail;
    const QString code = flowText(data, "asset");
    const Json& changesAt = d::at(data, "changes");
    const Json& beforeAt = d::at(data, "before");
    // Anything but an object becomes an empty one, so the contains checks below work without
    // further type tests. Both copies are const, so operator[] cannot add a missing key and each
    // use needs a contains check first.
    const Json changes = changesAt.is_object() ? changesAt : Json::object();
    const Json before = beforeAt.is_object() ? beforeAt : Json::object();
    QList<BalanceViewRow> rows;
    rows.append(d::text("flow_bal_asset", code));
    // The key must be present in changes, which each caller checks.
    const auto plainRow = [&](const QString& key, const QString& label) {
        const std::string k = key.toStdString();
        QString t = d::plain(key, changes[k]);
        // With "A" before and "B" after, a symbol row reads "A → B"; without an old value it reads
        // just "B".
        if (before.contains(k)) t = d::plain(key, before[k]) + QStringLiteral(" → ") + t;
        BalanceViewRow r;
        r.label = label;
        r.value = t;
        rows.append(std::move(r));
    };
    if (changes.contains("state")) plainRow(QStringLiteral("state"), zk::tr(QStringLiteral("flow_bal_state")));
    for (const QString& k : balanceSwitchKeys()) {
        if (changes.contains(k.toStdString())) plainRow(k, d::boolLabel(k));
    }
    if (changes.contains("kyc_level")) plainRow(QStringLiteral("kyc_level"), zk::tr(QStringLiteral("flow_bal_kyc_level")));
    // Handles a nested object of changes: the amountKeys become amountChange rows, and countKey,
    // appended last, becomes a text row because its number is not in the asset's minor units.
    const auto group = [&](const char* name, const QStringList& amountKeys, const QString& countKey,
                           QString (*label)(const QString&)) {
        if (!changes.contains(name) || !changes[name].is_object()) return;
        const Json& g = changes[name];
        // Without an old group this is empty, so each row shows only its new value.
        const Json beforeGroup = before.contains(name) && before[name].is_object() ? before[name] : Json::object();
        QStringList keys = amountKeys;
        keys.append(countKey);
        for (const QString& k : keys) {
            const std::string key = k.toStdString();
            if (!g.contains(key)) continue;
            BalanceViewRow r;
            r.label = label(k);
            if (k == countKey) {
                r.value = beforeGroup.contains(key) ? flowText(beforeGroup[key]) + QStringLiteral(" → ") + flowText(g[key])
                                                    : flowText(g[key]);
            } else {
                r.kind = BalanceViewRow::Kind::amountChange;
                r.asset = code;
                // Stays unset when the old value is missing or is not a readable amount.
                if (beforeGroup.contains(key)) r.before = balanceRawAmount(beforeGroup[key]);
                r.after = balanceRawAmount(g[key]);
                // Keeps the filed text, so that there is still something to show when after is
                // empty.
                r.rawAfter = flowText(g[key]);
                // The group name keeps the names of the two groups apart: "fee" with "min" gives
                // "bal_view_fee_min", "limits" with "single_max" gives
                // "bal_view_limits_single_max".
                r.valueKey = QStringLiteral("bal_view_") + QString::fromLatin1(name) + QLatin1Char('_') + k;
            }
            rows.append(std::move(r));
        }
    };
    // Relies on the first four entries of balanceLimitKeys being the amounts; reordering that list
    // would change which limits are read as minor units. The daily count is passed separately as
    // the text row.
    group("limits", balanceLimitKeys().mid(0, 4), QStringLiteral("daily_count_max"), &d::limitLabel);
    group("fee", {QStringLiteral("min"), QStringLiteral("max")}, QStringLiteral("bps"), &d::feeLabel);
    if (changes.contains("symbol")) plainRow(QStringLiteral("symbol"), zk::tr(QStringLiteral("flow_bal_symbol")));
    if (changes.contains("seq")) plainRow(QStringLiteral("seq"), zk::tr(QStringLiteral("flow_bal_seq")));
    rows.append(d::text("flow_bal_reason", flowText(data, "reason"), true));
    return rows;
}

// The set of rows is fixed: a missing key leaves its row in place with an empty value.
QList<BalanceViewRow> balanceUnfreezeRows(const Json& data) {
    namespace d = balance_views_detail;
    return {d::text("flow_bal_sn", flowText(data, "sn"), false, true), d::text("flow_bal_asset", flowText(data, "asset")),
            d::text("flow_bal_reason", flowText(data, "reason"), true)};
}

// As with unfreezing, no row is dropped for a missing key. The evidence and the reason are
// selectable so they can be copied.
QList<BalanceViewRow> balanceSwitchRows(const Json& data) {
    namespace d = balance_views_detail;
    return {d::text("flow_bal_asset", flowText(data, "asset")), d::text("flow_bal_to", flowText(data, "to"), false, true),
            d::text("flow_bal_evidence", flowText(data, "evidence"), true),
            d::text("flow_bal_reason", flowText(data, "reason"), true)};
}

// The payer's serial number, the transaction id and the reason always have a row; asset, amount
// and result depend on the data.
QList<BalanceViewRow> balanceRefundRows(const Json& data) {
    namespace d = balance_views_detail;
    QList<BalanceViewRow> rows{d::text("flow_bal_payer_sn", flowText(data, "sn"), false, true),
                               d::text("flow_bal_txnid", flowText(data, "txnid"), false, true)};
    const QString code = flowText(data, "asset");
    // The amount row hangs on the asset code too, since minor units mean nothing without the asset
    // they belong to. An unreadable amount drops only its own row.
    if (!code.isEmpty()) {
        rows.append(d::text("flow_bal_asset", code));
        if (auto units = balanceRawAmount(d::at(data, "amount")))
            rows.append(d::amount("flow_bal_refund_amount", code, std::move(*units), "bal_view_refund_amount"));
    }
    const Json& result = d::at(data, "result");
    // The state is passed as raw JSON, and as null when the result has none.
    if (result.is_object()) rows.append(d::text("flow_bal_result", balanceRefundResultLabel(d::at(result, "state"))));
    rows.append(d::text("flow_bal_reason", flowText(data, "reason"), true));
    return rows;
}

}  // namespace zk
