// The QR login page ("/main/qr_login", the scanner's "zemko:qrlogin:" codes):
// tells the server this device scanned the code, shows where the sign-in comes
// from and how long the code lives, and allows it (signed "sn|qrlogin|nonce")
// or rejects it. A code the server names for another account than the one
// signed in here only shows the failure panel: nothing is signed for it. The
// countdown runs on the page's TimeSource; a decision the server accepted
// keeps its result panel even when the countdown ran out meanwhile.
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/approval/approval_page_deps.h"

#include <QString>

#include <memory>

namespace zk {

class QrLoginConfirmController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    enum Phase { before = 0, waiting = 2, allowed = 3, rejected = 4 };

    QrLoginConfirmController(ApprovalPageDeps deps, QString id, QObject* parent = nullptr);
    ~QrLoginConfirmController() override;

    // Sets the title, clears the bar's actions and reports the scan.
    void onInit() override;
    // Stops the countdown.
    void onClose() override;

    const QString& id() const { return m_id; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<QString>& device() const { return m_device; }
    const Rx<QString>& ip() const { return m_ip; }
    const Rx<QString>& location() const { return m_location; }
    const Rx<QString>& sn() const { return m_sn; }
    const Rx<bool>& trusted() const { return m_trusted; }
    const Rx<qint64>& remaining() const { return m_remaining; }
    const Rx<int>& phase() const { return m_phase; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& done() const { return m_done; }
    const QString& nonce() const { return m_nonce; }
    bool countdownRunning() const { return static_cast<bool>(m_tick); }

    // Intents of the page.
    void approve();
    void reject();

    QCoro::Task<> scan();
    QCoro::Task<> approveTask();
    QCoro::Task<> resolve(bool approveIt, QString signature);

    // The failure text kept as a key is translated again.
    void retranslate() override;

private:
    void startCountdown();
    void onTick();
    // The server's message, or the page's own text when it gives none.
    void failWith(const QString& message);
    void failWithKey(const QString& key);

    ApprovalPageDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    QString m_id;
    QString m_nonce;
    QString m_errorKey;  // the failure's translation key; "" for a server's message
    bool m_signing = false;
    std::unique_ptr<PeriodicTimer> m_tick;
    Rx<QString> m_error;
    Rx<QString> m_device;
    Rx<QString> m_ip;
    Rx<QString> m_location;
    Rx<QString> m_sn;
    Rx<bool> m_trusted{false};
    Rx<qint64> m_remaining{0};
    Rx<int> m_phase{before};
    Rx<bool> m_busy{false};
    Rx<bool> m_done{false};
};

}  // namespace zk
