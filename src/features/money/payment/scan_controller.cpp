/*
 * Drives a scanner page from camera to destination. A code from the source goes through onCode,
 * which blocks further codes and stops the camera, while one read from a picked image joins at
 * handleBarcodes; the mode then decides which rules are tried and where unclaimed text goes. The
 * work runs in coroutines during which the page may be closed or destroyed, so they hold a weak
 * pointer and test it after waiting, before touching members. The source is created in onInit and
 * handed off for disposal in onClose.
 */
#include "features/money/payment/scan_controller.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "core/result.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"

#include <QtDebug>

#include <exception>

namespace zk {

namespace scan_controller_detail {

// The final return covers a value outside the listed states and treats it as inactive.
ScanLifecycle::AppState appStateOf(AppLifecycle::State s) {
    switch (s) {
    case AppLifecycle::State::resumed: return ScanLifecycle::AppState::resumed;
    case AppLifecycle::State::inactive: return ScanLifecycle::AppState::inactive;
    case AppLifecycle::State::hidden: return ScanLifecycle::AppState::hidden;
    case AppLifecycle::State::paused: return ScanLifecycle::AppState::paused;
    case AppLifecycle::State::detached: return ScanLifecycle::AppState::detached;
    }
    return ScanLifecycle::AppState::inactive;
}

// The state shown when there is no camera source: failed, with zero cameras.
ScanSourceState noSourceState() {
    ScanSourceState s;
    s.phase = ScanSourcePhase::failed;
    s.cameras = 0;
    return s;
}

}  // namespace scan_controller_detail

// Fills in only the hooks left empty, so the later code can call replace, back and toast without
// testing them.
ScanController::ScanController(ScanDeps deps, ScanOptions options, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_options(std::move(options)) {
    if (!m_deps.replace)
        m_deps.replace = [](RouteId id, RouteQuery query, std::any args) { replaceRoute(id, query, std::move(args)); };
    if (!m_deps.back) m_deps.back = [] { safeBack(routePath(RouteId::home)); };
    if (!m_deps.toast)
        m_deps.toast = [](QString key, MessageType type) { SnackbarUtil::say(zk::tr(key), type); };
    if (!m_deps.chrome && touchesShell() && mode() == ScanMode::full) {
        // A chrome made here is owned by m_ownChrome, and m_deps.chrome merely points at it. One
        // passed in by the caller is used but not owned.
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

ScanController::~ScanController() = default;

void ScanController::retranslate() {
    if (!touchesShell()) return;
    const QString titleKey = mode() == ScanMode::otp ? QStringLiteral("totp_scan") : QStringLiteral("scan");
    m_pageTitle.set(zk::tr(titleKey));
    // The bar is touched only after enterPage. The first call comes from onInit before that point,
    // which is why onInit sets the bar's title itself.
    if (mode() == ScanMode::full && m_deps.chrome && m_chromeEntered) m_deps.chrome->setTitle(m_pageTitle.get());
}

// The first matching option wins, so a picker callback outranks guest, and guest outranks otpOnly:
// with guest and otpOnly both set the mode is guest.
ScanMode ScanController::mode() const {
    if (m_options.onPicked) return ScanMode::pick;
    if (m_options.guest) return ScanMode::guest;
    if (m_options.otpOnly) return ScanMode::otp;
    return ScanMode::full;
}

void ScanController::onInit() {
    BaseController::onInit();
    retranslate();
    if (mode() == ScanMode::full && m_deps.chrome) {
        m_deps.chrome->enterPage();
        m_chromeEntered = true;
        m_deps.chrome->setTitle(m_pageTitle.get());
        if (m_deps.backToPrevious) m_deps.backToPrevious();
    }
    // Replacing a live source would leave the lifecycle object with a pointer to the old one.
    if (m_source) throw std::logic_error("scan source set twice");
    // A factory that throws is treated like one that returns nothing: the page stays usable with a
    // failed state, and images can still be read.
    try {
        if (m_deps.createSource) m_source = m_deps.createSource(true);
    } catch (const std::exception& e) {
        qDebug() << "scan: no camera source" << e.what();
    }
    if (!m_source) {
        m_state.set(scan_controller_detail::noSourceState());
    } else {
        m_source->state().subscribe(this, [this](const ScanSourceState& st) { m_state.set(st); });
        connect(m_source.get(), &ScanSource::code, this, [this](const QString& text) { launch(onCode(text)); });
        QPointer<ScanController> self(this);
        // The lifecycle object borrows the source by raw pointer. Its predicate answers no while a
        // code is being handled or once the controller is gone.
        m_life = std::make_unique<ScanLifecycle>(m_source.get(), [self] { return self && !self->m_handling; });
    }
    if (m_deps.lifecycle) {
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this,
                [this](AppLifecycle::State s) { appState(scan_controller_detail::appStateOf(s)); });
    }
}

void ScanController::onClose() {
    // The lifecycle object goes first because it points into the source. The signals are cut next,
    // so no code arrives while the source is being disposed of.
    m_life.reset();
    if (m_source) {
        disconnect(m_source.get(), nullptr, this, nullptr);
        // The source finishes its own disposal; it goes with the task's frame.
        std::shared_ptr<ScanSource> source(m_source.release());
        // The source is a parameter rather than a capture: a coroutine keeps its parameters in its
        // frame, while captures would vanish with this local lambda at the first suspension.
        auto dispose = [](std::shared_ptr<ScanSource> s) -> QCoro::Task<> {
            try {
                co_await s->dispose();
            } catch (const std::exception& e) {
                qDebug() << "scan: camera dispose failed" << e.what();
            }
        };
        launch(dispose(std::move(source)));
    }
    BaseController::onClose();
}

bool ScanController::canOpenSettings() const { return m_source && bool(m_source->openSettings()); }

void ScanController::openSettings() {
    if (!m_source) return;
    if (auto open = m_source->openSettings()) {
        // The callable is passed as a parameter for the same lifetime reason, and its bool result
        // is dropped.
        auto run = [](std::function<QCoro::Task<bool>()> fn) -> QCoro::Task<> { co_await fn(); };
        launch(run(std::move(open)));
    }
}

void ScanController::viewShown() {
    if (!m_source) return;
    // Only the first showing starts the camera; later ones go through the lifecycle object's
    // uncover.
    if (m_shown) {
        uncover();
        return;
    }
    m_shown = true;
    launch(restartScanner());
}

void ScanController::cover() {
    if (m_life) m_life->cover();
}

void ScanController::uncover() {
    if (m_life) m_life->uncover();
}

void ScanController::retry() {
    if (m_life) m_life->retry();
}

void ScanController::appState(ScanLifecycle::AppState state) {
    if (m_life) m_life->onAppState(state);
}

void ScanController::analyzeFromGallery() { launch(analyzeFromGalleryTask()); }

void ScanController::toggleFlash() {
    if (m_source) launch(m_source->toggleTorch());
}

void ScanController::switchCamera() {
    m_front.set(!m_front.get());
    if (m_source) launch(m_source->switchCamera());
}

QCoro::Task<> ScanController::restartScanner() {
    if (m_source) co_await m_source->start();
}

QCoro::Task<> ScanController::stopScanner() {
    if (m_source) co_await m_source->stop();
}

QCoro::Task<> ScanController::onCode(QString text) {
    if (text.isEmpty() || m_handling) co_return;
    QPointer<ScanController> self(this);
    // Set before the first wait, so a code arriving while the camera is still stopping is dropped.
    // The camera is not restarted at the end; whoever handles the text does that through the
    // restart move when needed.
    m_handling = true;
    m_busy.set(true);
    try {
        co_await stopScanner();
        if (self) co_await handleBarcodes(text);
    } catch (...) {
        // The flags are released on failure as well, or the scanner would ignore all later codes.
        // The error then goes on to whoever awaits the task.
        if (self) {
            m_handling = false;
            if (!isClosed()) m_busy.set(false);
        }
        throw;
    }
    if (!self) co_return;
    m_handling = false;
    if (!isClosed()) m_busy.set(false);
}

// Builds the actions handed to a rule. They hold the controller weakly: replace, back and restart
// do nothing once it is closed, while toast works until it is destroyed.
ScanMoves ScanController::moves() {
    QPointer<ScanController> self(this);
    ScanMoves m;
    m.otpOnly = mode() == ScanMode::otp;
    m.replace = [self](RouteId id, RouteQuery query, std::any args) {
        if (self && !self->isClosed()) self->m_deps.replace(id, std::move(query), std::move(args));
    };
    m.back = [self] {
        if (self && !self->isClosed()) self->m_deps.back();
    };
    m.restart = keepCaptures([self]() -> QCoro::Task<> {
        if (self && !self->isClosed()) co_await self->restartScanner();
    });
    m.toast = [self](QString key, MessageType type) {
        if (self) self->m_deps.toast(std::move(key), type);
    };
    return m;
}

QCoro::Task<bool> ScanController::runRule(const QString& name, const QString& text) {
    const ScanRule* rule = m_deps.rules ? m_deps.rules->slot(name) : nullptr;
    if (!rule) co_return false;
    // The rule is copied before it runs, so the call does not depend on the registry slot staying
    // unchanged while it waits.
    const ScanRule fn = *rule;
    co_return co_await fn(text, moves());
}

QCoro::Task<> ScanController::handleBarcodes(QString text) {
    const ScanMode m = mode();
    if (m == ScanMode::pick) {
        // The local copy keeps the callback alive even if running it destroys this controller
        // along with its options.
        const auto picked = m_options.onPicked;
        picked(text);
        co_return;
    }
    if (m == ScanMode::guest) {
        co_await guestDispatch(text);
        co_return;
    }
    QPointer<ScanController> self(this);
    // A claimed text ends here without touching any member, since the rule may have replaced the
    // page.
    if (co_await runRule(scan_slot::authenticator, text)) co_return;
    if (!self) co_return;
    if (m == ScanMode::otp) {
        m_deps.toast(QStringLiteral("totp_qr_invalid"), MessageType::warn);
        co_await restartScanner();
        co_return;
    }
    const QStringList order = scanRuleOrder();
    // Starts at 1 because the authenticator rule was tried above, which relies on scanRuleOrder
    // listing it first.
    for (qsizetype i = 1; i < order.size(); ++i) {
        const bool taken = co_await runRule(order.at(i), text);
        if (!self || taken) co_return;
    }
    moves().replace(RouteId::mainScanResult, {}, text);
}

QCoro::Task<> ScanController::guestDispatch(QString text) {
    // Text that needs an account is sent to login before any rule sees it, with the guest route
    // given as "then".
    if (needsAccount(text)) {
        m_deps.toast(QStringLiteral("scan_need_login"), MessageType::warn);
        moves().replace(RouteId::guideLogin, {{QStringLiteral("then"), routePath(RouteId::guest)}}, {});
        co_return;
    }
    QPointer<ScanController> self(this);
    if (co_await runRule(scan_slot::shopLink, text)) co_return;
    if (!self) co_return;
    moves().replace(RouteId::mainScanResult, {}, text);
}

QCoro::Task<> ScanController::analyzeFromGalleryTask() {
    if (!m_deps.pickImageCode) co_return;
    QPointer<ScanController> self(this);
    const std::optional<QString> code = co_await m_deps.pickImageCode();
    // No value means nothing was picked and ends quietly; an empty text means no code was found
    // and shows a toast. In both cases the camera is left as it was, since it is stopped only once
    // there is a code to handle.
    if (!self || !code) co_return;
    if (code->isEmpty()) {
        m_deps.toast(QStringLiteral("no_found_code"), MessageType::fail);
        co_return;
    }
    co_await stopScanner();
    if (!self) co_return;
    co_await handleBarcodes(*code);
}

}  // namespace zk
