/*
 * Loads, checks and changes the wallet state of an account. A setter reads the whole object,
 * changes its own fields and puts everything back without suspending in between, so fields it does
 * not know survive. Getters check the type or form of what they read and fall back to a default or
 * an empty value when it does not fit. With an empty serial number reads see an empty object and
 * writes do nothing. WalletStores hands the shared environment to the handles and adds forms of
 * the view net calls that tolerate failures.
 */
#include "services/wallet/state/wallet_store.h"

#include "core/kv_box.h"
#include "core/text/amount_format.h"
#include "models/wallet/common/wallet_read.h"
#include "services/country/fiat_currency.h"

#include <QDebug>
#include <QRegularExpression>

namespace zk {

namespace wallet_store_detail {

// The pattern is anchored, so text before or after a valid key makes it fail. It checks only the
// form; the callers check the letter case of the address against its checksum.
const QRegularExpression& viewSrcShape() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(local|ext:0x[0-9a-fA-F]{40})")));
    return re;
}
// Needs at least one dot with something on both sides: "com.example" matches, while "example",
// "com." and "Com.example" do not.
const QRegularExpression& injectedShape() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9-]+(\\.[a-z0-9-]+)+")));
    return re;
}

// Only a JSON boolean counts; a stored 1 or "true" reads as false, as does a missing key.
bool isTrue(const Json& state, const char* key) {
    const Json& v = wallet_read::at(state, key);
    return v.is_boolean() && v.get<bool>();
}

// The stored key of a family's registered address on a net.
QString regKey(const QString& family, WalletNet net) {
    // Only Bitcoin has a separate test net key. The other families use one key for both nets, so
    // registering an address on one net replaces that of the other.
    return family == QLatin1String("btc") && net == WalletNet::testnet ? QStringLiteral("btct") : family;
}

// The net and address parts of a sent-to entry.
QPair<QString, QString> splitSent(const QString& entry) {
    // "testnet|abc" gives "testnet" and "abc". An entry without a bar is taken as an address with
    // an empty net.
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    if (bar < 0) return {QString(), entry};
    return {entry.left(bar), entry.mid(bar + 1)};
}

}  // namespace wallet_store_detail

// A null environment is replaced by an empty one, so the other methods can use m_env without a
// check.
WalletStore::WalletStore(QString sn, std::shared_ptr<const WalletStoreEnv> env)
    : m_sn(std::move(sn)), m_env(env ? std::move(env) : std::make_shared<const WalletStoreEnv>()) {}

KvBox& WalletStore::box() const { return m_env->box ? m_env->box() : KvBox::defaultBox(); }

// A missing value and one that is not an object both read as empty, so the next setter replaces
// such a value with an object holding just its own fields.
Json WalletStore::read() const {
    if (m_sn.isEmpty()) return Json::object();
    std::optional<Json> value = box().get(keyOf(m_sn));
    if (!value || !value->is_object()) return Json::object();
    return std::move(*value);
}

void WalletStore::write(const Json& state) {
    if (m_sn.isEmpty()) return;
    if (!box().put(keyOf(m_sn), state)) throw WalletStateError("wallet store write failed");
}

void WalletStore::log(const QString& line) const {
    if (m_env->log) {
        m_env->log(line);
    } else {
        qInfo().noquote() << line;
    }
}

void WalletStore::clear() {
    if (m_sn.isEmpty()) return;
    if (!box().remove(keyOf(m_sn))) throw WalletStateError("wallet store write failed");
}

WalletNet WalletStore::viewNet() const {
    const Json state = read();
    const Json& v = wallet_read::at(state, "view_net");
    return v.is_string() && v.get<std::string>() == "testnet" ? WalletNet::testnet : WalletNet::mainnet;
}

// Mainnet is stored as the absence of "view_net", which is also what viewNet() falls back to.
void WalletStore::setViewNet(WalletNet net) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    if (net == WalletNet::testnet) {
        state["view_net"] = "testnet";
        write(state);
        return;
    }
    // Nothing is written when the key is absent, so a reset does not create a state for an account
    // that has none.
    if (!state.contains("view_net")) return;
    state.erase("view_net");
    // An empty object is removed from the box, so storedSns() stops listing the account.
    if (state.empty()) {
        clear();
    } else {
        write(state);
    }
}

QString WalletStore::viewSrc() const {
    const std::optional<QString> value = wallet_read::textOf(wallet_read::at(read(), "view_src"));
    if (!value || !wallet_store_detail::viewSrcShape().match(*value).hasMatch()) return {};
    if (*value == QLatin1String("local")) return *value;
    const QString address = value->mid(4);
    // The address after "ext:" must equal its checksum form exactly, so one stored in another
    // letter case reads as "". Without an eip55 function only "local" passes.
    const std::optional<QString> checksummed = m_env->eip55 ? m_env->eip55(address.toLower()) : std::nullopt;
    return checksummed && *checksummed == address ? *value : QString();
}

// The key is checked before the serial number, so a malformed key throws even on a handle with an
// empty serial number.
void WalletStore::setViewSrc(const QString& key) {
    if (!key.isEmpty()) {
        bool ok = wallet_store_detail::viewSrcShape().match(key).hasMatch();
        if (ok && key != QLatin1String("local")) {
            const QString address = key.mid(4);
            const std::optional<QString> checksummed = m_env->eip55 ? m_env->eip55(address.toLower()) : std::nullopt;
            ok = checksummed && *checksummed == address;
        }
        if (!ok) throw ArgumentError(QStringLiteral("view_src"), QStringLiteral("not a payer source key"));
    }
    if (m_sn.isEmpty()) return;
    Json state = read();
    if (key.isEmpty()) {
        state.erase("view_src");
    } else {
        state["view_src"] = toStd(key);
    }
    write(state);
}

QString WalletStore::extInjected() const {
    const std::optional<QString> value = wallet_read::textOf(wallet_read::at(read(), "ext_injected"));
    if (!value || value->size() > 100 || !wallet_store_detail::injectedShape().match(*value).hasMatch()) return {};
    return *value;
}

std::optional<QString> WalletStore::fiatOrNull() const {
    const std::optional<QString> value = wallet_read::textOf(wallet_read::at(read(), "fiat"));
    if (!value || value->isEmpty()) return std::nullopt;
    return value->toLower();
}

QString WalletStore::fiat() const {
    if (auto stored = fiatOrNull()) return *stored;
    return defaultFiatFor(m_env->lang ? m_env->lang() : QString());
}

void WalletStore::setFiat(const QString& code) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    if (code.isEmpty()) {
        state.erase("fiat");
    } else {
        state["fiat"] = toStd(code.toLower());
    }
    write(state);
}

// Only the first two parts of the tag are used: "en-US" becomes "en_US" and "pt" stays "pt". An
// empty tag splits into one empty part, which leaves "und".
QString WalletStore::defaultFiatFor(const QString& languageTag) {
    const QStringList parts = languageTag.trimmed().replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'));
    QString locale = QStringLiteral("und");
    if (!parts.first().isEmpty()) {
        locale = parts.first();
        if (parts.size() >= 2 && !parts[1].isEmpty()) locale += QLatin1Char('_') + parts[1];
    }
    return defaultFiatForLocale(locale).toLower();
}

bool WalletStore::backedUp() const { return wallet_store_detail::isTrue(read(), "backedUp"); }

void WalletStore::setBackedUp(bool value) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    state["backedUp"] = value;
    write(state);
}

bool WalletStore::biometric() const { return wallet_store_detail::isTrue(read(), "biometric"); }

bool WalletStore::biometricChanged() const { return wallet_store_detail::isTrue(read(), "bioChanged"); }

// Either choice by this setter clears the changed mark, so "bioChanged" lasts only until
// biometrics are next set on or off.
void WalletStore::setBiometric(bool on) {
    if (m_sn.isEmpty()) return;
    Json state = read();
    state["biometric"] = on;
    state.erase("bioChanged");
    write(state);
}

// Both fields go out in one write, so the state never shows biometrics as on together with the
// changed mark from this call.
void WalletStore::markBiometricChanged() {
    if (m_sn.isEmpty()) return;
    Json state = read();
    state["biometric"] = false;
    state["bioChanged"] = true;
    write(state);
}

QString WalletStore::registeredAddress(const QString& family, WalletNet net) const {
    const Json state = read();
    const Json& registered = wallet_read::at(state, "registered");
    if (!registered.is_object()) return {};
    return wallet_read::str(wallet_read::at(registered, toStd(wallet_store_detail::regKey(family, net)).c_str()));
}

QMap<QString, QString> WalletStore::registeredOf(WalletNet net) const {
    QMap<QString, QString> out;
    const Json state = read();
    const Json& registered = wallet_read::at(state, "registered");
    if (!registered.is_object()) return out;
    for (const char* family : {"evm", "tron", "btc", "sol"}) {
        // On the test net the Bitcoin address is read from "btct" but returned under "btc", so
        // callers need not know the stored key.
        const QString key = wallet_store_detail::regKey(QLatin1String(family), net);
        const QString address = wallet_read::str(wallet_read::at(registered, toStd(key).c_str()));
        if (!address.isEmpty()) out.insert(QLatin1String(family), address);
    }
    return out;
}

void WalletStore::setRegistered(const QString& family, const QString& address, WalletNet net) {
    if (m_sn.isEmpty() || family.isEmpty()) return;
    Json state = read();
    Json registered = wallet_read::map(wallet_read::at(state, "registered"));
    const std::string key = toStd(wallet_store_detail::regKey(family, net));
    if (address.isEmpty()) {
        registered.erase(key);
    } else {
        registered[key] = toStd(address);
    }
    state["registered"] = registered;
    write(state);
}

// The form used for comparing recipients. Case is dropped only where it carries no identity:
// "BC1QAB" becomes "bc1qab", but Base58 addresses are case-sensitive and are only trimmed.
QString WalletStore::normalize(const QString& family, const QString& address) {
    const QString trimmed = address.trimmed();
    if (family == QLatin1String("evm")) return trimmed.toLower();
    if (family == QLatin1String("btc")) {
        const QString lower = trimmed.toLower();
        if (lower.startsWith(QLatin1String("bc1")) || lower.startsWith(QLatin1String("tb1"))) return lower;
    }
    return trimmed;
}

QStringList WalletStore::sentTo() const {
    QStringList out;
    const Json state = read();
    const Json& list = wallet_read::at(state, "sentTo");
    if (!list.is_array()) return out;
    for (const Json& entry : list) out << wallet_read::str(entry);
    return out;
}

void WalletStore::addSentTo(const QString& family, const QString& address, const QString& net) {
    if (m_sn.isEmpty()) return;
    const QString n = normalize(family, address);
    if (n.isEmpty()) return;
    QStringList list = sentTo();
    // An earlier entry for the same net and address is taken out, so a repeated recipient moves to
    // the newest end instead of appearing twice. With "mainnet|0xAB" stored, adding "0xab" for
    // "evm" on "mainnet" leaves just "mainnet|0xab".
    list.removeIf([&](const QString& entry) {
        const auto [entryNet, entryAddress] = wallet_store_detail::splitSent(entry);
        return entryNet == net && normalize(family, entryAddress) == n;
    });
    list << (net.isEmpty() ? address.trimmed() : net + QLatin1Char('|') + address.trimmed());
    // The oldest entries go first: with 501 entries, mid(1) drops one.
    if (list.size() > kSentToMax) list = list.mid(list.size() - kSentToMax);
    Json state = read();
    Json stored = Json::array();
    for (const QString& entry : std::as_const(list)) stored.push_back(toStd(entry));
    state["sentTo"] = stored;
    write(state);
}

// The net must match exactly, so an entry stored without a net is found only when net is empty.
bool WalletStore::hasSentTo(const QString& family, const QString& address, const QString& net) const {
    const QString n = normalize(family, address);
    if (n.isEmpty()) return false;
    for (const QString& entry : sentTo()) {
        const auto [entryNet, entryAddress] = wallet_store_detail::splitSent(entry);
        if (entryNet == net && normalize(family, entryAddress) == n) return true;
    }
    return false;
}

WalletStores::WalletStores(WalletStoreEnv env) : m_env(std::make_shared<const WalletStoreEnv>(std::move(env))) {}

QStringList WalletStores::storedSns() const {
    KvBox& box = m_env->box ? m_env->box() : KvBox::defaultBox();
    QStringList out;
    for (const QString& key : box.keys()) {
        // The prefix "wallet:" is 7 characters long; a key that is the bare prefix has no serial
        // number and is left out.
        if (key.startsWith(QLatin1String("wallet:")) && key.size() > 7) out << key.mid(7);
    }
    return out;
}

void WalletStores::resetViewNetFor(const QString& sn) const {
    if (sn.isEmpty()) return;
    try {
        of(sn).resetViewNet();
    } catch (const std::exception& e) {
        // Logs the exception's type name, not its message.
        const QString line = QStringLiteral("wallet: 重置查看网络失败 ") + QString::fromUtf8(typeid(e).name());
        if (m_env->log) {
            m_env->log(line);
        } else {
            qWarning().noquote() << line;
        }
    }
}

// Errors of any type are swallowed here, so a caller cannot tell a failed read from an account
// that views mainnet.
WalletNet WalletStores::viewNetOf(const QString& sn) const {
    if (sn.isEmpty()) return WalletNet::mainnet;
    try {
        return of(sn).viewNet();
    } catch (...) {
        return WalletNet::mainnet;
    }
}

}  // namespace zk
