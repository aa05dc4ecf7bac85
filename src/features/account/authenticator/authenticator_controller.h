// The authenticator page's controller: the live code of every saved account,
// refreshed once a second, and adding, copying and removing accounts.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/reply.h"
#include "services/account/authenticator/authenticator_account.h"
#include "services/account/authenticator/totp_util.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class AuthenticatorStore;
class ClipboardGuard;
class Dialogs;
class TimeService;

class AuthenticatorController : public BaseController {
    Q_OBJECT
public:
    // Shown for an account whose code cannot be computed: six em dashes.
    static const QString kNoCode;
    static constexpr int kMinSecretBytes = 10;
    static constexpr int kTickMs = 1000;
    // One code's step.
    static constexpr qint64 kStepMs = TotpUtil::kStepMs;

    // Where an add from a sheet stands: the sheet waits while adding and closes once added.
    enum class AddPhase { idle, adding, added };

    // Seams for the steps that reach the server, the host and the router.
    using InfoFetcher = std::function<QCoro::Task<Reply<TotpInfo>>()>;
    using DownloadOpener = std::function<QCoro::Task<>(QString link)>;
    using Navigator = std::function<void(const QString& location)>;

    // What the page is built with (its register function hands in the app's);
    // none of the pointers is owned.
    struct Deps {
        AuthenticatorStore* store = nullptr;
        // The codes follow the server's time: the system clock moved by its
        // offset, synced when the page opens. None: the time source's clock.
        TimeService* serverTime = nullptr;
        TimeSource time;
        InfoFetcher fetchInfo{};        // the download page's address; none: no download
        DownloadOpener openDownload{};  // none: the system's launcher
        Navigator navigate{};           // opens the scan page; none: the scan does not open
        ClipboardGuard* clipboard = nullptr;  // none: codes are not copied
        Dialogs* dialogs = nullptr;           // the removal's confirmation; none: nothing is removed
    };

    explicit AuthenticatorController(Deps deps, QObject* parent = nullptr);
    explicit AuthenticatorController(AuthenticatorStore* store, TimeSource time = TimeSource::system(),
                                     QObject* parent = nullptr);
    ~AuthenticatorController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QMap<QString, QString>>& codes() const { return m_codes; }
    const Rx<qint64>& periodEnd() const { return m_periodEnd; }
    const Rx<qint64>& nowTick() const { return m_nowTick; }
    const Rx<QList<AuthenticatorAccount>>& accounts() const;
    const Rx<AddPhase>& addPhase() const { return m_addPhase; }
    AuthenticatorStore& store() const;

    qint64 nowMillis() const;
    void tick();
    // The page was covered and shows again: the codes stop and restart ticking.
    void pauseTick();
    void resumeTick();
    bool ticking() const { return static_cast<bool>(m_timer); }

    void addManual(const QString& account, const QString& issuer, const QString& secret);
    // The desktop's stand-in for scanning: an otpauth link pasted as text.
    void addFromUri(const QString& text);
    static QString normalizeSecret(const QString& text);
    static bool isValidSecret(const QString& text);

    void startScan();
    // Asks first; on confirmation removes the account and its code.
    void removeAccount(const AuthenticatorAccount& account);
    // The account's code now and the end of its step.
    std::pair<QString, qint64> snapshot(const AuthenticatorAccount& account) const;
    // Copies the account's present code through the clipboard guard, cleared when the step ends.
    void copyCode(const AuthenticatorAccount& account);
    // Opens the authenticator app's download page (asks the server for it once).
    void downloadGoogleAuthenticator();
    bool downloadRunning() const { return m_downloadRunning; }
    const std::optional<TotpInfo>& totpInfo() const { return m_totpInfo; }

    void setTimeSync(std::function<QCoro::Task<bool>()> sync) { m_sync = std::move(sync); }
    void setInfoFetcher(InfoFetcher fetch) { m_fetchInfo = std::move(fetch); }
    void setDownloadOpener(DownloadOpener open) { m_openDownload = std::move(open); }
    void setNavigator(Navigator navigate) { m_navigate = std::move(navigate); }
    void setClipboardGuard(ClipboardGuard* guard) { m_clipboard = guard; }
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }

    // Only web addresses may leave the app for the download page.
    static bool isWebLink(const QString& link);

protected:
    // The bar's title.
    void retranslate() override;

private:
    QCoro::Task<> addManualTask(QString account, QString issuer, QString secret);
    QCoro::Task<> addFromUriTask(QString text);
    QCoro::Task<> removeTask(AuthenticatorAccount account);
    QCoro::Task<> downloadTask();
    void showAddResult(AddResult result);
    QCoro::Task<> runDownload();
    void startTimer();

    QPointer<AuthenticatorStore> m_store;
    std::unique_ptr<Clock> m_serverClock;
    TimeSource m_time;
    Rx<QMap<QString, QString>> m_codes;
    Rx<qint64> m_periodEnd{0};
    Rx<qint64> m_nowTick{0};
    Rx<AddPhase> m_addPhase{AddPhase::idle};
    std::unique_ptr<PeriodicTimer> m_timer;
    std::optional<TotpInfo> m_totpInfo;
    bool m_downloadRunning = false;

    std::function<QCoro::Task<bool>()> m_sync;
    InfoFetcher m_fetchInfo;
    DownloadOpener m_openDownload;
    Navigator m_navigate;
    ClipboardGuard* m_clipboard = nullptr;
    Dialogs* m_dialogs = nullptr;
};

}  // namespace zk
