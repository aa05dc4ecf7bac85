/*
 * Drives one account's page: it loads the record and runs the role, block and reset writes through
 * ports. Fresh records pass through show(), which updates the roles part, title and block notice,
 * then bumps m_revision so the page redraws. Writes that succeed, or whose outcome is unknown, set
 * m_changed and read the account again instead of trusting local state. The page can close during
 * any wait, so members are touched after one only once the QPointer has been checked.
 */
#include "features/staff/sysadmin/sys_user_detail_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "page_parts/staff/kit/one_time_secret.h"
#include "repositories/staff/admin/sysadmin_repository.h"

#include <QPointer>

namespace zk {

namespace sys_user_detail_controller_detail {

// A failed call, a missing value, a non-object and a map that SysUser refuses all come out as
// none, so callers have one case to handle.
std::optional<SysUser> recordOf(const Result& result) {
    if (result.isFailure() || !result.value() || !result.value()->is_object()) return std::nullopt;
    return SysUser::fromMap(*result.value());
}

SysUserRolesPorts rolesPorts(const SysUserDetailPorts& p) {
    SysUserRolesPorts r;
    auto load = p.load;
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure has to last until the coroutine ends; keepCaptures wraps it for that.
    r.reread = keepCaptures([load](qint64 sn) -> QCoro::Task<std::optional<SysUser>> {
        if (!load) co_return std::nullopt;
        const Result result = co_await load(sn);
        co_return recordOf(result);
    });
    r.confirm = p.confirmRoles;
    r.write = p.write;
    r.notice = p.notice;
    r.roleName = p.roleName;
    return r;
}

}  // namespace sys_user_detail_controller_detail

// m_roles is built from the member m_ports, not from the moved-from argument, so m_ports must stay
// declared before m_roles.
SysUserDetailController::SysUserDetailController(qint64 sn, SysUser record, SysUserDetailPorts ports, QObject* parent)
    : BaseController(parent),
      m_sn(sn),
      m_record(std::move(record)),
      m_ports(std::move(ports)),
      m_roles(sys_user_detail_controller_detail::rolesPorts(m_ports)) {
    // Set before the subscriptions below, so this first selection does not bump m_revision; show()
    // takes a revision of 0 as the sign of its first run.
    m_roles.setRecord(m_record);
    m_roles.selection().changes(this, [this](const QList<qint64>&) { touched(); });
    m_roles.busy().changes(this, [this](bool) { touched(); });
}

void SysUserDetailController::onInit() {
    BaseController::onInit();
    updateTitle(m_record.name.isEmpty() ? displayName() : m_record.name);
    show(m_record);
    launch(load());
}

QString SysUserDetailController::displayName() const {
    if (!m_record.name.isEmpty()) return m_record.name;
    return zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + QString::number(m_sn);
}

QString SysUserDetailController::roleName(qint64 id) const {
    return m_ports.roleName ? m_ports.roleName(id) : QStringLiteral("#%1").arg(id);
}

void SysUserDetailController::renewAttempts() {
    // Deleted later rather than at once, since the old state may still be in the middle of a
    // signal or a call.
    if (m_attempts) m_attempts->deleteLater();
    m_attempts = nullptr;
    if (m_record.isSuper() || !m_ports.attemptStatus) return;
    SysAttemptState::Ports p{m_ports.attemptStatus, m_ports.now, m_ports.flows};
    m_attempts = new SysAttemptState(m_sn, std::move(p), this);
    m_attempts->revision().changes(this, [this](quint64) { touched(); });
    m_attempts->start();
}

void SysUserDetailController::show(const SysUser& record) {
    // Read before setRecord, which may change the selection and so bump the revision. Later
    // records skip renewAttempts(); only refresh() renews the attempts after that.
    const bool first = m_revision.get() == 0 && !m_attempts;
    m_record = record;
    m_roles.setRecord(record);
    updateTitle(displayName());
    if (first) renewAttempts();
    // The notice resolves its restore entry again whenever the state changes.
    const std::optional<BlockKind> kind = record.isSuper() ? std::nullopt : blockKindOf(record.state);
    // A reload with the same state keeps the notice and whatever it has resolved; a different
    // state, or no block, drops it.
    if (!kind || m_noticeState != record.state) {
        if (m_notice) m_notice->deleteLater();
        m_notice = nullptr;
        m_noticeState = 0;
    }
    if (kind && !m_notice) {
        m_notice = new SysBlockedNoticeState(*kind, m_sn, m_ports.flows, this);
        m_noticeState = record.state;
        m_notice->revision().changes(this, [this](quint64) { touched(); });
        launch(m_notice->resolve());
    }
    touched();
}

QCoro::Task<> SysUserDetailController::load() {
    namespace d = sys_user_detail_controller_detail;
    if (!m_ports.load) co_return;
    QPointer<SysUserDetailController> self = this;
    // With two loads under way only the later ticket is current, so a slow first reply cannot
    // overwrite the newer record.
    const quint64 ticket = m_loads.next();
    auto call = m_ports.load(m_sn);
    const Result result = co_await call;
    // A reload that was overtaken, or failed, keeps the record shown; the transport has told.
    if (!self || isClosed() || !m_loads.isCurrent(ticket)) co_return;
    if (const std::optional<SysUser> record = d::recordOf(result)) show(*record);
}

QCoro::Task<> SysUserDetailController::refresh() {
    // The attempts are renewed and shown at once, without waiting for the record's reply.
    ++m_attemptGen;
    renewAttempts();
    touched();
    co_await load();
}

void SysUserDetailController::setBusy(bool busy) {
    m_busy = busy;
    touched();
}

void SysUserDetailController::succeeded() {
    m_changed = true;
    if (m_ports.notice) m_ports.notice(zk::tr(QStringLiteral("sys_saved")), true);
    launch(load());
}

QCoro::Task<bool> SysUserDetailController::saveRoles() {
    // busy() covers the roles part too, so a save cannot start during another save, a block or a
    // reset.
    if (busy() || !m_record.isStaff()) co_return false;
    QPointer<SysUserDetailController> self = this;
    auto saving = m_roles.save();
    const bool saved = co_await saving;
    // The result is still returned when the page has closed, but no member is touched.
    if (!self || isClosed()) co_return saved;
    if (saved || m_roles.outcomeUnknown()) {
        // The part has said "sys_saved"; or no answer came back, and the account
        // read again shows whether the roles were written.
        m_changed = true;
        launch(load());
    } else if (m_roles.record().roles != m_record.roles) {
        // Another administrator's change: the part took the server's record.
        m_record = m_roles.record();
    }
    touched();
    co_return saved;
}

QCoro::Task<bool> SysUserDetailController::block(BlockKind kind) {
    // An account already under a block is refused here, so a ban cannot be laid over a freeze from
    // this page.
    if (busy() || m_record.isSuper() || blockKindOf(m_record.state) || !m_ports.blockSheet) co_return false;
    QPointer<SysUserDetailController> self = this;
    const qint64 sn = m_sn;
    auto write = m_ports.write;
    SysBlockSheetState::Ports ports;
    ports.confirm = m_ports.confirmBlock;
    // Cleared for each sheet, so an unknown end from an earlier block is not read as this one's.
    // The submit lambda sets it and the code after the sheet reads it.
    m_blockEnd = WriteEnd::left;
    ports.submit = keepCaptures([self, write, sn, kind](QString reason) -> QCoro::Task<bool> {
        // The sheet can still submit after the page has gone; nothing is written then.
        if (!self || !write) co_return false;
        const SysadminRepository::Write w =
            kind == BlockKind::freeze ? SysadminRepository::freeze(sn, reason) : SysadminRepository::ban(sn, reason);
        self->setBusy(true);
        auto sent = write(w.path, w.body);
        const WriteOutcome<Json> outcome = co_await sent;
        if (self) {
            self->setBusy(false);
            self->m_blockEnd = outcome.end();
        }
        // Not known too: the sheet closes, and the account read again shows whether it was blocked.
        co_return outcome.mayStand();
    });
    auto sheet = std::make_shared<SysBlockSheetState>(kind, displayName(), std::move(ports));
    auto shown = m_ports.blockSheet(sheet);
    const bool blocked = co_await shown;
    if (!self || isClosed() || !blocked) co_return false;
    // The sheet answers true for a done and for an unknown write alike, so m_blockEnd tells them
    // apart. Unknown reloads the account but shows no success notice and returns false.
    if (m_blockEnd == WriteEnd::unknown) {
        m_changed = true;
        launch(load());
        co_return false;
    }
    succeeded();
    co_return true;
}

// Asks for a password, hashes it, posts the hash and hands the plain text over. True means the
// reset was written, even if the page closed during the handover; false covers a refusal, a
// cancelled sheet and an unknown outcome.
QCoro::Task<bool> SysUserDetailController::reset() {
    if (busy() || !m_record.isStaff() || !m_ports.resetSheet || !m_ports.hash) co_return false;
    QPointer<SysUserDetailController> self = this;
    auto asked = m_ports.resetSheet(displayName());
    std::optional<QString> typed = co_await asked;
    if (!self || isClosed() || !typed || typed->isEmpty()) {
        // The typed text is wiped even when the page closed while the sheet was open.
        if (typed) OneTimeSecret::zeroFill(*typed);
        co_return false;
    }
    // The plain password lives here and in the handover only, zero-filled when they go.
    auto password = std::make_shared<OneTimeSecret>(std::move(*typed));
    // Moving out of the string leaves the optional engaged, so it can still be reached to wipe
    // whatever the move left behind.
    OneTimeSecret::zeroFill(*typed);
    setBusy(true);
    // Once posted, the server has the new password: its handover outlives the page.
    const auto handOver = m_ports.handover;
    // Filled before the first wait below, because m_sn and m_record cannot be read once the page
    // has gone.
    SysHandover handover;
    handover.sn = m_sn;
    handover.uname = m_record.uname;
    handover.password = password;
    handover.reset = true;
    std::optional<WriteOutcome<Json>> outcome;
    try {
        auto hashing = m_ports.hash(password->text());
        const QString hash = co_await hashing;
        // Nothing has been posted at this point, so leaving changes nothing on the server.
        if (!self) co_return false;
        const SysadminRepository::Write w = SysadminRepository::resetPassword(m_sn, hash);
        auto sent = m_ports.write(w.path, w.body);
        outcome = co_await sent;
    } catch (...) {
        if (self) setBusy(false);
        throw;
    }
    if (self) setBusy(false);
    // outcome is always set here, since an exception has left the function above.
    switch (outcome->end()) {
        case WriteEnd::done:
            break;
        case WriteEnd::unknown:
            // The password may have been reset, and a new reset replaces it
            // whichever it was; the account read again shows its state meanwhile.
            if (self && !isClosed()) {
                m_changed = true;
                launch(load());
            }
            co_return false;
        case WriteEnd::refused:
        case WriteEnd::left:
            co_return false;
    }
    // Set before the handover, so a page closed while that sheet is open still answers that
    // something changed.
    if (self) m_changed = true;
    const std::optional<SysUser> written = SysUser::fromMap(outcome->value());
    // A reply that holds no readable record only costs the deadline; the password is handed over
    // all the same.
    handover.deadline = written ? written->deadline : std::nullopt;
    if (handOver) {
        auto handed = handOver(handover);
        co_await handed;
    }
    if (!self || isClosed()) co_return true;
    launch(load());
    co_return true;
}

void SysUserDetailController::requestSaveRoles() {
    // The pointer is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while this temporary lambda is gone once the statement ends. The two
    // intents below do the same.
    launch([](QPointer<SysUserDetailController> self) -> QCoro::Task<> {
        if (self) co_await self->saveRoles();
    }(this));
}

void SysUserDetailController::requestBlock(BlockKind kind) {
    launch([](QPointer<SysUserDetailController> self, BlockKind k) -> QCoro::Task<> {
        if (self) co_await self->block(k);
    }(this, kind));
}

void SysUserDetailController::requestReset() {
    launch([](QPointer<SysUserDetailController> self) -> QCoro::Task<> {
        if (self) co_await self->reset();
    }(this));
}

}  // namespace zk
