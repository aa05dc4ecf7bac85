/*
 * Drives the receive page: it tracks the chosen way to be paid, loads what that choice needs and
 * clears it when the choice changes, the app goes away or the page closes. load() fetches the
 * static code and the method list, restore() turns the stored id into a choice, and show() swaps
 * the page over to it. The slow work runs in coroutines that may resume after the page is closed,
 * destroyed or showing something else. They therefore test the QPointer before touching a member,
 * then m_closed, and for pictures, card numbers and wallet look-ups a generation number too.
 */
#include "features/money/balance/receive/balance_receive_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/money/balance/receive_prefs.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace zk {

namespace balance_receive_controller_detail {

const QString kPm = QStringLiteral("pm:");

void logFailure(const char* prefix, const std::exception& error) {
    if (dynamic_cast<const BalanceApiError*>(&error)) return;  // the transport showed it
    qDebug().noquote() << QString::fromLatin1(prefix) + QString::fromUtf8(typeid(error).name());
}

// Decoded at most side × side, keeping its shape.
QImage cappedImage(const QByteArray& bytes, int side) {
    QBuffer buffer;
    // QBuffer ignores setData() while it is open, so the bytes go in before open(). The buffer
    // must also outlive the reader, which pulls from it until read() returns.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Only larger pictures are scaled, never smaller ones up: with side 1600, 3200 × 2400 becomes
    // 1600 × 1200, while 800 × 600 stays as it is.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    // Bytes that can't be decoded give a null image, which loadQrTask() tests for.
    return reader.read();
}

}  // namespace balance_receive_controller_detail

// This id is what select() stores and restore() reads back, so its forms must stay stable. Bank
// and QR methods share the "pm:" form; the kind isn't stored but worked out again from the method
// found.
QString ReceiveChoice::id() const {
    switch (kind) {
    case ReceiveKind::platform: return QStringLiteral("platform");
    case ReceiveKind::crypto: return QStringLiteral("crypto");
    default: return balance_receive_controller_detail::kPm + (method ? method->pmid : QString());
    }
}

// The initialisers rely on the declaration order m_deps, m_api, m_code: deps has been moved from
// by then, so the later ones read m_deps.
BalanceReceiveController::BalanceReceiveController(ReceivePageDeps deps, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_api(m_deps.api()),
      m_code(std::make_unique<BalanceReceiveCode>(
          BalanceReceiveCodeDeps{m_api, m_deps.time, m_deps.askDanger, m_deps.toast})) {}

// The flag goes down before the release runs, because a QPointer to this object is still set while
// this body executes; only m_alive tells the secure screen's alive() check that the page is going.
BalanceReceiveController::~BalanceReceiveController() {
    *m_alive = false;
    if (m_release) std::exchange(m_release, nullptr)();
}

void BalanceReceiveController::retranslate() { updateTitle(zk::tr(QStringLiteral("receive"))); }

void BalanceReceiveController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(load());
}

// Asked for once and then kept, so the sn used to read and write the stored choice stays the same
// for the life of the page.
const BalancePeer& BalanceReceiveController::me() {
    if (!m_me) m_me = m_deps.me ? m_deps.me() : BalancePeer{};
    return *m_me;
}

qint64 BalanceReceiveController::nowSec() const { return m_deps.time.clock->nowMs() / 1000; }

// The second named by coolUntil already counts as usable: with coolUntil 1000, a clock at 999
// gives false and at 1000 gives true.
bool BalanceReceiveController::usable(const BalancePayMethod& m) const { return nowSec() >= m.coolUntil; }

void BalanceReceiveController::toast(const QString& text, MessageType type) {
    if (m_deps.toast) m_deps.toast(text, type);
}

QCoro::Task<> BalanceReceiveController::load() {
    QPointer<BalanceReceiveController> self(this);
    m_phase.set(BalancePagePhase::loading);
    const QString stored = ReceivePrefs::readMethod(me().sn);
    auto wallet = std::make_shared<bool>(false);
    // The wallet check runs beside the loads; a stored "crypto" waits for it.
    auto checking = [](QPointer<BalanceReceiveController> c, std::shared_ptr<bool> done) -> QCoro::Task<> {
        if (c) co_await c->checkWallet();
        *done = true;
    }(self, wallet);
    // QCoro tasks start when called, so both loads are under way before the first co_await and the
    // page waits for the slower one, not for their sum.
    auto statics = m_code->loadStatic();
    auto methodList = loadMethods();
    const bool staticOk = co_await statics;
    if (!self) co_return;
    co_await methodList;
    if (!self || m_closed) co_return;
    // restore() accepts "crypto" only once m_hasCrypto is true, so this case has to wait for the
    // wallet check; other choices don't depend on it.
    if (stored == QLatin1String("crypto")) {
        co_await checking;
        if (!self || m_closed) co_return;
    } else {
        launch(std::move(checking));
    }
    restore(stored);
    // Only the static code decides the page's phase. A failed method list is reported apart,
    // through m_methodsFailed.
    m_phase.set(staticOk ? BalancePagePhase::ready : BalancePagePhase::error);
}

// Falls back to the platform code when the stored method is no longer listed, is cooling down, or
// the list didn't load. The stored id is left alone, so the method can come back on a later visit.
void BalanceReceiveController::restore(const QString& id) {
    namespace d = balance_receive_controller_detail;
    if (id.startsWith(d::kPm)) {
        if (const auto m = find(id.mid(d::kPm.size()))) {
            show(ReceiveChoice::of(*m));
            return;
        }
    } else if (id == QLatin1String("crypto") && m_hasCrypto.get().value_or(false)) {
        show(ReceiveChoice::crypto());
        return;
    }
    show(ReceiveChoice::platform());
}

// Clears the old choice's card number and picture before the new choice is set, so neither can
// appear under it. It doesn't store the choice; that is left to select(), which acts for the user.
void BalanceReceiveController::show(const ReceiveChoice& choice) {
    hideCardNo();
    dropQr();
    m_choice.set(choice);
    if (choice.kind == ReceiveKind::qr && choice.method) loadQr(*choice.method);
    if (choice.kind == ReceiveKind::crypto) ensureCrypto();
}

void BalanceReceiveController::select(const ReceiveChoice& choice) {
    // Choosing the current entry again does nothing, which keeps a loaded picture or a shown card
    // number in place.
    if (m_closed || choice.id() == m_choice.get().id()) return;
    if (choice.kind == ReceiveKind::crypto && !walletOn()) return;
    show(choice);
    ReceivePrefs::writeMethod(me().sn, choice.id());
}

QCoro::Task<> BalanceReceiveController::retryStaticTask() {
    QPointer<BalanceReceiveController> self(this);
    m_phase.set(BalancePagePhase::loading);
    const bool ok = co_await m_code->loadStatic();
    if (!self || m_closed) co_return;
    m_phase.set(ok ? BalancePagePhase::ready : BalancePagePhase::error);
}

void BalanceReceiveController::requestAmountSheet() { launch(amountSheetTask()); }

QCoro::Task<> BalanceReceiveController::amountSheetTask() {
    QPointer<BalanceReceiveController> self(this);
    const bool ok = co_await loadAssets();
    if (!self || !ok || m_closed || !m_deps.showAmountSheet) co_return;
    m_deps.showAmountSheet(*this);
}

void BalanceReceiveController::requestAmountCode(BalanceAsset asset, BigInt amount, QString remark) {
    // One request at a time: a second tap while a code is on its way is dropped, not queued.
    if (m_issuingAmount.get()) return;
    launch(amountCodeTask(std::move(asset), std::move(amount), std::move(remark)));
}

QCoro::Task<> BalanceReceiveController::amountCodeTask(BalanceAsset asset, BigInt amount, QString remark) {
    QPointer<BalanceReceiveController> self(this);
    m_issuingAmount.set(true);
    const bool ok = co_await makeAmountCode(std::move(asset), std::move(amount), std::move(remark));
    if (!self) co_return;
    m_issuingAmount.set(false);
    // A count gives observers a new value on each success, 1 and then 2, where a flag would
    // already be true the second time. A failure leaves it unchanged.
    if (ok) m_amountIssued.set(m_amountIssued.get() + 1);
}

void BalanceReceiveController::save() {
    if (m_deps.saveRegion && m_codeRegion) m_deps.saveRegion(m_codeRegion);
}

void BalanceReceiveController::saveMethodQr() {
    if (m_deps.saveRegion && m_methodQrRegion) m_deps.saveRegion(m_methodQrRegion);
}

// Going inactive hides just the card number; the background also drops the QR picture, which
// resumed loads again.
void BalanceReceiveController::onAppState(AppState state) {
    switch (state) {
    case AppState::resumed: back(); break;
    case AppState::inactive: hideCardNo(); break;
    case AppState::background: leave(); break;
    }
}

void BalanceReceiveController::leave() {
    hideCardNo();
    // With the phase at none there is nothing to drop, so leaving twice, say covered and then in
    // the background, keeps the reload mark set by the first.
    if (m_choice.get().kind == ReceiveKind::qr && m_qrPhase.get() != ReceiveQrPhase::none) {
        dropQr();
        m_reloadQr = true;
    }
}

void BalanceReceiveController::back() {
    if (m_reloadQr && !m_closed) {
        m_reloadQr = false;
        // retryQr() looks at the choice as it is now, so nothing loads if the page has moved to
        // another kind meanwhile.
        retryQr();
    }
}

void BalanceReceiveController::onUncovered() {
    QPointer<BalanceReceiveController> self(this);
    // The controller is passed as a parameter because a capture would live in the temporary
    // lambda, which is gone once the coroutine has suspended.
    launch([](QPointer<BalanceReceiveController> c) -> QCoro::Task<> {
        if (c) co_await c->checkWallet();
        if (c) c->back();
    }(self));
}

// Methods.

QCoro::Task<bool> BalanceReceiveController::loadMethods() {
    QPointer<BalanceReceiveController> self(this);
    try {
        auto asking = m_api.methods();
        BalancePayMethodList list = co_await asking;
        if (!self || m_closed) co_return false;
        m_methods.set(std::move(list));
        m_methodsFailed.set(false);
        co_return true;
    } catch (const std::exception& e) {
        if (!self || m_closed) co_return false;
        balance_receive_controller_detail::logFailure("balance.receive.methods: ", e);
        m_methodsFailed.set(true);
        co_return false;
    }
}

void BalanceReceiveController::onSheetOpen() {
    hideCardNo();
    launch(refreshMethods());
    launch(checkWallet());
}

// Brings the current choice into line with the new list. A method that has gone or is cooling down
// gives way to the platform code.
QCoro::Task<> BalanceReceiveController::refreshMethods() {
    QPointer<BalanceReceiveController> self(this);
    const bool ok = co_await loadMethods();
    if (!ok || !self || m_closed) co_return;
    const ReceiveChoice current = m_choice.get();
    if (!current.method) co_return;
    const auto fresh = find(current.method->pmid);
    if (!fresh) {
        show(ReceiveChoice::platform());
    } else if (fresh->cardLast4 == current.method->cardLast4) {
        m_choice.set(ReceiveChoice::of(*fresh));
    } else {
        show(ReceiveChoice::of(*fresh));
    }
}

std::optional<BalancePayMethod> BalanceReceiveController::find(const QString& pmid) const {
    if (!m_methods.get()) return std::nullopt;
    for (const BalancePayMethod& m : m_methods.get()->items)
        if (m.pmid == pmid && usable(m)) return m;
    return std::nullopt;
}

// The sort is stable: methods equal in both isDefault and seq keep the order they came in. A
// default with seq 5 still precedes a non-default with seq 1.
QList<BalancePayMethod> receiveSortedMethods(QList<BalancePayMethod> methods) {
    std::stable_sort(methods.begin(), methods.end(), [](const BalancePayMethod& a, const BalancePayMethod& b) {
        if (a.isDefault != b.isDefault) return a.isDefault;
        return a.seq < b.seq;
    });
    return methods;
}

void BalanceReceiveController::loadQr(BalancePayMethod method) {
    // Taking a new generation makes any picture load still running stale, so its answer can't
    // overwrite this one.
    const quint64 gen = m_qrGen.next();
    m_qrBytes.clear();
    m_qrImage = QImage();
    m_qrContent.set(QString());
    m_qrPhase.set(ReceiveQrPhase::loading);
    launch(loadQrTask(std::move(method), gen));
}

QCoro::Task<> BalanceReceiveController::loadQrTask(BalancePayMethod method, quint64 gen) {
    QPointer<BalanceReceiveController> self(this);
    // The order matters: self is tested first because the other two tests read members of this
    // object.
    auto stale = [&] { return !self || m_closed || !m_qrGen.isCurrent(gen); };
    QString content;
    QByteArray picture;
    try {
        auto asking = m_api.methodQr(method.pmid);
        const BalancePmQr qr = co_await asking;
        if (stale()) co_return;
        content = qr.qrContent;
        std::optional<QByteArray> sealed;
        if (m_deps.fetchSealed) sealed = co_await m_deps.fetchSealed(qr.url);
        if (stale()) co_return;
        if (sealed && m_deps.openSealed) {
            const auto opened = co_await m_deps.openSealed(*sealed, qr.contentKey);
            if (stale()) co_return;
            if (opened) picture = *opened;
        }
    } catch (const std::exception& e) {
        // The error isn't passed on: content received before the failure is kept, so a code can
        // still be shown when only the picture failed.
        if (stale()) co_return;
        balance_receive_controller_detail::logFailure("balance.receive.qr: ", e);
    }
    if (stale()) co_return;
    m_qrContent.set(content);
    QImage image;
    if (!picture.isEmpty()) image = balance_receive_controller_detail::cappedImage(picture, kQrMaxSide);
    if (!image.isNull()) {
        // The image and bytes are plain members without notification, so they are filled before
        // m_qrPhase tells observers that they are ready.
        m_qrImage = image;
        m_qrBytes = picture;
        m_qrPhase.set(ReceiveQrPhase::ready);
    } else {
        // Without a usable picture, the content text alone is enough for redrawn; error is left
        // for when there is neither.
        m_qrPhase.set(content.isEmpty() ? ReceiveQrPhase::error : ReceiveQrPhase::redrawn);
    }
}

void BalanceReceiveController::dropQr() {
    m_qrGen.invalidate();
    m_qrImage = QImage();
    m_qrBytes.clear();
    m_qrContent.set(QString());
    m_qrPhase.set(ReceiveQrPhase::none);
}

void BalanceReceiveController::retryQr() {
    const ReceiveChoice& c = m_choice.get();
    if (c.kind == ReceiveKind::qr && c.method) loadQr(*c.method);
}

// Card number.

QCoro::Task<> BalanceReceiveController::showCardNoTask() {
    QPointer<BalanceReceiveController> self(this);
    const ReceiveChoice current = m_choice.get();
    // Only a bank choice has a number to show, and a request already running or a number already
    // on screen makes another one pointless.
    if (m_closed || current.kind != ReceiveKind::bank || !current.method || m_cardLoading.get() ||
        !m_cardNo.get().isEmpty())
        co_return;
    const QString pmid = current.method->pmid;
    const quint64 gen = m_cardGen.next();
    m_cardLoading.set(true);
    auto live = [&] { return self && !m_closed && m_cardGen.isCurrent(gen); };
    try {
        auto asking = m_api.methodCardNo(pmid);
        const QString number = co_await asking;
        if (live() && m_choice.get().method && m_choice.get().method->pmid == pmid) {
            // The secure screen is taken before the number is set, so the number isn't displayed
            // without it.
            secure(true);
            m_cardNo.set(number);
            m_cardTimer.reset();
            m_cardTimer = m_deps.time.oneShot(kCardShowMs, [self] {
                if (self) self->hideCardNo();
            });
        }
    } catch (const std::exception& e) {
        balance_receive_controller_detail::logFailure("balance.receive.cardno: ", e);
        // A BalanceApiError has already been shown by the transport; a toast here would report it
        // twice.
        if (live() && !dynamic_cast<const BalanceApiError*>(&e))
            toast(zk::tr(QStringLiteral("msg_load_failed")), MessageType::fail);
    }
    // If the request is no longer live, hideCardNo() has already cleared the flag, and a newer
    // request may have set it again for itself.
    if (live()) m_cardLoading.set(false);
}

// Can be called at any time, even with nothing shown. It also cancels a request in flight: the
// generation moves on, so a number arriving later is dropped.
void BalanceReceiveController::hideCardNo() {
    m_cardGen.invalidate();
    m_cardTimer.reset();
    m_cardLoading.set(false);
    m_cardNo.set(QString());
    secure(false);
}

void BalanceReceiveController::secure(bool on) {
    if (on == m_secureOn) return;
    m_secureOn = on;
    if (on) {
        if (!m_release && m_deps.holdSecure) {
            std::weak_ptr<bool> alive = m_alive;
            QPointer<BalanceReceiveController> self(this);
            // The callback may outlive the page, so it holds only weak references and answers
            // false once the page is closed or destroyed.
            m_release = m_deps.holdSecure([alive, self] {
                const auto a = alive.lock();
                return a && *a && self && !self->closed();
            });
        }
    } else if (m_release) {
        // m_release is emptied before the call, so the release runs once even if it leads back
        // here.
        std::exchange(m_release, nullptr)();
    }
}

void BalanceReceiveController::copyText(const QString& text) {
    if (text.isEmpty()) return;
    const bool ok = m_deps.copy && m_deps.copy(text);
    if (m_closed) return;
    if (ok) toast(zk::tr(QStringLiteral("copied")), MessageType::success);
    else toast(zk::tr(QStringLiteral("balance_copy_failed")), MessageType::fail);
}

// Crypto.

QCoro::Task<> BalanceReceiveController::checkWallet() {
    QPointer<BalanceReceiveController> self(this);
    if (!walletOn()) {
        m_hasCrypto.set(false);
        co_return;
    }
    // Only the newest look-up may set the account: an older one finishing
    // later never replaces it.
    const quint64 gen = m_walletGen.next();
    std::optional<QString> account;
    try {
        if (m_deps.cryptoAccount) account = co_await m_deps.cryptoAccount();
    } catch (const std::exception&) {
        account.reset();
    }
    if (!self || m_closed || !m_walletGen.isCurrent(gen)) co_return;
    // The pane is rebuilt only if the account really changed, for example from "local" to an
    // external key. It must be dropped first, since ensureCrypto() leaves an existing pane alone.
    const bool changed = account != m_cryptoAccount;
    m_cryptoAccount = account;
    m_hasCrypto.set(account.has_value());
    if (changed && m_cryptoPane.get()) {
        dropCrypto();
        if (m_choice.get().kind == ReceiveKind::crypto) {
            if (!m_cryptoAccount) show(ReceiveChoice::platform());
            else ensureCrypto();
        }
    }
}

void BalanceReceiveController::ensureCrypto() {
    if (!m_cryptoPane.get() && m_cryptoAccount) m_cryptoPane.set(m_cryptoAccount);
}

void BalanceReceiveController::dropCrypto() { m_cryptoPane.set(std::nullopt); }

QCoro::Task<> BalanceReceiveController::go(RouteId route) {
    hideCardNo();
    if (m_deps.go) co_await m_deps.go(route);
}

QCoro::Task<> BalanceReceiveController::openManageTask() {
    QPointer<BalanceReceiveController> self(this);
    co_await go(RouteId::balanceMethods);
    // Methods may have been changed on the page that was open, so the list and the current choice
    // are brought up to date on return.
    if (self && !m_closed) co_await refreshMethods();
}

QCoro::Task<> BalanceReceiveController::openWalletTask() {
    QPointer<BalanceReceiveController> self(this);
    co_await go(RouteId::mainWallet);
    if (self && !m_closed) co_await checkWallet();
}

void BalanceReceiveController::onClose() {
    // Set before the clean-up, so that answers arriving from here on find the page closed and
    // change nothing.
    m_closed = true;
    m_code->close();
    hideCardNo();
    dropQr();
    dropCrypto();
    BaseController::onClose();
}

// The crypto account.

std::optional<QString> receiveCryptoAccount(const QString& extKey, bool hasLocal) {
    // The account's own wallet wins over an external one. The size test asks for at least one
    // character after the prefix: "ext:" has 4 and is refused, "ext:a" has 5 and passes.
    if (hasLocal) return QStringLiteral("local");
    if (extKey.startsWith(QLatin1String("ext:")) && extKey.size() >= 5) return extKey;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> receiveCryptoAccountFor(std::function<QString(QString)> extPayerKey,
                                                            ReceiveWalletHost host,
                                                            std::function<QCoro::Task<bool>(QString)> registeredAny,
                                                            QString sn) {
    // The capability has to be settled before supportsSigning() is asked, as its answer picks
    // between looking on this device and asking the server.
    if (host.capabilityReady) co_await host.capabilityReady();
    if (sn.isEmpty()) co_return std::nullopt;
    bool hasLocal = false;
    if (host.supportsSigning && host.supportsSigning()) {
        hasLocal = host.walletExists && co_await host.walletExists(sn);
    } else if (registeredAny) {
        hasLocal = co_await registeredAny(sn);
    }
    const QString extKey = extPayerKey ? extPayerKey(sn) : QString();
    co_return receiveCryptoAccount(extKey, hasLocal);
}

}  // namespace zk
