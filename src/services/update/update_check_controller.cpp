/*
 * Takes one update check from the question to its outcome. The run coroutine asks the service and
 * then branches to a toast, the store or confirmAndGet, which downloads behind a busy overlay and
 * reports the result. Everything the user sees goes through the ports. The controller may be
 * destroyed during a wait, so a QPointer is tested before its members are touched again.
 */
#include "services/update/update_check_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "services/update/update_service.h"

#include <QPointer>

namespace zk {

namespace update_check_detail {
QString primaryTag(const QString& lang) {
    // Only the part before the first separator counts, in lower case: "zh-TW" becomes "zh_tw" and
    // then "zh".
    QString l = lang.trimmed().toLower();
    l.replace(QLatin1Char('-'), QLatin1Char('_'));
    const qsizetype cut = l.indexOf(QLatin1Char('_'));
    return cut < 0 ? l : l.left(cut);
}
}  // namespace update_check_detail

bool updateNotesNeedTranslation(const QString& lang, const QString& appLang) {
    // An unknown language is not offered; its empty tag would otherwise differ from the app's.
    if (lang.trimmed().isEmpty()) return false;
    return update_check_detail::primaryTag(lang) != update_check_detail::primaryTag(appLang);
}

bool canTranslateNotes(const UpdateInfo& info, const QString& appLang, bool translatorRegistered, bool signedIn) {
    return !info.notes.trimmed().isEmpty() && !info.releaseId.isEmpty() &&
           updateNotesNeedTranslation(info.lang, appLang) && translatorRegistered && signedIn;
}

UpdateCheckController::UpdateCheckController(UpdateService* service, UpdateCheckPorts ports, QObject* parent)
    : QObject(parent), m_service(service), m_ports(std::move(ports)) {
    // Filled in here so that fail and succeed can call it without a test.
    if (!m_ports.toast) m_ports.toast = [](const Result& r) { SnackbarUtil::show(r); };
}

void UpdateCheckController::fail(const QString& key, const QMap<QString, QString>& params) {
    m_ports.toast(Result::fromError(zk::tr(key, params)));
}

void UpdateCheckController::succeed(const QString& key, const QMap<QString, QString>& params) {
    m_ports.toast(Result::fromSuccess(zk::tr(key, params)));
}

QCoro::Task<> UpdateCheckController::run() {
    // No wait lies between this test and the set below, so a second call cannot slip in between.
    if (m_busy.get()) co_return;
    QPointer<UpdateCheckController> self = this;
    m_busy.set(true);
    try {
        auto asking = m_service->check();
        const std::optional<UpdateInfo> info = co_await asking;
        if (!self) co_return;
        if (!info) {
            fail(QStringLiteral("update_check_failed"));
        } else if (info->mode == QLatin1String("none")) {
            succeed(QStringLiteral("update_not_supported"));
        } else if (info->mode == QLatin1String("store")) {
            // The mode is looked at before hasUpdate, so this mode opens the store whatever
            // hasUpdate says.
            co_await openStore(info->url);
        } else if (info->hasUpdate) {
            co_await confirmAndGet(*info);
        } else {
            succeed(QStringLiteral("update_latest"));
        }
    } catch (...) {
        // Without this an exception would leave the flag set and each later check would return at
        // once.
        if (self) m_busy.set(false);
        throw;
    }
    if (self) m_busy.set(false);
}

QCoro::Task<> UpdateCheckController::openStore(QString url) {
    if (url.trimmed().isEmpty()) {
        fail(QStringLiteral("update_check_failed"));
        co_return;
    }
    QPointer<UpdateCheckController> self = this;
    // Stays false without an opener, which is then reported like a failed opening.
    bool opened = false;
    if (m_ports.openExternal) {
        auto opening = m_ports.openExternal(url.trimmed());
        opened = co_await opening;
    }
    if (!self) co_return;
    if (!opened) fail(QStringLiteral("update_open_store_failed"));
}

QCoro::Task<> UpdateCheckController::confirmAndGet(UpdateInfo info) {
    QPointer<UpdateCheckController> self = this;
    if (!m_ports.confirm) co_return;
    auto asking = m_ports.confirm(info);
    const bool go = co_await asking;
    if (!self || !go) co_return;

    // The progress is a member reused by each run, so the last download's state must go before the
    // overlay and the new download see it.
    m_progress.reset();
    // Shared and held by this coroutine, because the overlay is given only a reference to it.
    auto text = std::make_shared<Rx<QString>>(zk::tr(QStringLiteral("update_downloading")));
    std::function<void()> close;
    if (m_ports.busy) {
        close = m_ports.busy(*text, zk::tr(QStringLiteral("update_busy_hint")), &m_progress,
                             [self] {
                                 // Only asks for the stop; the overlay is closed below once
                                 // fetchPackage has returned.
                                 if (self) self->m_progress.cancel();
                             });
    }
    PackageOutcome outcome;
    try {
        auto fetching = m_service->fetchPackage(info, &m_progress);
        outcome = co_await fetching;
    } catch (...) {
        if (close) close();
        throw;
    }
    if (outcome.result == PackageResult::saved) text->set(zk::tr(QStringLiteral("update_verifying")));
    // Comes before the self test: the overlay must go even when the controller is already gone.
    if (close) close();
    if (!self) co_return;
    switch (outcome.result) {
    case PackageResult::saved:
        if (info.mode == QLatin1String("apk")) {
            // The host sets an installable package up itself when it can; then nothing more is said.
            if (m_ports.install) {
                auto installing = m_ports.install(outcome.path);
                const bool installed = co_await installing;
                if (!self || installed) co_return;
            }
            succeed(QStringLiteral("update_saved_install"), {{QStringLiteral("f"), outcome.fileName}});
        } else {
            succeed(QStringLiteral("update_saved"), {{QStringLiteral("f"), outcome.fileName}});
        }
        break;
    case PackageResult::cancelled:
        // The user stopped it, so no toast follows.
        break;
    case PackageResult::hashMismatch:
        fail(QStringLiteral("update_hash_mismatch"));
        break;
    case PackageResult::refused:
    case PackageResult::failed:
        fail(QStringLiteral("update_download_failed"));
        break;
    }
}

}  // namespace zk
