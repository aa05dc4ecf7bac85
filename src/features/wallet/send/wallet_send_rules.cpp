/*
 * Carries a transfer from prepared chain data to a record of what was signed. walletSendRequestOf
 * builds the vault's request, walletSendMatches compares it with what the user entered, and
 * walletSendShortfall weighs its cost against the native balance. Once signed,
 * walletSignedMismatch compares the raw transaction with the request, walletPendingOf turns it
 * into a local record with its own txid, and walletBroadcastOutcomeOf sorts the server's reply.
 * The functions keep no state between calls, and the request variant selects the chain's rules in
 * most of them.
 */
#include "features/wallet/send/wallet_send_rules.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "models/wallet/common/wallet_sign_request.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_tron.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

namespace zk {

namespace wallet_send_rules_detail {

using namespace zk::wallet;

// Merges several lambdas into one callable for std::visit. A lambda for an exact type wins over a
// generic one, which lets one chain differ from the rest.
template <typename... F>
struct Overload : F... {
    using F::operator()...;
};
// Deduces the lambda types from the braces, since closure types have no name to write.
template <typename... F>
Overload(F...) -> Overload<F...>;

// A missing and an empty request contract both mean the native coin, which matches only a token
// whose contract is empty too.
bool sameContract(const std::optional<QString>& request, const QString& token, bool evm) {
    if (!request || request->isEmpty()) return token.isEmpty();
    if (token.isEmpty()) return false;
    return evm ? request->compare(token, Qt::CaseInsensitive) == 0 : *request == token;
}

// "0".."9" only, above zero, equal to want.
bool sameAmount(const QString& text, const QString& want) {
    // The pattern refuses signs, points and empty text before any parsing. The comparison is by
    // text, so "010" does not equal "10" though the numbers agree.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (!digits.match(text).hasMatch() || text != want) return false;
    const std::optional<BigInt> v = parseBigInt(text);
    return v && *v > 0;
}

bool positive(const QString& text) {
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (!digits.match(text).hasMatch()) return false;
    const std::optional<BigInt> v = parseBigInt(text);
    return v && *v > 0;
}

// Order counts: the same coins listed in another order do not match.
bool sameUtxos(const QList<wallet::BitcoinUtxo>& a, const QList<zk::BitcoinUtxo>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].txid != b[i].txid || a[i].vout != b[i].vout || a[i].value != b[i].value) return false;
    return true;
}

QString big(const BigInt& v) { return toQString(v.str()); }

// The model's request as the vault's channel map, value by value: every text
// whole (a leading U+FEFF too), every integer exact.
QVariant toVariant(const Json& json) {
    switch (json.type()) {
    case Json::value_t::object: {
        QVariantMap map;
        for (const auto& [k, v] : json.items()) map.insert(toQString(k), toVariant(v));
        return map;
    }
    case Json::value_t::array: {
        QVariantList list;
        for (const Json& v : json) list.push_back(toVariant(v));
        return list;
    }
    case Json::value_t::string:
        return toQString(json.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return json.get<bool>();
    // Signed and unsigned integers keep their own 64-bit types. Passed through a double,
    // 9007199254740993 would become 9007199254740992.
    case Json::value_t::number_integer:
        return QVariant::fromValue<qint64>(json.get<qint64>());
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<quint64>(json.get<quint64>());
    case Json::value_t::number_float:
        return json.get<double>();
    default:
        return {};
    }
}

std::optional<Json> objectOf(QStringView text) {
    std::optional<Json> json = parseJson(text.toUtf8());
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

}  // namespace wallet_send_rules_detail

// A planned Bitcoin request carries the amount the plan settled on, which is preferred to the one
// asked for. The other chains send exactly their request amount.
QString WalletSendPlan::amount() const {
    namespace d = wallet_send_rules_detail;
    return std::visit(d::Overload{
                          [](const wallet::BitcoinTransferRequest& r) { return r.expectedAmount.value_or(r.amount); },
                          [](const auto& r) { return r.amount; },
                      },
                      request);
}

std::optional<QString> WalletSendPlan::fee() const {
    namespace d = wallet_send_rules_detail;
    return std::visit(
        d::Overload{
            [](const wallet::EvmTransferRequest& r) -> std::optional<QString> {
                // This is the ceiling, not the fee finally charged: 21000 gas at 30000000000 gives
                // 630000000000000.
                const std::optional<BigInt> fee = parseBigInt(r.maxFeePerGas);
                if (!fee) return std::nullopt;
                return d::big(*fee * r.gasLimit);
            },
            [this](const wallet::TronTransferRequest&) -> std::optional<QString> {
                // The Tron request holds a fee limit but not the estimate, so the estimate comes
                // from the prepared data; unreadable text gives none.
                const auto* tron = dynamic_cast<const TronPrepared*>(prepared.get());
                if (!tron || !parseBigInt(tron->feeSun)) return std::nullopt;
                return tron->feeSun;
            },
            [](const wallet::BitcoinTransferRequest& r) -> std::optional<QString> { return r.expectedFee; },
            [](const wallet::SolanaTransferRequest& r) -> std::optional<QString> { return wallet::walletSolRequestFee(r); },
        },
        request);
}

QString WalletSendPlan::recipient() const {
    return std::visit([](const auto& r) { return r.to; }, request);
}
QString WalletSendPlan::symbol() const {
    return std::visit([](const auto& r) { return r.symbol; }, request);
}
int WalletSendPlan::decimals() const {
    return std::visit([](const auto& r) { return r.decimals; }, request);
}
// Empty means the native coin; Solana's mint takes the place of a contract.
QString WalletSendPlan::contract() const {
    namespace d = wallet_send_rules_detail;
    return std::visit(d::Overload{
                          [](const wallet::EvmTransferRequest& r) { return r.contract.value_or(QString()); },
                          [](const wallet::TronTransferRequest& r) { return r.contract.value_or(QString()); },
                          [](const wallet::BitcoinTransferRequest&) { return QString(); },
                          [](const wallet::SolanaTransferRequest& r) { return r.mint.value_or(QString()); },
                      },
                      request);
}
std::optional<QString> WalletSendPlan::feeTier() const {
    if (const auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&request)) return btc->feeTier;
    return std::nullopt;
}

wallet::WalletSignRequest walletSendRequestOf(const WalletPrepared& prepared, const WalletTransferDraft& draft) {
    const WalletSignRequestPtr request = prepared.toSignRequest(draft);
    // The model's request goes through its channel map into the vault's type, so later checks read
    // the values in the form that crosses the channel.
    wallet::WalletSignRequest out = wallet::walletRequestFromChannel(wallet_send_rules_detail::toVariant(request->toChannel()).toMap());
    // The account rent stays on this side (the vault is not sent it), but the balance check needs it.
    if (auto* sol = std::get_if<wallet::SolanaTransferRequest>(&out)) {
        if (const auto* model = dynamic_cast<const zk::SolanaTransferRequest*>(request.get())) sol->ataRent = model->ataRent;
    }
    return out;
}

// True only when each compared field agrees. Differences are reported as false and never repaired,
// so the caller must not sign on false. The prepared data must also be of the request's chain,
// which the casts below confirm.
bool walletSendMatches(const wallet::WalletSignRequest& request, const WalletPrepared& prepared,
                       const WalletSendInput& input, const std::optional<WalletConfig>& config) {
    namespace d = wallet_send_rules_detail;
    const WalletNetwork& network = input.asset.network;
    const WalletToken& token = input.asset.token;
    const QString family = wallet::walletFamilyOf(request);
    if (family != network.family || prepared.family() != family) return false;
    // The fields shared by EVM, Tron and Solana. Addresses are compared as exact text, so even an
    // EVM address in other letter case fails.
    const auto common = [&](const auto& r, const std::optional<QString>& contract) {
        return r.to == input.to && r.from == input.from && d::sameAmount(r.amount, input.amount) &&
               d::sameContract(contract, token.contract, family == QLatin1String("evm")) && r.symbol == token.symbol &&
               r.decimals == token.decimals;
    };
    return std::visit(
        d::Overload{
            [&](const wallet::EvmTransferRequest& r) {
                // The chain id must agree in the request, the network and the prepared data,
                // because the signature is bound to it. Nonce 0 is valid: it is an account's first
                // transaction.
                const auto* p = dynamic_cast<const EvmPrepared*>(&prepared);
                return p && common(r, r.contract) && r.network == network.key && r.chainId == network.chainId &&
                       r.chainId == p->chainId && r.gasLimit > 0 && r.nonce >= 0 && d::positive(r.maxFeePerGas);
            },
            [&](const wallet::TronTransferRequest& r) {
                return dynamic_cast<const TronPrepared*>(&prepared) && common(r, r.contract) && d::positive(r.feeLimit);
            },
            [&](const wallet::BitcoinTransferRequest& r) {
                // Bitcoin does not use common, since a send-max amount cannot be compared with a
                // typed one. The config is required here for the testnet test.
                const auto* p = dynamic_cast<const BitcoinPrepared*>(&prepared);
                if (!p || !config) return false;
                // The send-max amount is the vault's: only the typed one is compared before.
                const bool amountOk = input.sendMax ? d::positive(r.amount) : d::sameAmount(r.amount, input.amount);
                if (r.to != input.to || r.from != input.from || !amountOk || !token.contract.isEmpty() ||
                    r.symbol != token.symbol || r.decimals != token.decimals)
                    return false;
                // Request, prepared data and config must all name the same side, mainnet or
                // testnet.
                if (r.network != network.key || r.testnet != p->testnet || r.testnet != config->isTestnet()) return false;
                if (r.sendMax != input.sendMax || !r.feeTier) return false;
                const QString tier = *r.feeTier;
                if (tier != QLatin1String("fast") && tier != QLatin1String("normal") && tier != QLatin1String("slow"))
                    return false;
                // The rate must be the prepared one for the chosen tier, and the inputs must be
                // the prepared list, since together they determine the real fee.
                if (r.feeRate != p->feeRateOf(tier) || r.dust != p->dust || !d::sameUtxos(r.utxos, p->utxos)) return false;
                // Before planning there is no expected amount to test. Afterwards, with 50000
                // typed, a plan for 49000 is refused, while send-max accepts any positive figure.
                if (!r.planned()) return true;
                if (!d::positive(*r.expectedAmount)) return false;
                return input.sendMax || *r.expectedAmount == input.amount;
            },
            [&](const wallet::SolanaTransferRequest& r) {
                const auto* p = dynamic_cast<const SolanaPrepared*>(&prepared);
                if (!p || !common(r, r.mint) || r.network != network.key) return false;
                // The blockhash and both compute values shape the signed message and its fee, so
                // they must still be the prepared ones.
                if (r.recentBlockhash != p->blockhash || r.cuLimit != p->cuLimit || r.cuPrice != p->cuPrice) return false;
                if (!wallet::walletSolRequestFee(r)) return false;
                if (r.createAta != p->createAta || r.ataRent != p->ataRent || !parseBigInt(r.ataRent)) return false;
                // Token accounts are derived again from owner and mint, so neither account in the
                // request is taken as given. A derivation that fails counts as a mismatch.
                if (r.mint && !r.mint->isEmpty()) {
                    const std::optional<QString> fromAta = wallet::walletSolAta(r.from, *r.mint);
                    const std::optional<QString> toAta = wallet::walletSolAta(r.to, *r.mint);
                    return fromAta && toAta && r.fromAta == fromAta && r.toAta == toAta;
                }
                // A native transfer moves coins between the main addresses and must carry no token
                // account fields.
                return !r.createAta && !r.fromAta && !r.toAta;
            },
        },
        request);
}

// Returns how much native coin is missing. Fees are paid in native coin, so a token amount is not
// added. With a balance of 110 and a fee of 21, sending 100 native needs 121 and lacks 11, while
// sending a token needs only 21. None means either enough or not computable; Bitcoin always gives
// none.
std::optional<QString> walletSendShortfall(const wallet::WalletSignRequest& request, const WalletPrepared& prepared,
                                           const QString& nativeBalance) {
    namespace d = wallet_send_rules_detail;
    std::optional<BigInt> need;
    bool token = false;
    QString amount;
    if (const auto* r = std::get_if<wallet::EvmTransferRequest>(&request)) {
        const std::optional<BigInt> fee = parseBigInt(r->maxFeePerGas);
        if (fee) need = *fee * r->gasLimit;
        token = r->contract && !r->contract->isEmpty();
        amount = r->amount;
    } else if (const auto* r = std::get_if<wallet::TronTransferRequest>(&request)) {
        const auto* p = dynamic_cast<const TronPrepared*>(&prepared);
        // An estimate that cannot be read counts as 0, so the amount of a native send is still
        // compared with the balance.
        need = p ? parseBigInt(p->feeSun).value_or(0) : BigInt(0);
        token = r->contract && !r->contract->isEmpty();
        amount = r->amount;
    } else if (const auto* r = std::get_if<wallet::SolanaTransferRequest>(&request)) {
        std::optional<QString> fee = wallet::walletSolRequestFee(*r);
        // The fee worked out from the request comes first; the prepared one stands in when the
        // request yields none.
        if (!fee) {
            if (const auto* p = dynamic_cast<const SolanaPrepared*>(&prepared)) fee = p->feeLamports();
        }
        if (fee) need = parseBigInt(*fee);
        // Rent is due only when the transfer also creates the recipient's token account.
        if (need && r->createAta) need = *need + parseBigInt(r->ataRent).value_or(0);
        token = r->mint && !r->mint->isEmpty();
        amount = r->amount;
    } else {
        return std::nullopt;
    }
    if (!need) return std::nullopt;
    if (!token) need = *need + parseBigInt(amount).value_or(0);
    // An unreadable balance counts as 0, so any positive need shows up as missing in full.
    const BigInt have = parseBigInt(nativeBalance).value_or(0);
    if (*need <= have) return std::nullopt;
    return d::big(*need - have);
}

// Links four things in a chain: the raw bytes hash to the txID, the bytes equal those built from
// the request, the signature covers that txID, and its key belongs to the sender. A missing field,
// bad hex or an exception gives false.
bool walletTronSignedTied(const wallet::TronTransferRequest& request, QStringView signedJson) {
    namespace d = wallet_send_rules_detail;
    try {
        const std::optional<Json> json = d::objectOf(signedJson);
        if (!json) return false;
        const auto textOf = [&](const char* key) -> QString {
            const auto it = json->find(key);
            return it != json->end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
        };
        const std::optional<QByteArray> rawHex = wallet::hexDecode(textOf("raw_data_hex"));
        const std::optional<QByteArray> txid = wallet::hexDecode(textOf("txID"));
        if (!rawHex || rawHex->isEmpty() || !txid || txid->size() != 32) return false;
        // A Tron transaction id is the SHA-256 of its raw data, and it is also the digest that
        // gets signed.
        if (wallet::sha256(*rawHex) != *txid) return false;
        // The bytes signed are the transfer the request describes (and so the raw_data checked beside them).
        const wallet::WalletTronTx built = wallet::walletTronBuild(request);
        if (built.rawData != *rawHex) return false;
        const auto sigs = json->find("signature");
        // Exactly one signature is accepted; a second would go unchecked.
        if (sigs == json->end() || !sigs->is_array() || sigs->size() != 1 || !(*sigs)[0].is_string()) return false;
        const std::optional<QByteArray> sig = wallet::hexDecode(toQString((*sigs)[0].get<std::string>()));
        // 32 bytes of r, 32 of s and one recovery byte, which the key recovery below needs.
        if (!sig || sig->size() != 65) return false;
        const std::optional<QByteArray> key = wallet::recoverUncompressedPubkey(*txid, *sig);
        return key && wallet::walletTronAddressOfPublicKey(*key) == request.from;
    } catch (...) {
        return false;
    }
}

// None means the signed data matches; otherwise the text names the check that failed. An exception
// yields "check", so a comparison that could not finish never passes as a match.
std::optional<QString> walletSignedMismatch(const wallet::WalletSignRequest& request, const QString& raw) {
    namespace d = wallet_send_rules_detail;
    try {
        return std::visit(
            d::Overload{
                [&](const wallet::EvmTransferRequest& r) { return wallet::walletEvmSignedMatches(r, raw); },
                [&](const wallet::TronTransferRequest& r) -> std::optional<QString> {
                    if (!wallet::walletTronSignedMatches(r, raw)) return QStringLiteral("tron");
                    // Runs after the field comparison and adds the link between hash, bytes and
                    // signer.
                    if (!walletTronSignedTied(r, raw)) return QStringLiteral("tron.tie");
                    return std::nullopt;
                },
                [&](const wallet::BitcoinTransferRequest& r) { return wallet::walletBitcoinSignedMatches(r, raw); },
                [&](const wallet::SolanaTransferRequest& r) { return wallet::walletSolanaSignedMatches(r, raw); },
            },
            request);
    } catch (...) {
        return QStringLiteral("check");
    }
}

// Finds the id without asking a server, so a record can be saved before any reply. Empty for an
// unknown family or data that cannot be read.
QString walletLocalTxid(const QString& family, const QString& raw) {
    namespace d = wallet_send_rules_detail;
    try {
        if (family == QLatin1String("evm")) {
            const std::optional<QByteArray> bytes = wallet::hexDecode(raw.startsWith(QLatin1String("0x")) ? raw.mid(2) : raw);
            if (!bytes) return {};
            // An EVM transaction id is the Keccak-256 hash of the signed bytes; the prefix is
            // removed for decoding and put back here.
            return QStringLiteral("0x") + QString::fromLatin1(wallet::keccak256(*bytes).toHex());
        }
        if (family == QLatin1String("tron")) {
            static const QRegularExpression hex64(
                QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
            const std::optional<Json> json = d::objectOf(raw);
            if (!json || !json->contains("txID") || !(*json)["txID"].is_string()) return {};
            const QString id = toQString((*json)["txID"].get<std::string>());
            // The id is taken as the JSON states it, with only its form tested: 64 hex digits.
            return hex64.match(id).hasMatch() ? id : QString();
        }
        if (family == QLatin1String("btc")) return wallet::walletBtcTxid(raw);
        // Solana identifies a transaction by its signature, so no separate hash is made.
        if (family == QLatin1String("sol")) return wallet::walletSolSignature(raw);
    } catch (...) {
    }
    return {};
}

// Amount, recipient and token come from the plan, while the txid and a Tron expiry come from the
// signed data. The family must be set before the txid, which depends on it.
WalletPendingTx walletPendingOf(const WalletSendPlan& plan, const QString& raw, const QString& reqid, WalletNet net,
                                qint64 nowMs) {
    namespace d = wallet_send_rules_detail;
    WalletPendingTx tx;
    tx.network = plan.network.key;
    tx.family = plan.family();
    tx.raw = raw;
    tx.to = plan.recipient();
    tx.amount = plan.amount();
    tx.symbol = plan.symbol();
    tx.decimals = plan.decimals();
    tx.contract = plan.contract();
    tx.txid = walletLocalTxid(tx.family, raw);
    tx.savedAt = nowMs;
    std::optional<qint64> expiration;
    if (const auto* tron = std::get_if<wallet::TronTransferRequest>(&plan.request)) {
        // The starting value when the signed data names no expiry: a block timestamp of
        // 1700000000000 gives 1700000600000. An integer expiration inside raw_data replaces it,
        // since that is the one signed.
        expiration = tron->block.timestamp + 600000;
        if (const std::optional<Json> json = d::objectOf(raw)) {
            const auto rawData = json->find("raw_data");
            if (rawData != json->end() && rawData->is_object() && rawData->contains("expiration") &&
                (*rawData)["expiration"].is_number_integer())
                expiration = (*rawData)["expiration"].get<qint64>();
        }
    }
    // Chains other than Tron pass no expiration, so expiresFor has just the family and the time of
    // saving.
    tx.expiresAt = WalletPendingTx::expiresFor(tx.family, nowMs, expiration);
    tx.reqid = reqid;
    tx.net = walletNetText(net);
    return tx;
}

// The local txid wins because it was derived from the bytes signed here; the server's is used only
// when there is no local one. A difference in letter case alone is not logged.
QString walletFinalTxid(const WalletPendingTx& record, const QString& server,
                        const std::function<void(const QString&)>& log) {
    if (record.txid.isEmpty()) return server;
    if (!server.isEmpty() && server.compare(record.txid, Qt::CaseInsensitive) != 0 && log)
        log(QStringLiteral("wallet send: the server's txid differs from the local one (%1), the local one is kept")
                .arg(record.family));
    return record.txid;
}

// Sorts by the error key, not the message. Keys not named here, an empty one included, end as
// upstream.
WalletBroadcastOutcome walletBroadcastOutcomeOf(const Result& result, bool fresh, bool signRequest) {
    if (result.isSuccess()) return WalletBroadcastOutcome::done;
    const QString& key = result.key();
    if (key == QLatin1String("wallet.rejected") || key == QLatin1String("wallet.invalid_amount")) {
        // The same refusal reads differently by attempt: fresh is tested first, so signRequest
        // matters only for a repeat, where an earlier attempt may already have gone through.
        if (fresh) return WalletBroadcastOutcome::rejectedFresh;
        return signRequest ? WalletBroadcastOutcome::rejectedRelaySent : WalletBroadcastOutcome::rejectedLikelyDone;
    }
    if (key == QLatin1String("wallet.network_gone")) return WalletBroadcastOutcome::networkGone;
    if (key == QLatin1String("wallet.tx_expired")) return WalletBroadcastOutcome::expired;
    return WalletBroadcastOutcome::upstream;
}

// Widens from left to right: no lock allows everything, a family lock allows each token of that
// family, and a token lock also fixes network and contract.
bool walletLockAllows(const std::optional<WalletLockTo>& lock, const WalletNetwork& network, const WalletToken& token) {
    if (!lock) return true;
    if (network.family != lock->family) return false;
    if (!lock->locksToken()) return true;
    if (network.key != lock->network) return false;
    // The lock's own prefix decides how to compare: 0xAB matches 0xab, while any other form must
    // match letter for letter.
    const bool hex = lock->contract.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    if (hex ? token.contract.compare(lock->contract, Qt::CaseInsensitive) != 0 : token.contract != lock->contract) return false;
    // Negative decimals and an empty symbol mean the lock leaves that field open.
    if (lock->decimals >= 0 && lock->decimals != token.decimals) return false;
    return lock->symbol.isEmpty() || token.symbol == lock->symbol;
}

// The native coin is the first entry without a contract. None means no such entry, which differs
// from a balance of "0".
std::optional<QString> walletNativeBalanceOf(const QList<WalletBalance>& balances) {
    for (const WalletBalance& b : balances)
        if (b.contract.isEmpty()) return b.amount;
    return std::nullopt;
}

}  // namespace zk
