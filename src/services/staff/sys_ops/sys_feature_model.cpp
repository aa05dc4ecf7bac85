#include "services/staff/sys_ops/sys_feature_model.h"

#include "core/translator.h"

#include <QDebug>
#include <QPointer>

namespace zk {

SysFeatureModel::SysFeatureModel(std::shared_ptr<SysFeatureApi> api, std::function<void(QString)> onError, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_onError(std::move(onError)) {}

SysFeatureModel::~SysFeatureModel() { dispose(); }

void SysFeatureModel::notify() {
    if (m_disposed) return;
    m_revision.set(m_revision.get() + 1);
}

QCoro::Task<> SysFeatureModel::load() {
    QPointer<SysFeatureModel> self = this;
    if (m_disposed) co_return;
    const quint64 ticket = m_gen.next();
    m_loading = true;
    if (!m_snapshot) m_errorText.clear();
    notify();
    std::optional<SysFeatureSnapshot> got;
    QString failText;
    std::optional<Result> failResult;
    try {
        auto call = m_api->list();
        got = co_await call;
    } catch (const SysFeatureError& e) {
        failText = e.text();
        failResult = e.result();
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys feature: table unreadable" << e.what();
        failText = sysFeatureErrorText(e);
        failResult = Result::fromError(failText);
    }
    if (!self || m_disposed || !m_gen.isCurrent(ticket)) co_return;
    if (got) {
        m_snapshot = std::move(got);
        ++m_serial;
        m_errorText.clear();
        m_errorResult.reset();
    } else if (!m_snapshot) {
        m_errorText = failText;
        m_errorResult = failResult;
    } else if (m_onError) {
        m_onError(failText);
    }
    m_loading = false;
    notify();
}

QCoro::Task<WriteOutcome<QString>> SysFeatureModel::write(Write op) {
    QPointer<SysFeatureModel> self = this;
    if (!m_snapshot || !op) co_return WriteOutcome<QString>::left();
    const SysFeatureSnapshot started = *m_snapshot;
    std::optional<WriteOutcome<QString>> got;
    bool unparsed = false;
    try {
        auto running = op(started.rev);
        got = co_await running;
    } catch (const SysFeatureFormatError& e) {
        qWarning().noquote() << "sys feature: write answer unreadable" << e.what();
        unparsed = true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys feature: write failed" << e.what();
        co_return WriteOutcome<QString>::refused(Result{});
    }
    if (unparsed) {
        const QString text = zk::tr(QStringLiteral("sys_feature_write_unparsed"));
        if (!self || m_disposed) co_return WriteOutcome<QString>::refused(Result::fromError(text));
        if (m_onError) m_onError(text);
        co_await load();
        co_return WriteOutcome<QString>::refused(Result::fromError(text));
    }
    const WriteOutcome<QString> outcome = std::move(*got);
    if (!self || m_disposed) co_return outcome;
    switch (outcome.end()) {
    case WriteEnd::done:
        m_snapshot = (m_snapshot ? *m_snapshot : started).withRev(outcome.value());
        ++m_serial;
        notify();
        co_await load();
        break;
    case WriteEnd::refused: {
        // The refusals that mean the table moved on.
        const QString key = outcome.failure().key();
        if (key == QLatin1String("feature.stale") || key == QLatin1String("feature.min_build_low") ||
            key == QLatin1String("feature.clear_denied"))
            co_await load();
        break;
    }
    case WriteEnd::unknown:
        // No answer: the rule may have been written, and the table read back shows it.
        co_await load();
        break;
    case WriteEnd::left:
        break;
    }
    co_return outcome;
}

void SysFeatureModel::dispose() {
    m_disposed = true;
    m_gen.invalidate();
}

}  // namespace zk
