/*
 * Runs the asynchronous flows behind three parts of an account's detail. The writing flows check
 * their guards, raise a busy flag, await a port and test a QPointer to themselves before touching
 * members again, since the object may be destroyed while a flow is suspended. The detached entry
 * points drop the result, so views learn of it from reactive values: written and error for the
 * sheet, a revision counter for the notice and the lock section. An unknown filing outcome blocks
 * further requests in both; only the lock section lifts that, by loading again.
 */
#include "features/staff/sysadmin/sys_user_detail_parts.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/staff/admin/staff_rules.h"

#include <QPointer>

namespace zk {

// Both sets are filled by position, so a new field of SysBlockTexts needs its key at the same
// place in each. They are function statics: a flow may hold the reference across an await even if
// its own object goes.
const SysBlockTexts& sysBlockTexts(BlockKind kind) {
    static const SysBlockTexts freeze{
        QStringLiteral("sys_freeze"),         QStringLiteral("sys_freeze_title"),
        QStringLiteral("sys_freeze_desc"),    QStringLiteral("sys_freeze_reason"),
        QStringLiteral("sys_freeze_reason_required"), QStringLiteral("sys_freeze_confirm"),
        QStringLiteral("sys_freeze_confirm_desc"),    QStringLiteral("sys_freeze_verb"),
        QStringLiteral("sys_freeze_row_desc"),        QStringLiteral("sys_frozen_notice"),
        QStringLiteral("sys_unfreeze_request"),       QStringLiteral("sys_unfreeze_requested")};
    static const SysBlockTexts ban{
        QStringLiteral("sys_ban"),         QStringLiteral("sys_ban_title"),
        QStringLiteral("sys_ban_desc"),    QStringLiteral("sys_ban_reason"),
        QStringLiteral("sys_ban_reason_required"), QStringLiteral("sys_ban_confirm"),
        QStringLiteral("sys_ban_confirm_desc"),    QStringLiteral("sys_ban_verb"),
        QStringLiteral("sys_ban_row_desc"),        QStringLiteral("sys_banned_notice"),
        QStringLiteral("sys_unban_request"),       QStringLiteral("sys_unban_requested")};
    return kind == BlockKind::freeze ? freeze : ban;
}

SysBlockSheetState::SysBlockSheetState(BlockKind kind, QString name, Ports ports, QObject* parent)
    : QObject(parent),
      m_kind(kind),
      m_prefix(QString::fromLatin1(blockInfo(kind).prefix)),
      m_name(std::move(name)),
      m_ports(std::move(ports)) {}

QCoro::Task<bool> SysBlockSheetState::submit(QString typed) {
    // Once a write has succeeded busy stays true, so this also turns away a second submit of a
    // sheet that is about to close.
    if (m_busy.get()) co_return false;
    const std::optional<QString> reason = blockReason(typed);
    const SysBlockTexts& t = texts();
    if (!reason) {
        m_error.set(zk::tr(t.requiredKey));
        co_return false;
    }
    QPointer<SysBlockSheetState> self = this;
    auto asked = m_ports.confirm(zk::tr(t.confirmKey, {{QStringLiteral("name"), m_name}}), zk::tr(t.confirmDescKey),
                                 zk::tr(t.verbKey));
    const bool confirmed = co_await asked;
    if (!self || !confirmed) co_return false;
    m_busy.set(true);
    auto written = m_ports.submit(*reason);
    const bool ok = co_await written;
    // With the sheet gone the caller still learns whether the block was written; only the members
    // are left alone.
    if (!self) co_return ok;
    // A refused write leaves the sheet open with its reason; the runner has said why.
    if (!ok) m_busy.set(false);
    if (ok) m_written.set(true);
    co_return ok;
}

void SysBlockSheetState::requestSubmit(QString typed) {
    runDetached(submit(std::move(typed)), QStringLiteral("sysadmin.block"));
}

SysBlockedNoticeState::SysBlockedNoticeState(BlockKind kind, qint64 sn, SysFlowPorts ports, QObject* parent)
    : QObject(parent), m_kind(kind), m_sn(sn), m_ports(std::move(ports)) {}

QCoro::Task<> SysBlockedNoticeState::resolve() {
    if (!m_ports.resolve) co_return;
    QPointer<SysBlockedNoticeState> self = this;
    auto found = m_ports.resolve(QString::fromLatin1(info().restoreBizType));
    std::optional<FlowStartItem> entry = co_await found;
    if (!self || !entry) co_return;
    m_entry = std::move(entry);
    m_revision.set(m_revision.get() + 1);
}

QCoro::Task<bool> SysBlockedNoticeState::request() {
    // m_entry is dereferenced below, so a request made before resolve() has found one ends here.
    // m_unknown is never cleared in this class: after an unanswered request this returns false for
    // the rest of the object's life.
    if (!m_entry || m_busy.get() || m_unknown || !m_ports.file) co_return false;
    QPointer<SysBlockedNoticeState> self = this;
    m_busy.set(true);
    m_revision.set(m_revision.get() + 1);
    const SysBlockTexts& t = sysBlockTexts(m_kind);
    FlowFiled filed = FlowFiled::no;
    try {
        auto opened = m_ports.file(*m_entry, Json{{"sn", m_sn}});
        filed = co_await opened;
    } catch (...) {
        // Without lowering busy before the rethrow, the guard above would refuse each later
        // request.
        if (self) {
            m_busy.set(false);
            m_revision.set(m_revision.get() + 1);
        }
        throw;
    }
    if (!self) co_return filed == FlowFiled::yes;
    if (filed == FlowFiled::yes && m_ports.toast) m_ports.toast(zk::tr(t.requestedKey));
    m_unknown = m_unknown || filed == FlowFiled::unknown;
    m_busy.set(false);
    m_revision.set(m_revision.get() + 1);
    co_return filed == FlowFiled::yes;
}

void SysBlockedNoticeState::requestRestore() { runDetached(request(), QStringLiteral("sysadmin.restore")); }

SysAttemptState::SysAttemptState(qint64 sn, Ports ports, QObject* parent, std::shared_ptr<UnlockEntry> entry)
    : QObject(parent), m_sn(sn), m_ports(std::move(ports)), m_entry(std::move(entry)) {
    // m_entry must never be null, because canRequest() and request() read it unchecked. m_ownEntry
    // records who looks the entry up: this section for its own, the page for a shared one.
    if (!m_entry) {
        m_entry = std::make_shared<UnlockEntry>();
        m_ownEntry = true;
    }
    // rows() depends on canRequest(), so an entry that arrives after the status has to bump the
    // revision for the request buttons to appear.
    m_entry->resolvedRx().changes(this, [this](const bool&) { touched(); });
}

QList<AttemptRow> SysAttemptState::rows() const {
    if (!m_status) return {};
    const QDateTime now = m_ports.now ? m_ports.now() : QDateTime::currentDateTime();
    return attemptRows(*m_status, m_sn, now, canRequest());
}

void SysAttemptState::start() {
    runDetached(load(), QStringLiteral("sysadmin.attempts"));
    runDetached(resolveUnlock(), QStringLiteral("sysadmin.attempts"));
}

void SysAttemptState::requestLoad() { runDetached(load(), QStringLiteral("sysadmin.attempts")); }

void SysAttemptState::requestRelease(Json data) {
    runDetached(request(std::move(data)), QStringLiteral("sysadmin.unlock"));
}

QCoro::Task<> SysAttemptState::load() {
    QPointer<SysAttemptState> self = this;
    // When a retry overtakes a slow first load, the first one's ticket is no longer current and
    // its late answer is dropped below, so it cannot overwrite the newer status or error.
    const quint64 ticket = m_loads.next();
    // Loaded again, the section takes requests again.
    if (!m_error.isEmpty() || m_unknown) {
        m_error.clear();
        m_unknown = false;
        touched();
    }
    Result result;
    if (m_ports.status) {
        auto call = m_ports.status(m_sn);
        result = co_await call;
    }
    if (!self || !m_loads.isCurrent(ticket)) co_return;
    if (!result.isFailure() && result.value() && result.value()->is_object()) {
        m_status = AttemptStatus::fromMap(*result.value());
    } else {
        // m_status is left alone, so the rows of an earlier successful load stay available beside
        // the error.
        m_error = result.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : result.message();
        m_failure = result;
    }
    touched();
}

QCoro::Task<> SysAttemptState::resolveUnlock() {
    // A page's shared entry is resolved once, by the page, for all its sections.
    if (!m_ownEntry || m_entry->resolved()) co_return;
    QPointer<SysAttemptState> self = this;
    std::optional<FlowStartItem> entry;
    if (m_ports.flows.resolve) {
        try {
            auto found = m_ports.flows.resolve(QStringLiteral("login_unlock"));
            entry = co_await found;
        } catch (const std::exception&) {
            // A malformed list: rows without request buttons.
            entry.reset();
        }
    }
    if (!self) co_return;
    // Set even when nothing was found: that marks the entry resolved, so the lookup is not
    // repeated and the rows go without buttons.
    m_entry->set(std::move(entry));
}

QCoro::Task<bool> SysAttemptState::request(Json data) {
    const std::optional<FlowStartItem> item = m_entry->item();
    if (!item || m_busy || m_unknown || !m_ports.flows.file) co_return false;
    QPointer<SysAttemptState> self = this;
    m_busy = true;
    FlowFiled filed = FlowFiled::no;
    try {
        auto opened = m_ports.flows.file(*item, std::move(data));
        filed = co_await opened;
    } catch (...) {
        if (self) m_busy = false;
        throw;
    }
    if (!self) co_return filed == FlowFiled::yes;
    m_busy = false;
    if (filed == FlowFiled::yes && m_ports.flows.toast)
        m_ports.flows.toast(zk::tr(QStringLiteral("sys_attempt_requested")));
    if (filed == FlowFiled::unknown) {
        m_unknown = true;
        touched();
    }
    co_return filed == FlowFiled::yes;
}

}  // namespace zk
