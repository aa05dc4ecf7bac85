/*
 * Runs the life of a wallet setup page. onInit launches the gate, which settles the account in
 * m_sn, questions the vault and then either calls the page's start() or sends the visitor away.
 * Derived pages call the finishing coroutines afterwards; these act on the same m_sn, so they have
 * nothing to work on before the gate has passed. The gate looks at m_closed and a QPointer again
 * after its waits, because the page can be closed or destroyed while the vault works. The free
 * functions turn risk statements and vault failures into translated text and wipe secret strings.
 */
#include "features/wallet/setup/wallet_flow_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/wallet_core/wallet_secure.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <QMap>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace zk {

QStringList walletSoftRiskKeys(WalletTier tier) {
    const bool desktop = tier == WalletTier::desktop;
    return {QStringLiteral("wallet_soft_risk_1"),
            desktop ? QStringLiteral("wallet_soft_risk_2_desktop") : QStringLiteral("wallet_soft_risk_2_browser"),
            QStringLiteral("wallet_soft_risk_3"),
            desktop ? QStringLiteral("wallet_soft_risk_4_desktop") : QStringLiteral("wallet_soft_risk_4_browser"),
            QStringLiteral("wallet_soft_risk_5")};
}

// Must keep the order and the tier choice of walletSoftRiskKeys, so that entry n here is the text
// of key n there. Any tier but desktop gets the browser wording of statements 2 and 4.
QStringList walletSoftRiskTexts(WalletTier tier) {
    const bool desktop = tier == WalletTier::desktop;
    return {zk::tr(QStringLiteral("wallet_soft_risk_1")),
            zk::tr(desktop ? QStringLiteral("wallet_soft_risk_2_desktop") : QStringLiteral("wallet_soft_risk_2_browser")),
            zk::tr(QStringLiteral("wallet_soft_risk_3")),
            zk::tr(desktop ? QStringLiteral("wallet_soft_risk_4_desktop") : QStringLiteral("wallet_soft_risk_4_browser")),
            zk::tr(QStringLiteral("wallet_soft_risk_5"))};
}

namespace wallet_flow_detail {

// The vault's failure keys, each a text of the language packs.
const QMap<QString, QString> kVaultErrorKeys{
    {QStringLiteral("wallet_vault_interrupted"), QStringLiteral("wallet_vault_interrupted")},
    {QStringLiteral("wallet_locked_short"), QStringLiteral("wallet_locked_short")},
    {QStringLiteral("wallet_low_memory_create"), QStringLiteral("wallet_low_memory_create")},
    {QStringLiteral("wallet_low_memory_unlock"), QStringLiteral("wallet_low_memory_unlock")},
    {QStringLiteral("wallet_storage_conflict"), QStringLiteral("wallet_storage_conflict")},
    {QStringLiteral("wallet_storage_full"), QStringLiteral("wallet_storage_full")},
    {QStringLiteral("wallet_storage_unavailable"), QStringLiteral("wallet_storage_unavailable")},
    {QStringLiteral("wallet_vault_version"), QStringLiteral("wallet_vault_version")},
    {QStringLiteral("wallet_encrypt_timeout"), QStringLiteral("wallet_encrypt_timeout")},
    {QStringLiteral("wallet_unlock_timeout"), QStringLiteral("wallet_unlock_timeout")},
    {QStringLiteral("wallet_vault_damaged"), QStringLiteral("wallet_vault_damaged")},
    {QStringLiteral("wallet_load_failed"), QStringLiteral("wallet_load_failed")},
};

}  // namespace wallet_flow_detail

QString walletCreateErrorText(std::exception_ptr error) {
    using wallet_flow_detail::kVaultErrorKeys;
    // The map works as an allow-list: a key it lacks, or no key at all, falls back to
    // wallet_create_failed. For wallet_storage_full the lookup returns the same key, and that text
    // is shown.
    const QString key = walletVaultErrorKey(error, true).value_or(QString());
    return zk::tr(kVaultErrorKeys.value(key, QStringLiteral("wallet_create_failed")));
}

QString walletUnlockErrorText(std::exception_ptr error) {
    using wallet_flow_detail::kVaultErrorKeys;
    // The flag is false here and true for creating and importing, which lets walletVaultErrorKey
    // tell the two situations apart.
    const QString key = walletVaultErrorKey(error, false).value_or(QString());
    return zk::tr(kVaultErrorKeys.value(key, QStringLiteral("wallet_unlock_failed")));
}

QString walletExistsErrorText(const IWalletSigner& vault, std::exception_ptr error) {
    using wallet_flow_detail::kVaultErrorKeys;
    const QString key = walletExistsErrorKey(vault, error);
    return zk::tr(kVaultErrorKeys.value(key, QStringLiteral("wallet_load_failed")));
}

void walletWipeText(QString& text) { wallet::walletWipe(text); }

void walletWipeWords(QStringList& words) {
    // Each word is overwritten first; clear() alone would release the strings with their
    // characters still in memory.
    for (QString& w : words) walletWipeText(w);
    words.clear();
}

bool walletRiskAcceptedArg(const std::any& arguments) {
    // The pointer form of any_cast answers null for another type instead of throwing, so a route
    // without arguments counts as not accepted.
    const auto* map = std::any_cast<QVariantMap>(&arguments);
    if (!map) return false;
    const QVariant value = map->value(QStringLiteral("riskAccepted"));
    // The type is tested too because toBool() converts: an int 1 would pass it, yet only a real
    // bool counts as acceptance.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

WalletFlowController::WalletFlowController(WalletPageKind kind, WalletSetupDeps deps, WalletFlowArgs args,
                                           QObject* parent)
    : BaseController(parent), m_kind(kind), m_deps(std::move(deps)), m_args(std::move(args)) {
    // Tests m_deps because deps has been moved from. These three are dereferenced later without a
    // check, so a missing one has to stop the construction.
    if (!m_deps.channel || !m_deps.password || !m_deps.stores)
        throw std::logic_error("a wallet setup page needs the vault, the wallet password and the stores");
}

WalletFlowController::~WalletFlowController() = default;

void WalletFlowController::onInit() {
    BaseController::onInit();
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_deps.lifecycle) {
        // The lambda captures the vault pointer and not this, so the vault must outlive the
        // auto-lock that onClose disposes of.
        IWalletSigner* vault = m_deps.channel;
        m_autoLock = std::make_unique<WalletAutoLock>(*m_deps.lifecycle, [vault] { vault->walletLockNow(); }, m_deps.time.oneShot);
    }
    launch(gate());
}

void WalletFlowController::onClose() {
    // Set first, so a coroutine that resumes later finds the page closed. The secrets are gone
    // before the view hears the signal, and the vault is locked here even when no lifecycle was
    // given and so no auto-lock exists.
    m_closed = true;
    wipeSecrets();
    Q_EMIT secretsWiped();
    if (m_autoLock) m_autoLock->dispose();
    m_autoLock.reset();
    m_deps.channel->walletLockNow();
    BaseController::onClose();
}

WalletStore WalletFlowController::store() const { return m_deps.stores->of(m_sn); }

void WalletFlowController::say(const QString& text, MessageType type) const {
    if (m_deps.say)
        m_deps.say(text, type);
    else
        SnackbarUtil::say(text, type);
}

void WalletFlowController::refuse(const QString& text) {
    // A visitor who has already left gets neither the message nor a second step back.
    if (m_closed) return;
    say(text, MessageType::fail);
    if (m_deps.leave) m_deps.leave();
}

// Each failed check ends the coroutine with m_ready still false; it turns true just before start()
// runs.
QCoro::Task<> WalletFlowController::gate() {
    QPointer<WalletFlowController> self(this);
    // The rest runs after onInit has returned.
    QTimer tick;
    // A zero timer fires from the event loop, so a derived onInit gets to finish as well:
    // WalletImportController sets its title and loads its words after calling the base.
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    if (!self) co_return;
    // Read once, so later steps stay on this account even if accountSn would answer differently by
    // then. With nobody signed in the number is empty and the page is refused below.
    m_sn = m_args.prelogin ? m_args.prelogin->stagingSn : (m_deps.accountSn ? m_deps.accountSn() : QString());
    auto capable = m_deps.channel->walletCapabilityReady();
    co_await capable;
    if (!self || m_closed) co_return;
    if (m_sn.isEmpty() || !m_deps.channel->supportsWalletSigning()) {
        refuse(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    bool exists = false;
    try {
        auto asking = m_deps.channel->walletExists(m_sn);
        exists = co_await asking;
    } catch (...) {
        if (!self || m_closed) co_return;
        refuse(walletExistsErrorText(*m_deps.channel, std::current_exception()));
        co_return;
    }
    if (!self || m_closed) co_return;
    // Asked a second time because the answer may have changed while the look-up was awaited.
    if (!m_deps.channel->supportsWalletSigning()) {
        refuse(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    const bool wantsWallet = m_kind == WalletPageKind::backup;
    // Backup needs a wallet, the other kinds need none. Create with exists true compares true with
    // false and is refused with wallet_exists_refuse; backup with exists false is refused with
    // wallet_backup_no_wallet.
    if (exists != wantsWallet) {
        refuse(zk::tr(wantsWallet ? QStringLiteral("wallet_backup_no_wallet") : QStringLiteral("wallet_exists_refuse")));
        co_return;
    }
    // Pre-login visits pass, since the import page shows them the risk statements as its own first
    // step.
    if (!m_args.prelogin && (m_kind == WalletPageKind::import || m_kind == WalletPageKind::create) &&
        !m_args.riskAccepted && m_deps.channel->walletTier() != WalletTier::hardware) {
        // A wallet whose keys are not in hardware starts at its own risk notice.
        if (m_deps.go) m_deps.go(RouteId::mainWalletSoftIntro, {});
        co_return;
    }
    m_ready.set(true);
    start();
}

// Failures are answered with none instead of thrown, because the wallet already exists by now and
// only its registration is left open. A pre-login visit gets none on success too; its result is
// the session placed in handoff->slot.
QCoro::Task<std::optional<WalletRegistration>> WalletFlowController::firstRegister(QByteArray key) {
    QPointer<WalletFlowController> self(this);
    // Refers to the parameter in the coroutine frame, so the key is zero-filled on every co_return
    // and also when a suspended frame is destroyed.
    struct Wipe {
        QByteArray& key;
        ~Wipe() { wipeWalletKey(key); }
    } wipe{key};
    if (!m_args.prelogin) {
        if (!m_deps.registerAddresses) co_return std::nullopt;
        try {
            auto registering = m_deps.registerAddresses(m_sn, WalletKeyUnlock::password(key), m_deps.confirmReplace);
            const WalletRegistration outcome = co_await registering;
            co_return outcome;
        } catch (...) {
            co_return std::nullopt;
        }
    }
    const WalletPreloginHandoffPtr handoff = m_args.prelogin;
    const QString sn = m_sn;
    try {
        auto reading = m_deps.channel->walletAddresses(sn);
        const wallet::WalletAddresses addresses = co_await reading;
        if (!self || m_closed) {
            if (self) abandonPrelogin();
            co_return std::nullopt;
        }
        // Without an address no session is made and the slot stays as it was; the import page
        // reads an empty slot as a failure.
        if (!addresses.evm.isEmpty()) {
            if (handoff->slot) handoff->slot->wipe();
            // Copies the bytes themselves. A plain QByteArray copy would share its buffer with
            // key, which Wipe zero-fills on return.
            QByteArray copy(key.constData(), key.size());
            handoff->slot = std::make_shared<WalletPreloginSession>(sn, std::move(copy), addresses.evm);
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<bool> WalletFlowController::saveFreshState(bool backedUp) {
    // Two tries, each on a newly fetched store: if the first flush throws, clear, flag and flush
    // are all done again. Only a second failure is told to the user.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            WalletStore fresh = m_deps.stores->of(m_sn);
            // Removes what an earlier wallet of this account may have left, before the new flag is
            // set.
            fresh.clear();
            fresh.setBackedUp(backedUp);
            auto flushing = fresh.flush();
            co_await flushing;
            co_return true;
        } catch (...) {
        }
    }
    say(zk::tr(QStringLiteral("wallet_state_save_failed")), MessageType::fail);
    co_return false;
}

QCoro::Task<bool> WalletFlowController::saveBackedUp() {
    // Tries twice like saveFreshState but does not clear, since the wallet is the same one and its
    // other state has to stay.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            WalletStore fresh = m_deps.stores->of(m_sn);
            fresh.setBackedUp(true);
            auto flushing = fresh.flush();
            co_await flushing;
            co_return true;
        } catch (...) {
        }
    }
    say(zk::tr(QStringLiteral("wallet_state_save_failed")), MessageType::fail);
    co_return false;
}

QCoro::Task<bool> WalletFlowController::existsAfterFailure() {
    try {
        auto asking = m_deps.channel->walletExists(m_sn);
        const bool exists = co_await asking;
        co_return exists;
    } catch (...) {
        // A look-up that fails as well counts as no wallet, so the caller goes on to report its
        // first failure.
        co_return false;
    }
}

void WalletFlowController::backHome() {
    if (m_args.prelogin) {
        // The slot may be empty here, which tells the sign-in that no session was made.
        if (m_deps.backWith) m_deps.backWith(m_args.prelogin->slot);
        return;
    }
    if (m_deps.walletChanged) m_deps.walletChanged();
    if (m_deps.leave) m_deps.leave();
}

void WalletFlowController::abandonPrelogin() {
    if (!m_args.prelogin) return;
    // Wiped before the reset, which only lets go of this reference while others may still share
    // the session.
    if (m_args.prelogin->slot) m_args.prelogin->slot->wipe();
    m_args.prelogin->slot.reset();
    if (m_deps.discardStaged) launch(m_deps.discardStaged(m_args.prelogin->stagingSn));
}

QString WalletFlowController::registerSummary(const std::optional<WalletRegistration>& outcome) {
    const QString later = zk::tr(QStringLiteral("wallet_register_later"));
    if (outcome && outcome->allRegistered()) return zk::tr(QStringLiteral("wallet_register_ok"));
    if (outcome) {
        // The first family that is still open and has an unshown message decides the text. With
        // one family registered and the next failed with message X, the result is X, a line break
        // and the wallet_register_later text; if no family qualifies, that last text stands alone.
        for (const WalletFamilyRegistration& f : outcome->families) {
            if (f.state == WalletRegState::registered || f.state == WalletRegState::skipped) continue;
            if (f.message.isEmpty() || f.notified) continue;
            return f.message + QLatin1Char('\n') + later;
        }
    }
    return later;
}

}  // namespace zk
