/*
 * Runs the two jobs of the chat backup page as coroutines and publishes their state through Rx
 * values. An export goes from start(), which makes the code, through setSaved() to confirm(),
 * which collects the chats, packs them under that code, writes the file and moves the step to 2. A
 * restore needs only the typed code: it picks a file, unpacks it, compares the account and writes
 * the chats back. Both share m_busy, so a second job returns at once while one runs, and both test
 * a QPointer after awaiting, because the controller may be gone by then.
 */
#include "features/chat/backup/backup_controller.h"

#include "core/result.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "services/chat/im/im_backup.h"
#include "widgets/secure_clipboard.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtDebug>

#include <exception>

namespace zk {

namespace {

// Used by restore only. A kind outside the four cases falls out of the switch to the general
// failure text.
QString toastKeyOf(BackupErrorKind kind) {
    switch (kind) {
    case BackupErrorKind::notBackup: return QStringLiteral("backup_not_file");
    case BackupErrorKind::version: return QStringLiteral("backup_too_new");
    case BackupErrorKind::badCode: return QStringLiteral("backup_bad_code");
    case BackupErrorKind::corrupted: return QStringLiteral("backup_corrupted");
    }
    return QStringLiteral("backup_failed");
}

// Closes the busy dialog and clears busy on every way out.
struct BusyScope {
    std::function<void()> close;
    std::function<void()> idle;
    ~BusyScope() {
        // The dialog goes first and busy drops second, so listeners to busy run with the dialog
        // already told to close. Only the closer may be empty; idle is called unchecked.
        if (close) close();
        idle();
    }
};

}  // namespace

BackupController::BackupController(BackupDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {
    if (!m_deps.chrome) {
        // A chrome handed in wins, then one made by the shell, then a plain ShellChrome.
        // m_deps.chrome is a bare pointer into m_ownChrome in the last two cases, so m_ownChrome
        // must not be reset while the controller lives.
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
    // toastOk() and toastFail() call this unchecked, and calling an empty std::function throws.
    if (!m_deps.toast) m_deps.toast = [](const Result&) {};
}

// The clipboard port may be gone by now; onClose cleared the code, and the guard clears its copy at the end.
BackupController::~BackupController() = default;

void BackupController::onInit() {
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("backup_title")));
    m_deps.chrome->setActions({});
}

void BackupController::onClose() {
    forgetCode();
    BaseController::onClose();
}

void BackupController::forgetCode() {
    // However it got onto the clipboard: the guard's copy, or one it gave up on.
    if (m_deps.clipboard && !m_code.get().isEmpty()) m_deps.clipboard->clearIfHolds(m_code.get());
}

void BackupController::retranslate() { m_chromeStale = true; }

void BackupController::refreshChrome() {
    // onInit() has set the title already, so this does nothing until retranslate() has run.
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("backup_title")));
}

QString BackupController::fileName() const {
    // The ISO text starts with the date, so ten characters are enough: 2024-05-01T09:30:00 gives
    // 2024-05-01, and account 42 gets zemko-42-2024-05-01.bak.
    const QString date = QDateTime::fromMSecsSinceEpoch(m_deps.clock->nowMs()).toString(Qt::ISODate).left(10);
    return QStringLiteral("zemko-") + m_deps.mySn() + QLatin1Char('-') + date + QStringLiteral(".bak");
}

void BackupController::toastOk(const QString& key, const QMap<QString, QString>& params) {
    m_deps.toast(Result::fromSuccess(zk::trCountOf(key, params)));
}

void BackupController::toastFail(const QString& key, const QMap<QString, QString>& params) {
    m_deps.toast(Result::fromError(zk::tr(key, params)));
}

void BackupController::start() {
    if (!m_deps.backup) return;
    m_code.set(m_deps.backup->newRecoveryCode());
    m_saved.set(false);
    // The step moves last: the view builds the code card when the step changes and reads the code
    // and the tick at that moment.
    m_step.set(1);
}

void BackupController::setSaved(bool saved) { m_saved.set(saved); }

void BackupController::copyCode() {
    if (m_code.get().isEmpty() || !m_deps.clipboard) return;
    m_deps.clipboard->copy(m_code.get(), std::nullopt, std::nullopt);
    toastOk(QStringLiteral("copied"));
}

void BackupController::confirm() { launch(confirmTask()); }

void BackupController::restore(const QString& code) { launch(restoreTask(code)); }

QCoro::Task<> BackupController::confirmTask() {
    if (!m_saved.get() || m_busy.get() || !m_deps.backup || !m_deps.store) co_return;
    QPointer<BackupController> self(this);
    m_busy.set(true);
    // Set before the dialog opens, which would otherwise start with the last text of an earlier
    // job.
    m_busyText.set(zk::tr(QStringLiteral("backup_busy_collect")));
    BusyScope scope{m_deps.busy ? m_deps.busy(m_busyText) : std::function<void()>(), [self] {
        if (self) self->m_busy.set(false);
    }};
    try {
        const QString sn = m_deps.mySn();
        // Captures the guard and not this, since collect() may report progress after the page has
        // closed.
        auto progress = [self](int i, int n) {
            if (self)
                self->m_busyText.set(zk::tr(QStringLiteral("backup_busy_collect_n"),
                                            {{QStringLiteral("i"), QString::number(i)}, {QStringLiteral("n"), QString::number(n)}}));
        };
        const BackupData data = co_await m_deps.backup->collect(m_deps.store, sn, progress);
        if (!self) co_return;
        m_busyText.set(zk::tr(QStringLiteral("backup_busy_pack")));
        const QByteArray bytes = co_await m_deps.backup->pack(data, m_code.get());
        if (!self) co_return;
        m_busyText.set(zk::tr(QStringLiteral("backup_busy_save")));
        const QString name = fileName();
        // Thrown so that a missing saver ends in the catch below, with the same toast as a failed
        // write.
        if (!m_deps.saveFile) throw std::runtime_error("no place to save");
        const QString path = co_await m_deps.saveFile(bytes, name);
        if (!self) co_return;
        m_savedName.set(path.isEmpty() ? name : path.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1));
        m_step.set(2);
        // Reached only once the write has returned without throwing, so a failed export is not
        // recorded as a backup.
        m_deps.backup->markBackedUp();
        toastOk(QStringLiteral("backup_done"), {{QStringLiteral("n"), QString::number(data.messageCount())}});
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: export failed:" << e.what();
        if (self) toastFail(QStringLiteral("backup_failed"));
    }
}

QCoro::Task<> BackupController::restoreTask(QString code) {
    if (m_busy.get() || !m_deps.backup || !m_deps.store) co_return;
    // Checked before the picker opens, so nobody chooses a file for a code that is too short. A
    // longer code passes here and is left to unpack().
    if (im_backup::normalize(code).size() < im_backup::kCodeSymbols) {
        toastFail(QStringLiteral("backup_code_short"));
        co_return;
    }
    QPointer<BackupController> self(this);
    // Raised by hand because the picker comes before the busy dialog; BusyScope takes over
    // lowering it further down.
    m_busy.set(true);
    std::optional<QByteArray> bytes;
    try {
        if (m_deps.pick) bytes = co_await m_deps.pick();
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: the file picker failed:" << e.what();
        if (self) toastFail(QStringLiteral("backup_failed"));
    }
    if (!self) co_return;
    // Covers a cancelled picker, a missing one and one that threw. Only the last has shown a
    // toast.
    if (!bytes) {
        m_busy.set(false);
        co_return;
    }
    m_busyText.set(zk::tr(QStringLiteral("backup_busy_open")));
    BusyScope scope{m_deps.busy ? m_deps.busy(m_busyText) : std::function<void()>(), [self] {
        if (self) self->m_busy.set(false);
    }};
    try {
        const BackupData data = co_await m_deps.backup->unpack(*bytes, code);
        if (!self) co_return;
        m_busyText.set(zk::tr(QStringLiteral("backup_busy_write")));
        const QString mine = m_deps.mySn();
        // Refuses only when both accounts are known and differ: a file of 7 is turned down for
        // account 8, but one that names no account goes through. This must stay ahead of
        // restore(), which writes to the store.
        if (!data.sn.isEmpty() && !mine.isEmpty() && data.sn != mine) {
            toastFail(QStringLiteral("backup_wrong_account"), {{QStringLiteral("sn"), data.sn}});
            co_return;
        }
        const int count = co_await m_deps.backup->restore(m_deps.store, data);
        if (!self) co_return;
        m_restoredCount.set(count);
        if (m_deps.reloadLists) co_await m_deps.reloadLists();
        if (!self) co_return;
        toastOk(QStringLiteral("backup_restored"), {{QStringLiteral("n"), QString::number(count)}});
    } catch (const BackupError& e) {
        if (self) toastFail(toastKeyOf(e.kind()));
    } catch (const std::exception& e) {
        qWarning().noquote() << "backup: restore failed:" << e.what();
        if (self) toastFail(QStringLiteral("backup_failed"));
    }
}

}  // namespace zk
