// The pairing page ("/im/device-pair"): a device without the account identity
// shows its own pairing code; the one with it scans another device's code by
// camera or from a picked image and vouches for it after the user confirms.
// The camera never starts by itself, and it stops before an approval runs.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "services/chat/im/device_pairing.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AppLifecycle;
class PageChrome;
class Result;
class ScanLifecycle;
class ScanSource;
class ShellChrome;
class ShellSlot;

// The camera's phase as the page shows it.
enum class PairCameraPhase { idle, starting, running, denied, noCamera, busy, failed };

struct DevicePairDeps {
    DevicePairing* pairing = nullptr;
    // The camera's scan source, made on first use; throws when there is none.
    std::function<std::unique_ptr<ScanSource>()> createSource;
    // Lets the user pick one image and reads the first code in it: none when
    // nothing was picked, "" when the image holds no code.
    std::function<QCoro::Task<std::optional<QString>>()> pickImageCode;
    // Where notices go (default: the app's toasts).
    std::function<void(const Result&)> toast;
    AppLifecycle* lifecycle = nullptr;  // none: the camera ignores the app's state
    PageChrome* chrome = nullptr;       // default: one over shell
    const ShellSlot* shell = nullptr;   // the "/im" shell
};

class DevicePairController : public BaseController {
    Q_OBJECT
public:
    explicit DevicePairController(DevicePairDeps deps, QObject* parent = nullptr);
    ~DevicePairController() override;

    void onInit() override;
    void onClose() override;

    const Rx<bool>& hasIdentity() const { return m_hasIdentity; }
    const Rx<QString>& payload() const { return m_payload; }
    const Rx<bool>& scanning() const { return m_scanning; }
    const Rx<bool>& done() const { return m_done; }
    // The short key of the own device, shown under the own code; "" without one.
    QString ownShortKey() const;
    QString ownDeviceId() const;
    // The camera's phase, idle until its source is made.
    const Rx<PairCameraPhase>& cameraPhase() const { return m_phase; }
    // The camera's picture; null before the source is made.
    QWidget* buildPreview(QWidget* parent);
    bool canOpenSettings() const;
    void openSettings();
    ScanSource* source() const { return m_source.get(); }
    bool busy() const { return m_busy; }

    // Intents.
    void startScan();
    void stopScan();
    void fromGallery();
    // Writes the bar again when the language changed since; the view built
    // anew asks, so only the page shown writes the shell's bar.
    void refreshChrome();
    // Called when another page covers the page or it shows again.
    void setCovered(bool covered);

    QCoro::Task<> refreshState();
    QCoro::Task<> startScanTask();
    QCoro::Task<> stopScanTask();
    QCoro::Task<> fromGalleryTask();
    // A scanned or picked text.
    QCoro::Task<> handle(QString text);

protected:
    void retranslate() override;

private:
    void notify(const Result& r) const;
    void failNotice(const QString& key) const;

    DevicePairDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    Rx<bool> m_hasIdentity{false};
    Rx<QString> m_payload;
    Rx<bool> m_scanning{false};
    Rx<bool> m_done{false};
    Rx<PairCameraPhase> m_phase{PairCameraPhase::idle};
    bool m_busy = false;
    bool m_chromeStale = false;
    bool m_subscribed = false;
    std::unique_ptr<ScanSource> m_source;
    std::unique_ptr<ScanLifecycle> m_scanLife;
};

}  // namespace zk
