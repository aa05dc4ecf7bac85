// The chain catalogue's state, made once by the page and handed to every
// editor it opens: the catalogue and the trash as last read, their load and
// error state, and the warnings of the last write. Every write runs against
// the revision on the screen; a write that went through advances it at once
// and reloads, and a refusal for a stale revision reloads too, so the next
// write carries the current one.
#pragma once

#include "core/async_util.h"
#include "core/rx.h"
#include "features/staff/sys_chain/sys_chain_api.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct SysChainState {
    std::optional<SysChainSnapshot> snapshot;
    quint64 snapshotSerial = 0;  // moves on whenever snapshot is set
    bool loading = false;
    std::optional<QString> errorText;  // only while there is no snapshot
    std::optional<Result> error;       // the failed call behind errorText, when it was one
    QStringList writeWarnings;
    std::optional<SysChainSnapshot> trash;
    bool trashLoading = false;
    std::optional<QString> trashErrorText;
    std::optional<Result> trashError;
};

class SysChainModel : public QObject {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<SysChainOutcome>(QString rev)>;

    // onError shows a transient error text.
    SysChainModel(SysChainApi api, std::function<void(QString)> onError, QObject* parent = nullptr);

    const SysChainState& state() const { return m_state; }
    // Moves on after every change the screens show.
    const Rx<quint64>& changes() const { return m_changes; }
    SysChainApi& api() { return m_api; }

    QCoro::Task<> load();
    QCoro::Task<> loadTrash();
    // Leaves the trash view; a trash read under way is ignored. Tells nobody.
    void dropTrash();
    // One write against the shown revision (the trash's for restores). False
    // when nothing is shown yet, or the write did not go through.
    QCoro::Task<bool> write(Action action, bool fromTrash = false);
    // A write of the repository: a shorthand for write() with api().send.
    QCoro::Task<bool> send(std::function<SysChainRepository::Write(QString rev)> make, bool fromTrash = false);
    void clearWriteWarnings(bool notify = false);
    // Shows a transient error text through the page's handler.
    void sayError(const QString& text) {
        if (m_onError) m_onError(text);
    }
    void dispose();
    bool disposed() const { return m_disposed; }

private:
    QCoro::Task<> read(bool trash);
    QCoro::Task<> reload();

    SysChainApi m_api;
    std::function<void(QString)> m_onError;
    template <typename F>
    void change(F&& edit) {
        edit(m_state);
        if (!m_disposed) m_changes.set(m_changes.get() + 1);
    }

    SysChainState m_state;
    Rx<quint64> m_changes{0};
    LoadGeneration m_loadGen;
    LoadGeneration m_trashGen;
    bool m_disposed = false;
};

}  // namespace zk
