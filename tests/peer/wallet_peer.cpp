/*
 * Plays the wallet backend in memory: install() hooks the endpoints to answer(), which picks a
 * branch by name and works on state kept per account sn. config() builds the network list as one
 * account sees it, and networkOf() reads from that list, so an account's token choices also decide
 * what prepare() and balance accept. A payment runs through prepare(), which remembers amount and
 * fee, then broadcast(), which can check it as a node would, and settle(), which moves balances
 * when settleOnBroadcast is set. Address ownership rests on a challenge issued first and spent by
 * register or replace.
 */
#include "peer/wallet_peer.h"

#include "peer/chain_verify.h"

#include "core/net/response_code.h"
#include "core/text/big_int.h"
#include "peer/wallet_login_peer.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_sol.h"

#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace zk::peer {

namespace wallet_peer_detail {

// The fee an external payment's prepare estimates and the chain takes (21000 gas at 1 gwei).
constexpr const char* kExtFee = "21000000000000";

// Put in front of the entries of paths() when install() registers them; answer() itself works on
// paths without it.
constexpr const char* kPrefix = "/api/v1";
constexpr int kHistoryPage = 20;

// Gives one result, the empty string, for a missing key, a value that is not a string and a body
// that is not an object. Callers therefore test isEmpty() and need no type checks, but a number
// sent where text is expected also reads as absent.
QString text(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// Qt's Keccak_256 is the original Keccak padding that Ethereum and Tron use. Sha3_256 pads
// differently and would give other addresses and transaction ids.
QByteArray keccak(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256); }

// The digest a wallet signs to prove it holds an address.
QByteArray ownershipDigest(const QString& message) {
    // The length that goes into the digest is the count of UTF-8 bytes, not of characters, so the
    // conversion comes before size() is asked. A message with one "é" counts two for it.
    const QByteArray m = message.toUtf8();
    return keccak(QByteArray(1, char(0x19)) + "Zem Ko Wallet Proof:\n" + QByteArray::number(m.size()) + m);
}

// The public key (compressed or not) that made a 65-byte r, s, v signature; empty when none.
QByteArray recoverKey(const QByteArray& digest, const QByteArray& sig, bool compressed) {
    // Built on the first call and kept for the life of the process, since creating a context is
    // costly and recovery needs nothing secret in it.
    static secp256k1_context* const ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    // The library takes bare pointers and reads 64 signature bytes and 32 digest bytes, so the
    // sizes have to be settled before the casts below.
    if (sig.size() != 65 || digest.size() != 32) return {};
    int v = static_cast<unsigned char>(sig[64]);
    // Wallets write the recovery id either as 0 and 1 or as 27 and 28. 28 becomes 1 and passes,
    // while 29 becomes 2 and is refused by the next check.
    if (v >= 27) v -= 27;
    if (v < 0 || v > 1) return {};
    secp256k1_ecdsa_recoverable_signature rs;
    secp256k1_pubkey pub;
    if (!secp256k1_ecdsa_recoverable_signature_parse_compact(ctx, &rs, reinterpret_cast<const unsigned char*>(sig.constData()), v) ||
        !secp256k1_ecdsa_recover(ctx, &pub, &rs, reinterpret_cast<const unsigned char*>(digest.constData())))
        return {};
    // Sized for the longer, uncompressed form. Serializing sets len to what it wrote, 33 for a
    // compressed key and 65 otherwise, and the returned array is cut to that.
    unsigned char out[65];
    size_t len = sizeof out;
    secp256k1_ec_pubkey_serialize(ctx, out, &len, &pub, compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

// Whether the signature proves the address of the chain holds the message.
bool ownershipProven(const QString& chain, const QString& address, const QString& signature, const QString& message,
                     bool testnet) {
    // The four chains sign the same digest; what differs below is how a signature or key is tied
    // to the address.
    const QByteArray digest = ownershipDigest(message);
    QString hex = signature.trimmed();
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) hex = hex.mid(2);
    const QByteArray sig = QByteArray::fromHex(hex.toLatin1());
    // fromHex() skips characters that are not hex, so bad input shows up only as a length that
    // does not fit. "zz12" has 4 characters but decodes to 1 byte, and 2 is not 4. An odd count of
    // digits fails the same way.
    if (sig.size() * 2 != hex.size()) return false;
    if (chain == QLatin1String("evm")) return evm::recoverAddress(digest, hex) == address.toLower();
    if (chain == QLatin1String("tron")) {
        // The uncompressed key is needed because the address hashes the 64 bytes after the leading
        // format byte, which mid(1) drops. The last 20 bytes of the hash behind 0x41 then go
        // through base58check. The comparison keeps case, as base58 is case-sensitive.
        const QByteArray key = recoverKey(digest, sig, false);
        return !key.isEmpty() && wallet::base58CheckEncode(QByteArray(1, char(0x41)) + keccak(key.mid(1)).right(20)) == address;
    }
    if (chain == QLatin1String("btc")) {
        // A P2WPKH address hashes the compressed key, so the uncompressed form would give a
        // different address. Bech32 is generated in lower case, hence toLower() on the given one.
        const QByteArray key = recoverKey(digest, sig, true);
        return !key.isEmpty() && wallet::walletP2wpkh(key, testnet) == address.toLower();
    }
    if (chain == QLatin1String("sol")) {
        // A Solana address is the ed25519 public key itself, so the signature is verified against
        // it and nothing is recovered. The verify call takes no sizes for key and signature, which
        // is why 32 and 64 are checked first in the same condition.
        const std::optional<QByteArray> key = wallet::base58Decode(address);
        return key && key->size() == 32 && sig.size() == 64 &&
               crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                           reinterpret_cast<const unsigned char*>(digest.constData()), 32,
                                           reinterpret_cast<const unsigned char*>(key->constData())) == 0;
    }
    // A chain name that matches none of the branches proves nothing.
    return false;
}

// Without a message the key also serves as the text, so a failure reply has something to show in
// both places.
SealedReply fail(const QString& key, const QString& message = {}) {
    return SealedReply::failure(ResponseCode::customError, key, message.isEmpty() ? key : message);
}

// user, tokenid and spoof are written only when set, so readers must give a default for them;
// config() reads a missing tokenid as 0, meaning no entry of the token library.
Json token(const char* symbol, const char* contract, int decimals, const char* coingecko, const char* name,
           int user = 0, qint64 tokenId = 0, bool spoof = false) {
    Json t{{"symbol", symbol}, {"contract", contract}, {"decimals", decimals}, {"coingecko", coingecko},
           {"name", name},     {"icon", ""}};
    if (user) t["user"] = user;
    if (tokenId) t["tokenid"] = tokenId;
    if (spoof) t["spoof"] = 1;
    return t;
}

// seq is the network's position in its list and is what config() turns into "networkid". parent is
// the key of another network in the same list, as "eth" is for "base", or empty.
Json network(const char* key, const char* name, const char* family, qint64 chainId, const char* explorer, Json native,
             Json tokens, int seq, const char* parent = "") {
    Json n{{"key", key},       {"name", name},         {"family", family}, {"chain_id", chainId},
           {"explorer", explorer}, {"native", std::move(native)}, {"tokens", std::move(tokens)},
           {"history", true},  {"parent", parent},     {"seq", seq}};
    return n;
}

// The tokens a lookup finds on the platform's list, by contract (any case for 0x).
struct Listed {
    // Has to equal a key from networksOf(), since listedOf() compares it exactly.
    const char* network;
    const char* contract;
    const char* symbol;
    const char* name;
    int decimals;
    qint64 tokenId;
    const char* coingecko;
};
// The "eth" rows carry the tokenIds of the same tokens in kLibrary (12 and 14), so a token found
// by contract and one found by search report the same id.
constexpr Listed kListed[] = {
    {"eth", "0xA0b86991c6218b36c1d19D4a2e9Eb0cE3606eB48", "USDC", "USD Coin", 6, 12, "usd-coin"},
    {"eth", "0x6B175474E89094C44Da98b954EedeAC495271d0F", "DAI", "Dai Stablecoin", 18, 14, "dai"},
    {"sepolia", "0x1c7D4B196Cb0C7B01d743Fbc6116a902379C7238", "USDC", "USD Coin (test)", 6, 112, "usd-coin"},
};

// Network keys must match exactly, while contracts match in any case because 0x addresses arrive
// both in checksum and in lower-case form. The pointer is into a static table and stays valid;
// null means not listed.
const Listed* listedOf(const QString& network, const QString& contract) {
    for (const Listed& l : kListed) {
        if (network == QLatin1String(l.network) && contract.compare(QLatin1String(l.contract), Qt::CaseInsensitive) == 0) {
            return &l;
        }
    }
    return nullptr;
}

// The token library the search pages through: display 1 shows unless hidden, display 2 only when added.
struct LibEntry {
    const char* network;
    qint64 tokenId;
    const char* symbol;
    const char* name;
    const char* contract;
    int decimals;
    int display;
    const char* bridge;
    const char* coingecko;
};
// A token is identified by network and tokenId together. Entries with display 1 also have to be in
// networksOf() to be seen, since config() adds from this table only those with display 2.
constexpr LibEntry kLibrary[] = {
    {"eth", 21, "USDT", "Tether USD", "0xdAC17F958D2ee523a2206206994597C13D831ec7", 6, 1, "", "tether"},
    {"eth", 12, "USDC", "USD Coin", "0xA0b86991c6218b36c1d19D4a2e9Eb0cE3606eB48", 6, 2, "", "usd-coin"},
    {"eth", 14, "DAI", "Dai Stablecoin", "0x6B175474E89094C44Da98b954EedeAC495271d0F", 18, 2, "", "dai"},
    {"eth", 35, "WBTC", "Wrapped Bitcoin", "0x2260FAC5E5542a773Aa44fBCfeDf7C193bc2C599", 8, 2, "BitGo", "wrapped-bitcoin"},
    {"eth", 40, "LINK", "Chainlink", "0x514910771AF9Ca656af840dff83E8264EcF986CA", 18, 2, "", "chainlink"},
    {"eth", 41, "UNI", "Uniswap", "0x1f9840a85d5aF5bf1D1762F925BDADdC4201F984", 18, 2, "", "uniswap"},
    {"eth", 42, "AAVE", "Aave", "0x7Fc66500c84A76Ad7e9c93437bFc5Ac33E2DDaE9", 18, 2, "", "aave"},
};
// Smaller than the number of "eth" entries in the library, so that an unfiltered search needs a
// second page.
constexpr int kLibraryPage = 4;
// A lookup of this contract finds a token that imitates a listed one.
constexpr const char* kSpoofContract = "0x5555555555555555555555555555555555555555";

// Null for an id the library does not know on that network, even when another network has it.
const LibEntry* libEntry(const QString& network, qint64 tokenId) {
    for (const LibEntry& e : kLibrary)
        if (network == QLatin1String(e.network) && e.tokenId == tokenId) return &e;
    return nullptr;
}

// Any net other than "testnet" yields the main-net list. The config endpoint rejects unknown names
// before it gets here; the other callers rely on this fallback.
Json networksOf(const QString& net) {
    if (net == QLatin1String("testnet")) {
        return Json::array({
            network("sepolia", "Sepolia", "evm", 11155111, "https://sepolia.etherscan.io/tx/",
                    token("ETH", "", 18, "ethereum", "Ether"),
                    Json::array({token("USDT", "0x7169D38820dfd117C3FA1f22a697dBA58d90BA06", 6, "tether", "Tether USD")}),
                    1),
            network("base_sepolia", "Base Sepolia", "evm", 84532, "https://sepolia.basescan.org/tx/",
                    token("ETH", "", 18, "ethereum", "Ether"), Json::array(), 2, "sepolia"),
            network("nile", "Tron Nile", "tron", 0, "https://nile.tronscan.org/#/transaction/",
                    token("TRX", "", 6, "tron", "Tronix"),
                    Json::array({token("USDT", "TXYZopYRdj2D9XRtbG411XZZ3kM5VkAeBf", 6, "tether", "Tether USD")}), 3),
            network("btc_test", "Bitcoin Testnet", "btc", 0, "https://mempool.space/testnet/tx/",
                    token("BTC", "", 8, "bitcoin", "Bitcoin"), Json::array(), 4),
            network("sol_dev", "Solana Devnet", "sol", 0, "https://explorer.solana.com/tx/",
                    token("SOL", "", 9, "solana", "Solana"),
                    Json::array({token("USDC", "4zMMC9srt5Ri5X14GAgXhaHii3GnPAEERYPJgZJDncDU", 6, "usd-coin", "USD Coin")}),
                    5),
        });
    }
    // USDC on "eth" is in this list and in the library with display 2, so config() leaves it out
    // until the account has id 12 among its added tokens. The third token has no tokenid and
    // passes the library filter.
    return Json::array({
        network("eth", "Ethereum", "evm", 1, "https://etherscan.io/tx/", token("ETH", "", 18, "ethereum", "Ether"),
                Json::array({token("USDT", "0xdAC17F958D2ee523a2206206994597C13D831ec7", 6, "tether", "Tether USD", 0, 21),
                             token("USDC", "0xA0b86991c6218b36c1d19D4a2e9Eb0cE3606eB48", 6, "usd-coin", "USD Coin", 1, 12),
                             token("PEPE2", "0x1111111111111111111111111111111111111111", 18, "", "Not reviewed", 2, 0,
                                   true)}),
                1),
        network("base", "Base", "evm", 8453, "https://basescan.org/tx/", token("ETH", "", 18, "ethereum", "Ether"),
                Json::array({token("USDC", "0x833589fCD6eDb6E08f4c7C32D4f71b54bdA02913", 6, "usd-coin", "USD Coin")}), 2,
                "eth"),
        network("tron", "Tron", "tron", 0, "https://tronscan.org/#/transaction/", token("TRX", "", 6, "tron", "Tronix"),
                Json::array({token("USDT", "TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", 6, "tether", "Tether USD")}), 3),
        network("btc", "Bitcoin", "btc", 0, "https://mempool.space/tx/", token("BTC", "", 8, "bitcoin", "Bitcoin"),
                Json::array(), 4),
        network("sol", "Solana", "sol", 0, "https://explorer.solana.com/tx/", token("SOL", "", 9, "solana", "Solana"),
                Json::array({token("USDC", "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", 6, "usd-coin", "USD Coin")}), 5),
    });
}

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// Makes 64 hex digits that look random but depend on the seed alone, so nonces, transaction ids
// and hashes come out the same when a test repeats the same steps.
QString hex64(const QString& seed) { return QString::fromLatin1(sha256(seed.toUtf8()).toHex()); }

// Repeated long division of the whole byte string by 58, each pass yielding one digit. For the
// bytes 00 3A the leading zero is set aside; 58 divides to 1 remainder 0, giving "1", then 1
// divides to 0 remainder 1, giving "2" in front. With the zero's "1" the result is "121".
QString base58(const QByteArray& bytes) {
    static const char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    QByteArray number = bytes;
    QString out;
    // Leading zero bytes have no numeric weight, so the division would lose them. They are counted
    // here and written as one "1" each at the end.
    qsizetype zeros = 0;
    while (zeros < number.size() && number[zeros] == 0) ++zeros;
    qsizetype start = zeros;
    while (start < number.size()) {
        int remainder = 0;
        for (qsizetype i = start; i < number.size(); ++i) {
            // The remainder is at most 57, so v is at most 57 * 256 + 255 = 14847 and v / 58 is at
            // most 255: the quotient fits back into the byte it came from.
            const int v = (remainder << 8) | static_cast<unsigned char>(number[i]);
            number[i] = static_cast<char>(v / 58);
            remainder = v % 58;
        }
        // Division gives the lowest digit first, so digits go in at the front. Moving start past
        // bytes that have become zero, in the line after, is what ends the outer loop.
        out.prepend(QLatin1Char(kAlphabet[remainder]));
        while (start < number.size() && number[start] == 0) ++start;
    }
    return QString(zeros, QLatin1Char('1')) + out;
}

// A Solana-looking address made from a seed.
QString solKey(const QString& seed) { return base58(sha256(seed.toUtf8())); }

// The key of an account's address and visibility maps. Pass the net through netOfChain() first, or
// the lookup misses what registerAddress() stored.
QString keyOf(const QString& chain, const QString& net) { return chain + QLatin1Char('|') + net; }

// Where the same address serves both nets; Bitcoin keeps one per net.
QString netOfChain(const QString& chain, const QString& net) {
    // For example, "evm" is kept under "evm|*" whichever net is asked for, while "btc" has
    // separate entries "btc|mainnet" and "btc|testnet".
    return chain == QLatin1String("btc") ? net : QStringLiteral("*");
}

// The transaction id the chain would give a raw form (Bitcoin's without the
// witness split: the peer does not decode transactions).
QString txidOf(const QString& family, const Json& tx) {
    // Tron transactions arrive as objects that name their own id, and it is taken as given.
    // Without one, a hash of the JSON text still gives a stable id, so that sending the same
    // object twice is recognised.
    if (family == QLatin1String("tron")) {
        if (tx.is_object() && tx.contains("txID") && tx["txID"].is_string()) return toQString(tx["txID"].get<std::string>());
        return hex64(toQString(tx.dump()));
    }
    // A value that is not a string becomes empty text here; broadcast() refuses such a transaction
    // before asking for an id.
    const QString raw = tx.is_string() ? toQString(tx.get<std::string>()) : QString();
    if (family == QLatin1String("evm")) {
        // mid(2) drops the "0x". An Ethereum transaction's id is the Keccak hash of its signed raw
        // bytes.
        const QByteArray bytes = QByteArray::fromHex(raw.mid(2).toLatin1());
        return QStringLiteral("0x") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Keccak_256).toHex());
    }
    if (family == QLatin1String("sol")) {
        // The form starts with the number of signatures, followed by the signatures of 64 bytes,
        // and the first one is the transaction's id. At least 65 bytes and a count above 0 are
        // needed for that; anything else gets a hash of the text as its id.
        const QByteArray bytes = QByteArray::fromBase64(raw.toLatin1());
        if (bytes.size() >= 65 && bytes[0] != 0) return base58(bytes.mid(1, 64));
        return hex64(raw);
    }
    // A segwit transaction's id leaves the witness out.
    try {
        return wallet::walletBtcTxid(raw);
    } catch (...) {
    }
    // Reached when the raw form cannot be parsed: the double SHA-256 of all its bytes. Bitcoin
    // shows ids with the bytes reversed, so this one is turned round as well.
    QByteArray id = sha256(sha256(QByteArray::fromHex(raw.toLatin1())));
    std::reverse(id.begin(), id.end());
    return QString::fromLatin1(id.toHex());
}

}  // namespace wallet_peer_detail

// Opens the check that register and replace use to other test code, with no account or challenge
// involved.
bool WalletPeer::proves(const QString& chain, const QString& address, const QString& signature, const QString& message,
                        bool testnet) {
    return wallet_peer_detail::ownershipProven(chain, address, signature, message, testnet);
}

// install() registers exactly these names, so an endpoint added to answer() is reached through the
// server only once its name is listed here too.
QStringList WalletPeer::paths() {
    QStringList out;
    for (const char* p : {"config", "balance", "prices", "address/list", "address/challenge", "address/register",
                          "address/of", "address/remove", "address/visibility", "address/replace", "ext/receive", "token/search", "token/lookup",
                          "token/set", "prepare", "tx/status", "broadcast", "history", "signreq/list", "signreq/get",
                          "signreq/claim", "signreq/reject", "signreq/cancel", "signreq/create", "signreq/watch",
                          "signreq/complete", "ext/list", "ext/nonce", "ext/bind", "ext/prepare", "ext/receipt",
                          "ext/lookup", "ext/remove"}) {
        out << QStringLiteral("/wallet/") + QLatin1String(p);
    }
    return out;
}

// Works in layers: the fixed list, less what the account hid, dropped or has not added, plus
// library tokens it added, plus tokens it added by contract. The order matters, because the later
// layers are not put through the earlier filters.
Json WalletPeer::config(const QString& net, const QString& sn) const {
    Json networks = wallet_peer_detail::networksOf(net);
    const auto it = m_accounts.constFind(sn);
    const QSet<qint64> hidden = it != m_accounts.constEnd() ? it->libHidden : QSet<qint64>();
    // An account not seen yet gets the library tokens a new Account starts with, so its list
    // equals that of an account that has changed nothing.
    const QSet<qint64> added = it != m_accounts.constEnd() ? it->libAdded : Account().libAdded;
    for (Json& n : networks) {
        const QString key = toQString(n["key"].get<std::string>());
        // The shop's id of the network: its place in the list.
        n["networkid"] = std::to_string(n.value("seq", 0));
        Json kept = Json::array();
        for (const Json& t : n["tokens"]) {
            const qint64 id = t.value("tokenid", qint64(0));
            // Tokens without an id have no library entry and skip the library rule below.
            const wallet_peer_detail::LibEntry* e = id ? wallet_peer_detail::libEntry(key, id) : nullptr;
            // The two display kinds have opposite defaults. USDT (id 21, display 1) stays unless
            // 21 is hidden; USDC (id 12, display 2) goes unless 12 is added.
            if (e && (e->display == 1 ? hidden.contains(id) : !added.contains(id))) continue;
            if (it != m_accounts.constEnd() &&
                it->droppedContracts.contains(key + u'|' + toQString(t.value("contract", std::string())).toLower()))
                continue;
            kept.push_back(t);
        }
        for (const wallet_peer_detail::LibEntry& e : wallet_peer_detail::kLibrary) {
            // Brings in added tokens that the fixed list does not contain, such as DAI with id 14.
            if (key != QLatin1String(e.network) || e.display != 2 || !added.contains(e.tokenId)) continue;
            bool present = false;
            // USDC is in both the fixed list and the library; without this check an account that
            // added it would see it twice.
            for (const Json& t : kept) present = present || t.value("tokenid", qint64(0)) == e.tokenId;
            if (!present) kept.push_back(wallet_peer_detail::token(e.symbol, e.contract, e.decimals, e.coingecko, e.name, 1, e.tokenId));
        }
        n["tokens"] = kept;
    }
    if (it != m_accounts.constEnd()) {
        // These bypass the library filter above: a token added by contract shows even when its id
        // is not among the account's added library ids.
        for (const Json& added : it->userTokens) {
            for (Json& n : networks) {
                if (n["key"] == added["network"]) n["tokens"].push_back(added["token"]);
            }
        }
    }
    // The hook runs after the account's tokens are in place and before the reply is put together,
    // so it sees the list as the client would get it.
    if (followCatalogue) followCatalogue(net, networks);
    Json out{{"network", toStd(net)},
             {"net", toStd(net)},
             {"networks", networks},
             {"fiats", Json::array({"usd", "eur", "cny", "myr"})},
             {"nets", Json::array({"mainnet", "testnet"})},
             {"iconbase", toStd(iconBase)}};
    // External wallets are offered on the main net.
    if (net == QLatin1String("mainnet"))
        out["walletconnect"] = Json{{"project_id", "5e1f0c2a9b3d4e6f8a7b6c5d4e3f2a1b"},
                                    {"networks", Json::array({"eth", "base"})},
                                    {"metadata", Json{{"name", "Zemko"},
                                                      {"description", "Zemko super app"},
                                                      {"url", "https://zemko.test"},
                                                      {"icon", "https://zemko.test/icon.png"}}},
                                    {"external", Json::object()}};
    return out;
}

// Stores without asking for a proof; the endpoints check one before they call this, and tests call
// it directly to set up an account. An earlier address under the same key is replaced, and its
// visibility with it.
void WalletPeer::registerAddress(const QString& sn, const QString& chain, const QString& address, const QString& net,
                                 int visibility) {
    using namespace wallet_peer_detail;
    const QString key = keyOf(chain, netOfChain(chain, net));
    account(sn).addresses.insert(key, address);
    account(sn).visibility.insert(key, visibility);
}

// Looks the account up without creating it. An unknown sn and a chain without an address both give
// an empty string.
QString WalletPeer::addressOf(const QString& sn, const QString& chain, const QString& net) const {
    using namespace wallet_peer_detail;
    const auto it = m_accounts.constFind(sn);
    return it == m_accounts.constEnd() ? QString() : it->addresses.value(keyOf(chain, netOfChain(chain, net)));
}

// Bitcoin is registered once per net because its key includes the net; the other chains' single
// entry serves both. Amounts are in the smallest unit: 1250000000000000000 is 1.25 ETH, 25000000
// is 25 USDT and 150000000 is 150 TRX.
void WalletPeer::registerDemoAddresses(const QString& sn) {
    // The widely published addresses of the standard test phrase ("abandon" x11, "about").
    registerAddress(sn, QStringLiteral("evm"), QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"),
                    QStringLiteral("mainnet"));
    registerAddress(sn, QStringLiteral("tron"), QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"),
                    QStringLiteral("mainnet"));
    registerAddress(sn, QStringLiteral("btc"), QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu"),
                    QStringLiteral("mainnet"));
    registerAddress(sn, QStringLiteral("btc"), QStringLiteral("tb1q6rz28mcfaxtmd6v789l9rrlrusdprr9pqcpvkl"),
                    QStringLiteral("testnet"));
    registerAddress(sn, QStringLiteral("sol"), QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk"),
                    QStringLiteral("mainnet"));
    setBalance(sn, QStringLiteral("eth"), {}, QStringLiteral("1250000000000000000"));
    setBalance(sn, QStringLiteral("eth"), QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7"),
               QStringLiteral("25000000"));
    setBalance(sn, QStringLiteral("tron"), {}, QStringLiteral("150000000"));
    // Equals the sum of the two outputs offeredUtxos() gives a fresh address, 150000 + 250000. The
    // pending part is negative, as for a payment on its way out.
    setBalance(sn, QStringLiteral("btc"), {}, QStringLiteral("400000"), QStringLiteral("-20000"));
    setBalance(sn, QStringLiteral("sol"), {}, QStringLiteral("2000000000"));
    setBalance(sn, QStringLiteral("sepolia"), {}, QStringLiteral("500000000000000000"));
    setBalance(sn, QStringLiteral("btc_test"), {}, QStringLiteral("100000"));
}

void WalletPeer::registerDemoFriend(const QString& friendSn) {
    // The standard test phrase's second addresses: well formed, and not the demo account's own.
    const QString mainnet = QStringLiteral("mainnet");
    registerAddress(friendSn, QStringLiteral("evm"), QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0"), mainnet, 2);
    registerAddress(friendSn, QStringLiteral("tron"), QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK"), mainnet, 2);
    registerAddress(friendSn, QStringLiteral("btc"), QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g"), mainnet, 2);
    registerAddress(friendSn, QStringLiteral("sol"), QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb"), mainnet, 2);
}

// Gives a newly registered address something to show. It can be called again without harm: a coin
// balance that is already there is kept, and transfers are written only into an empty history.
void WalletPeer::seedDemo(const QString& sn, const QString& chain, const QString& net) {
    using namespace wallet_peer_detail;
    const bool test = net == QLatin1String("testnet");
    const QString mine = addressOf(sn, chain, net);
    // The transfers name the account's own address as one side, so there is nothing to build
    // without it. Callers register the address first.
    if (mine.isEmpty()) return;
    // Amounts are in the chain's smallest unit. An empty testNetwork means the chain gets no demo
    // data on the test net.
    struct Seed {
        const char* chain;
        const char* network;
        const char* testNetwork;
        const char* native;
        const char* amount;
        int decimals;
        const char* other;  // the counterparty of the demo transfers
    };
    static const Seed kSeeds[] = {
        {"evm", "eth", "sepolia", "ETH", "1250000000000000000", 18, "0x1111111111111111111111111111111111111111"},
        {"tron", "tron", "", "TRX", "150000000", 6, "TLa2f6VPqDgRE67v1736s7bJ8Ray5wYjU7"},
        {"btc", "btc", "btc_test", "BTC", "400000", 8, "bc1qar0srrr7xfkvy5l643lydnw9re59gtzzwf5mdq"},
        {"sol", "sol", "", "SOL", "2000000000", 9, "9WzDXwBbmkg8ZTbNMqUxvQRAyrZzDsGYdLVL9zYtAWWM"},
    };
    for (const Seed& seed : kSeeds) {
        if (chain != QLatin1String(seed.chain)) continue;
        const QString network = QLatin1String(test ? seed.testNetwork : seed.network);
        if (network.isEmpty()) return;
        // The coin is stored under the network's key and an empty contract, for example "eth|". A
        // balance the test set beforehand wins over the demo amount.
        if (!account(sn).balances.contains(network + QStringLiteral("|"))) {
            setBalance(sn, network, {}, QLatin1String(seed.amount));
            if (network == QLatin1String("eth"))
                setBalance(sn, network, QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7"), QStringLiteral("25000000"));
        }
        if (!account(sn).history.value(network).isEmpty()) return;
        // Three transfers, oldest first: two received and one sent, the newest still pending.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int i = 0; i < 3; ++i) {
            const bool out = i == 1;
            // Built from account, network and index, so the ids are stable between runs and differ
            // between accounts and networks.
            QByteArray id = QCryptographicHash::hash(sn.toUtf8() + network.toUtf8() + QByteArray::number(i), QCryptographicHash::Sha256);
            QString hash = QString::fromLatin1(id.toHex());
            if (chain == QLatin1String("evm")) hash.prepend(QStringLiteral("0x"));
            // A Solana signature: 64 bytes in base58.
            if (chain == QLatin1String("sol")) hash = wallet::base58Encode(id + QCryptographicHash::hash(id, QCryptographicHash::Sha256));
            const QString other = QLatin1String(seed.other);
            // The amount is 10 + 7 * i followed by decimals - 2 zeros, so the transfers are 0.10,
            // 0.17 and 0.24 of the coin. Their times are three days ago, two days less an hour,
            // and one day less two hours, which is the rising order history() relies on.
            addHistory(sn, network,
                       Json{{"hash", toStd(hash)}, {"from", toStd(out ? mine : other)}, {"to", toStd(out ? other : mine)},
                            {"symbol", seed.native}, {"contract", ""}, {"amount", toStd(QString::number(10 + 7 * i) + QString(seed.decimals - 2, QLatin1Char('0')))},
                            {"decimals", seed.decimals}, {"time", now - (3 - i) * 86400 + i * 3600}, {"direction", out ? "out" : "in"},
                            {"pending", i == 2}});
        }
    }
}

// The contract is stored in lower case and lookups lower it as well, so its spelling does not
// matter. An empty contract stands for the network's coin. An existing entry is replaced, not
// added to.
void WalletPeer::setBalance(const QString& sn, const QString& network, const QString& contract, const QString& amount,
                            const QString& pending) {
    account(sn).balances.insert(network + QLatin1Char('|') + contract.toLower(),
                                Json{{"amount", toStd(amount)}, {"pending", toStd(pending)}});
}

// Entries must be added oldest first: history() reads the list from its end to show the newest at
// the top.
void WalletPeer::addHistory(const QString& sn, const QString& network, Json item) {
    account(sn).history[network].append(std::move(item));
}

void WalletPeer::addSignRequest(const QString& sn, Json request) {
    // The id and the lifetime are read out before the request is moved into the map further down;
    // afterwards it holds nothing to read.
    const QString reqid = wallet_peer_detail::text(request, "reqid");
    const qint64 left = request.is_object() && request.contains("expire_in") && request["expire_in"].is_number_integer()
                            ? request["expire_in"].get<qint64>() * 1000
                            : signRequestLifeMs;
    // The lifetime is in milliseconds: an "expire_in" of 60 seconds becomes 60000, and a request
    // without a whole number there gets signRequestLifeMs. It is added to signNow(), so a clock
    // set by the test governs the expiry too.
    m_signExpiry.insert(reqid, signNow() + left);
    m_signRequests.insert(reqid, std::move(request));
    m_signOwners.insert(reqid, sn);
}

// An unknown id gives a null Json.
Json WalletPeer::signRequest(const QString& reqid) const { return m_signRequests.value(reqid); }

// Counts requests as they came in, including those refused through failNext or for want of a
// sign-in, because answer() records before it decides.
int WalletPeer::count(const QString& path) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.path == path; }));
}

// Goes through config(), so the tokens of the result are those this account sees. The entry is
// returned as a copy, since the configuration it comes from ends with this call.
std::optional<Json> WalletPeer::networkOf(const QString& key, const QString& net, const QString& sn) const {
    const Json cfg = config(net, sn);
    for (const Json& n : cfg["networks"]) {
        if (n["key"] == toStd(key)) return n;
    }
    return std::nullopt;
}

SealedReply WalletPeer::answer(const QString& path, const Json& body, const QString& sn) {
    using namespace wallet_peer_detail;
    // Recorded first, so that calls and count() also show requests refused further down.
    calls << Call{path, body, sn};
    const QString name = path.mid(int(qstrlen("/wallet/")));
    // take() removes the entry, so an arranged failure hits one call and the next is answered
    // normally. It comes before the sign-in check and can therefore hit "config" as well.
    if (failNext.contains(name)) return fail(failNext.take(name));
    // A missing net, or one that is not text, means the main net. Clients may leave it out.
    const QString net = text(body, "net").isEmpty() ? QStringLiteral("mainnet") : text(body, "net");
    // Answered ahead of the sign-in check: the network list is also served without an account, and
    // config() copes with an empty sn.
    if (name == QLatin1String("config")) {
        if (net != QLatin1String("mainnet") && net != QLatin1String("testnet")) return fail(QStringLiteral("wallet.net"));
        return SealedReply::success(config(net, sn));
    }
    if (sn.isEmpty()) return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("sign in first"));
    Account& me = account(sn);
    if (name == QLatin1String("address/list")) {
        Json list = Json::array();
        // The reply's order is fixed by this list and does not depend on the order of registration
        // or on the hash map.
        for (const char* chain : {"evm", "tron", "btc", "sol"}) {
            const QString key = keyOf(QLatin1String(chain), netOfChain(QLatin1String(chain), net));
            if (!me.addresses.contains(key)) continue;
            list.push_back(Json{{"chain", chain},
                                {"address", toStd(me.addresses.value(key))},
                                {"visibility", me.visibility.value(key, 1)},
                                {"verifytime", 1700000000}});
        }
        return SealedReply::success(list);
    }
    if (name == QLatin1String("address/challenge")) {
        const QString chain = text(body, "chain");
        const QString address = text(body, "address");
        if (chain.isEmpty() || address.isEmpty()) return fail(QStringLiteral("verify.invalid_params"));
        // The running number makes the nonce differ on each call while staying predictable from
        // run to run.
        const QString nonce = hex64(QString::number(++m_challengeSeq)).left(32);
        const QString message = QStringLiteral("Zem Ko wallet ownership\nchain: %1\naddress: %2\nnonce: %3")
                                    .arg(chain, address, nonce);
        // Bound to account, chain, address and net, so a signature cannot be used for another
        // combination. Asking again replaces the message, and the earlier one no longer counts.
        // The address goes in as spelled, so register must send the same spelling.
        m_challenges.insert(sn + u'|' + chain + u'|' + address + u'|' + net, message);
        // The issue number lets replace() tell a challenge made after its verification began from
        // an older one.
        m_challengeAt.insert(sn + u'|' + chain + u'|' + address + u'|' + net, m_challengeSeq);
        return SealedReply::success(Json{{"message", toStd(message)}, {"nonce", toStd(nonce)}});
    }
    if (name == QLatin1String("address/register")) {
        const QString chain = text(body, "chain");
        const QString address = text(body, "address");
        const QString challengeKey = sn + u'|' + chain + u'|' + address + u'|' + net;
        if (!m_challenges.contains(challengeKey)) return fail(QStringLiteral("wallet.challenge_expired"));
        // Taken out before the signature is looked at, so a challenge allows one attempt: after a
        // wrong signature the client has to ask for a new one.
        const QString message = m_challenges.take(challengeKey);
        // A test's own check replaces the signature verification altogether, and the key it
        // returns becomes the failure reply.
        if (checkProof) {
            if (auto refused = checkProof(chain, address, text(body, "signature"), message)) return fail(*refused);
        } else if (!ownershipProven(chain, address, text(body, "signature"), message, net == QLatin1String("testnet"))) {
            return fail(QStringLiteral("wallet.proof_invalid"));
        }
        // Counts proofs, not registrations: a proven address that is then refused as taken is
        // included.
        ++proofsVerified;
        // An address any account holds is taken over only through a replacement.
        for (auto it = m_accounts.cbegin(); it != m_accounts.cend(); ++it) {
            // The caller's own account is searched too, so registering the same address a second
            // time is refused as well. Case is ignored because 0x addresses come in two spellings.
            const QString held = it->addresses.value(keyOf(chain, netOfChain(chain, net)));
            if (!held.isEmpty() && held.compare(address, Qt::CaseInsensitive) == 0)
                return fail(QStringLiteral("wallet.address_exists"));
        }
        registerAddress(sn, chain, address, net);
        // Has to follow registerAddress(), since seedDemo() reads the address back from the
        // account.
        if (demoOnRegister) seedDemo(sn, chain, net);
        return SealedReply::success(Json::object());
    }
    if (name == QLatin1String("address/replace")) return replace(body, sn, net);
    if (name == QLatin1String("ext/receive")) {
        const QString address = text(body, "address");
        // The visibility must be a whole number, and receiving on an external wallet is offered on
        // the main net alone.
        if (!body.contains("visibility") || !body["visibility"].is_number_integer() || net != QLatin1String("mainnet"))
            return fail(QStringLiteral("verify.invalid_params"));
        if (extReceiveWalletSign) {
            // A wallet signature first; the signed answer's message must carry this change's nonce.
            const auto planned = [&](const char* key) {
                // m_extNonce also numbers the nonces of ext/nonce, so the two endpoints do not
                // give out the same one to an account.
                const QString nonce = hex64(sn + QString::number(++m_extNonce)).left(16);
                // One nonce is kept per account: a new plan replaces the one before, and a
                // signature over the older nonce no longer fits.
                m_receiveNonces.insert(sn, nonce);
                SealedReply r = fail(QString::fromLatin1(key));
                // The plan travels inside a failure reply: the state says that something is still
                // required and "value" says what.
                r.map["value"] = evm::walletSignPlan(nonce, true);
                return r;
            };
            // The first post has no step and gets the plan. The client then repeats the whole
            // request with the step added, so the address and visibility are read from that second
            // post.
            if (text(body, "stepname") != QLatin1String("walletsign")) return planned("verify.required");
            const std::optional<Json> proof = parseJson(text(body, "stepvalue").toUtf8());
            const QString nonce = m_receiveNonces.value(sn);
            // A failed step answers with a fresh plan and nonce, so the client can sign again
            // without starting over.
            if (!proof || nonce.isEmpty() || evm::siweSigner(*proof, nonce).isEmpty()) return planned("verify.wallet_sign_invalid");
            // Removed once used, so the same signed message cannot confirm a second change.
            m_receiveNonces.remove(sn);
            ++extReceiveSigned;
        }
        const int visibility = body["visibility"].get<int>();
        QList<Json>& bound = m_ext[sn];
        // An address of the bound list must be one usable on every chain; the empty address turns receiving off.
        Json* entry = nullptr;
        for (Json& e : bound)
            if (text(e, "address").compare(address, Qt::CaseInsensitive) == 0) entry = &e;
        // Kind 1 is the one kind allowed to receive; a wallet bound with another kind is refused
        // before a flag changes.
        if (entry && (*entry)["kind"] != 1) return fail(QStringLiteral("wallet.ext_chain"));
        if (address.isEmpty() || entry) {
            // The flags are cleared before one is set, so at most one bound wallet receives, and
            // with the empty address none does.
            for (Json& e : bound) e["receive"] = false;
            if (entry) {
                (*entry)["receive"] = true;
                (*entry)["visibility"] = visibility;
            }
        }
        extReceive.insert(address, visibility);
        return SealedReply::success(Json::object());
    }
    // Must stay below the ext/receive branch. external() does not know that name and would ask it
    // for a "from" address.
    if (name.startsWith(QLatin1String("ext/"))) return external(name, body, sn);
    if (name == QLatin1String("address/of")) {
        // The account asked about comes from the body here, not from the session.
        const QString other = text(body, "sn");
        const QString only = text(body, "chain");
        Json list = Json::array();
        for (const char* chain : {"evm", "tron", "btc", "sol"}) {
            if (!only.isEmpty() && only != QLatin1String(chain)) continue;
            const QString address = addressOf(other, QLatin1String(chain), net);
            if (!address.isEmpty()) list.push_back(Json{{"chain", chain}, {"address", toStd(address)}});
        }
        return SealedReply::success(list);
    }
    if (name == QLatin1String("address/remove")) {
        // The visibility entry stays behind until registerAddress() overwrites it, which does no
        // harm because address/list goes by the addresses. Removing an address that is not held
        // succeeds as well.
        me.addresses.remove(keyOf(text(body, "chain"), netOfChain(text(body, "chain"), net)));
        return SealedReply::success(Json::object());
    }
    if (name == QLatin1String("address/visibility")) {
        const QString chain = text(body, "chain");
        const QString key = keyOf(chain, netOfChain(chain, net));
        // A visibility is accepted only for an address the account holds, so no entry appears for
        // a chain without one.
        if (!me.addresses.contains(key) || !body.contains("visibility") || !body["visibility"].is_number_integer()) {
            return fail(QStringLiteral("verify.invalid_params"));
        }
        // With plans, a visibility change first passes an authenticator code.
        if (auth && visibilityPlans) {
            const QString path = QStringLiteral("/wallet/address/visibility");
            // The callback answers with an empty success and changes nothing; the change itself is
            // made below, once the step has passed.
            const SealedReply stepped =
                auth->authenticatorStep(path, body, sn, [] { return SealedReply::success(Json::object()); });
            // A state below 1 is a plan or a refused code. It goes to the client as it is, and the
            // visibility stays unchanged.
            if (stepped.map.value("state", -1) < 1) return stepped;
        }
        me.visibility.insert(key, body["visibility"].get<int>());
        return SealedReply::success(Json::object());
    }
    if (name == QLatin1String("balance")) {
        const QString key = text(body, "network");
        const std::optional<Json> n = networkOf(key, net, sn);
        if (!n) return fail(QStringLiteral("wallet.network_gone"));
        Json list = Json::array();
        // The coin comes first and the tokens follow in the order of the configuration, so the
        // client can match the rows with the network's list.
        std::vector<Json> assets{(*n)["native"]};
        for (const Json& t : (*n)["tokens"]) assets.push_back(t);
        for (const Json& t : assets) {
            const QString contract = text(t, "contract");
            // Another address's balances (an external wallet's) are kept under the address.
            const QString owner = text(body, "address").isEmpty() ? QString() : text(body, "address").toLower() + u'|';
            // The key is "eth|" for the coin, "eth|0xdac1..." for a token and "0xabc...|eth|" for
            // the coin of an external wallet. An asset nobody set a balance for shows as "0" and
            // is not left out.
            const Json held = me.balances.value(owner + key + u'|' + contract.toLower(), Json{{"amount", "0"}, {"pending", "0"}});
            list.push_back(Json{{"contract", toStd(contract)},
                                {"symbol", t["symbol"]},
                                {"decimals", t["decimals"]},
                                {"amount", held["amount"]},
                                {"pending", held["pending"]}});
        }
        return SealedReply::success(list);
    }
    if (name == QLatin1String("prices")) {
        // Without a list of currencies the four that config() offers are priced.
        Json fiats = body.is_object() && body.contains("fiats") && body["fiats"].is_array()
                         ? body["fiats"]
                         : Json::array({"usd", "eur", "cny", "myr"});
        const std::pair<const char*, double> usd[] = {{"ethereum", 3012.5}, {"tether", 1.0},  {"usd-coin", 0.9998},
                                                      {"tron", 0.1216},     {"bitcoin", 64250.0}, {"solana", 148.75},
                                                      {"dai", 1.0001}};
        const std::map<std::string, double> rate{{"usd", 1.0}, {"eur", 0.92}, {"cny", 7.24}, {"myr", 4.71}};
        Json out = Json::object();
        for (const auto& [id, price] : usd) {
            Json byFiat = Json::object();
            for (const Json& f : fiats) {
                // A currency without a rate is left out of the prices and does not fail the
                // request.
                if (!f.is_string() || !rate.count(f.get<std::string>())) continue;
                // Prices are sent as text with four decimals: ethereum in eur is 3012.5 * 0.92,
                // written "2771.5000".
                byFiat[f.get<std::string>()] = toStd(QString::number(price * rate.at(f.get<std::string>()), 'f', 4));
            }
            out[id] = byFiat;
        }
        out["_fx"] = Json{{"source", "peer"}, {"name", "Test rates"}, {"url", ""}, {"fiats", fiats}, {"updated", 1700000000}};
        return SealedReply::success(out);
    }
    if (name == QLatin1String("history")) return history(body, sn);
    if (name == QLatin1String("token/lookup")) {
        const QString contract = text(body, "contract").trimmed();
        static const QRegularExpression kContract(QStringLiteral("^[0-9A-Za-z]+$"));
        // Refuses an empty contract and one with spaces or punctuation inside; blanks around it
        // have been trimmed off.
        if (!kContract.match(contract).hasMatch()) return fail(QStringLiteral("wallet.token_not_found"));
        // The reply uses the list's own spelling of the contract, whatever case the client sent.
        // listed_tokenid is what tells the client that the token is a listed one.
        if (const Listed* l = listedOf(text(body, "network"), contract)) {
            return SealedReply::success(Json{{"contract", l->contract}, {"symbol", l->symbol}, {"name", l->name},
                                             {"decimals", l->decimals}, {"spoof", 0}, {"listed_tokenid", l->tokenId}});
        }
        if (contract.compare(QLatin1String(kSpoofContract), Qt::CaseInsensitive) == 0)
            return SealedReply::success(Json{{"contract", toStd(contract)}, {"symbol", "USDT"}, {"name", "Tether USD"},
                                             {"decimals", 6}, {"spoof", 1}});
        // Any other well-formed contract is found as this made-up token. Symbol, name and decimals
        // match what tokenSet() stores for an unlisted contract, so lookup and list agree.
        return SealedReply::success(Json{{"contract", toStd(contract)}, {"symbol", "NEW"}, {"name", "Unlisted token"},
                                         {"decimals", 18}, {"spoof", 0}});
    }
    if (name == QLatin1String("token/search")) {
        const QString q = text(body, "q");
        const QString network = text(body, "network");
        // Pages count from 1; zero and negative numbers read as the first page.
        const int page = std::max(1, body.value("page", 1));
        const Account& me = account(sn);
        Json hits = Json::array();
        for (const LibEntry& e : kLibrary) {
            if (network != QLatin1String(e.network)) continue;
            // The text may sit anywhere in the symbol or the name, in any case. An empty query
            // matches the whole library of the network.
            if (!q.isEmpty() && !QString::fromLatin1(e.symbol).contains(q, Qt::CaseInsensitive) &&
                !QString::fromLatin1(e.name).contains(q, Qt::CaseInsensitive)) {
                continue;
            }
            Json item{{"tokenid", e.tokenId}, {"symbol", e.symbol}, {"name", e.name},       {"contract", e.contract},
                      {"decimals", e.decimals}, {"icon", ""},        {"display", e.display}};
            if (*e.bridge) item["bridge"] = e.bridge;
            // Which flag appears depends on the display kind: "added" for tokens that start out
            // absent, "hidden" for those that start out shown.
            if (e.display == 2) item["added"] = me.libAdded.contains(e.tokenId);
            else item["hidden"] = me.libHidden.contains(e.tokenId);
            hits.push_back(item);
        }
        Json items = Json::array();
        // With the seven "eth" entries, page 1 covers 0 to 3 and has more, since 4 < 7. Page 2
        // covers 4 to 6 and has none, since 8 is not below 7. A page past the end comes back
        // empty.
        const int from = (page - 1) * kLibraryPage;
        for (int k = from; k < int(hits.size()) && k < from + kLibraryPage; ++k) items.push_back(hits[k]);
        return SealedReply::success(Json{{"items", items}, {"more", from + kLibraryPage < int(hits.size())}});
    }
    if (name == QLatin1String("token/set")) return tokenSet(body, sn);
    if (name == QLatin1String("prepare")) return prepare(body, sn);
    if (name == QLatin1String("broadcast")) return broadcast(body, sn);
    if (name == QLatin1String("tx/status")) {
        const QString txid = text(body, "txid");
        // The id must have been taken on the network asked about. confirmed() also covers an id
        // never broadcast together with an empty network name, where both sides of the comparison
        // would be empty.
        const bool known = m_txs.value(txid) == text(body, "network") && confirmed(txid);
        return SealedReply::success(Json{{"state", known ? "known" : "unknown"}, {"confirmations", known ? 12 : 0}});
    }
    if (name.startsWith(QLatin1String("signreq/"))) return signRequestCall(name, body, sn);
    return fail(QStringLiteral("system.not_served"));
}

// Adds without a proof and without looking for a duplicate; ext/bind does both before it calls
// this. The address is stored in lower case, which takeExternal() depends on, as it compares
// exactly. A new wallet does not receive until ext/receive says so.
void WalletPeer::bindExternal(const QString& sn, const QString& address, int kind, qint64 verifyChain,
                              const QString& wallet, int visibility) {
    m_ext[sn].append(Json{{"address", toStd(address.toLower())},
                          {"chain", "evm"},
                          {"kind", kind},
                          {"wallet", toStd(wallet)},
                          {"verify_chain", verifyChain},
                          {"source", 1},
                          {"visibility", visibility},
                          {"receive", false}});
}

SealedReply WalletPeer::external(const QString& name, const Json& body, const QString& sn) {
    using namespace wallet_peer_detail;
    QList<Json>& bound = m_ext[sn];
    // The wallet's position in the list, or -1. Case is ignored because the client may send the
    // checksum form.
    const auto boundAt = [&](const QString& address) -> int {
        for (int i = 0; i < bound.size(); ++i)
            if (text(bound[i], "address").compare(address, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    if (name == QLatin1String("ext/list")) {
        Json list = Json::array();
        for (const Json& e : bound) list.push_back(e);
        return SealedReply::success(list);
    }
    if (name == QLatin1String("ext/nonce")) {
        const QString nonce = hex64(sn + QString::number(++m_extNonce)).left(16);
        // Several nonces may be open at once, unlike in ext/receive, so asking again does not
        // spoil a sign-in already under way.
        m_extNonces[sn].append(nonce);
        return SealedReply::success(Json{{"version", "1"},
                                         {"chain_ids", Json::array({1, 8453})},
                                         {"domain", "zemko.test"},
                                         {"statement", "Link this wallet to your Zem Ko account. This does not move any funds."},
                                         {"uri", "https://zemko.test/wallet"},
                                         {"nonce", toStd(nonce)},
                                         {"issued_at", "2026-01-01T00:00:00Z"},
                                         {"expiration_time", "2099-01-01T00:10:00Z"}});
    }
    if (name == QLatin1String("ext/bind")) {
        // The sign-in message: the address on line 2, then "Chain ID: " and "Nonce: " lines (a
        // one-click CACAO's text may leave out the expiration time).
        const QString message = text(body, "message");
        const QStringList lines = message.split(QLatin1Char('\n'));
        // The shape is checked before lines[1] is read, so that index exists. The first line must
        // name the domain that ext/nonce gave out.
        if (lines.size() < 10 || !lines[0].startsWith(QLatin1String("zemko.test wants you to sign in")))
            return fail(QStringLiteral("wallet.siwe_invalid"));
        const QString address = lines[1];
        QString nonce;
        qint64 chain = 0;
        // These fields are found by their prefix and not by position, since optional lines before
        // them would shift the count.
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("Nonce: "))) nonce = line.mid(int(qstrlen("Nonce: ")));
            if (line.startsWith(QLatin1String("Chain ID: "))) chain = line.mid(int(qstrlen("Chain ID: "))).toLongLong();
        }
        // Spends the nonce before the signature is checked: it must have been given to this
        // account, and it serves for one attempt even when the signature turns out wrong.
        if (!m_extNonces[sn].removeOne(nonce)) return fail(QStringLiteral("wallet.challenge_expired"));
        QString hex = text(body, "signature");
        if (hex.startsWith(QLatin1String("0x"))) hex = hex.mid(2);
        // As in ownershipDigest(), the length is that of the UTF-8 bytes. The prefix is the one
        // wallets put in front when signing a personal message.
        const QByteArray m = message.toUtf8();
        const QByteArray digest = keccak(QByteArray(1, char(0x19)) + "Ethereum Signed Message:\n" + QByteArray::number(m.size()) + m);
        const QByteArray key = recoverKey(digest, QByteArray::fromHex(hex.toLatin1()), false);
        // The address is the last 20 bytes of the hashed public key and must be the one the
        // message names. Without this comparison a valid signature of another wallet would pass.
        if (key.isEmpty() || QStringLiteral("0x") + QString::fromLatin1(keccak(key.mid(1)).right(20).toHex()) != address.toLower())
            return fail(QStringLiteral("wallet.siwe_invalid"));
        // Asked after the proof, so a caller who cannot sign for an address does not learn from
        // this reply that it is bound.
        if (boundAt(address) >= 0) return fail(QStringLiteral("wallet.ext_exists"));
        ++extBinds;
        bindExternal(sn, address, 1, chain, text(body, "wallet"));
        // A wallet bound by hand has some ether to pay with.
        if (demoOnRegister) setAddressBalance(sn, address, QStringLiteral("eth"), {}, QStringLiteral("500000000000000000"));
        return SealedReply::success(Json{{"address", toStd(address)}, {"receive_cleared", false}});
    }
    if (name == QLatin1String("ext/remove")) {
        const int at = boundAt(text(body, "address"));
        if (at < 0) return fail(QStringLiteral("wallet.no_address"));
        bound.removeAt(at);
        return SealedReply::success(Json::object());
    }
    // The remaining actions concern a payment: "from" has to be a wallet bound to this account and
    // the network an EVM one of the main net. A name that is not served passes through these
    // checks too before it reaches the last line.
    const QString from = text(body, "from");
    if (boundAt(from) < 0) return fail(QStringLiteral("wallet.no_address"));
    const std::optional<Json> network = networkOf(text(body, "network"), QStringLiteral("mainnet"), sn);
    if (!network || (*network)["family"] != "evm") return fail(QStringLiteral("wallet.invalid_network"));
    if (name == QLatin1String("ext/prepare")) {
        const QString contract = text(body, "contract");
        // Stays null for a transfer of the coin, which needs no call data.
        Json data = nullptr;
        if (!contract.isEmpty()) {
            // Parsed as a big integer because token amounts with 18 decimals soon exceed 64 bits.
            const std::optional<BigInt> amount = parseBigInt(text(body, "amount"));
            if (!amount) return fail(QStringLiteral("verify.invalid_params"));
            std::string amountHex = amount->str(0, std::ios_base::hex);
            std::transform(amountHex.begin(), amountHex.end(), amountHex.begin(), ::tolower);
            const QString to = text(body, "to").mid(2).toLower();
            // The call data of an ERC-20 transfer: the selector, then recipient and amount, each
            // filled to 64 hex digits. An amount of 1000000 is f4240, so 59 zeros go in front. The
            // text has 138 characters in all, the length takeExternal() looks for.
            data = toStd(QStringLiteral("0xa9059cbb") + to.rightJustified(64, QLatin1Char('0')) +
                         QString::fromStdString(amountHex).rightJustified(64, QLatin1Char('0')));
        }
        // The nonce moves on here at once, because an external wallet sends by itself and no
        // broadcast() follows. prepare() only reads it.
        return SealedReply::success(Json{{"nonce", account(sn).nonce++},
                                         {"estimated_fee", kExtFee},
                                         {"chain_id", (*network)["chain_id"]},
                                         {"data", data}});
    }
    if (name == QLatin1String("ext/receipt")) {
        const QString txid = text(body, "txid").toLower();
        // Makes a payment settle by being asked about: the first request answers "pending" and
        // notes "confirmed", which the second one then returns.
        if (settleExtOnReceipt && !extReceipts.contains(txid)) {
            extReceipts.insert(txid, QStringLiteral("confirmed"));
            return SealedReply::success(Json{{"state", "pending"}});
        }
        // A transaction without an entry gets the state the test chose for unlisted ones.
        return SealedReply::success(Json{{"state", toStd(extReceipts.value(txid, extReceiptUnlisted))}});
    }
    if (name == QLatin1String("ext/lookup")) {
        const Json exclude = body.value("exclude", Json::array());
        // Finds a payment whose hash the client never learned by what it contains: sender,
        // recipient, value and data must all agree. A field missing on both sides reads as empty
        // and counts as equal.
        for (const Json& t : std::as_const(m_extTaken)) {
            if (text(t, "from").compare(from, Qt::CaseInsensitive) != 0 ||
                text(t, "to").compare(text(body, "to"), Qt::CaseInsensitive) != 0 ||
                text(t, "value").compare(text(body, "value"), Qt::CaseInsensitive) != 0 ||
                text(t, "data").compare(text(body, "data"), Qt::CaseInsensitive) != 0)
                continue;
            bool excluded = false;
            // The client names the hashes it already knows, so of two identical payments the
            // second can be found too. These compare exactly, and takeExternal() stores hashes in
            // lower case.
            for (const Json& x : exclude) excluded = excluded || (x.is_string() && x == t["hash"]);
            if (!excluded) return SealedReply::success(Json{{"state", "found"}, {"txid", t["hash"]}});
        }
        return SealedReply::success(extLookupReply);
    }
    return fail(QStringLiteral("system.not_served"));
}

SealedReply WalletPeer::history(const Json& body, const QString& sn) {
    using namespace wallet_peer_detail;
    // Mimics a server that returns empty pages with more to come. The cursor "0" is not empty, so
    // the client goes on, and reading it as position 0 makes the next real page start at the top.
    if (emptyHistoryPages > 0) {
        --emptyHistoryPages;
        return SealedReply::success(Json{{"items", Json::array()}, {"cursor", "0"}});
    }
    Json items = Json::array();
    const QString address = text(body, "address").toLower();
    const QString network = text(body, "network");
    // An external wallet's transfers are kept under "address|network", apart from those of the
    // account's own address under the network alone.
    const QList<Json> all = account(sn).history.value(address.isEmpty() ? network : address + u'|' + network);
    // An absent cursor, or one that is not a number, reads as 0 and gives the first page.
    const int start = text(body, "cursor").toInt();
    const int end = std::min<int>(static_cast<int>(all.size()), start + kHistoryPage);
    for (int i = start; i < end; ++i) {
        // With 45 entries the first page is 44 down to 25 with cursor "20", the second 24 down to
        // 5 with "40", and the third 4 down to 0 with an empty cursor, which ends the paging.
        Json item = all[all.size() - 1 - i];  // newest first
        const QString hash = text(item, "hash");
        // For transactions that broadcast() took, the state is worked out at each request, so they
        // turn confirmed as the clock moves. Other entries keep the flag they were stored with.
        if (m_txTaken.contains(hash)) item["pending"] = !confirmed(hash);
        items.push_back(std::move(item));
    }
    return SealedReply::success(Json{{"items", items}, {"cursor", end < all.size() ? toStd(QString::number(end)) : ""}});
}

SealedReply WalletPeer::tokenSet(const Json& body, const QString& sn) {
    using namespace wallet_peer_detail;
    const QString network = text(body, "network");
    const QString op = text(body, "op");
    const QString contract = text(body, "contract");
    if (!networkOf(network, text(body, "net"), sn)) return fail(QStringLiteral("wallet.network_gone"));
    // A positive tokenid selects the library way, and the contract in the body is then ignored.
    // Without one the token is handled by its contract below.
    if (const qint64 id = body.value("tokenid", qint64(0)); id > 0) {
        const LibEntry* e = libEntry(network, id);
        if (!e) return fail(QStringLiteral("wallet.token_not_found"));
        Account& me = account(sn);
        // add and remove work on the set config() reads for display 2, hide and unhide on the one
        // for display 1. An operation of the other kind is accepted but does not change what the
        // account sees.
        if (op == QLatin1String("add")) me.libAdded.insert(id);
        else if (op == QLatin1String("remove")) me.libAdded.remove(id);
        else if (op == QLatin1String("hide")) me.libHidden.insert(id);
        else if (op == QLatin1String("unhide")) me.libHidden.remove(id);
        else return fail(QStringLiteral("verify.invalid_params"));
        return SealedReply::success(Json::object());
    }
    QList<Json>& tokens = account(sn).userTokens;
    const auto same = [&](const Json& t) {
        return t["network"] == toStd(network) &&
               toQString(t["token"]["contract"].get<std::string>()).compare(contract, Qt::CaseInsensitive) == 0;
    };
    if (op == QLatin1String("add")) {
        if (contract.isEmpty()) return fail(QStringLiteral("verify.invalid_params"));
        // An earlier copy goes first, so adding the same contract twice, even in another spelling,
        // leaves one entry.
        tokens.removeIf(same);
        // Undoes an earlier remove, so that a token of the fixed list comes back as well.
        account(sn).droppedContracts.remove(network + u'|' + contract.toLower());
        const Listed* l = listedOf(network, contract);
        // A listed token gets its real details and user 1, others the placeholder details and user
        // 2. The temporary from toLatin1() lives until the end of this statement, by when the text
        // has been copied into the Json.
        Json t = l ? token(l->symbol, l->contract, l->decimals, l->coingecko, l->name, 1, l->tokenId)
                   : token("NEW", contract.toLatin1().constData(), 18, "", "Unlisted token", 2);
        tokens.append(Json{{"network", toStd(network)}, {"token", t}});
        return SealedReply::success(Json::object());
    }
    if (op == QLatin1String("remove") || op == QLatin1String("hide")) {
        // Dropping the account's own entry is not enough, because the token may also be in the
        // fixed list. The contract is therefore noted, and config() filters that list by it.
        tokens.removeIf(same);
        account(sn).droppedContracts.insert(network + u'|' + contract.toLower());
        return SealedReply::success(Json::object());
    }
    if (op == QLatin1String("unhide")) return SealedReply::success(Json::object());
    return fail(QStringLiteral("verify.invalid_params"));
}

SealedReply WalletPeer::prepare(const Json& body, const QString& sn) {
    using namespace wallet_peer_detail;
    const QString net = text(body, "net").isEmpty() ? QStringLiteral("mainnet") : text(body, "net");
    const QString key = text(body, "network");
    const std::optional<Json> n = networkOf(key, net, sn);
    if (!n) return fail(QStringLiteral("wallet.network_gone"));
    const QString family = text(*n, "family");
    const QString from = addressOf(sn, family, net);
    if (from.isEmpty()) return fail(QStringLiteral("wallet.address_not_registered"));
    // A positive whole number in the smallest unit, without a leading zero and with at most 78
    // digits. "0", "007" and "1.5" are refused.
    static const QRegularExpression kDigits(QStringLiteral("^[1-9][0-9]{0,77}$"));
    const QString to = text(body, "to");
    const QString contract = text(body, "contract");
    if (!kDigits.match(text(body, "amount")).hasMatch() || to.isEmpty()) return fail(QStringLiteral("wallet.invalid_amount"));
    if (!contract.isEmpty()) {
        bool known = false;
        // Checked against the list as this account sees it, so a hidden or removed token cannot be
        // sent.
        for (const Json& t : (*n)["tokens"]) known = known || text(t, "contract").compare(contract, Qt::CaseInsensitive) == 0;
        if (!known) return fail(QStringLiteral("wallet.token_not_found"));
    }
    const bool token = !contract.isEmpty();
    const auto remember = [&](const QString& fee) {
        // One entry per network: a later prepare on the same network replaces it. settle() takes
        // the amounts from here, not from the signed transaction.
        account(sn).prepared.insert(key, Json{{"to", toStd(to)}, {"amount", toStd(text(body, "amount"))},
                                              {"contract", toStd(contract)}, {"fee", toStd(fee)}});
    };
    if (family == QLatin1String("evm")) {
        // The fee is gas times 30 gwei: 21000 * 30000000000 = 630000000000000 for the coin, and
        // with 65000 gas 1950000000000000 for a token. The same figure is remembered and sent as
        // estimated_fee, so settle() takes what the client was shown.
        const qint64 gas = token ? 65000 : 21000;
        remember(QString::number(gas * 30000000000LL));
        return SealedReply::success(Json{{"chain_id", (*n)["chain_id"]},
                                         {"nonce", account(sn).nonce},
                                         {"gas_limit", gas},
                                         {"max_fee_per_gas", "30000000000"},
                                         {"max_priority_fee_per_gas", "1500000000"},
                                         {"estimated_fee", toStd(QString::number(gas * 30000000000LL))}});
    }
    if (family == QLatin1String("tron")) {
        // Has to stay equal to fee_sun in the reply, or the settled balance would differ from what
        // the client showed.
        remember(token ? QStringLiteral("13844850") : QStringLiteral("268000"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        return SealedReply::success(Json{{"block",
                                          {{"number", 61000000},
                                           {"timestamp", now},
                                           {"tx_trie_root", toStd(hex64(QStringLiteral("trie")))},
                                           {"parent_hash", toStd(hex64(QString::number(now)))},
                                           {"witness_address", toStd(QStringLiteral("41") + hex64(QStringLiteral("w")).left(40))},
                                           {"version", 30}}},
                                         {"fee_limit", token ? "30000000" : "1000000"},
                                         {"fee_sun", token ? "13844850" : "268000"},
                                         {"activation", false},
                                         {"energy_needed", token ? 64895 : 0},
                                         {"bandwidth_needed", token ? 345 : 268}});
    }
    if (family == QLatin1String("btc")) {
        remember(QStringLiteral("0"));  // the fee follows the chosen tier; only the amount is taken
        // The outputs held by the registered address.
        const QList<Json> held = offeredUtxos(sn, from);
        Json utxos = Json::array();
        // A fresh address has 150000 + 250000 = 400000. After verified payments the spent outputs
        // are missing and the change is included.
        qint64 total = 0;
        for (const Json& u : held) {
            utxos.push_back(u);
            total += text(u, "value").toLongLong();
        }
        return SealedReply::success(Json{{"utxos", utxos},
                                         {"fee_rates", {{"fast", 20}, {"normal", 10}, {"slow", 5}}},
                                         {"dust", 546},
                                         {"testnet", net == QLatin1String("testnet")},
                                         {"utxo_total", toStd(QString::number(total))},
                                         {"utxo_truncated", truncateUtxos},
                                         {"unconfirmed", "0"},
                                         {"max_fee_rate", 500},
                                         {"min_send", "546"}});
    }
    // Solana: token transfers name both token accounts; a recipient the peer
    // does not know has none yet.
    remember(token ? QStringLiteral("5080") : QStringLiteral("5002"));
    bool recipientKnown = false;
    // Looks through the addresses of all accounts. Case counts, as it must for base58.
    for (const Account& a : std::as_const(m_accounts)) recipientKnown = recipientKnown || a.addresses.values().contains(to);
    // estimated_fee is fee plus priority_fee. The latter is cu_limit times cu_price in millionths,
    // rounded up: 80000 * 1000 gives 80, and 1400 * 1000 gives 1.4, so 2. The rent for a missing
    // recipient account is listed apart and not included.
    Json reply{{"last_valid_block_height", 250000000},
               {"cu_limit", token ? 80000 : 1400},
               {"blockhash", toStd(liveBlockhash())},
               {"fee", "5000"},
               {"priority_fee", token ? "80" : "2"},
               {"cu_price", "1000"},
               {"create_ata", token && !recipientKnown},
               {"ata_rent", token && !recipientKnown ? "2039280" : "0"},
               {"rent_exempt_min", "890880"},
               {"estimated_fee", token ? "5080" : "5002"}};
    // The associated token accounts of the owners and the mint.
    reply["from_ata"] = token ? toStd(wallet::walletSolAta(from, contract).value_or(QString())) : "";
    // Empty when no token account can be derived from the recipient and the mint, and for a
    // transfer of the coin.
    reply["to_ata"] = token ? toStd(wallet::walletSolAta(to, contract).value_or(QString())) : "";
    reply["token_program"] = token ? "TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA" : "";
    return SealedReply::success(reply);
}

// The outputs an address holds: two it was given, less what it spent, and the change it paid itself.
QList<Json> WalletPeer::offeredUtxos(const QString& sn, const QString& address) {
    using namespace wallet_peer_detail;
    const Account& me = account(sn);
    // The ids come from the address, so an address offers the same two outputs on each call and
    // two addresses do not share one.
    QList<Json> all{Json{{"txid", toStd(hex64(address + QStringLiteral("#0")))}, {"vout", 0}, {"value", "150000"}},
                    Json{{"txid", toStd(hex64(address + QStringLiteral("#1")))}, {"vout", 1}, {"value", "250000"}}};
    all += me.change.value(address);
    // Spent outputs are noted as "txid:vout" by verifyOnChain(). Without that check nothing is
    // marked as spent, and the same outputs are offered again.
    all.removeIf([&](const Json& u) { return me.spent.contains(text(u, "txid") + u':' + QString::number(u.value("vout", -1))); });
    return all;
}

QString WalletPeer::liveBlockhash() {
    using namespace wallet_peer_detail;
    // The hash stays the same until advanceBlocks() raises the number, so prepares in between
    // share it. It is noted as live because verifyOnChain() accepts only hashes given out since
    // the last advance.
    const QString hash = solKey(m_blockSeq ? QStringLiteral("blockhash %1").arg(m_blockSeq) : QStringLiteral("blockhash"));
    m_liveBlockhashes.insert(hash);
    return hash;
}

// The chain's clock can be set apart from that of the signing requests; without its own it follows
// signNow().
qint64 WalletPeer::chainNow() const {
    if (chainNowMs) return chainNowMs();
    return signNow();
}

bool WalletPeer::confirmed(const QString& txid) const {
    const auto taken = m_txTaken.constFind(txid);
    // A transaction counts as confirmed once confirmAfterMs has passed since it was taken. With 0
    // that is at once; an unknown id is not confirmed however long the wait.
    return taken != m_txTaken.constEnd() && chainNow() - *taken >= confirmAfterMs;
}

void WalletPeer::advanceBlocks() {
    // Expires the blockhashes handed out so far: a Solana payment prepared before this call and
    // sent after it gets "wallet.tx_expired", and the client has to prepare again.
    m_liveBlockhashes.clear();
    ++m_blockSeq;
}

SealedReply WalletPeer::broadcast(const Json& body, const QString& sn) {
    using namespace wallet_peer_detail;
    const QString net = text(body, "net").isEmpty() ? QStringLiteral("mainnet") : text(body, "net");
    const QString key = text(body, "network");
    const std::optional<Json> n = networkOf(key, net, sn);
    if (!n) return fail(QStringLiteral("wallet.network_gone"));
    const QString family = text(*n, "family");
    const Json tx = body.is_object() && body.contains("tx") ? body["tx"] : Json();
    // Tron sends an object and the other families a non-empty string. txidOf() and the verifiers
    // rely on this shape.
    const bool shaped = family == QLatin1String("tron") ? tx.is_object() : tx.is_string() && !tx.get<std::string>().empty();
    if (!shaped) return fail(QStringLiteral("wallet.rejected"));
    // Runs before the repeat check, so a test's hook also sees, and can refuse, the second sending
    // of the same bytes.
    if (checkBroadcast) {
        if (auto refused = checkBroadcast(family, body, sn)) return fail(*refused);
    }
    const QString txid = txidOf(family, tx);
    // The same bytes again are the same transaction: known, not paid twice.
    if (m_txs.value(txid) == key) return SealedReply::success(Json{{"txid", toStd(txid)}});
    if (verifyChain) {
        if (auto refused = verifyOnChain(family, key, *n, net, tx, sn)) return fail(*refused);
    }
    // Set together with the time below: tx/status needs both, the network from here and the age
    // from there.
    m_txs.insert(txid, key);
    m_txTaken.insert(txid, chainNow());
    ++account(sn).nonce;
    // The remembered prepare is copied into the record before settle() takes it out of the
    // account.
    broadcasts << Json{{"network", toStd(key)}, {"tx", tx}, {"net", toStd(net)}, {"txid", toStd(txid)},
                       {"prepared", account(sn).prepared.value(key)}};
    if (settleOnBroadcast) settle(sn, key, *n, net, txid);
    return SealedReply::success(Json{{"txid", toStd(txid)}});
}

// What a chain node checks before it takes a transaction: the signature and
// its sender, the network, the nonce or inputs not used yet and the balance.
std::optional<QString> WalletPeer::verifyOnChain(const QString& family, const QString& network, const Json& config,
                                                 const QString& net, const Json& tx, const QString& sn) {
    using namespace wallet_peer_detail;
    const QString rejected = QStringLiteral("wallet.rejected");
    Account& me = account(sn);
    const QString raw = tx.is_string() ? toQString(tx.get<std::string>()) : QString();
    ChainVerdict v;
    if (family == QLatin1String("evm")) v = verifyEvmTx(raw);
    else if (family == QLatin1String("tron")) v = verifyTronTx(tx);
    else if (family == QLatin1String("sol")) v = verifySolTx(raw);
    else if (family == QLatin1String("btc")) {
        // Asked for before the check, with the account's own address, so a payment can spend only
        // what prepare() offered and what is still unspent.
        const QList<Json> offered = offeredUtxos(sn, addressOf(sn, family, net));
        v = verifyBtcTx(raw, net == QLatin1String("testnet"), [&](const QString& outpoint) -> std::optional<qint64> {
            // Gives the verifier the value of an input, or nothing when the output was not
            // offered.
            for (const Json& u : offered)
                if (text(u, "txid") + u':' + QString::number(u.value("vout", -1)) == outpoint) return text(u, "value").toLongLong();
            return std::nullopt;
        });
    } else {
        return std::nullopt;
    }
    if (v.refused) return v.refused;
    const ChainTx& t = v.tx;
    // The sender is the account's own address (or a wallet bound to it).
    const QString own = addressOf(sn, family, net);
    // The verifier works out the sender from the transaction, and here it is compared with the
    // account. Otherwise a well-signed payment of someone else's key would be taken.
    bool ours = own.compare(t.sender, Qt::CaseInsensitive) == 0;
    for (const Json& e : m_ext.value(sn)) ours = ours || text(e, "address").compare(t.sender, Qt::CaseInsensitive) == 0;
    if (!ours) return rejected;
    // Includes the chain id, because the same sender counts its nonces separately on each network.
    const QString nonceKey = QString::number(t.chainId) + u'|' + t.sender.toLower() + u'|' + QString::number(t.nonce);
    if (family == QLatin1String("evm")) {
        // A transaction signed for chain 1 is refused on the network with 8453. A network without
        // a chain id reads as -1.
        if (t.chainId != config.value("chain_id", qint64(-1))) return rejected;
        if (me.usedNonces.contains(nonceKey)) return rejected;
    }
    // A Solana transaction lives while its blockhash does.
    if (family == QLatin1String("sol") && !m_liveBlockhashes.contains(t.blockhash)) return QStringLiteral("wallet.tx_expired");
    // A balance the test set must cover the amount (and, in the coin, the most the fee can be).
    const auto big = [](const QString& digits) { return parseBigInt(digits).value_or(BigInt(0)); };
    // The same key form as setBalance(). An empty contract means the coin.
    const QString held = network + u'|' + t.contract.toLower();
    // Bitcoin's balance is the outputs it offered.
    if (family != QLatin1String("btc") && me.balances.contains(held)) {
        // Someone holding 1250000000000000000 cannot send all of it, since the fee comes on top.
        // For a token just the amount is compared with the token's balance.
        BigInt need = big(t.amount);
        if (t.contract.isEmpty()) need += big(t.fee);
        if (need > big(text(me.balances.value(held), "amount"))) return QStringLiteral("wallet.invalid_amount");
    }
    // State changes only from here on, after the last check, so a refused transaction uses up
    // neither a nonce nor an output and can be corrected and sent again.
    if (family == QLatin1String("evm")) me.usedNonces.insert(nonceKey);
    for (const QString& input : t.inputs) me.spent.insert(input);
    // What the payment returns to the sender becomes an output that offeredUtxos() lists from now
    // on, so the next payment can spend it without waiting.
    for (const ChainOutput& o : t.outputs)
        if (o.own)
            me.change[own].append(Json{{"txid", toStd(t.txid)}, {"vout", o.vout}, {"value", toStd(QString::number(o.value))}});
    return std::nullopt;
}

void WalletPeer::settle(const QString& sn, const QString& network, const Json& config, const QString& net, const QString& txid) {
    using namespace wallet_peer_detail;
    const auto big = [](const QString& digits) { return parseBigInt(digits).value_or(BigInt(0)); };
    Account& me = account(sn);
    // Taken out, so one prepare settles one payment. A further broadcast without a new prepare
    // leaves balances and history alone.
    const Json sent = me.prepared.take(network);
    if (!sent.is_object()) return;
    const QString contract = text(sent, "contract");
    const auto take = [&](const QString& balanceKey, const BigInt& less) {
        Json held = me.balances.value(balanceKey, Json{{"amount", "0"}, {"pending", "0"}});
        const QString had = text(held, "amount");
        const BigInt left = big(had) - less;
        // Stops at zero: 25000000 less 30000000 is stored as "0", not as a negative text. An asset
        // without an entry gets one.
        held["amount"] = (left < 0 ? BigInt(0) : left).str();
        me.balances.insert(balanceKey, held);
    };
    const BigInt amount = big(text(sent, "amount"));
    // For a coin transfer this and the fee below come off the same entry, one after the other, so
    // the second subtraction has to read the balance afresh, as take() does.
    take(network + u'|' + contract.toLower(), amount);
    // The fee is paid in the network's coin.
    if (text(sent, "fee") != QLatin1String("0")) take(network + u'|', big(text(sent, "fee")));
    // Symbol and decimals come from the coin unless the contract matches a token of the network.
    Json asset = config.value("native", Json::object());
    for (const Json& t : config.value("tokens", Json::array()))
        if (!contract.isEmpty() && text(t, "contract").compare(contract, Qt::CaseInsensitive) == 0) asset = t;
    // The stored pending flag hardly matters: history() replaces it for transactions in m_txTaken,
    // where broadcast() has just put this one.
    addHistory(sn, network,
               Json{{"hash", toStd(txid)}, {"from", toStd(addressOf(sn, text(config, "family"), net))}, {"to", sent["to"]},
                    {"symbol", asset.value("symbol", Json(""))}, {"contract", toStd(contract)}, {"amount", sent["amount"]},
                    {"decimals", asset.value("decimals", Json(0))}, {"time", QDateTime::currentSecsSinceEpoch()},
                    {"direction", "out"}, {"pending", false}});
}

// Takes over an address another account registered. Behind the step-up plan
// when there is one: its final step must carry a proof over a challenge issued
// after the verification began.
SealedReply WalletPeer::replace(const Json& body, const QString& sn, const QString& net) {
    using namespace wallet_peer_detail;
    const QString path = QStringLiteral("/wallet/address/replace");
    const QString chain = text(body, "chain");
    const QString address = text(body, "address");
    if (chain.isEmpty() || address.isEmpty()) return fail(QStringLiteral("verify.invalid_params"));
    // The same key as in address/challenge, spelling of the address included; the two have to
    // change together.
    const QString key = sn + u'|' + chain + u'|' + address + u'|' + net;
    const bool step = body.is_object() && body.contains("stepname");
    if (auth) {
        // The first post starts the verification. It installs a plan with one step, notes where
        // the challenge count stands, and returns the plan without looking at a signature.
        if (!step) {
            AuthPeer::PlanScript script;
            script.plan = Json{{"sn", toStd(sn)}};
            script.toDo = {QStringLiteral("loginpwd")};
            script.accepted.insert(QStringLiteral("loginpwd"), QStringLiteral("*"));
            auth->scriptPlan(path, script);
            m_replaceFrom.insert(key, m_challengeSeq);
            SealedReply r;
            r.map = *auth->answer(path, body);
            return r;
        }
        const Json answered = *auth->answer(path, body);
        // As long as the plan is not complete its own answer goes back and the address stays where
        // it is.
        if (answered.value("state", -1) < 1) {
            SealedReply r;
            r.map = answered;
            return r;
        }
        // If the count stood at 3 when the plan began, the proof needs challenge 4 or later; one
        // fetched beforehand does not count. When no start was noted, INT_MAX makes the comparison
        // refuse every number.
        if (!m_challengeAt.contains(key) || m_challengeAt.value(key) <= m_replaceFrom.value(key, INT_MAX))
            return fail(QStringLiteral("wallet.challenge_expired"));
    } else if (!m_challenges.contains(key)) {
        return fail(QStringLiteral("wallet.challenge_expired"));
    }
    // Spent before the signature is checked, as in register, so a wrong signature calls for a new
    // challenge.
    const QString message = m_challenges.take(key);
    m_challengeAt.remove(key);
    if (!ownershipProven(chain, address, text(body, "signature"), message, net == QLatin1String("testnet")))
        return fail(QStringLiteral("wallet.proof_invalid"));
    ++proofsVerified;
    const QString held = keyOf(chain, netOfChain(chain, net));
    // Taken from the other accounts before it is stored here, so the address has one holder. Their
    // other chains are left alone.
    for (auto it = m_accounts.begin(); it != m_accounts.end(); ++it)
        if (it.key() != sn && it->addresses.value(held).compare(address, Qt::CaseInsensitive) == 0) it->addresses.remove(held);
    registerAddress(sn, chain, address, net);
    ++replaced;
    return SealedReply::success(Json::object());
}

// Enters a payment that an external wallet sent by itself. It is refused, with nothing changed,
// when the sender is bound to no account, a number is malformed, or the chain is no EVM network of
// the main net.
bool WalletPeer::takeExternal(const Json& tx, const QString& hash) {
    using namespace wallet_peer_detail;
    const auto hexInt = [](const QString& v) -> std::optional<BigInt> {
        QString digits = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2) : QString();
        // A missing field, a bare "0x" and text without the prefix all read as zero; a wrong digit
        // after the prefix gives no value at all. "0x5208" is 21000.
        if (digits.isEmpty()) digits = QStringLiteral("0");
        for (QChar c : digits)
            if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return std::nullopt;
        return BigInt(("0x" + digits).toStdString());
    };
    if (!tx.is_object()) return false;
    const QString from = text(tx, "from").toLower();
    QString sn;
    // Finds the account by its bound wallet. The match is exact, so it depends on from being
    // lowered above and on bindExternal() storing lower case.
    for (auto it = m_ext.begin(); it != m_ext.end() && sn.isEmpty(); ++it)
        for (const Json& e : it.value())
            if (text(e, "address") == from) sn = it.key();
    const std::optional<BigInt> chain = hexInt(text(tx, "chainId"));
    const std::optional<BigInt> value = hexInt(text(tx, "value"));
    if (sn.isEmpty() || !chain || !value) return false;
    QString network;
    const Json cfg = config(QStringLiteral("mainnet"), sn);
    // Only EVM networks are considered, because the others carry chain id 0 and a transaction
    // without a chain id would match them.
    for (const Json& n : cfg["networks"])
        if (n.value("family", "") == "evm" && BigInt(n.value("chain_id", qint64(0))) == *chain) network = text(n, "key");
    if (network.isEmpty()) return false;
    // A token transfer names its recipient and amount in the data; the fee is what a prepare estimates.
    const QString data = text(tx, "data").toLower();
    QString contract;
    BigInt amount = *value;
    // The selector alone is not enough: the length must be "0x", 8 digits and two fields of 64, so
    // that the last 64 digits are the amount. Other call data is treated as a payment of the coin
    // with its plain value.
    if (data.startsWith(QLatin1String("0xa9059cbb")) && data.size() == 2 + 8 + 128) {
        // In a token transfer the transaction goes to the contract, and the real recipient stands
        // in the data.
        contract = text(tx, "to").toLower();
        amount = hexInt(QStringLiteral("0x") + data.right(64)).value_or(BigInt(0));
    }
    Account& me = account(sn);
    const auto take = [&](const QString& balanceKey, const BigInt& less) {
        // Reads the balance anew on each call, so the amount and the fee can come off the same
        // entry. As in settle(), the result does not fall below zero.
        Json held = me.balances.value(balanceKey, Json{{"amount", "0"}, {"pending", "0"}});
        const BigInt left = parseBigInt(text(held, "amount")).value_or(BigInt(0)) - less;
        held["amount"] = (left < 0 ? BigInt(0) : left).str();
        me.balances.insert(balanceKey, held);
    };
    const QString owner = from + u'|' + network;
    // External balances carry the address in front, "0xabc...|eth|", which is where the balance
    // endpoint looks when the body names an address.
    take(owner + u'|' + contract, amount);
    take(owner + u'|', BigInt(kExtFee));
    // Kept as sent, so that ext/lookup can compare the fields with what the client remembers. The
    // hash is lowered, as ext/receipt lowers the one it is asked for.
    m_extTaken.append(Json{{"from", toStd(from)}, {"to", tx.value("to", Json(""))}, {"value", tx.value("value", Json(""))},
                           {"data", tx.value("data", Json(""))}, {"hash", toStd(hash.toLower())}});
    return true;
}

void WalletPeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        // The handler keeps this pointer, so the peer must outlive the server's use of it, while
        // path is captured by value because the loop variable ends with each round. A body that is
        // no object becomes an empty one, since answer() calls contains() and value() on it, and
        // the account comes from the session.
        api.onSealedCall(QLatin1String(wallet_peer_detail::kPrefix) + path, [this, path](const SealedCall& call) {
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

}  // namespace zk::peer
