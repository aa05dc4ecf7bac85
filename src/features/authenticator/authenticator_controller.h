// The authenticator page's controller: the live code of every saved account,
// refreshed once a second, and adding, copying and removing accounts.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "services/authenticator/authenticator_account.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

class AuthenticatorStore;
class ClipboardGuard;

class AuthenticatorController : public BaseController {
    Q_OBJECT
public:
    // Shown for an account whose code cannot be computed: six em dashes.
    static const QString kNoCode;
    static constexpr int kMinSecretBytes = 10;

    // Seams for the steps that reach the server, the host and the router.
    using InfoFetcher = std::function<QCoro::Task<Result>()>;
    using DownloadOpener = std::function<QCoro::Task<>(QString link)>;
    using Navigator = std::function<void(const QString& location)>;

    // Uses the registered AuthenticatorStore when none is given.
    explicit AuthenticatorController(AuthenticatorStore* store = nullptr, QObject* parent = nullptr);
    ~AuthenticatorController() override;

    void onInit() override;
    void onClose() override;

    Rx<QMap<QString, QString>>& codes() { return m_codes; }
    Rx<qint64>& periodEnd() { return m_periodEnd; }
    Rx<qint64>& nowTick() { return m_nowTick; }
    Rx<QList<AuthenticatorAccount>>& accounts();
    AuthenticatorStore& store() const;

    qint64 nowMillis() const;
    void tick();
    void pauseTick();
    void resumeTick();
    bool ticking() const { return m_timer != nullptr; }

    // True only when the account was added.
    QCoro::Task<bool> addManual(QString account, QString issuer, QString secret);
    // The desktop's stand-in for scanning: an otpauth link pasted as text.
    QCoro::Task<bool> addFromUri(QString text);
    static QString normalizeSecret(const QString& text);
    static bool isValidSecret(const QString& text);

    void startScan();
    // Asks first; on confirmation removes the account and its code.
    QCoro::Task<> removeAccount(AuthenticatorAccount account);
    // The account's code now and the end of its step.
    std::pair<QString, qint64> snapshot(const AuthenticatorAccount& account) const;
    // Copies the account's present code through the clipboard guard, cleared when the step ends.
    void copyCode(const AuthenticatorAccount& account);
    QCoro::Task<> downloadGoogleAuthenticator();
    const std::optional<TotpInfo>& totpInfo() const { return m_totpInfo; }

    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    void setTimeSync(std::function<QCoro::Task<bool>()> sync) { m_sync = std::move(sync); }
    void setInfoFetcher(InfoFetcher fetch) { m_fetchInfo = std::move(fetch); }
    void setDownloadOpener(DownloadOpener open) { m_openDownload = std::move(open); }
    void setNavigator(Navigator navigate) { m_navigate = std::move(navigate); }
    void setClipboardGuard(ClipboardGuard* guard) { m_clipboard = guard; }

    // Only web addresses may leave the app for the download page.
    static bool isWebLink(const QString& link);

private:
    void showAddResult(AddResult result);
    QCoro::Task<> runDownload();
    void startTimer();

    QPointer<AuthenticatorStore> m_store;
    Rx<QMap<QString, QString>> m_codes;
    Rx<qint64> m_periodEnd{0};
    Rx<qint64> m_nowTick{0};
    QTimer* m_timer = nullptr;
    std::optional<TotpInfo> m_totpInfo;
    bool m_downloadRunning = false;

    std::function<qint64()> m_clock;
    std::function<QCoro::Task<bool>()> m_sync;
    InfoFetcher m_fetchInfo;
    DownloadOpener m_openDownload;
    Navigator m_navigate;
    ClipboardGuard* m_clipboard = nullptr;
};

}  // namespace zk
