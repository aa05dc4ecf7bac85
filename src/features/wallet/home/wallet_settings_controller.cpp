/*
 * Drives the wallet settings page: it loads the account's wallet state and carries out changes to
 * currency, password, biometrics, address visibility and the wallet itself. A load takes a
 * generation number and, after its awaits, gives up once the page has closed or a newer load has
 * begun; the list and the phase come last. Dialogs, sheets and the network save come in as
 * callbacks, and most actions do nothing when theirs is missing. Coroutines hold a QPointer to the
 * controller, because it can be destroyed while they are suspended, and test it before touching
 * members again. Derived keys are wiped after use, whatever the outcome.
 */
#include "features/wallet/home/wallet_settings_controller.h"

#include "core/caught.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_core/wallet_secure.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_time_limit.h"
#include "services/wallet/state/wallet_vault_errors.h"
#include "widgets/password_controller.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

namespace wallet_settings_detail {

// Works as a list of accepted keys: each key maps to itself, so a lookup either gives back a key
// that has its own text or finds nothing. A new vault error shows its own text here once its key
// is added; until then the caller's fallback is used.
const QMap<QString, QString> kVaultErrorKeys{
    {QStringLiteral("wallet_vault_interrupted"), QStringLiteral("wallet_vault_interrupted")},
    {QStringLiteral("wallet_locked_short"), QStringLiteral("wallet_locked_short")},
    {QStringLiteral("wallet_low_memory_unlock"), QStringLiteral("wallet_low_memory_unlock")},
    {QStringLiteral("wallet_storage_conflict"), QStringLiteral("wallet_storage_conflict")},
    {QStringLiteral("wallet_storage_full"), QStringLiteral("wallet_storage_full")},
    {QStringLiteral("wallet_storage_unavailable"), QStringLiteral("wallet_storage_unavailable")},
    {QStringLiteral("wallet_vault_version"), QStringLiteral("wallet_vault_version")},
    {QStringLiteral("wallet_unlock_timeout"), QStringLiteral("wallet_unlock_timeout")},
};

// The vault's own text of a failure, else the fallback's.
QString vaultText(std::exception_ptr error, const QString& fallbackKey) {
    // A failure without a vault key becomes an empty string, which the map does not contain, so it
    // takes the same path to the fallback as a key that is not listed.
    const QString key = walletVaultErrorKey(error).value_or(QString());
    if (kVaultErrorKeys.contains(key)) return zk::tr(kVaultErrorKeys.value(key));
    return zk::tr(fallbackKey);
}

// True for a failure whose message begins with "store:". That prefix also covers the permanent
// store failures listed in storeBroken, so checkFailure asks storeBroken first; "store: format"
// ends there and does not reach this test.
bool storeTransient(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const WalletException& e) {
        return e.error() == WalletError::failed && e.message().value_or(QString()).startsWith(QLatin1String("store:"));
    } catch (...) {
        return false;
    }
}

// The reason a password check failed, or none for a broken store (recorded in broken).
std::optional<QString> checkFailure(std::exception_ptr error, bool& broken) {
    // The order of the tests decides the answer: a wrong password first, then a broken store, then
    // a vault error with a key, then a transient store failure, then the general unlock text. A
    // broken store gives no text, so the password sheet takes the check as passed and the caller
    // has to read the flag.
    try {
        std::rethrow_exception(error);
    } catch (const WalletException& e) {
        if (e.error() == WalletError::wrongPassword) return zk::tr(QStringLiteral("wallet_password_wrong"));
        if (WalletSettingsController::storeBroken(error)) {
            broken = true;
            return std::nullopt;
        }
        if (walletVaultErrorKey(error)) return vaultText(error, QStringLiteral("wallet_unlock_failed"));
        if (storeTransient(error)) return zk::tr(QStringLiteral("wallet_store_transient"));
        return zk::tr(QStringLiteral("wallet_unlock_failed"));
    } catch (...) {
        return zk::tr(QStringLiteral("wallet_unlock_failed"));
    }
}

// Keeps the reply where a caller that stopped waiting can still let it land.
QCoro::Task<> fetchInto(QCoro::Task<Reply<WalletConfig>> fetching, std::shared_ptr<std::optional<Reply<WalletConfig>>> out) {
    // The slot is shared, so it outlives a caller that hit its time limit; a late reply then lands
    // in memory that still exists and is dropped with the last owner.
    Reply<WalletConfig> reply = co_await fetching;
    *out = std::move(reply);
}

}  // namespace wallet_settings_detail

WalletSettingsController::WalletSettingsController(WalletSettingsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // These five are used later without a null check, so a missing one stops construction instead
    // of crashing in the middle of an action. The other callbacks are optional and are tested
    // where they are used.
    if (!m_deps.channel || !m_deps.password || !m_deps.stores || !m_deps.repo || !m_deps.accountSn)
        throw std::logic_error("the wallet settings need the vault, the password, the wallet state, the repository and the account");
    // Without a clock the whole time source is replaced, its one-shot timer included, so a caller
    // that wants its own timer has to set the clock as well.
    if (!m_deps.time.clock) m_deps.time = TimeSource::system();
}

WalletSettingsController::~WalletSettingsController() = default;

// Tells whether the stored wallet can no longer be read, in which case deletion goes on without a
// verified password. The match is deliberately narrow: the error must be WalletError::failed and
// its message must equal a listed one, equal "vault.version" or begin with "vault.corrupt".
// "store: open" counts, while "store: open failed" does not.
bool WalletSettingsController::storeBroken(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const WalletException& e) {
        static const QStringList kBroken{QStringLiteral("store: key missing"), QStringLiteral("store: format"),
                                         QStringLiteral("store: open"), QStringLiteral("wallet salt missing"),
                                         QStringLiteral("wallet salt corrupt")};
        // The desktop vault names an unreadable record "vault.corrupt…" or "vault.version".
        const QString detail = e.message().value_or(QString());
        return e.error() == WalletError::failed &&
               (kBroken.contains(detail) || detail.startsWith(QLatin1String("vault.corrupt")) || detail == QLatin1String("vault.version"));
    } catch (...) {
        return false;
    }
}

void WalletSettingsController::onInit() {
    BaseController::onInit();
    const QString sn = m_deps.accountSn();
    // The network is chosen once, when the page opens, and a reload keeps it; the account is read
    // afresh by each load. Signed out, the page falls back to the mainnet.
    m_net = sn.isEmpty() ? WalletNet::mainnet : m_deps.stores->viewNetOf(sn);
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) m_chrome->setActions({});
    // Sets the titles only at this point: no load has started, the generation is still 0, and
    // retranslate returns before it could launch one of its own.
    retranslate();
    if (m_deps.lifecycle) {
        // The lock callback captures the vault pointer and not the controller, so it does not
        // depend on the page's members.
        IWalletSigner* vault = m_deps.channel;
        m_autoLock = std::make_unique<WalletAutoLock>(*m_deps.lifecycle, [vault] { vault->walletLockNow(); }, m_deps.time.oneShot);
    }
    launch(load());
}

void WalletSettingsController::onClose() {
    // Set before anything else, so that coroutines resuming from here on see a closed page and say
    // shows no more messages.
    m_closed = true;
    if (m_autoLock) m_autoLock->dispose();
    m_autoLock.reset();
    // The vault is locked on leaving even when no lifecycle was given and so no automatic lock
    // existed.
    m_deps.channel->walletLockNow();
    BaseController::onClose();
}

void WalletSettingsController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet_settings_title")));
    updateTitle(zk::tr(QStringLiteral("wallet_settings_title")));
    // The titles above change in any state, but nothing is reloaded before the first load, after
    // closing or during a deletion, where a reload would change the page's state under the running
    // steps.
    if (m_closed || m_gen.current() == 0 || m_deleting.get()) return;
    // Texts made in the old language come again; the page stays as it is meanwhile.
    if (m_phase.get() == WalletSettingsPhase::error) {
        launch(load());
        return;
    }
    if (!m_sn.isEmpty()) m_fiat.set(m_deps.stores->of(m_sn).fiat());  // the default follows the language
    // The list error is stored as finished text, so a new language needs a new request. Without an
    // error the list is left alone.
    if (!m_listError.get().isEmpty()) launch(loadList());
}

// Messages are dropped once the page has closed, so callers need not test for that themselves.
void WalletSettingsController::say(const QString& text, MessageType type) const {
    if (m_deps.say && !m_closed) m_deps.say(text, type);
}

void WalletSettingsController::fail(const QString& text) {
    // The text goes in before the phase, so whoever reacts to the error phase already finds its
    // reason.
    m_error.set(text);
    m_phase.set(WalletSettingsPhase::error);
}

WalletTier WalletSettingsController::tier() const { return m_deps.channel->walletTier(); }

// Reads the page in a fixed order: account, vault capability, wallet existence, vault status,
// biometrics, configuration, address list. A missing account or a failed existence query ends in
// the error phase; the later reads fall back to defaults or set their own error, so the page still
// becomes ready.
QCoro::Task<> WalletSettingsController::load() {
    QPointer<WalletSettingsController> guard = this;
    // Taking the next number outdates any load still running; after its next await that one finds
    // itself stale and leaves the fields to this one.
    const quint64 gen = m_gen.next();
    m_phase.set(WalletSettingsPhase::loading);
    m_error.set({});
    m_sn = m_deps.accountSn();
    if (m_sn.isEmpty()) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    IWalletSigner& vault = *m_deps.channel;
    auto settling = vault.walletCapabilityReady();
    // The signing support and the tier are read further down, so the vault's capability has to be
    // settled first.
    co_await settling;
    if (!guard || stale(gen)) co_return;
    bool exists = false;
    try {
        auto asking = vault.walletExists(m_sn);
        exists = co_await asking;
    } catch (...) {
        using wallet_settings_detail::kVaultErrorKeys;
        const QString key = walletExistsErrorKey(vault, std::current_exception());
        // An existence query that fails must not be taken for "no wallet", so the page stops with
        // an error. A key outside the list gives the general load text.
        if (guard && !stale(gen)) fail(zk::tr(kVaultErrorKeys.value(key, QStringLiteral("wallet_load_failed"))));
        co_return;
    }
    if (!guard || stale(gen)) co_return;
    const bool signing = vault.supportsWalletSigning();
    // Soft means that the device can sign but its keys are not in the hardware tier. Just such a
    // wallet has its vault status read here, and toggleBiometric refuses to work on it.
    m_soft.set(signing && vault.walletTier() != WalletTier::hardware);
    if (m_soft.get()) {
        WalletVaultState status;
        try {
            auto reading = vault.walletVaultStatus(m_sn);
            status = co_await reading;
        } catch (...) {
            // An unreadable status is shown as the default one instead of failing the page.
            status = {};
        }
        if (!guard || stale(gen)) co_return;
        m_vaultStatus.set(status);
    }
    const WalletStore store = m_deps.stores->of(m_sn);
    m_backedUp.set(store.backedUp());
    m_biometric.set(store.biometric());
    m_bioChanged.set(store.biometricChanged());
    // Biometrics matter only where a wallet exists that can sign. A query that throws counts as
    // unavailable, and the reason is then asked for to explain it.
    if (signing && exists) {
        bool available = false;
        try {
            auto asking = vault.walletBiometricAvailable();
            available = co_await asking;
        } catch (...) {
            available = false;
        }
        if (!guard || stale(gen)) co_return;
        m_bioAvailable.set(available);
        if (!available) {
            AppLockBioStatus why = AppLockBioStatus::other;
            if (m_deps.bioStatus) {
                try {
                    auto asking = m_deps.bioStatus();
                    why = co_await asking;
                } catch (...) {
                    why = AppLockBioStatus::other;
                }
                if (!guard || stale(gen)) co_return;
            }
            // The vault said no: an app lock that could still use biometrics explains nothing.
            m_bioStatus.set(why == AppLockBioStatus::ok ? AppLockBioStatus::other : why);
        }
    }
    auto configuring = loadConfig();
    const std::optional<WalletConfig> config = co_await configuring;
    if (!guard || stale(gen)) co_return;
    QStringList fiats;
    QStringList families;
    QList<WalletNetwork> networks;
    if (config) {
        // Codes are trimmed and put in lower case, the form pickFiat compares with, so " USD "
        // becomes "usd"; a blank entry is left out.
        for (const QString& code : config->fiats) {
            const QString f = code.trimmed().toLower();
            if (!f.isEmpty()) fiats << f;
        }
        families = walletRegisterFamilies(*config);
        networks = WalletChainTree(config->networks).tops();
    }
    // Set even when no configuration came, which empties the three lists. visibleFamilies and
    // visibilityRows take empty lists as the sign to use their built-in families.
    m_fiats.set(fiats);
    m_families.set(families);
    m_networks.set(networks);
    m_fiat.set(store.fiat());
    m_canSign.set(signing);
    // A wallet counts here only if this device can also sign with it; one that exists without
    // signing support is treated as absent.
    m_hasWallet.set(signing && exists);
    // The list is awaited before the page becomes ready, so the rows do not appear late. If it
    // fails, only the list error is set and the page is ready all the same.
    auto listing = loadList(gen);
    co_await listing;
    if (!guard || stale(gen)) co_return;
    m_phase.set(WalletSettingsPhase::ready);
}

// Gives the configuration for the page's network, or none. A live home page's copy saves the
// request, but only if it names currencies, as an empty list would leave none to choose from;
// otherwise the repository is asked within a time limit.
QCoro::Task<std::optional<WalletConfig>> WalletSettingsController::loadConfig() {
    QPointer<WalletSettingsController> guard = this;
    const WalletNet net = m_net;
    if (m_deps.homes) {
        const QList<WalletHomeHandle*> homes = m_deps.homes->live();
        if (!homes.isEmpty())
            if (std::optional<WalletConfig> cached = homes.first()->cachedConfig(net); cached && !cached->fiats.isEmpty())
                co_return cached;
    }
    // A configuration that is late counts as none: the page goes on with the four families.
    auto landed = std::make_shared<std::optional<Reply<WalletConfig>>>();
    auto limited = walletWithinLimit(wallet_settings_detail::fetchInto(m_deps.repo->config(net), landed), kConfigLimitMs,
                                     m_deps.time.oneShot);
    try {
        co_await limited;
    } catch (const WalletTimeLimitExceeded&) {
        co_return std::nullopt;
    }
    // The reply reaches this coroutine through the shared slot, so an empty slot means that
    // nothing usable landed.
    if (!guard || !*landed) co_return std::nullopt;
    const Reply<WalletConfig>& reply = **landed;
    // A successful reply is still refused when it does not serve the requested network, so that
    // the page does not offer networks from the wrong one.
    if (!reply.result.isSuccess() || !reply.value || !reply.value->servesNet(net)) co_return std::nullopt;
    std::optional<WalletConfig> out = reply.value;
    co_return out;
}

QCoro::Task<> WalletSettingsController::loadList(quint64 gen) {
    QPointer<WalletSettingsController> guard = this;
    // Zero stands for the load now in force. Callers outside load use it, and their result is
    // dropped if another load begins before the reply arrives.
    if (gen == 0) gen = m_gen.current();
    m_listError.set({});
    auto listing = m_deps.repo->list(m_net);
    const Reply<QList<WalletAddressInfo>> reply = co_await listing;
    if (!guard || stale(gen)) co_return;
    if (!reply.result.isSuccess() || !reply.value) {
        // What was read before stays.
        m_listError.set(reply.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : reply.result.message());
        co_return;
    }
    QMap<QString, QString> addresses;
    QMap<QString, int> visibility;
    for (const WalletAddressInfo& info : *reply.value) {
        // An entry without an address is left out of both maps, so they hold the same families,
        // and setVisibility and chooseVisibility refuse a family that is missing. If a chain comes
        // twice, the later entry replaces the earlier one.
        if (info.address.isEmpty()) continue;
        addresses.insert(info.chain, info.address);
        visibility.insert(info.chain, visibilityOf(info.visibility));
    }
    m_addresses.set(addresses);
    m_visibility.set(visibility);
}

QStringList WalletSettingsController::visibleFamilies() const {
    // The configuration's order is used when there is one, else the built-in order; either way a
    // family without a registered address is skipped.
    const QStringList order = m_families.get().isEmpty() ? kWalletFamilies : m_families.get();
    QStringList out;
    for (const QString& family : order)
        if (m_visibility.get().contains(family)) out << family;
    return out;
}

// With a configuration there is one row for each top network whose family has an address, so two
// networks of one family give two rows. Without one there is a row for each family, its name
// doubling as the key and its network left empty.
QList<WalletVisibilityRow> WalletSettingsController::visibilityRows() const {
    QList<WalletVisibilityRow> rows;
    if (!m_networks.get().isEmpty()) {
        for (const WalletNetwork& n : m_networks.get())
            if (m_visibility.get().contains(n.family)) rows.push_back({n.key, n.family, n});
        return rows;
    }
    for (const QString& family : visibleFamilies()) rows.push_back({family, family, std::nullopt});
    return rows;
}

// Visibility is stored for a family and not for a network, so changing one row changes its
// siblings too; these are their names. If networks A and B share a family, the row of A gives "B".
// Rows without a network give no names.
QStringList WalletSettingsController::sharedWith(const WalletVisibilityRow& row) const {
    QStringList names;
    for (const WalletVisibilityRow& other : visibilityRows())
        if (other.key != row.key && other.family == row.family && other.network) names << other.network->name;
    return names;
}

QCoro::Task<> WalletSettingsController::pickFiat(QString code) {
    QPointer<WalletSettingsController> guard = this;
    const QString f = code.trimmed().toLower();
    if (f.isEmpty() || f == m_fiat.get() || m_sn.isEmpty()) co_return;
    // Stored before the open home pages are told to load again, so the new currency is already in
    // place when they start.
    m_deps.stores->of(m_sn).setFiat(f);
    if (!guard || m_closed) co_return;
    m_fiat.set(f);
    if (m_deps.homes)
        for (WalletHomeHandle* home : m_deps.homes->live()) launch(home->load());
}

QCoro::Task<WalletVaultState> WalletSettingsController::unlockStatus() {
    auto reading = m_deps.channel->walletVaultStatus(m_sn);
    const WalletVaultState state = co_await reading;
    co_return state;
}

// Returns the text to show in the sheet, or none on success. The rules that need no vault come
// first, so a refused input costs no key derivation.
QCoro::Task<std::optional<QString>> WalletSettingsController::changePassword(QString oldPassword, QString newPassword) {
    QPointer<WalletSettingsController> guard = this;
    if (!keyItems()) co_return zk::tr(QStringLiteral("wallet_load_failed"));
    if (const std::optional<QString> rule = passwordRuleError(newPassword)) co_return rule;
    if (oldPassword.isEmpty()) co_return zk::tr(QStringLiteral("wallet_password_old_empty"));
    if (oldPassword == newPassword) co_return zk::tr(QStringLiteral("wallet_password_same"));
    std::pair<QByteArray, QByteArray> keys;
    try {
        auto deriving = m_deps.password->deriveChange(m_sn, oldPassword, newPassword);
        keys = co_await deriving;
    } catch (...) {
        co_return wallet_settings_detail::vaultText(std::current_exception(), QStringLiteral("wallet_unlock_failed"));
    }
    // The page went away during derivation: the vault has not been touched yet, so wiping both
    // keys leaves the old password in force.
    if (!guard) {
        wallet::walletWipe(keys.first);
        wallet::walletWipe(keys.second);
        co_return std::nullopt;
    }
    // The outcome is collected here instead of being returned from the catch blocks, since a
    // return there would skip the wiping below.
    std::optional<QString> failure;
    try {
        auto changing = m_deps.channel->walletChangePassword(m_sn, keys.first, keys.second);
        co_await changing;
    } catch (const WalletException& e) {
        failure = e.error() == WalletError::wrongPassword
                      ? zk::tr(QStringLiteral("wallet_password_wrong"))
                      : wallet_settings_detail::vaultText(std::current_exception(), QStringLiteral("wallet_password_change_failed"));
    } catch (...) {
        failure = zk::tr(QStringLiteral("wallet_password_change_failed"));
    }
    // Both keys go on every path.
    wallet::walletWipe(keys.first);
    wallet::walletWipe(keys.second);
    if (failure) co_return failure;
    if (guard) say(zk::tr(QStringLiteral("wallet_password_changed")), MessageType::success);
    co_return std::nullopt;
}

QCoro::Task<> WalletSettingsController::setVisibility(QString family, int visibility) {
    QPointer<WalletSettingsController> guard = this;
    // One save runs at a time for the whole page, not one for each family; a call made meanwhile
    // is ignored, not queued.
    if (!m_savingFamily.get().isEmpty() || !m_addresses.get().contains(family) || !m_deps.setVisibility) co_return;
    // Brought into the accepted form first, so that the comparison, the request and the stored
    // value all use the same number.
    visibility = visibilityOf(visibility);
    if (m_visibility.get().value(family) == visibility) co_return;
    m_savingFamily.set(family);
    std::optional<Result> result;
    try {
        auto saving = m_deps.setVisibility(family, visibility, m_net);
        result = co_await saving;
    } catch (...) {
        // The mark has to be cleared before the exception goes on, or the page would refuse each
        // later change.
        if (guard) m_savingFamily.set({});
        throw;
    }
    if (!guard) co_return;
    m_savingFamily.set({});
    if (m_closed || !result) co_return;
    if (result->isSuccess()) {
        // The server accepted the value, so the local map is changed in place and the list is not
        // fetched again.
        m_visibility.update([&](QMap<QString, int>& v) { v.insert(family, visibility); });
        say(zk::tr(QStringLiteral("wallet_visibility_saved")), MessageType::success);
    } else if (result->key() == QLatin1String("wallet.no_address")) {
        // The server no longer holds that address: show what it holds.
        auto listing = loadList();
        co_await listing;
    } else if (!result->isEmptyFailure()) {
        say(result->message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : result->message(), MessageType::fail);
    }
}

QCoro::Task<> WalletSettingsController::chooseVisibility(QString family) {
    QPointer<WalletSettingsController> guard = this;
    if (!m_savingFamily.get().isEmpty() || !m_addresses.get().contains(family) || !m_deps.askVisibility) co_return;
    const int current = m_visibility.get().value(family, 1);
    auto asking = m_deps.askVisibility(family, current);
    const std::optional<int> picked = co_await asking;
    // A dismissed choice gives no value and, like picking the current one, sends nothing.
    if (!guard || m_closed || !picked || *picked == current) co_return;
    auto saving = setVisibility(std::move(family), *picked);
    co_await saving;
}

QCoro::Task<bool> WalletSettingsController::confirm(ConfirmDialogArgs args) {
    // No dialog counts as a refusal, so a deletion cannot pass a confirmation that was not shown.
    if (!m_deps.confirm) co_return false;
    auto asking = m_deps.confirm(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

// Wraps the steps so that the deleting mark, which blocks a second run and reloads on a language
// change, is taken back whether they finish, stop early or throw. An exception is held until then
// and passed on afterwards.
QCoro::Task<> WalletSettingsController::deleteWallet() {
    QPointer<WalletSettingsController> guard = this;
    if (!keyItems() || m_deleting.get()) co_return;
    m_deleting.set(true);
    auto deleting = caught([&] { return deleteSteps(); });
    const Caught<void> deleted = co_await std::move(deleting);
    if (!guard) co_return;
    if (!m_closed) m_deleting.set(false);
    deleted.rethrow();
}

// Walks through the stages of a deletion: a warning, a second confirmation, the password and, for
// a broken store, further confirmations. A refusal or a closed page at any of them ends it before
// anything has been removed.
QCoro::Task<> WalletSettingsController::deleteSteps() {
    QPointer<WalletSettingsController> guard = this;
    const WalletStore store = m_deps.stores->of(m_sn);
    const bool backed = store.backedUp();
    const bool pending = !store.pending().isEmpty();
    QStringList parts;
    // The warning grows with what is at stake. A wallet without a backup and with pending entries
    // gets three paragraphs, a backed-up one without them gets one, and a missing backup also
    // changes the button's text.
    if (!backed) parts << zk::tr(QStringLiteral("wallet_delete_not_backed_up"));
    parts << zk::tr(QStringLiteral("wallet_delete_warn"));
    if (pending) parts << zk::tr(QStringLiteral("wallet_delete_pending"));
    ConfirmDialogArgs warn;
    warn.title = zk::tr(QStringLiteral("wallet_delete_title"));
    warn.content = parts.join(QStringLiteral("\n\n"));
    warn.confirmText = backed ? zk::tr(QStringLiteral("wallet_delete_continue")) : zk::tr(QStringLiteral("wallet_remove_anyway"));
    warn.danger = true;
    auto warning = confirm(std::move(warn));
    const bool goOn = co_await warning;
    if (!guard) co_return;
    bool proceed = goOn && !m_closed;
    if (proceed) {
        ConfirmDialogArgs sure;
        sure.title = zk::tr(QStringLiteral("wallet_delete_confirm_title"));
        sure.content = zk::tr(QStringLiteral("wallet_delete_confirm_desc"));
        sure.confirmText = zk::tr(QStringLiteral("wallet_delete"));
        sure.danger = true;
        auto asking = confirm(std::move(sure));
        proceed = co_await asking;
        if (!guard) co_return;
        proceed = proceed && !m_closed;
    }
    bool broken = false;
    if (proceed) {
        // Reset before asking, so that without a password sheet the earlier confirmations alone do
        // not delete the wallet.
        proceed = false;
        if (m_deps.ask) {
            QPointer<WalletSettingsController> self = this;
            // The check writes its finding through a reference into this coroutine's frame, which
            // stays alive while the sheet is awaited. The controller itself is reached through a
            // QPointer, as it may go away sooner.
            WalletSettingsDeps::Check check = keepCaptures([self, &broken](QString text) -> QCoro::Task<std::optional<QString>> {
                if (!self || self->m_closed) co_return std::nullopt;
                QByteArray key;
                std::exception_ptr failure;
                try {
                    auto deriving = self->m_deps.password->derive(self->m_sn, text);
                    key = co_await deriving;
                    auto verifying = self->m_deps.channel->walletVerifyPassword(self->m_sn, key);
                    co_await verifying;
                } catch (...) {
                    failure = std::current_exception();
                }
                // Runs after success and failure alike; if the derivation threw, the key is still
                // empty.
                wallet::walletWipe(key);
                if (!failure) co_return std::nullopt;
                co_return wallet_settings_detail::checkFailure(failure, broken);
            });
            auto asking = m_deps.ask(zk::tr(QStringLiteral("wallet_password_enter")),
                                     zk::tr(QStringLiteral("wallet_delete_password_hint")),
                                     zk::tr(QStringLiteral("wallet_delete")), true, std::move(check));
            proceed = co_await asking;
            if (!guard) co_return;
            proceed = proceed && !m_closed;
        }
    }
    // The sheet also reports success when the store is broken, though no password was verified
    // then. The flag tells the two cases apart and demands the extra confirmations.
    if (proceed && broken) {
        auto asking = confirmBroken();
        proceed = co_await asking;
        if (!guard) co_return;
    }
    if (proceed) {
        auto finishing = finishDelete();
        co_await finishing;
        if (!guard) co_return;
    }
}

// Stands in for the password that could not be checked: two dialogs and then a typed word must all
// succeed. Without the typed confirmation the answer is no.
QCoro::Task<bool> WalletSettingsController::confirmBroken() {
    QPointer<WalletSettingsController> guard = this;
    ConfirmDialogArgs first;
    first.title = zk::tr(QStringLiteral("wallet_broken_title"));
    first.content = zk::tr(QStringLiteral("wallet_broken_desc"));
    first.confirmText = zk::tr(QStringLiteral("wallet_broken_delete"));
    first.danger = true;
    auto asking = confirm(std::move(first));
    const bool one = co_await asking;
    if (!guard || !one || m_closed) co_return false;
    ConfirmDialogArgs second;
    second.title = zk::tr(QStringLiteral("wallet_broken_confirm_title"));
    second.content = zk::tr(QStringLiteral("wallet_broken_confirm_desc"));
    second.confirmText = zk::tr(QStringLiteral("wallet_delete"));
    second.danger = true;
    auto again = confirm(std::move(second));
    const bool two = co_await again;
    if (!guard || !two || m_closed || !m_deps.typedConfirm) co_return false;
    auto typing = m_deps.typedConfirm(zk::tr(QStringLiteral("wallet_delete_word")));
    const bool typed = co_await typing;
    co_return typed && guard && !m_closed;
}

QCoro::Task<> WalletSettingsController::finishDelete() {
    QPointer<WalletSettingsController> guard = this;
    // Copied before the question, so the answer applies to the families registered at that moment,
    // whatever happens to the list meanwhile.
    const QStringList registered = m_addresses.get().keys();
    bool unregister = false;
    if (!registered.isEmpty()) {
        ConfirmDialogArgs ask;
        ask.title = zk::tr(QStringLiteral("wallet_delete_reg_title"));
        ask.content = zk::tr(QStringLiteral("wallet_delete_reg_desc"));
        ask.confirmText = zk::tr(QStringLiteral("wallet_delete_reg_yes"));
        ask.cancelText = zk::tr(QStringLiteral("wallet_delete_reg_no"));
        auto asking = confirm(std::move(ask));
        // This answer decides only about the registered addresses: declining keeps them on the
        // server, and the wallet is deleted from the device in either case.
        unregister = co_await asking;
        if (!guard) co_return;
    }
    // The vault goes first. If it fails, the local state and the registrations are still
    // untouched, and the user can try again.
    try {
        auto deleting = m_deps.password->deleteWallet(m_sn);
        co_await deleting;
    } catch (...) {
        if (guard) say(zk::tr(QStringLiteral("wallet_delete_failed")), MessageType::fail);
        co_return;
    }
    if (!guard) co_return;
    try {
        m_deps.stores->of(m_sn).clear();
    } catch (...) {
        // The vault no longer holds the keys; a state left behind is cleared with the account.
    }
    if (unregister) {
        for (const QString& family : registered) {
            auto removing = m_deps.repo->remove(family, m_net);
            co_await removing;
            if (!guard) co_return;
        }
        // The loop above covers the page's network; the btc entry is removed on the opposite one
        // too. On a mainnet page that is the testnet, and the other way round.
        const WalletNet other = m_net == WalletNet::mainnet ? WalletNet::testnet : WalletNet::mainnet;
        auto removing = m_deps.repo->remove(QStringLiteral("btc"), other, true);
        co_await removing;
        if (!guard) co_return;
    }
    say(zk::tr(QStringLiteral("wallet_deleted")), MessageType::success);
    // Home pages that are still open load again before this page is left, as they may still show
    // the deleted wallet.
    if (m_deps.homes)
        for (WalletHomeHandle* home : m_deps.homes->live()) launch(home->load());
    if (m_deps.leave) m_deps.leave();
}

void WalletSettingsController::openPasswordChange() {
    if (!keyItems() || !m_deps.changeSheet) return;
    QPointer<WalletSettingsController> self = this;
    WalletSettingsDeps::ChangeSubmit submit = keepCaptures([self](QString oldPassword, QString newPassword) -> QCoro::Task<std::optional<QString>> {
        // Has to be a text, because no value would tell the sheet that the password had been
        // changed.
        if (!self) co_return zk::tr(QStringLiteral("wallet_load_failed"));
        auto changing = self->changePassword(std::move(oldPassword), std::move(newPassword));
        std::optional<QString> out = co_await changing;
        co_return out;
    });
    WalletSettingsDeps::StatusReader status = keepCaptures([self]() -> QCoro::Task<WalletVaultState> {
        if (!self) co_return WalletVaultState{};
        auto reading = self->unlockStatus();
        const WalletVaultState state = co_await reading;
        co_return state;
    });
    launch(m_deps.changeSheet(std::move(submit), std::move(status)));
}

QCoro::Task<> WalletSettingsController::toggleBiometric(bool on) {
    QPointer<WalletSettingsController> guard = this;
    // Refused for a soft wallet and while another switch is in progress; the busy mark is set
    // before the first suspension, so a second tap finds it.
    if (!keyItems() || m_bioBusy.get() || m_soft.get() || !m_deps.ask) co_return;
    // Unavailable biometrics block switching on but not off, so a setting left from before can
    // still be removed.
    if (on && !m_bioAvailable.get()) co_return;
    m_bioBusy.set(true);
    // Set by the check when the sheet closes without a stored change: empty says nothing.
    auto message = std::make_shared<std::optional<QString>>();
    WalletSettingsDeps::Check check = keepCaptures([guard, on, message](QString password) -> QCoro::Task<std::optional<QString>> {
        if (!guard || guard->m_closed) co_return std::nullopt;
        const QString sn = guard->m_sn;
        IWalletSigner* vault = guard->m_deps.channel;
        QByteArray key;
        std::exception_ptr failure;
        try {
            auto deriving = guard->m_deps.password->derive(sn, password);
            key = co_await deriving;
            auto setting = vault->walletSetBiometric(sn, on, key);
            co_await setting;
        } catch (...) {
            failure = std::current_exception();
        }
        wallet::walletWipe(key);
        if (!failure) co_return std::nullopt;
        try {
            std::rethrow_exception(failure);
        } catch (const WalletException& e) {
            // A wrong password and other vault errors return their text to the sheet. Unavailable
            // or changed biometrics and a cancel return none, which closes it, because entering
            // the password again would not help; the shared message then carries the result.
            switch (e.error()) {
            case WalletError::wrongPassword:
                co_return zk::tr(QStringLiteral("wallet_password_wrong"));
            case WalletError::biometricUnavailable:
            case WalletError::biometricChanged:
                *message = zk::tr(QStringLiteral("wallet_bio_unavailable"));
                co_return std::nullopt;
            case WalletError::cancelled:
                *message = QString();
                co_return std::nullopt;
            default:
                co_return wallet_settings_detail::vaultText(failure, QStringLiteral("wallet_unlock_failed"));
            }
        } catch (...) {
            co_return zk::tr(QStringLiteral("wallet_unlock_failed"));
        }
    });
    bool ok = false;
    try {
        auto asking = m_deps.ask(zk::tr(on ? QStringLiteral("wallet_bio_enable_title") : QStringLiteral("wallet_bio_disable_title")),
                                 zk::tr(QStringLiteral("wallet_bio_password_hint")), QString(), false, std::move(check));
        ok = co_await asking;
    } catch (...) {
        // As with the visibility save, the mark is cleared before the exception goes on, or the
        // switch would stay blocked.
        if (guard) m_bioBusy.set(false);
        throw;
    }
    if (!guard) co_return;
    m_bioBusy.set(false);
    if (!ok || m_closed) co_return;
    // The sheet reports success even when the change was not stored, so the shared message and not
    // the result decides whether the switch moves.
    if (!message->has_value()) {
        try {
            m_deps.stores->of(m_sn).setBiometric(on);
        } catch (...) {
            // The vault holds the switch; the local mark only mirrors it.
        }
        m_biometric.set(on);
        // The vault has just accepted the new setting, so the earlier notice of changed biometrics
        // no longer applies.
        m_bioChanged.set(false);
        say(zk::tr(on ? QStringLiteral("wallet_bio_on_done") : QStringLiteral("wallet_bio_off_done")), MessageType::success);
    } else if (!(*message)->isEmpty()) {
        say(**message, MessageType::fail);
    }
}

void WalletSettingsController::openBackup() {
    if (keyItems() && m_deps.openBackup) m_deps.openBackup();
}

}  // namespace zk
