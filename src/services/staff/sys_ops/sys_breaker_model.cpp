/*
 * Loads the breaker's snapshot and runs writes against it, publishing the results through
 * observable fields and a revision counter. load() numbers each request and applies a reply only
 * while it is the newest. write() runs a request supplied by the caller, turns its end into a
 * notice where one is due, and calls load() when the state may have changed. Both watch the model
 * through a QPointer, since it can be destroyed while they wait.
 */
#include "services/staff/sys_ops/sys_breaker_model.h"

#include "core/translator.h"

#include <QDebug>
#include <QPointer>

namespace zk {

SysBreakerModel::SysBreakerModel(std::shared_ptr<SysBreakerApi> api, std::function<void(QString)> onError, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_onError(std::move(onError)) {}

void SysBreakerModel::notify() {
    if (m_disposed) return;
    m_revision.set(m_revision.get() + 1);
}

QCoro::Task<> SysBreakerModel::load() {
    QPointer<SysBreakerModel> self = this;
    if (m_disposed) co_return;
    const quint64 ticket = m_gen.next();
    m_loading.set(true);
    if (!m_snapshot.get()) m_errorText.set(QString());
    notify();
    std::optional<BreakerSnapshot> got;
    QString failText;
    std::optional<Result> failResult;
    try {
        auto call = m_api->get();
        got = co_await call;
    } catch (const SysBreakerError& e) {
        failText = e.text();
        failResult = e.result();
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys breaker: snapshot unreadable" << e.what();
        failText = sysBreakerErrorText(e);
        failResult = Result::fromError(failText);
    }
    // self is tested first, because reading a member of a destroyed model is undefined. An
    // outdated load leaves m_loading alone; the newer one clears it.
    if (!self || m_disposed || !m_gen.isCurrent(ticket)) co_return;
    if (got) {
        m_snapshot.set(std::move(got));
        m_errorText.set(QString());
        m_errorResult.reset();
        // The request the notice spoke of was confirmed or has expired.
        if (!m_notice.get().isEmpty() && !m_noticeScope.isEmpty() && !m_snapshot.get()->pendingOf(m_noticeScope)) {
            m_notice.set(QString());
            m_noticeScope.clear();
        }
    } else if (!m_snapshot.get()) {
        // Only without a snapshot does a failure fill the error fields. Otherwise the old snapshot
        // stays and the failure goes to the callback.
        m_errorText.set(failText);
        m_errorResult = failResult;
    } else if (m_onError) {
        m_onError(failText);
    }
    m_loading.set(false);
    notify();
}

bool breakerResumeFlow(const WriteOutcome<Json>& outcome) {
    return outcome.isRefused() && BreakerOutcome{false, outcome.failure().key(), outcome.failure().message()}.resumeFlow();
}

QCoro::Task<WriteOutcome<Json>> SysBreakerModel::write(std::function<QCoro::Task<WriteOutcome<Json>>()> call, QString scope) {
    QPointer<SysBreakerModel> self = this;
    std::optional<WriteOutcome<Json>> got;
    try {
        auto running = call();
        got = co_await running;
    } catch (const std::exception& e) {
        qWarning().noquote() << "sys breaker: write failed" << e.what();
    }
    // The call threw, so it is unknown whether the write took effect. The user is told and the
    // snapshot is read again.
    if (!got) {
        const QString text = zk::tr(QStringLiteral("bal_brk_write_unparsed"));
        if (!self || m_disposed) co_return WriteOutcome<Json>::refused(Result::fromError(text));
        if (m_onError) m_onError(text);
        // The model may be gone after this wait, so only the local text is used from here on.
        co_await load();
        co_return WriteOutcome<Json>::refused(Result::fromError(text));
    }
    const WriteOutcome<Json> outcome = std::move(*got);
    if (!self || m_disposed) co_return outcome;
    switch (outcome.end()) {
    case WriteEnd::done:
        // Cleared before the reload below, so the old notice does not stand beside the new state.
        m_notice.set(QString());
        m_noticeScope.clear();
        break;
    case WriteEnd::unknown:
        // No answer: the breaker may have been set; its state read back shows it.
        co_await load();
        co_return outcome;
    case WriteEnd::refused: {
        // Other refusals: the transport has shown them; nothing to reload.
        if (!breakerResumeFlow(outcome)) co_return outcome;
        const Result& why = outcome.failure();
        // With this key the scope stays empty, so the notice survives the reload that follows. Any
        // other answer keeps the scope, and load() drops the notice once the snapshot has nothing
        // pending for it.
        m_noticeScope = why.key() == QLatin1String("balance.breaker_need_request") ? QString() : scope;
        m_notice.set(why.message().isEmpty() ? zk::tr(breakerNoticeKey(why.key())) : why.message());
        break;
    }
    case WriteEnd::left:
        co_return outcome;
    }
    notify();
    co_await load();
    co_return outcome;
}

// Replies still under way find their ticket outdated and change nothing.
void SysBreakerModel::dispose() {
    m_disposed = true;
    m_gen.invalidate();
}

}  // namespace zk
