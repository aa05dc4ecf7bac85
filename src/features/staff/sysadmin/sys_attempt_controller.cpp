#include "features/staff/sysadmin/sys_attempt_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "widgets/search_query.h"

#include <QPointer>

namespace zk {

namespace sys_attempt_controller_detail {

QCoro::Task<> resolveInto(std::shared_ptr<UnlockEntry> entry, SysAttemptDeps deps) {
    std::optional<FlowStartItem> item;
    if (deps.resolveUnlock) {
        try {
            item = co_await deps.resolveUnlock();
        } catch (const std::exception&) {
            // A malformed list: rows without request buttons.
            item.reset();
        }
    }
    entry->set(std::move(item));
}

}  // namespace sys_attempt_controller_detail

AttemptSectionState::AttemptSectionState(qint64 sn, SysAttemptDeps deps, std::shared_ptr<UnlockEntry> entry,
                                         QObject* parent)
    : QObject(parent), m_sn(sn), m_deps(std::move(deps)), m_entry(std::move(entry)) {
    if (!m_entry) {
        m_entry = std::make_shared<UnlockEntry>();
        m_ownEntry = true;
    }
    m_entry->resolvedRx().changes(this, [this](const bool&) { Q_EMIT changed(); });
}

AttemptSectionState::~AttemptSectionState() = default;

QList<AttemptRow> AttemptSectionState::rows() const {
    if (!m_status) return {};
    const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
    return attemptRows(*m_status, m_sn, now, canRequest());
}

void AttemptSectionState::start() {
    auto loading = load();
    auto flow = loadFlow();
}

QCoro::Task<> AttemptSectionState::load() {
    QPointer<AttemptSectionState> guard = this;
    // Loaded again, the section takes requests again.
    if (m_error || m_unknown) {
        m_error.reset();
        m_unknown = false;
        Q_EMIT changed();
    }
    Result result;
    if (m_deps.status) result = co_await m_deps.status(m_sn);
    if (!guard) co_return;
    if (!result.isFailure() && result.value() && result.value()->is_object()) {
        m_status = AttemptStatus::fromMap(*result.value());
    } else {
        const QString message = result.message();
        m_error = message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message;
        m_failure = result;
    }
    Q_EMIT changed();
}

QCoro::Task<> AttemptSectionState::loadFlow() {
    if (!m_ownEntry) co_return;  // the page resolves its entry once for all its sections
    co_await sys_attempt_controller_detail::resolveInto(m_entry, m_deps);
}

void AttemptSectionState::requestRelease(Json data) { runDetached(request(std::move(data)), QStringLiteral("AttemptSection")); }

void AttemptSectionState::retry() { runDetached(load(), QStringLiteral("AttemptSection")); }

QCoro::Task<> AttemptSectionState::request(Json data) {
    const std::optional<FlowStartItem> item = m_entry->item();
    if (!item || m_busy || m_unknown || !m_deps.fileRequest) co_return;
    QPointer<AttemptSectionState> guard = this;
    m_busy = true;
    FlowFiled filed = FlowFiled::no;
    try {
        filed = co_await m_deps.fileRequest(*item, std::move(data));
    } catch (...) {
        if (guard) m_busy = false;
        throw;
    }
    if (!guard) co_return;
    m_busy = false;
    if (filed == FlowFiled::yes && m_deps.toastSuccess)
        m_deps.toastSuccess(zk::tr(QStringLiteral("sys_attempt_requested")));
    if (filed == FlowFiled::unknown) {
        m_unknown = true;
        Q_EMIT changed();
    }
}

SysAttemptController::SysAttemptController(SysAttemptDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void SysAttemptController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(sys_attempt_controller_detail::resolveInto(m_unlock, m_deps));
}

void SysAttemptController::retranslate() { updateTitle(zk::tr(QStringLiteral("sys_attempt_title"))); }

void SysAttemptController::query(const QString& text) {
    // The box keeps what was typed: what is no user number is refused, never read as another one.
    if (const std::optional<QString> error = idSearchError(text, kSnDigits)) {
        SnackbarUtil::say(*error, MessageType::warn);
        return;
    }
    bool ok = false;
    const qint64 sn = text.trimmed().toLongLong(&ok);
    if (!ok || sn <= 0) return;
    m_sn.set(sn);
    m_queryNo.set(m_queryNo.get() + 1);
}

}  // namespace zk
