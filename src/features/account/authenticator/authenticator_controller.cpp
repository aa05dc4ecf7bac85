/*
 * Drives the authenticator page: it turns the store's accounts into current TOTP codes and handles
 * adding, removing, copying and the app download. tick() is the single place that recomputes all
 * codes, called by the timer and directly when a change should show at once. The longer actions
 * are coroutines that hold weak pointers and check them after each wait, because the page or the
 * store can go away meanwhile. Codes, step ends and the clipboard deadline all read the same clock
 * through nowMillis().
 */
#include "features/account/authenticator/authenticator_controller.h"

#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/net/time_service.h"
#include "routing/app_pages.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/authenticator/totp_util.h"
#include "platform/oauth/external_launchers.h"
#include "services/clipboard/clipboard_guard.h"

#include <QDebug>
#include <QUrl>

#include <exception>

namespace zk {

// Six em dashes, shown where a code cannot be computed. copyCode() compares against this value to
// tell that there is nothing to copy.
const QString AuthenticatorController::kNoCode = QString(6, QChar(0x2014));

namespace authenticator_controller_detail {
// Catches per account, so one undecodable secret yields the placeholder while tick() still fills
// in the others.
QString codeOrPlaceholder(const QString& secret, qint64 now) {
    try {
        return TotpUtil::generate(secret, now);
    } catch (const std::exception&) {
        return AuthenticatorController::kNoCode;
    }
}
// The system clock moved by a TimeService's offset to the server.
class ServerClock : public Clock {
public:
    explicit ServerClock(TimeService* time) : m_time(time) {}
    // Falls back to the plain system time once the service is gone.
    qint64 nowMs() const override { return m_time ? m_time->nowMillis() : Clock::system().nowMs(); }
    // Left without the offset: a correction from the server would make a monotonic clock jump.
    qint64 monotonicMs() const override { return Clock::system().monotonicMs(); }

private:
    QPointer<TimeService> m_time;
};
}  // namespace authenticator_controller_detail

AuthenticatorController::AuthenticatorController(Deps deps, QObject* parent)
    : BaseController(parent),
      m_store(deps.store),
      m_time(std::move(deps.time)),
      m_fetchInfo(std::move(deps.fetchInfo)),
      m_openDownload(std::move(deps.openDownload)),
      m_navigate(std::move(deps.navigate)),
      m_clipboard(deps.clipboard),
      m_dialogs(deps.dialogs) {
    if (deps.serverTime) {
        m_serverClock = std::make_unique<authenticator_controller_detail::ServerClock>(deps.serverTime);
        // Replaces the clock that came with deps.time, so codes follow the server's time even when
        // the device clock is wrong. The controller owns this clock and m_time only points to it.
        // Without a serverTime the given clock stays.
        m_time.clock = m_serverClock.get();
        QPointer<TimeService> t = deps.serverTime;
        // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame,
        // so they must be kept alive while sync() is suspended.
        m_sync = keepCaptures([t]() -> QCoro::Task<bool> {
            if (!t) co_return false;
            co_return co_await t->sync();
        });
    }
}

AuthenticatorController::AuthenticatorController(AuthenticatorStore* store, TimeSource time, QObject* parent)
    : AuthenticatorController(Deps{.store = store, .time = std::move(time)}, parent) {}

AuthenticatorController::~AuthenticatorController() { pauseTick(); }

AuthenticatorStore& AuthenticatorController::store() const {
    // For callers that need a reference. The controller's own actions test m_store themselves and
    // end quietly instead.
    if (!m_store) throw RegistryError("AuthenticatorStore is gone");
    return *m_store;
}

const Rx<QList<AuthenticatorAccount>>& AuthenticatorController::accounts() const { return store().accounts(); }

void AuthenticatorController::retranslate() { title().set(zk::tr(QStringLiteral("authenticator"))); }

void AuthenticatorController::onInit() {
    BaseController::onInit();
    title().set(zk::tr(QStringLiteral("authenticator")));
    addDisposer([self = QPointer<AuthenticatorController>(this)] {
        if (self) self->pauseTick();
    });
    // Runs detached, so the tick below may still see the list from before the reload. A later
    // timer tick picks up the loaded accounts.
    if (m_store) runDetached(m_store->reload(), QStringLiteral("AuthenticatorController::reload"));
    if (m_sync) {
        auto sync = m_sync;
        runDetached(sync(), QStringLiteral("AuthenticatorController::sync"));
    }
    // Computes the codes once by hand, since the timer first fires after a full interval.
    tick();
    startTimer();
}

void AuthenticatorController::onClose() {
    pauseTick();
    BaseController::onClose();
}

qint64 AuthenticatorController::nowMillis() const { return m_time.clock->nowMs(); }

void AuthenticatorController::tick() {
    if (!m_store) return;
    const qint64 now = nowMillis();
    // Built from scratch, so accounts that left the store drop out of the map too.
    QMap<QString, QString> fresh;
    for (const auto& a : m_store->accounts().get()) {
        fresh.insert(a.id(), authenticator_controller_detail::codeOrPlaceholder(a.secret, now));
    }
    const qint64 end = TotpUtil::stepEnd(now);
    // Within a step only the time moves, which spares watchers of the codes a notification on each
    // tick. The step end is compared as well because the map can stay equal across steps, for
    // example when it is empty or holds only placeholders.
    if (fresh == m_codes.get() && m_periodEnd.get() == end) {
        m_nowTick.set(now);
        return;
    }
    m_codes.set(fresh);
    m_periodEnd.set(end);
    // Set last, so whoever reacts to the new time already finds the codes and step end that belong
    // to it.
    m_nowTick.set(now);
}

void AuthenticatorController::startTimer() {
    // Keeps a single timer however often this is called.
    if (m_timer) return;
    QPointer<AuthenticatorController> self = this;
    m_timer = m_time.periodic(kTickMs, [self] {
        if (self) self->tick();
    });
}

void AuthenticatorController::pauseTick() { m_timer.reset(); }

void AuthenticatorController::resumeTick() {
    if (m_timer) return;
    // The codes on show may belong to a step that ended during the pause, so they are renewed
    // before the timer's first interval.
    tick();
    startTimer();
}

// Drops the spaces and hyphens secrets are often grouped with: "abcd-efgh 2345" becomes
// "ABCDEFGH2345".
QString AuthenticatorController::normalizeSecret(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('-')) continue;
        out.append(c);
    }
    return out.toUpper();
}

// Expects text already passed through normalizeSecret(). The length limit counts decoded bytes,
// not characters: base32 carries 5 bits per character, so 16 characters give 10 bytes.
bool AuthenticatorController::isValidSecret(const QString& text) {
    if (text.isEmpty()) return false;
    try {
        return TotpUtil::base32Decode(text).size() >= kMinSecretBytes;
    } catch (const TotpFormatError&) {
        return false;
    }
}

void AuthenticatorController::addManual(const QString& account, const QString& issuer, const QString& secret) {
    // A closed page adds nothing; one submission at a time.
    if (isClosed() || m_addPhase.get() == AddPhase::adding) return;
    launch(addManualTask(account, issuer, secret));
}

void AuthenticatorController::addFromUri(const QString& text) {
    if (isClosed() || m_addPhase.get() == AddPhase::adding) return;
    launch(addFromUriTask(text));
}

// Parameters are taken by value because the coroutine can outlive the caller's strings. Input is
// checked before the phase becomes adding, so a refused entry does not block the next attempt.
QCoro::Task<> AuthenticatorController::addManualTask(QString account, QString issuer, QString secret) {
    const QString name = account.trimmed();
    if (name.isEmpty()) {
        SnackbarUtil::say(zk::tr(QStringLiteral("totp_account_required")), MessageType::warn);
        // Also clears an added phase left from an earlier success.
        m_addPhase.set(AddPhase::idle);
        co_return;
    }
    const QString normalized = normalizeSecret(secret);
    if (!isValidSecret(normalized)) {
        SnackbarUtil::say(zk::tr(QStringLiteral("totp_secret_invalid")), MessageType::warn);
        m_addPhase.set(AddPhase::idle);
        co_return;
    }
    QString iss = issuer.trimmed();
    if (iss.isEmpty()) iss = QStringLiteral("Zem Ko");
    const AuthenticatorAccount entry{QString(), iss, name, normalized};
    QPointer<AuthenticatorController> self = this;
    QPointer<AuthenticatorStore> store = m_store;
    if (!store) co_return;
    // Blocks further submissions until showAddResult() or the catch below sets another phase.
    m_addPhase.set(AddPhase::adding);
    AddResult result = AddResult::invalid;
    try {
        result = co_await store->add(entry);
    } catch (...) {
        // Without this reset a store failure would leave the phase at adding, and addManual() and
        // addFromUri() would refuse all later input. The exception still travels on.
        if (self) m_addPhase.set(AddPhase::idle);
        throw;
    }
    if (!self) co_return;
    showAddResult(result);
}

// Unlike the manual path it checks nothing itself: the store judges the text, and its result
// selects the message.
QCoro::Task<> AuthenticatorController::addFromUriTask(QString text) {
    QPointer<AuthenticatorController> self = this;
    QPointer<AuthenticatorStore> store = m_store;
    if (!store) co_return;
    m_addPhase.set(AddPhase::adding);
    AddResult result = AddResult::invalid;
    try {
        result = co_await store->addFromUri(text);
    } catch (...) {
        if (self) m_addPhase.set(AddPhase::idle);
        throw;
    }
    if (!self) co_return;
    showAddResult(result);
}

void AuthenticatorController::showAddResult(AddResult result) {
    // Only a real addition ends in added. A duplicate, invalid or unsupported entry returns to
    // idle so the user can try again.
    m_addPhase.set(result == AddResult::added ? AddPhase::added : AddPhase::idle);
    switch (result) {
        case AddResult::added:
            // Gives the new account its code now rather than at the next timer tick.
            tick();
            SnackbarUtil::say(zk::tr(QStringLiteral("totp_added")), MessageType::success);
            break;
        case AddResult::duplicate:
            SnackbarUtil::say(zk::tr(QStringLiteral("totp_already_added")), MessageType::warn);
            break;
        case AddResult::invalid:
            SnackbarUtil::say(zk::tr(QStringLiteral("totp_add_failed")), MessageType::fail);
            break;
        case AddResult::unsupported:
            SnackbarUtil::say(zk::tr(QStringLiteral("totp_unsupported")), MessageType::warn);
            break;
    }
}

void AuthenticatorController::startScan() {
    if (m_navigate) m_navigate(routePath(RouteId::totpScan));
}

void AuthenticatorController::removeAccount(const AuthenticatorAccount& account) { launch(removeTask(account)); }

QCoro::Task<> AuthenticatorController::removeTask(AuthenticatorAccount account) {
    QPointer<AuthenticatorController> self = this;
    Dialogs* dialogs = m_dialogs;
    if (!dialogs) co_return;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("delete"));
    args.content = zk::tr(QStringLiteral("totp_remove_confirm"));
    args.confirmText = zk::tr(QStringLiteral("delete"));
    args.danger = true;
    const bool confirmed = co_await dialogs->confirmDialog(args);
    // The page may have closed while the dialog was open, so self is tested before any member is
    // touched.
    if (!self || !confirmed) co_return;
    // Taken only after the dialog, as the store can disappear while the user decides.
    QPointer<AuthenticatorStore> store = m_store;
    if (!store) co_return;
    try {
        co_await store->remove(account);
    } catch (const std::exception& e) {
        qWarning() << "authenticator: removing an account failed:" << e.what();
        // A failure is logged even after the page closed, but the message needs the page to be
        // there still.
        if (self) SnackbarUtil::say(zk::tr(QStringLiteral("totp_remove_failed")), MessageType::fail);
        co_return;
    }
    if (!self) co_return;
    const QString id = account.id();
    // Removes the code at once instead of waiting for the next tick to rebuild the map.
    m_codes.update([&id](QMap<QString, QString>& codes) { codes.remove(id); });
}

// Uses one clock reading for both values, so the code and its end belong to the same step. With a
// kStepMs of 30000, a now of 95000 gives 3 * 30000 + 30000 = 120000, and a now of exactly 90000
// also gives 120000, as a boundary opens the new step.
std::pair<QString, qint64> AuthenticatorController::snapshot(const AuthenticatorAccount& account) const {
    const qint64 now = nowMillis();
    return {authenticator_controller_detail::codeOrPlaceholder(account.secret, now),
            (now / TotpUtil::kStepMs) * TotpUtil::kStepMs + TotpUtil::kStepMs};
}

void AuthenticatorController::copyCode(const AuthenticatorAccount& account) {
    const auto [code, end] = snapshot(account);
    if (code == kNoCode) return;
    if (!m_clipboard) return;
    // The end of the code's step goes along with the current time, both from the same clock, so
    // their difference is the time the code has left.
    m_clipboard->copy(code, end, nowMillis());
    SnackbarUtil::say(zk::tr(QStringLiteral("copied")), MessageType::success);
}

// Accepts only absolute http and https addresses with a host. User info is refused because text
// before an "@" can look like the host while the real one follows it.
bool AuthenticatorController::isWebLink(const QString& link) {
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

void AuthenticatorController::downloadGoogleAuthenticator() {
    // A double click asks the server once.
    if (m_downloadRunning) return;
    launch(downloadTask());
}

QCoro::Task<> AuthenticatorController::downloadTask() {
    QPointer<AuthenticatorController> self = this;
    // Raised before the first wait, so a second click during the request finds it set. It is
    // lowered after success and after a logged failure alike.
    m_downloadRunning = true;
    try {
        co_await runDownload();
    } catch (const std::exception& e) {
        qWarning() << "authenticator: download info failed:" << e.what();
    }
    if (self) m_downloadRunning = false;
}

QCoro::Task<> AuthenticatorController::runDownload() {
    QPointer<AuthenticatorController> self = this;
    // The answer is kept for the controller's lifetime, so later clicks skip the request. A reply
    // without a value is not kept, and the next click asks again.
    if (!m_totpInfo) {
        // A local copy keeps the callable alive during the wait even if the controller is
        // destroyed.
        InfoFetcher fetch = m_fetchInfo;
        if (!fetch) co_return;
        const Reply<TotpInfo> info = co_await fetch();
        if (!self) co_return;
        if (!info.value) co_return;
        m_totpInfo = *info.value;
    }
    const QString link = m_totpInfo->mac.trimmed();
    // Checked on each click, for a kept answer as well as a new one, before anything is opened.
    if (!isWebLink(link)) {
        SnackbarUtil::say(zk::tr(QStringLiteral("totp_download_unavailable")), MessageType::warn);
        co_return;
    }
    DownloadOpener open = m_openDownload;
    if (!open) {
        open = [](QString l) -> QCoro::Task<> { co_await GoogleAuthenticatorLauncher::downloadGoogleAuthenticator(l); };
    }
    try {
        co_await open(link);
    } catch (const std::exception& e) {
        // Handled here so the user gets a message, whereas a failed request only reaches the log
        // in downloadTask().
        qWarning() << "authenticator: opening the download page failed:" << e.what();
        if (self) SnackbarUtil::say(zk::tr(QStringLiteral("totp_download_unavailable")), MessageType::warn);
    }
}

}  // namespace zk
