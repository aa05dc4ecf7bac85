// The controller of every QR scanner: it owns one camera scan source, stops
// the camera while a code is handled and hands the code to the rule that
// claims it (ScanRegistry, in rule order), else to the scan result page.
// Narrower modes: the guest scanner, the authenticator scanner and the picker,
// which only returns the text to the page that asked.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/money/payment/scan_rules.h"
#include "platform/media/scan_source.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;
class PageChrome;
class ShellChrome;
class ShellSlot;

struct ScanOptions {
    bool guest = false;
    std::function<void(const QString&)> onPicked;  // set: picker mode
    bool otpOnly = false;
    bool pickBarcodes = false;
};

struct ScanDeps {
    // A camera scan source (QR codes, and Code 128 when asked); may throw when the host has none.
    std::function<std::unique_ptr<ScanSource>(bool barcodes)> createSource;
    // Lets the user pick one image and reads its code: none when nothing was
    // picked, "" when the image holds no code.
    std::function<QCoro::Task<std::optional<QString>>()> pickImageCode;
    const ScanRegistry* rules = nullptr;  // none: every text ends on the result page
    // Defaults: replace the top route, go back, show a toast.
    std::function<void(RouteId, RouteQuery, std::any)> replace;
    std::function<void()> back;
    std::function<void(QString key, MessageType type)> toast;
    // Full mode: the pay shell's bar and its back to the route before.
    const ShellSlot* shell = nullptr;
    PageChrome* chrome = nullptr;
    std::function<void()> backToPrevious;
    AppLifecycle* lifecycle = nullptr;  // none: the camera ignores the app's state
    TimeSource time;                    // the scan frame's sweep
};

enum class ScanMode { full, guest, otp, pick };

class ScanController : public BaseController {
    Q_OBJECT
public:
    ScanController(ScanDeps deps, ScanOptions options = {}, QObject* parent = nullptr);
    ~ScanController() override;

    void onInit() override;
    void retranslate() override;
    void onClose() override;

    ScanMode mode() const;
    // False for the picker, which leaves the shell's bar alone.
    bool touchesShell() const { return mode() != ScanMode::pick; }
    const Rx<QString>& pageTitle() const { return m_pageTitle; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& frontCamera() const { return m_front; }
    // The source's state; failed while the host gave no source.
    const Rx<ScanSourceState>& sourceState() const { return m_state; }
    ScanSource* source() const { return m_source.get(); }
    bool handling() const { return m_handling; }
    bool pickBarcodes() const { return m_options.pickBarcodes; }
    bool canOpenSettings() const;
    const TimeSource& time() const { return m_deps.time; }

    // Intents of the page.
    void viewShown();
    void cover();
    void uncover();
    void retry();
    void openSettings();
    void analyzeFromGallery();
    void toggleFlash();
    void switchCamera();

    static bool needsAccount(const QString& text) { return scan_text::needsAccount(text); }

    // Awaitable steps (tests await them).
    QCoro::Task<> onCode(QString text);
    QCoro::Task<> handleBarcodes(QString text);
    QCoro::Task<> analyzeFromGalleryTask();
    QCoro::Task<> restartScanner();
    QCoro::Task<> stopScanner();
    void appState(ScanLifecycle::AppState state);

private:
    ScanMoves moves();
    QCoro::Task<> guestDispatch(QString text);
    QCoro::Task<bool> runRule(const QString& name, const QString& text);

    ScanDeps m_deps;
    ScanOptions m_options;
    std::unique_ptr<ShellChrome> m_ownChrome;
    std::unique_ptr<ScanSource> m_source;
    std::unique_ptr<ScanLifecycle> m_life;
    Rx<QString> m_pageTitle;
    bool m_chromeEntered = false;
    Rx<bool> m_busy{false};
    Rx<bool> m_front{false};
    Rx<ScanSourceState> m_state;
    bool m_handling = false;
    bool m_shown = false;
};

}  // namespace zk
