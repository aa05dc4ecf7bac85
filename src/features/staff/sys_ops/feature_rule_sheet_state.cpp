/*
 * Holds the state of the sheet that edits one feature's rule on one platform: turning it on from a
 * minimum build, turning it off, or clearing the rule. The rule and the released builds are read
 * from the model's snapshot on demand, so the checks follow each reload. Every write goes through
 * run, which tracks the running operation and reduces the outcome to an optional key. The request
 * methods start these coroutines detached, and m_done is set when the sheet should close.
 */
#include "features/staff/sys_ops/feature_rule_sheet_state.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

FeatureRuleSheetState::FeatureRuleSheetState(SysFeatureModel* model, QString fkey, QString platform, QObject* parent)
    : QObject(parent), m_model(model), m_fkey(std::move(fkey)), m_platform(std::move(platform)) {
    // Only an enabled rule supplies a starting build, so a rule that is off does not prefill its
    // number.
    if (const SysFeature* f = feature())
        if (const std::optional<SysFeatureRule> r = f->rule(m_platform); r && r->enabled) m_initial = QString::number(r->minBuild);
    m_min.setText(m_initial);
}

// The pointer leads into the model's current snapshot, which a load can replace. Callers look it
// up afresh and do not use it across a co_await.
const SysFeature* FeatureRuleSheetState::feature() const {
    if (!m_model || !m_model->snapshot()) return nullptr;
    return m_model->snapshot()->feature(m_fkey);
}

SysFeatureCellState FeatureRuleSheetState::cellState() const {
    const SysFeature* f = feature();
    return f ? f->state(m_platform) : SysFeatureCellState::on;
}

bool FeatureRuleSheetState::hasRule() const {
    const SysFeature* f = feature();
    return f && f->rule(m_platform).has_value();
}

// Zero stands in when there is no snapshot, here and in the two methods below.
qint64 FeatureRuleSheetState::releasedCount() const {
    return m_model && m_model->snapshot() ? m_model->snapshot()->countOf(m_platform) : 0;
}

qint64 FeatureRuleSheetState::releasedMin() const {
    return m_model && m_model->snapshot() ? m_model->snapshot()->minOf(m_platform) : 0;
}

qint64 FeatureRuleSheetState::releasedMax() const {
    return m_model && m_model->snapshot() ? m_model->snapshot()->maxOf(m_platform) : 0;
}

QString FeatureRuleSheetState::lowText() const {
    return zk::tr(QStringLiteral("sys_feature_min_build_low"), {{QStringLiteral("x"), QString::number(releasedMax())}});
}

// Returns nothing when the input is accepted. The too-low message needs the highest released build
// filled in, so it takes its own path; other keys are translated as they are.
std::optional<QString> FeatureRuleSheetState::checkText() const {
    const std::optional<QString> key = sysFeatureMinBuildError(m_min.value(), releasedMax());
    if (!key) return std::nullopt;
    return *key == QLatin1String("sys_feature_min_build_low") ? lowText() : zk::tr(*key);
}

void FeatureRuleSheetState::edited() {
    m_err.set(QString());
    m_lowStale.set(false);
}

// The result has three forms: no value means the sheet may close, an empty string means nothing
// was written, and any other string is the server's refusal key. Callers test only for a value,
// then compare the key. No value also comes back when the sheet is gone, so callers that touch
// members test self first.
QCoro::Task<std::optional<QString>> FeatureRuleSheetState::run(FeatureRuleOp op, SysFeatureModel::Write write) {
    QPointer<FeatureRuleSheetState> self = this;
    if (!m_model) co_return QString();
    m_op.set(op);
    std::optional<WriteOutcome<QString>> outcome;
    try {
        auto writing = m_model->write(std::move(write));
        outcome = co_await writing;
    } catch (...) {
        // Without this reset an exception would leave the operation marked as running; it is then
        // passed on to the caller.
        if (self) m_op.set(FeatureRuleOp::none);
        throw;
    }
    if (!self) co_return std::nullopt;
    m_op.set(FeatureRuleOp::none);
    switch (outcome->end()) {
    case WriteEnd::done:
        if (successToast) successToast(zk::tr(QStringLiteral("saved")));
        co_return std::nullopt;
    case WriteEnd::unknown:
        // Sent without an answer: the sheet closes on the table read back, which shows what became of it.
        co_return std::nullopt;
    case WriteEnd::refused:
        co_return outcome->failure().key();
    case WriteEnd::left:
        break;
    }
    // Nothing was written: the sheet stays as it is.
    co_return QString();
}

QCoro::Task<bool> FeatureRuleSheetState::turnOn() {
    QPointer<FeatureRuleSheetState> self = this;
    if (busy() || !feature()) co_return false;
    if (const std::optional<QString> err = checkText()) {
        m_err.set(*err);
        co_return false;
    }
    m_err.set(QString());
    m_clearDenied.set(false);
    // The conversion comes after checkText has accepted the text. The lambda then captures the
    // number, so later edits do not alter what is sent.
    const qint64 build = m_min.value().toLongLong();
    SysFeatureApi* api = &m_model->api();
    const QString fkey = m_fkey, platform = m_platform;
    auto running = run(FeatureRuleOp::on, [api, fkey, platform, build](QString rev) {
        return api->setRule(fkey, platform, true, build, rev);
    });
    const std::optional<QString> refused = co_await running;
    if (!self) co_return false;
    if (!refused) co_return true;
    if (*refused == QLatin1String("feature.min_build_low")) {
        // The refreshed table may still accept the build: only a reload can tell.
        const bool stale = releasedMax() < build;
        m_lowStale.set(stale);
        m_err.set(stale ? zk::tr(QStringLiteral("sys_feature_min_build_low_stale")) : lowText());
    }
    co_return false;
}

// The minimum build text is neither checked nor sent: the rule is written as disabled with build
// 0. No QPointer is needed because no member is touched after the co_await.
QCoro::Task<bool> FeatureRuleSheetState::turnOff() {
    if (busy() || !feature()) co_return false;
    m_clearDenied.set(false);
    SysFeatureApi* api = &m_model->api();
    const QString fkey = m_fkey, platform = m_platform;
    auto running = run(FeatureRuleOp::off, [api, fkey, platform](QString rev) { return api->setRule(fkey, platform, false, 0, rev); });
    const std::optional<QString> refused = co_await running;
    co_return !refused;
}

QCoro::Task<bool> FeatureRuleSheetState::clear() {
    QPointer<FeatureRuleSheetState> self = this;
    if (busy()) co_return false;
    const SysFeature* f = feature();
    const std::optional<SysFeatureRule> rule = f ? f->rule(m_platform) : std::nullopt;
    // Clearing opens the feature to every build: refused while a released build lacks it now.
    if (!rule || (releasedCount() > 0 && (!rule->enabled || rule->minBuild > releasedMin()))) {
        m_clearDenied.set(true);
        co_return false;
    }
    SysFeatureApi* api = &m_model->api();
    const QString fkey = m_fkey, platform = m_platform;
    auto running = run(FeatureRuleOp::clear, [api, fkey, platform](QString rev) { return api->clearRule(fkey, platform, rev); });
    const std::optional<QString> refused = co_await running;
    if (!self) co_return false;
    if (!refused) co_return true;
    // The server can still deny what the local table allowed; the same flag then shows it.
    if (*refused == QLatin1String("feature.clear_denied")) m_clearDenied.set(true);
    co_return false;
}

QCoro::Task<> FeatureRuleSheetState::reload() {
    QPointer<FeatureRuleSheetState> self = this;
    if (m_reloading.get() || !m_model) co_return;
    const quint64 before = m_model->snapshotSerial();
    m_reloading.set(true);
    co_await m_model->load();
    if (!self) co_return;
    m_reloading.set(false);
    // An unchanged serial means the load brought no new snapshot, so the stale mark and the error
    // stay. Otherwise the typed build is checked again against the new table.
    if (!m_model || m_model->snapshotSerial() == before) co_return;
    m_lowStale.set(false);
    m_err.set(checkText().value_or(QString()));
}

void FeatureRuleSheetState::useMinBuild() { m_clearDenied.set(false); }

// Only a true result closes the sheet; on false it stays open with whatever errors the operation
// set.
QCoro::Task<> FeatureRuleSheetState::finishing(QCoro::Task<bool> op) {
    QPointer<FeatureRuleSheetState> self = this;
    const bool closes = co_await op;
    if (self && closes) m_done.set(true);
}

void FeatureRuleSheetState::requestTurnOn() { runDetached(finishing(turnOn()), QStringLiteral("sys feature")); }
void FeatureRuleSheetState::requestTurnOff() { runDetached(finishing(turnOff()), QStringLiteral("sys feature")); }
void FeatureRuleSheetState::requestClear() { runDetached(finishing(clear()), QStringLiteral("sys feature")); }
void FeatureRuleSheetState::requestReload() { runDetached(reload(), QStringLiteral("sys feature")); }

// Leaving is ignored while a write runs or the discard question is already open. With no changes,
// or no confirm port to ask through, the sheet closes at once.
void FeatureRuleSheetState::requestLeave() {
    if (busy() || m_asking) return;
    if (!dirty() || !confirm) {
        m_done.set(true);
        return;
    }
    runDetached(asking(), QStringLiteral("sys feature"));
}

QCoro::Task<> FeatureRuleSheetState::asking() {
    QPointer<FeatureRuleSheetState> self = this;
    // A QCoro task runs at once up to its first suspension, so this is set before requestLeave
    // returns and a second request cannot open another question.
    m_asking = true;
    auto asked = confirm(zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                         zk::tr(QStringLiteral("sys_chain_discard")));
    const bool yes = co_await asked;
    if (!self) co_return;
    m_asking = false;
    if (yes) m_done.set(true);
}

}  // namespace zk
