/*
 * Turns a login challenge into a wallet proof and decides which wallets can sign for an account.
 * loadAccountSources joins the login configuration and the registered addresses with the device
 * vault's address, then offers a local source, an external one, both or neither. A local source
 * reads its address, takes the given unlock or asks for one, and calls the proof function; an
 * external one hands the raw challenge to its signer. Copies of a password key share one buffer,
 * so wiping one clears them all, and the order of wipes here depends on that.
 */
#include "services/account/step_up/wallet_sign_source.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "models/common/json_read.h"
#include "platform/keys/key_bytes.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/step_up/wallet_proof.h"

#include <QPointer>
#include <QScopeGuard>

namespace zk {

void wipeWalletKey(QByteArray& bytes) { keybytes::wipe(bytes); }

// Reads leniently: a non-object gives an empty challenge and a field that is not a string reads as
// empty, which leaves localSign to refuse an absent nonce.
WalletChallenge WalletChallenge::fromJson(const Json& map) {
    WalletChallenge c;
    if (!map.is_object()) return c;
    c.raw = map;
    const auto text = [&](const char* key) {
        const Json& v = json_read::at(map, key);
        return v.is_string() ? toQString(v.get<std::string>()) : QString();
    };
    c.nonce = text("nonce");
    c.statement = text("statement");
    c.domain = text("domain");
    c.uri = text("uri");
    c.version = text("version");
    c.issuedAt = text("issued_at");
    c.expirationTime = text("expiration_time");
    // Keeps positive integers and drops the rest: [1, "56", -3, 137] gives 1 and 137.
    const Json& ids = json_read::at(map, "chain_ids");
    if (ids.is_array())
        for (const Json& id : ids)
            if (id.is_number_integer() && id.get<qint64>() > 0) c.chainIds << id.get<qint64>();
    c.external = json_read::lenientBool(json_read::at(map, "external"));
    return c;
}

LocalWalletSignSource::LocalWalletSignSource(WalletVault* vault, QString sn, std::optional<WalletUnlock> unlock,
                                             WalletPasswordSheet* sheet, ProofFn proof)
    : m_vault(vault), m_sn(std::move(sn)), m_unlock(std::move(unlock)), m_sheet(sheet), m_proof(std::move(proof)) {
    if (!m_proof) m_proof = wallet_proof::localSign;
}

QCoro::Task<QString> LocalWalletSignSource::sign(WalletChallenge challenge) {
    if (!m_vault) throw WalletSignFailed();
    QString address;
    try {
        auto read = m_vault->evmAddress(m_sn);
        address = co_await read;
    } catch (const WalletException&) {
        // Even a cancelled read counts as failed here; the proof step below is where a cancel is
        // told apart.
        throw WalletSignFailed();
    }
    if (address.isEmpty()) throw WalletSignFailed();

    std::optional<WalletUnlock> asked;
    // Runs on every exit, throws included, and clears the copy in unlock as well because both
    // share the bytes. An unlock given to the constructor is not touched and stays the giver's to
    // wipe.
    auto wipeAsked = qScopeGuard([&asked] {
        if (asked) asked->wipe();
    });
    WalletUnlock unlock;
    if (m_unlock) {
        unlock = *m_unlock;
    } else {
        auto ask = askUnlock(m_vault, m_sheet, m_sn);
        asked = co_await ask;
        if (!asked) throw WalletSignRejected();
        unlock = *asked;
    }
    try {
        auto proving = m_proof(*m_vault, m_sn, address, challenge.nonce, unlock);
        const QString proof = co_await proving;
        co_return proof;
    } catch (const WalletException& e) {
        // A cancel becomes a rejection and other vault errors a failure; WalletArgumentError is
        // not a WalletException and passes through as it is.
        if (e.error() == WalletError::cancelled) throw WalletSignRejected();
        throw WalletSignFailed();
    }
}

// Prefers biometrics and falls back to the password sheet. An empty result means the sheet was not
// accepted or there is none, and sign reports both as rejected.
QCoro::Task<std::optional<WalletUnlock>> LocalWalletSignSource::askUnlock(WalletVault* vault, WalletPasswordSheet* sheet,
                                                                          QString sn) {
    try {
        auto available = vault->biometricAvailable();
        if (co_await available) {
            auto on = vault->biometricOn(sn);
            if (co_await on) co_return WalletUnlock::biometric();
        }
    } catch (...) {
        // Not finding out counts as not available: the password is asked.
    }
    if (!sheet) co_return std::nullopt;
    WalletVaultStatus status;
    // A failed status read leaves the default, no wait and not locked, so the sheet still opens.
    try {
        auto reading = vault->status(sn);
        status = co_await reading;
    } catch (...) {
    }
    // Carries the verified key from the check to the code after the sheet closes, which decides
    // whether to use it or wipe it.
    auto kept = std::make_shared<QByteArray>();
    WalletPasswordSheet::Check check = keepCaptures([vault, sn, kept](QString password) -> QCoro::Task<std::optional<QString>> {
        QByteArray key;
        try {
            auto deriving = vault->derivePasswordKey(sn, password);
            key = co_await deriving;
            auto verifying = vault->verifyPassword(sn, key);
            co_await verifying;
        } catch (const WalletException& e) {
            wipeWalletKey(key);
            if (e.error() == WalletError::wrongPassword) co_return tr(QStringLiteral("wallet_password_wrong"));
            co_return e.message().value_or(QString()).isEmpty() ? tr(QStringLiteral("wallet_sign_failed")) : *e.message();
        } catch (...) {
            wipeWalletKey(key);
            co_return tr(QStringLiteral("wallet_sign_failed"));
        }
        // A key from an earlier check is cleared before it is replaced. The new one shares its
        // bytes with key, so key must not be wiped on this path.
        wipeWalletKey(*kept);
        *kept = key;
        co_return std::nullopt;
    });
    bool accepted = false;
    try {
        auto showing = sheet->show(tr(QStringLiteral("wallet_password_enter")), status, check);
        accepted = co_await showing;
    } catch (...) {
        wipeWalletKey(*kept);
        throw;
    }
    if (accepted && !kept->isEmpty()) {
        const WalletUnlock unlock = WalletUnlock::password(*kept);
        co_return unlock;
    }
    // Also reached when a password passed the check but the sheet was not accepted, so the
    // verified key does not linger.
    wipeWalletKey(*kept);
    co_return std::nullopt;
}

QCoro::Task<QString> ExternalWalletSignSource::sign(WalletChallenge challenge) {
    if (!m_signer) throw WalletSignFailed();
    auto signing = m_signer->signSiwe(challenge.raw);
    const QString proof = co_await signing;
    co_return proof;
}

namespace wallet_sign {

QString labelOf(const QString& kind) {
    return kind == QLatin1String("local") ? QStringLiteral("wallet_sign_local") : QStringLiteral("wallet_sign_external");
}

// The address must come in lower-case, as accountLocalAddress returns it, since just the rows are
// lowered: "0xab" matches a row "0xAB", while "0xAB" matches nothing.
bool isWalletLoginAddress(const QString& address, const QList<WalletLoginRow>& rows) {
    if (address.isEmpty()) return false;
    for (const WalletLoginRow& r : rows)
        if (r.address.toLower() == address) return true;
    return false;
}

// Puts the local source first and leaves out a kind for which make answers null. With external
// usable and a single row for another address, the result is the external source alone.
WalletSignSources sourcesFor(bool externalUsable, const QString& localAddress, const QList<WalletLoginRow>& rows,
                             const std::function<WalletSignSourcePtr(const QString&)>& make) {
    WalletSignSources out;
    if (isWalletLoginAddress(localAddress, rows))
        if (auto s = make(QStringLiteral("local"))) out << s;
    if (externalUsable && !rows.isEmpty())
        if (auto s = make(QStringLiteral("external"))) out << s;
    return out;
}

WalletSignSourcePtr defaultAccountSource(const WalletSignDeps& deps, const QString& kind) {
    if (kind == QLatin1String("local"))
        return std::make_shared<LocalWalletSignSource>(deps.vault, deps.signedInSn ? deps.signedInSn() : QString(),
                                                       std::nullopt, deps.sheet);
    return std::make_shared<ExternalWalletSignSource>(deps.signers ? deps.signers->loggedIn() : nullptr);
}

// An empty answer stands for every reason not to offer the local wallet, errors included, so a
// vault problem cannot block external signing. Capability is awaited first because
// supportsWalletSigning means something only after that.
QCoro::Task<QString> accountLocalAddress(WalletSignDeps deps) {
    try {
        if (!deps.vault) co_return QString();
        auto ready = deps.vault->capabilityReady();
        co_await ready;
        if (!deps.vault->supportsWalletSigning()) co_return QString();
        const QString sn = deps.signedInSn ? deps.signedInSn() : QString();
        if (sn.isEmpty()) co_return QString();
        auto exists = deps.vault->walletExists(sn);
        if (!co_await exists) co_return QString();
        auto reading = deps.vault->evmAddress(sn);
        const QString address = co_await reading;
        co_return address.toLower();
    } catch (...) {
        co_return QString();
    }
}

QCoro::Task<WalletSignSources> loadAccountSources(WalletSignDeps deps) {
    if (!deps.repo) throw WalletSignSourcesUnavailable();
    // Both requests run at once and are joined before anything is decided.
    auto configCall = deps.repo->config();
    auto listCall = deps.repo->list();
    const Reply<WalletLoginConfig> config = co_await configCall;
    const Reply<QList<WalletLoginRow>> list = co_await listCall;
    if (!config.result.isSuccess() || !list.result.isSuccess()) throw WalletSignSourcesUnavailable();
    const QList<WalletLoginRow> rows = list.value.value_or(QList<WalletLoginRow>{});
    // An account with no wallet login gets an empty list, not an error, and the vault is not
    // consulted.
    if (rows.isEmpty()) co_return WalletSignSources{};
    const bool externalAllowed = config.value && config.value->external.has_value();
    auto reading = accountLocalAddress(deps);
    const QString address = co_await reading;
    const auto make = deps.make ? deps.make : [deps](const QString& kind) { return defaultAccountSource(deps, kind); };
    const WalletSignSources out = sourcesFor(externalAllowed, address, rows, make);
    co_return out;
}

// The ports are held by reference and read again on each call, so points filled later are seen,
// but ports and repo must outlive the returned function. Each call moves its own deps into the
// task, which then needs nothing from the lambda.
std::function<QCoro::Task<WalletSignSources>()> accountSourcesOver(WalletLoginRepository* repo, const WalletPorts& ports,
                                                                   std::function<QString()> signedInSn) {
    return [repo, &ports, signedInSn = std::move(signedInSn)] {
        WalletSignDeps deps;
        deps.repo = repo;
        deps.vault = ports.vault.get();
        deps.sheet = ports.passwordSheet.get();
        deps.signers = ports.signers.get();
        deps.signedInSn = signedInSn;
        return loadAccountSources(std::move(deps));
    };
}

}  // namespace wallet_sign

}  // namespace zk
