/*
 * Keeps the catalogue and its trash as two separately loaded snapshots in one state, and sends
 * writes against the revision of the one they start from. A read takes a ticket from its own
 * generation, so an older reply cannot overwrite a newer one. A write that succeeds puts the
 * reply's rev on its snapshot and then reloads. After an await, the guard and the disposed flag
 * are checked before state is touched.
 */
#include "features/staff/sys_chain/sys_chain_model.h"

#include "core/translator.h"

#include <QDebug>
#include <QPointer>

namespace zk {

SysChainModel::SysChainModel(SysChainApi api, std::function<void(QString)> onError, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_onError(std::move(onError)) {}

QCoro::Task<> SysChainModel::load() { return read(false); }

QCoro::Task<> SysChainModel::loadTrash() { return read(true); }

QCoro::Task<> SysChainModel::read(bool trash) {
    QPointer<SysChainModel> guard = this;
    if (m_disposed) co_return;
    LoadGeneration& gen = trash ? m_trashGen : m_loadGen;
    const quint64 ticket = gen.next();
    change([trash](SysChainState& s) {
        if (trash) {
            s.trashLoading = true;
            if (!s.trash) s.trashErrorText.reset();
        } else {
            s.loading = true;
            if (!s.snapshot) s.errorText.reset();
        }
    });
    const SysChainListReply reply = co_await m_api.list(trash);
    // A newer read owns the fields.
    if (!guard || m_disposed || !gen.isCurrent(ticket)) co_return;
    std::optional<QString> transient;
    change([&](SysChainState& s) {
        std::optional<SysChainSnapshot>& shown = trash ? s.trash : s.snapshot;
        std::optional<QString>& errorText = trash ? s.trashErrorText : s.errorText;
        std::optional<Result>& error = trash ? s.trashError : s.error;
        if (reply.snapshot) {
            // The same catalogue again (a reload that found no change) leaves the page's rows as they are.
            if (!trash && shown != reply.snapshot) ++s.snapshotSerial;
            shown = reply.snapshot;
            errorText.reset();
            error.reset();
        } else if (!shown) {
            errorText = sysChainErrorText(reply);
            error = reply.failed;
        } else {
            // Rows already shown survive a failed reload: the message goes to m_onError instead of
            // errorText, which is filled only when there is nothing to show.
            transient = sysChainErrorText(reply);
        }
        (trash ? s.trashLoading : s.loading) = false;
    });
    if (transient && m_onError) m_onError(*transient);
}

void SysChainModel::dropTrash() {
    // A trash read still in flight now fails its ticket check and drops its reply. It will not
    // lower trashLoading either, so that is done below.
    m_trashGen.invalidate();
    // Quietly: the page that drops the trash redraws itself.
    m_state.trash.reset();
    m_state.trashErrorText.reset();
    m_state.trashError.reset();
    m_state.trashLoading = false;
}

QCoro::Task<> SysChainModel::reload() {
    QPointer<SysChainModel> guard = this;
    co_await load();
    if (!guard || m_disposed || !m_state.trash) co_return;
    co_await loadTrash();
}

QCoro::Task<bool> SysChainModel::write(Action action, bool fromTrash) {
    QPointer<SysChainModel> guard = this;
    if (m_disposed) co_return false;
    // A copy, since the state may be replaced while the action is awaited. A write from the trash
    // needs the main snapshot loaded too.
    const std::optional<SysChainSnapshot> base = fromTrash ? m_state.trash : m_state.snapshot;
    if (!m_state.snapshot || !base) co_return false;
    const SysChainOutcome outcome = co_await action(base->rev);
    if (!guard) co_return false;
    if (!outcome.unreadable.isEmpty()) {
        // The write may well have been applied; the reload shows what it did.
        if (m_disposed) co_return false;
        if (m_onError) m_onError(zk::tr(QStringLiteral("sys_chain_write_unparsed")));
        co_await reload();
        co_return false;
    }
    // Still reports a write that went through, but leaves the state alone.
    if (m_disposed) co_return outcome.write.has_value();
    if (outcome.write) {
        const QString rev = outcome.write->rev;
        change([&](SysChainState& s) {
            s.writeWarnings = outcome.write->warnings;
            if (fromTrash) {
                if (s.trash) s.trash = s.trash->withRev(rev);
            } else {
                // Set before the reload, so a write begun meanwhile sends the new revision: with
                // base "7" and reply "8", it sends "8".
                s.snapshot = (s.snapshot ? *s.snapshot : *base).withRev(rev);
                ++s.snapshotSerial;
            }
        });
        co_await reload();
        co_return true;
    }
    // Any other refusal leaves the snapshots as they are and reloads nothing.
    if (outcome.stale) co_await reload();
    co_return false;
}

QCoro::Task<bool> SysChainModel::send(std::function<SysChainRepository::Write(QString rev)> make, bool fromTrash) {
    SysChainApi* api = &m_api;
    Action action = [api, make = std::move(make)](QString rev) { return api->send(make(rev)); };
    co_return co_await write(std::move(action), fromTrash);
}

void SysChainModel::clearWriteWarnings(bool notify) {
    if (m_state.writeWarnings.isEmpty()) return;
    if (notify) {
        change([](SysChainState& s) { s.writeWarnings.clear(); });
    } else {
        m_state.writeWarnings.clear();
    }
}

void SysChainModel::dispose() {
    m_disposed = true;
    m_loadGen.invalidate();
    m_trashGen.invalidate();
}

}  // namespace zk
