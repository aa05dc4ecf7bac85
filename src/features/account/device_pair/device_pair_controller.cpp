/*
 * Runs both sides of pairing: it publishes this device's own payload, and it turns a code from the
 * camera or a picked image into an approval. Both inputs end in handle(), which parses the text,
 * stops the camera and waits for the approval, while m_busy keeps further codes out. The
 * coroutines can resume after the controller is deleted, so they test a guarded pointer before
 * touching members after a wait. The camera source is made on the first scan, kept for later ones
 * and handed to a disposal task at close.
 */
#include "features/account/device_pair/device_pair_controller.h"

#include "core/net/app_lifecycle.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/media/scan_source.h"

#include <QtDebug>

#include <exception>

namespace zk {

namespace device_pair_detail {

// There is no default case, so a compiler can warn when a state is added; a value outside the list
// counts as inactive.
ScanLifecycle::AppState scanStateOf(AppLifecycle::State s) {
    switch (s) {
    case AppLifecycle::State::resumed: return ScanLifecycle::AppState::resumed;
    case AppLifecycle::State::inactive: return ScanLifecycle::AppState::inactive;
    case AppLifecycle::State::hidden: return ScanLifecycle::AppState::hidden;
    case AppLifecycle::State::paused: return ScanLifecycle::AppState::paused;
    case AppLifecycle::State::detached: return ScanLifecycle::AppState::detached;
    }
    return ScanLifecycle::AppState::inactive;
}

PairCameraPhase phaseOf(ScanSourcePhase p) {
    switch (p) {
    case ScanSourcePhase::idle: return PairCameraPhase::idle;
    case ScanSourcePhase::starting: return PairCameraPhase::starting;
    case ScanSourcePhase::running: return PairCameraPhase::running;
    case ScanSourcePhase::denied: return PairCameraPhase::denied;
    case ScanSourcePhase::noCamera: return PairCameraPhase::noCamera;
    case ScanSourcePhase::busy: return PairCameraPhase::busy;
    case ScanSourcePhase::failed: return PairCameraPhase::failed;
    }
    // A value outside the list is shown as a failure, not as a working camera.
    return PairCameraPhase::failed;
}

}  // namespace device_pair_detail

DevicePairController::DevicePairController(DevicePairDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // The rest of the class uses m_deps.chrome and m_deps.toast without testing them, so both
    // defaults have to be in place here.
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
    if (!m_deps.toast) m_deps.toast = [](const Result& r) { SnackbarUtil::show(r); };
}

DevicePairController::~DevicePairController() = default;

void DevicePairController::onInit() {
    BaseController::onInit();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("pair_title")));
    m_deps.chrome->setActions({});
    if (m_deps.lifecycle) {
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State s) {
            // m_scanLife exists only from the first scan until onClose(); state changes outside
            // that span are dropped.
            if (m_scanLife) m_scanLife->onAppState(device_pair_detail::scanStateOf(s));
        });
    }
    launch(refreshState());
}

void DevicePairController::retranslate() { m_chromeStale = true; }

void DevicePairController::refreshChrome() {
    if (!m_chromeStale) return;
    m_chromeStale = false;
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("pair_title")));
}

void DevicePairController::onClose() {
    if (m_source) {
        // The order matters: signals are cut first, so no code arrives during disposal, and
        // m_scanLife goes before the source is released because it was given a raw pointer to it.
        disconnect(m_source.get(), nullptr, this, nullptr);
        m_scanLife.reset();
        // The source finishes its own disposal; it goes with the task's frame.
        std::shared_ptr<ScanSource> source(m_source.release());
        // Captures nothing and takes the source as a parameter: parameters live in the coroutine's
        // frame, while captures would be gone with the lambda at the end of this block.
        auto dispose = [](std::shared_ptr<ScanSource> s) -> QCoro::Task<> {
            try {
                co_await s->dispose();
            } catch (const std::exception& e) {
                qDebug() << "pair: camera dispose failed" << e.what();
            }
        };
        launch(dispose(std::move(source)));
    }
    BaseController::onClose();
}

// Read back from the payload at each call, so there is no second copy to keep in step; empty while
// the payload does not parse.
QString DevicePairController::ownDeviceId() const {
    const auto r = DevicePairing::parse(m_payload.get());
    return r ? r->dev : QString();
}

QString DevicePairController::ownShortKey() const {
    const auto r = DevicePairing::parse(m_payload.get());
    return r ? DevicePairing::shortKey(r->pub) : QString();
}

QWidget* DevicePairController::buildPreview(QWidget* parent) {
    return m_source ? m_source->buildPreview(parent) : nullptr;
}

bool DevicePairController::canOpenSettings() const { return m_source && bool(m_source->openSettings()); }

void DevicePairController::openSettings() {
    if (!m_source) return;
    if (auto open = m_source->openSettings()) {
        // The function is moved into the coroutine's frame so that it lives until its task has
        // finished.
        auto run = [](std::function<QCoro::Task<bool>()> fn) -> QCoro::Task<> { co_await fn(); };
        launch(run(std::move(open)));
    }
}

void DevicePairController::notify(const Result& r) const { m_deps.toast(r); }

void DevicePairController::failNotice(const QString& key) const { notify(Result::fromError(zk::tr(key))); }

QCoro::Task<> DevicePairController::refreshState() {
    if (!m_deps.pairing) co_return;
    QPointer<DevicePairController> self(this);
    // Set before the wait, so the own code can be shown while the identity is still being looked
    // up.
    m_payload.set(m_deps.pairing->payload());
    const bool identity = co_await m_deps.pairing->hasIdentity();
    if (!self) co_return;
    m_hasIdentity.set(identity);
}

void DevicePairController::startScan() { launch(startScanTask()); }
void DevicePairController::stopScan() { launch(stopScanTask()); }
void DevicePairController::fromGallery() { launch(fromGalleryTask()); }

QCoro::Task<> DevicePairController::startScanTask() {
    QPointer<DevicePairController> self(this);
    // A second start during starting or running does nothing. In other phases, such as denied or
    // failed, it goes on to start() again, so the user can retry.
    if (m_scanning.get() && m_source) {
        const ScanSourcePhase p = m_source->state().get().phase;
        if (p == ScanSourcePhase::running || p == ScanSourcePhase::starting) co_return;
    }
    m_scanning.set(true);
    try {
        if (!m_source) {
            // A missing factory, one that throws and one that returns null all end in the same
            // catch and the same notice.
            if (!m_deps.createSource) throw std::runtime_error("no camera");
            m_source = m_deps.createSource();
            if (!m_source) throw std::runtime_error("no camera");
            m_source->state().subscribe(this, [this](const ScanSourceState& st) {
                m_phase.set(device_pair_detail::phaseOf(st.phase));
            });
            m_scanLife = std::make_unique<ScanLifecycle>(m_source.get(), [self] { return self && self->m_scanning.get(); });
        }
        // The source is kept between scans; connecting again at each start would deliver every
        // code twice.
        if (!m_subscribed) {
            m_subscribed = true;
            connect(m_source.get(), &ScanSource::code, this, [this](const QString& text) { launch(handle(text)); });
        }
        co_await m_source->start();
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_scanning.set(false);
        qDebug() << "pair: 相机启动失败 " << e.what();
        failNotice(QStringLiteral("pair_camera_failed"));
    }
}

QCoro::Task<> DevicePairController::stopScanTask() {
    // Cleared before the wait, so the check given to ScanLifecycle already answers no while the
    // camera is stopping. Nothing after the wait touches a member, so no guard is needed.
    m_scanning.set(false);
    if (!m_source) co_return;
    try {
        co_await m_source->stop();
    } catch (const std::exception&) {
        // Stopping a camera that failed leaves nothing to do.
    }
}

void DevicePairController::setCovered(bool covered) {
    // Showing the page again does not restart the camera; the user has to.
    if (covered && m_scanning.get()) stopScan();
}

QCoro::Task<> DevicePairController::fromGalleryTask() {
    if (!m_deps.pickImageCode) co_return;
    QPointer<DevicePairController> self(this);
    const std::optional<QString> code = co_await m_deps.pickImageCode();
    if (!self || !code) co_return;
    if (code->isEmpty()) {
        failNotice(QStringLiteral("no_found_code"));
        co_return;
    }
    co_await handle(*code);
}

QCoro::Task<> DevicePairController::handle(QString text) {
    // Each code signal launches its own handle(). The first valid one sets m_busy before its first
    // wait, so repeats of the same code return here and only one approval runs.
    if (m_busy || !m_deps.pairing) co_return;
    const std::optional<PairRequest> request = DevicePairing::parse(text);
    if (!request) {
        // From the camera other codes are passed over; a picked image was meant to be one.
        if (!m_scanning.get()) failNotice(QStringLiteral("pair_not_a_code"));
        co_return;
    }
    QPointer<DevicePairController> self(this);
    m_busy = true;
    PairResult result = PairResult::failed;
    try {
        co_await stopScanTask();
        if (!self) co_return;
        result = co_await m_deps.pairing->approve(*request);
    } catch (const std::exception& e) {
        qDebug() << "pair: approval failed" << e.what();
        result = PairResult::failed;
    }
    // Reached after a failure too: if approve() throws, the result is failed, m_busy is cleared
    // and m_done stays as it was.
    if (!self) co_return;
    m_busy = false;
    // A result with an empty notice key ends without a message.
    if (!DevicePairing::noticeKeyOf(result).isEmpty()) notify(DevicePairing::resultOf(result));
    if (result == PairResult::ok) m_done.set(true);
}

}  // namespace zk
