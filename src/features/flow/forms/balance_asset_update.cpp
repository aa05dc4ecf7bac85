/*
 * Turns an asset's raw configuration into editor values, lays the changes of a filed request over
 * them, and compares two sets of values to build the next request. The key lists name the boxes
 * once for filling, overlaying and comparing, so a key added to a list takes part in all three.
 * Both sides of a comparison are trimmed first, and the request is built together with the errors
 * of its boxes. The loader at the end fetches one configuration in a detached coroutine, where a
 * ticket and a liveness token decide whether a reply may still touch the object.
 */
#include "features/flow/forms/balance_asset_update.h"

#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/load_fail.h"
#include "features/flow/forms/balance_rules.h"
#include "features/flow/forms/flow_form_values.h"
#include "models/wallet/common/wallet_amount.h"
#include "widgets/text_input_formatter.h"

namespace zk {

namespace balance_asset_update_detail {

// Yields a reference, not a copy: either into map, valid as long as map lives, or to the static
// empty object when the key is missing or holds something else. Callers can search the result
// without a null check.
const Json& mapOf(const Json& map, const char* key) {
    static const Json empty = Json::object();
    if (!map.is_object()) return empty;
    const auto it = map.find(key);
    return it != map.end() && it->is_object() ? *it : empty;
}

// Decides for fillGroup and balanceAssetChanges alike which boxes hold plain integers. A group key
// not named here is read and sent as an amount, so it is scaled by the asset's decimals.
bool isCountKey(const QString& group, const QString& key) {
    return (group == QLatin1String("limits") && key == QLatin1String("daily_count_max")) ||
           (group == QLatin1String("fee") && key == QLatin1String("bps"));
}

// A group's boxes from a map: amounts in the asset's units, counts as their text.
void fillGroup(BalanceAssetValues& v, const QString& group, const QStringList& keys, const Json& map, int decimals) {
    for (const QString& k : keys) {
        const std::string key = k.toStdString();
        const auto it = map.find(key);
        QString text;
        if (it != map.end()) {
            if (isCountKey(group, k)) {
                text = flowText(*it);
            } else if (const auto raw = balanceRawAmount(*it)) {
                text = amountTrimmed(*raw, decimals);
            }
        }
        // Written even when the key is missing or its value unreadable, so the box turns blank
        // instead of keeping an older text.
        v.texts[group + QLatin1Char('.') + k] = text;
    }
}

// A changed amount box: its minor units as text, else its error.
std::optional<QString> amountOf(const QString& text, int decimals) {
    const std::optional<QString> units = WalletAmount::parse(text, decimals);
    // 38 digits is also the longest amount balanceRawAmount reads back from a stored request.
    // There is no zero check here, unlike parseBalanceAmount with positive set.
    if (!units || units->size() > 38) return std::nullopt;
    return units;
}

}  // namespace balance_asset_update_detail

const QStringList& balanceLimitKeys() {
    static const QStringList keys{QStringLiteral("single_max"), QStringLiteral("hourly_amount_max"),
                                  QStringLiteral("daily_amount_max"), QStringLiteral("min"),
                                  QStringLiteral("daily_count_max")};
    return keys;
}

const QStringList& balanceFeeKeys() {
    static const QStringList keys{QStringLiteral("bps"), QStringLiteral("min"), QStringLiteral("max")};
    return keys;
}

const QStringList& balanceSwitchKeys() {
    static const QStringList keys{QStringLiteral("can_transfer"), QStringLiteral("can_deposit"),
                                  QStringLiteral("can_withdraw")};
    return keys;
}

BalanceAssetValues BalanceAssetValues::snapshot() const {
    BalanceAssetValues out = *this;
    // Trims the copy only; the editor's own texts keep their blanks. Without this, " 100" over
    // "100" would count as a change.
    for (auto it = out.texts.begin(); it != out.texts.end(); ++it) *it = it->trimmed();
    return out;
}

BalanceAssetValues balanceAssetFill(const Json& raw, int decimals) {
    namespace d = balance_asset_update_detail;
    BalanceAssetValues v;
    const auto at = [&raw](const char* key) -> const Json* {
        if (!raw.is_object()) return nullptr;
        const auto it = raw.find(key);
        return it == raw.end() ? nullptr : &*it;
    };
    if (const Json* s = at("state")) v.state = balanceIntOf(*s);
    if (const Json* k = at("kyc_level")) v.kyc = balanceIntOf(*k);
    for (const QString& k : balanceSwitchKeys()) {
        const Json* j = at(k.toStdString().c_str());
        // A missing or non-boolean switch becomes false, so after a fill each switch has a
        // definite value to compare.
        v.switches[k] = j && j->is_boolean() && j->get<bool>();
    }
    d::fillGroup(v, QStringLiteral("limits"), balanceLimitKeys(), d::mapOf(raw, "limits"), decimals);
    d::fillGroup(v, QStringLiteral("fee"), balanceFeeKeys(), d::mapOf(raw, "fee"), decimals);
    v.texts[QStringLiteral("symbol")] = flowText(raw, "symbol");
    v.texts[QStringLiteral("seq")] = flowText(raw, "seq");
    return v;
}

void balanceAssetApplyStored(BalanceAssetValues& v, const Json& changes, int decimals) {
    namespace d = balance_asset_update_detail;
    if (!changes.is_object()) return;
    // A null entry counts as missing, so it leaves the filled value as it was.
    const auto present = [&changes](const char* key) {
        const auto it = changes.find(key);
        return it != changes.end() && !it->is_null() ? &*it : nullptr;
    };
    if (const Json* s = present("state")) v.state = balanceIntOf(*s);
    if (const Json* k = present("kyc_level")) v.kyc = balanceIntOf(*k);
    for (const QString& k : balanceSwitchKeys()) {
        const auto it = changes.find(k.toStdString());
        // Only a real boolean overrides; a missing switch keeps its value here, where
        // balanceAssetFill would set false.
        if (it != changes.end() && it->is_boolean()) v.switches[k] = it->get<bool>();
    }
    // The contains test comes first because operator[] on a const Json must not be given a missing
    // key. A group that is present overwrites all its boxes and blanks those it has no entry for,
    // which fits requests that carry whole groups.
    if (changes.contains("limits") && changes["limits"].is_object())
        d::fillGroup(v, QStringLiteral("limits"), balanceLimitKeys(), changes["limits"], decimals);
    if (changes.contains("fee") && changes["fee"].is_object())
        d::fillGroup(v, QStringLiteral("fee"), balanceFeeKeys(), changes["fee"], decimals);
    if (changes.contains("symbol") && changes["symbol"].is_string()) v.texts[QStringLiteral("symbol")] = flowText(changes["symbol"]);
    if (const Json* s = present("seq")) v.texts[QStringLiteral("seq")] = flowText(*s);
}

BalanceAssetChanges balanceAssetChanges(const BalanceAssetValues& baseline, const BalanceAssetValues& current,
                                        int decimals) {
    namespace d = balance_asset_update_detail;
    const BalanceAssetValues base = baseline.snapshot();
    const BalanceAssetValues now = current.snapshot();
    BalanceAssetChanges out;
    Json& c = out.changes;
    const QString intMax = QStringLiteral("2147483647");
    // The same bound as intMax: this one is compared, the other is shown in the error, so the two
    // must change together.
    const BigInt maxInt(2147483647);
    const auto rangeError = [](const QString& max) {
        return zk::tr(QStringLiteral("flow_bal_err_int_range"), {{QStringLiteral("max"), max}});
    };
    const auto amountError = [decimals] {
        return zk::trCount(QStringLiteral("flow_bal_err_amount_field"), decimals, {}, QStringLiteral("d"));
    };
    // A choice without a value sends nothing, even when the baseline had one.
    if (now.state != base.state && now.state) c["state"] = *now.state;
    for (const QString& k : balanceSwitchKeys()) {
        // A switch without a value is not equal to false, so against a filled baseline it counts
        // as a change and goes out as false.
        if (now.switches.value(k) != base.switches.value(k)) c[k.toStdString()] = now.switches.value(k).value_or(false);
    }
    if (now.kyc != base.kyc && now.kyc) c["kyc_level"] = *now.kyc;

    // A group goes whole: each box checked, its entry null when wrong.
    const auto group = [&](const QString& name, const QStringList& keys) {
        bool changed = false;
        for (const QString& k : keys) {
            const QString box = name + QLatin1Char('.') + k;
            // Compared as text: in a count box "0100" over "100" is a change, although it is sent
            // as 100.
            changed = changed || now.texts.value(box) != base.texts.value(box);
        }
        if (!changed) return;
        Json g = Json::object();
        for (const QString& k : keys) {
            const QString box = name + QLatin1Char('.') + k;
            const QString text = now.texts.value(box);
            const std::string key = k.toStdString();
            // Boxes that did not change are checked too: with daily_count_max blank, a change to
            // limits.min also reports an error on limits.daily_count_max.
            if (d::isCountKey(name, k)) {
                const bool bps = k == QLatin1String("bps");
                const auto v = parseBalanceInt(text, bps ? BigInt(10000) : maxInt);
                if (v) {
                    // Fits a qint64, since the parser has refused anything above 10000 or
                    // 2147483647.
                    g[key] = v->convert_to<qint64>();
                } else {
                    g[key] = nullptr;
                    out.errors.insert(box, rangeError(bps ? QStringLiteral("10000") : intMax));
                }
            } else if (const auto units = d::amountOf(text, decimals)) {
                // Amounts go as text, because up to 38 digits would not fit the 64-bit integer
                // used for counts.
                g[key] = units->toStdString();
            } else {
                g[key] = nullptr;
                out.errors.insert(box, amountError());
            }
        }
        c[name.toStdString()] = std::move(g);
    };
    group(QStringLiteral("limits"), balanceLimitKeys());
    group(QStringLiteral("fee"), balanceFeeKeys());

    const QString symbol = now.texts.value(QStringLiteral("symbol"));
    if (symbol != base.texts.value(QStringLiteral("symbol"))) {
        // Stored even when the length check below fails, so changes is a complete request only
        // while errors is empty.
        c["symbol"] = symbol.toStdString();
        const int n = textLength(symbol, TextUnit::codePoints);
        if (n < 1 || n > 8)
            out.errors.insert(QStringLiteral("symbol"),
                              zk::trCountOf(QStringLiteral("flow_bal_err_symbol"), {{QStringLiteral("n"), QStringLiteral("8")}}));
    }
    const QString seq = now.texts.value(QStringLiteral("seq"));
    if (seq != base.texts.value(QStringLiteral("seq"))) {
        // A cleared box fails here, because at least one digit is required: seq can be changed but
        // not emptied.
        const auto v = parseBalanceInt(seq, maxInt);
        if (v) {
            c["seq"] = v->convert_to<qint64>();
        } else {
            c["seq"] = nullptr;
            out.errors.insert(QStringLiteral("seq"), rangeError(intMax));
        }
    }
    return out;
}

BalanceAssetDetailLoad::BalanceAssetDetailLoad(BalanceFormDeps deps, std::function<void()> done)
    : m_deps(std::move(deps)), m_done(std::move(done)) {}

void BalanceAssetDetailLoad::clear() {
    m_detail.reset();
    m_failed = false;
    m_loading = false;
    m_error = nullptr;
    // Makes the ticket of a load in flight stale, so its reply ends at the check in run and done
    // is not called for it.
    m_generation.invalidate();
}

void BalanceAssetDetailLoad::load(const QString& code) {
    clear();
    // Set after clear, which resets it, and before run: a QCoro task starts at the call and may
    // finish without suspending, setting the flag back to false.
    m_loading = true;
    runDetached(run(this, m_alive.token(), m_generation.next(), code), QStringLiteral("balance asset detail"));
}

QCoro::Task<> BalanceAssetDetailLoad::run(BalanceAssetDetailLoad* self, std::weak_ptr<int> alive, quint64 ticket,
                                          QString code) {
    std::optional<BalanceFlowAsset> detail;
    std::exception_ptr error;
    // Without a detail function both locals stay empty, and the load ends as failed with no error.
    if (self->m_deps.detail) {
        try {
            auto load = self->m_deps.detail(code);
            detail = co_await load;
        } catch (...) {
            error = std::current_exception();
            detail.reset();
        }
    }
    // The token is asked first: self may be destroyed during the await, and its generation can be
    // read only while it lives. A stale ticket must not write, since the flags then belong to a
    // newer load or to a cleared state.
    if (alive.expired() || !self->m_generation.isCurrent(ticket)) co_return;
    self->m_loading = false;
    self->m_failed = !detail;
    self->m_error = error;
    self->m_detail = std::move(detail);
    // Called last, when all results are in place. Nothing of self is used afterwards, so done may
    // start the next load.
    if (self->m_done) self->m_done();
}

}  // namespace zk
