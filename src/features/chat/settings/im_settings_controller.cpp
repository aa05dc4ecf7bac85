/*
 * Backs the chat settings page: connection status, privacy flags, media cache limit and usage,
 * backup hint and unverified devices. onInit() sets up the page chrome, subscribes to the status
 * sources and launches the first loads; user actions then launch further tasks that write their
 * results into observable fields. Functions in the dependencies are mostly optional, and an action
 * without its function does nothing. Tasks guard themselves with a QPointer, since the page can
 * close while they wait.
 */
#include "features/chat/settings/im_settings_controller.h"

#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/chat/im/im_repository.h"
#include "routing/navigation.h"
#include "services/files/storage_usage_service.h"

#include <QPointer>
#include <QtDebug>

#include <exception>

namespace zk {

namespace im_settings_detail {

constexpr qint64 kGiB = 1073741824;

}  // namespace im_settings_detail

ImSettingsController::ImSettingsController(ImSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // Without a given chrome the controller creates and owns one, and m_deps.chrome points into
    // m_ownChrome. From here on the pointer is used without a null check.
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
    // Defaults are filled in here because toast and go are later called unchecked.
    if (!m_deps.toast) m_deps.toast = [](const Result& r) { SnackbarUtil::show(r); };
    if (!m_deps.go) m_deps.go = [](RouteId id) { runDetached(pushRoute(id), QStringLiteral("im settings")); };
    if (m_deps.mediaCap) m_cap.set(m_deps.mediaCap());
}

ImSettingsController::~ImSettingsController() = default;

void ImSettingsController::onInit() {
    BaseController::onInit();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("im_settings")));
    m_deps.chrome->setActions({});
    if (m_deps.connState) m_deps.connState->changes(this, [this](const ImConnState&) { updateConnText(); });
    if (m_deps.connReason) m_deps.connReason->changes(this, [this](const QString&) { updateConnText(); });
    updateConnText();
    launch(loadPrivacy());
    launch(loadMediaUsage());
    launch(refreshUnverified());
    // This device's own upload may have been what the server lacked.
    if (m_deps.e2eReady)
        m_deps.e2eReady->changes(this, [this](const bool& ready) {
            if (ready) launch(refreshUnverified());
        });
}

QCoro::Task<> ImSettingsController::refreshUnverified() {
    if (!m_deps.unverifiedDevices) co_return;
    QPointer<ImSettingsController> self(this);
    const int count = co_await m_deps.unverifiedDevices();
    if (self) m_unverified.set(count);
}

// Only marks the title as outdated; refreshChrome() writes it on its next call and then does
// nothing until the language changes again.
void ImSettingsController::retranslate() {
    m_chromeStale = true;
    updateConnText();
}

void ImSettingsController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("im_settings")));
}

const QList<qint64>& ImSettingsController::caps() {
    using namespace im_settings_detail;
    static const QList<qint64> steps = {2 * kGiB, 5 * kGiB, 10 * kGiB, 20 * kGiB, 50 * kGiB};
    return steps;
}

QString ImSettingsController::capText(qint64 bytes) {
    // Whole division: 5368709120 bytes gives 5, and a value between two steps is cut down, so 1.5
    // GiB would read 1.
    return zk::tr(QStringLiteral("im_media_cap_gb"),
                  {{QStringLiteral("n"), QString::number(bytes / im_settings_detail::kGiB)}});
}

QString ImSettingsController::connTextOf(ImConnState state, const QString& reason) {
    QString text;
    switch (state) {
    case ImConnState::idle: text = zk::tr(QStringLiteral("im_conn_idle")); break;
    case ImConnState::connecting: text = zk::tr(QStringLiteral("im_conn_connecting")); break;
    // Online returns at once, so a leftover reason is not shown beside it; the other states get
    // the reason in brackets.
    case ImConnState::online: return zk::tr(QStringLiteral("im_conn_online"));
    case ImConnState::offline: text = zk::tr(QStringLiteral("im_conn_offline")); break;
    }
    return withBracketed(text, reason);
}

void ImSettingsController::updateConnText() {
    // A missing state source reads as idle and a missing reason source as an empty reason.
    const ImConnState state = m_deps.connState ? m_deps.connState->get() : ImConnState::idle;
    m_connText.set(connTextOf(state, m_deps.connReason ? m_deps.connReason->get() : QString()));
}

bool ImSettingsController::everBackedUp() const { return m_deps.lastBackupAt && m_deps.lastBackupAt().has_value(); }

QString ImSettingsController::backupHint() const {
    const std::optional<QDateTime> at = m_deps.lastBackupAt ? m_deps.lastBackupAt() : std::nullopt;
    if (!at) return zk::tr(QStringLiteral("backup_never"));
    // The day is taken in local time: a backup at 23:30 UTC shows the next date in a UTC+8 zone.
    return zk::tr(QStringLiteral("backup_last"), {{QStringLiteral("d"), at->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))}});
}

void ImSettingsController::reconnect() {
    if (m_deps.reconnect) launch(m_deps.reconnect());
}

void ImSettingsController::resync() {
    if (m_deps.resync) launch(m_deps.resync());
}

void ImSettingsController::openPairing() { m_deps.go(RouteId::imDevicePair); }
void ImSettingsController::openBackup() { m_deps.go(RouteId::imBackup); }
// lastBackupAt is a plain function that announces no changes, so raising this counter is what
// tells watchers to read the backup time again.
void ImSettingsController::readBackupAgain() { m_backupTick.set(m_backupTick.get() + 1); }

QCoro::Task<> ImSettingsController::loadPrivacy() {
    if (!m_deps.repo) co_return;
    QPointer<ImSettingsController> self(this);
    const Result r = co_await m_deps.repo->privacy();
    // A failed or malformed answer leaves the present flags as they are.
    if (!self || !r.isSuccess() || !r.value() || !r.value()->is_object()) co_return;
    const Json& value = *r.value();
    auto it = value.find("flags");
    bool ok = false;
    // A missing or unparsable flags value counts as 0, that is, no flag set.
    const qint64 flags = it == value.end() ? 0 : jsonText(*it).toLongLong(&ok);
    m_confirmed = ok ? flags : 0;
    m_waiting.clear();
    m_flags.set(m_confirmed);
}

// Applies the waiting toggles on top of the confirmed flags. With 5 confirmed and 1 and 2 waiting,
// 5 ^ 1 is 4 and 4 ^ 2 is 6; the same bit waiting twice cancels itself out.
qint64 ImSettingsController::shownFlags() const {
    qint64 flags = m_confirmed;
    for (qint64 bit : m_waiting) flags ^= bit;
    return flags;
}

void ImSettingsController::togglePrivacy(qint64 bit) { launch(togglePrivacyTask(bit)); }

QCoro::Task<> ImSettingsController::togglePrivacyTask(qint64 bit) {
    // A negative m_confirmed blocks toggling, because there are no usable flags to apply the bit
    // to.
    if (m_confirmed < 0 || !m_deps.repo) co_return;
    m_waiting.append(bit);
    m_flags.set(shownFlags());
    // One change at a time: the running one takes the next when it is done.
    if (m_posting) co_return;
    QPointer<ImSettingsController> self(this);
    m_posting = true;
    while (!m_waiting.isEmpty()) {
        // Sends the confirmed flags with just the oldest toggle applied, so a rejected change
        // cannot slip in with the next. With 4 confirmed and 1 and 2 waiting it sends 5; if that
        // fails, the bit 1 is dropped, 6 is shown and 6 is sent next.
        const qint64 next = m_confirmed ^ m_waiting.first();
        Result r;
        try {
            r = co_await m_deps.repo->setPrivacy(next);
        } catch (const std::exception& e) {
            r = Result::fromError(QString::fromUtf8(e.what()));
        }
        if (!self) co_return;
        // The toggle leaves the queue only after the answer, so shownFlags() keeps showing it
        // while the request runs.
        m_waiting.removeFirst();
        if (r.isSuccess()) {
            m_confirmed = next;
        } else {
            m_deps.toast(r);
        }
        m_flags.set(shownFlags());
    }
    m_posting = false;
}

QCoro::Task<> ImSettingsController::setMediaCap(qint64 bytes) {
    // Accepts only the steps from caps(), so a picker has to offer exactly those values.
    if (!caps().contains(bytes) || !m_deps.setMediaCap) co_return;
    QPointer<ImSettingsController> self(this);
    m_cap.set(bytes);
    try {
        co_await m_deps.setMediaCap(bytes);
    } catch (const std::exception& e) {
        qDebug() << "imc: 改缓存上限失败 " << e.what();
    }
    if (!self) co_return;
    // Usage is read again after the attempt, whether or not saving the limit threw.
    co_await loadMediaUsage();
}

QString ImSettingsController::usedText(qint64 used, qint64 cap) {
    // A negative amount means the usage is not known, and a dash stands in for the size.
    const QString shown = used < 0 ? QStringLiteral("—") : StorageUsageService::formatBytes(used);
    return zk::tr(QStringLiteral("im_media_cache_used"), {{QStringLiteral("used"), shown}, {QStringLiteral("cap"), capText(cap)}});
}

QCoro::Task<> ImSettingsController::loadMediaUsage() {
    if (!m_deps.mediaUsage) co_return;
    QPointer<ImSettingsController> self(this);
    try {
        const qint64 used = co_await m_deps.mediaUsage();
        if (self) m_used.set(used);
    } catch (const std::exception& e) {
        // A failed measurement is only logged, and m_used keeps its last value.
        qDebug() << "imc: 量缓存占用失败 " << e.what();
    }
}

void ImSettingsController::confirmClear() { launch(confirmClearTask()); }

QCoro::Task<> ImSettingsController::confirmClearTask() {
    if (!m_deps.clearCache || !m_deps.confirm) co_return;
    QPointer<ImSettingsController> self(this);
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("im_clear_cache"));
    args.content = zk::tr(QStringLiteral("im_clear_cache_confirm"));
    args.confirmText = zk::tr(QStringLiteral("clear"));
    args.danger = true;
    const bool yes = co_await m_deps.confirm(std::move(args));
    // The dialog can outlast the page, so the controller is checked before m_deps is used again.
    if (!self || !yes) co_return;
    co_await m_deps.clearCache();
}

void ImSettingsController::pickCap() { launch(pickCapTask()); }

QCoro::Task<> ImSettingsController::pickCapTask() {
    if (!m_deps.pickCap) co_return;
    QPointer<ImSettingsController> self(this);
    const std::optional<qint64> picked = co_await m_deps.pickCap(caps(), m_cap.get());
    // Dismissing the picker or choosing the current limit ends here, without a save or a new
    // measurement.
    if (!self || !picked || *picked == m_cap.get()) co_return;
    co_await setMediaCap(*picked);
}

}  // namespace zk
