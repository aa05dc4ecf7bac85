// The wallet side of the test server ("/api/v1/wallet/..."): the main and test
// net configurations of the four families (EVM with a child network, Tron,
// Bitcoin, Solana) with configured, user-added and unreviewed tokens; the
// account's registered addresses with their challenge, registration,
// visibility and removal; balances, prices, history, token search, lookup and
// settings; prepare replies that fit the account's registered address of the
// network's family; the broadcast, which keeps each raw transaction as sent,
// and the transaction status; sign requests between devices. Per account
// (the session's serial number); every call is recorded with its body.
#pragma once

#include "core/json.h"
#include "peer/auth_peer.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class WalletPeer {
public:
    static QStringList paths();
    // Whether signature is the address's key's over the ownership digest of message, as registrations are checked.
    static bool proves(const QString& chain, const QString& address, const QString& signature, const QString& message,
                       bool testnet);
    // The configuration of a net ("mainnet" or "testnet") as an account sees it.
    Json config(const QString& net, const QString& sn = {}) const;
    // zemko-peer's: the chain catalogue's live tokens applied to a net's networks before they are answered.
    std::function<void(const QString& net, Json& networks)> followCatalogue;
    // The configuration's "iconbase": where token icons are served (empty: none).
    QString iconBase;

    // The account's address of a family on a net (Bitcoin has one per net).
    void registerAddress(const QString& sn, const QString& chain, const QString& address, const QString& net,
                         int visibility = 1);
    QString addressOf(const QString& sn, const QString& chain, const QString& net) const;
    // Registers the demo addresses of every family on both nets.
    void registerDemoAddresses(const QString& sn);
    // The demo friend's mainnet addresses of every family (others than the demo account's), so
    // that a transfer from its chat has a recipient; visible to friends.
    void registerDemoFriend(const QString& friendSn);
    // Demo balances (unless it has some) and three transfers (unless it has a history) of the
    // family's network on net, for the account's registered address of chain.
    void seedDemo(const QString& sn, const QString& chain, const QString& net);
    // zemko-peer's: every address an account registers brings its family's demo balances and history.
    bool demoOnRegister = false;
    // zemko-peer's: a new broadcast of what was last prepared on the network takes its amount (and,
    // for the coin, its fee) off the balance and shows as a pending outgoing transfer.
    bool settleOnBroadcast = false;
    // zemko-peer's: an external payment's hash the peer was not told about reads "pending" once,
    // then "confirmed", so a payment tried by hand from a bound wallet settles.
    bool settleExtOnReceipt = false;
    // The balance of a token (contract "" for the native coin) of a network.
    void setBalance(const QString& sn, const QString& network, const QString& contract, const QString& amount,
                    const QString& pending = QStringLiteral("0"));
    // The balance of another address of the account (an external wallet's).
    void setAddressBalance(const QString& sn, const QString& address, const QString& network, const QString& contract,
                           const QString& amount) {
        setBalance(sn, address.toLower() + QLatin1Char('|') + network, contract, amount);
    }
    // A history entry of a network, newest last.
    void addHistory(const QString& sn, const QString& network, Json item);
    // A history entry of another address of the account (an external wallet's), newest last.
    void addAddressHistory(const QString& sn, const QString& address, const QString& network, Json item) {
        addHistory(sn, address.toLower() + QLatin1Char('|') + network, std::move(item));
    }
    // A sign request the account's other device made (a full request map).
    void addSignRequest(const QString& sn, Json request);
    Json signRequest(const QString& reqid) const;
    // The account's other device acting on a request (false when its state refuses it).
    bool claimAsOther(const QString& reqid, const QString& device = QStringLiteral("Zem Ko phone"));
    bool completeAsOther(const QString& reqid, const QString& txid);
    bool rejectAsOther(const QString& reqid);
    bool cancelAsOther(const QString& reqid);
    // The request ids made by "/wallet/signreq/create", oldest first.
    QStringList createdSignRequests;
    // Sign requests: the clock their expiry runs on (none: the wall clock), how
    // long a pending or claimed one lives, the device name of this app's calls,
    // and the create reply's "pushed" (none: left out).
    std::function<qint64()> nowMs;
    qint64 signRequestLifeMs = 600000;
    QString device = QStringLiteral("Zem Ko desktop");
    // A watch that names the request's present state is held this long (a long poll).
    int watchHoldMs = 150;
    std::optional<bool> pushed = true;

    // Checks a broadcast before it is taken: a failure key ("wallet.rejected")
    // refuses it; none leaves it to the chain's own checks below.
    std::function<std::optional<QString>(const QString& family, const Json& body, const QString& sn)> checkBroadcast;
    // The peer reads each broadcast as the chain would and refuses a bad signature, a foreign
    // sender, another network, a used nonce or input, a stale blockhash or a short balance.
    bool verifyChain = true;
    // The chain's time: a transaction it took stays unknown to "/wallet/tx/status" (and pending in
    // the history) until confirmAfterMs have passed on this clock (none: the sign requests' clock,
    // else the wall clock); 0 knows it at once.
    std::function<qint64()> chainNowMs;
    qint64 confirmAfterMs = 0;
    bool confirmed(const QString& txid) const;
    // Bitcoin prepare replies say their list of unspent outputs was cut.
    bool truncateUtxos = false;
    // Moves the chain on: the Solana blockhashes handed out so far go stale.
    void advanceBlocks();
    // Checks an ownership proof before a registration: a failure key refuses it; none accepts.
    // Unset, the peer verifies the proof itself ("wallet.proof_invalid").
    std::function<std::optional<QString>(const QString& chain, const QString& address, const QString& signature,
                                         const QString& message)>
        checkProof;
    // Step-up plans of the address replacement (a login password, any answer);
    // none: a replacement needs no verification.
    AuthPeer* auth = nullptr;
    // With auth, a visibility change goes through a plan of an authenticator code (AuthPeer::kDemoCode).
    bool visibilityPlans = false;
    // The visibility an external wallet's receive address was given ("address" as sent).
    QHash<QString, int> extReceive;
    // When set, "/wallet/ext/receive" asks for a wallet signature that external wallets may answer;
    // the signed answers it accepted.
    bool extReceiveWalletSign = false;
    int extReceiveSigned = 0;
    // External wallets: an address bound to the account without the sign-in message (kind 1 every
    // chain, 2 and 3 only verifyChain); the bound entries as "/wallet/ext/list" answers them.
    void bindExternal(const QString& sn, const QString& address, int kind = 1, qint64 verifyChain = 1,
                      const QString& wallet = QStringLiteral("lumen"), int visibility = 1);
    QList<Json> externalOf(const QString& sn) const { return m_ext.value(sn); }
    // "/wallet/ext/receipt" answers the state set for a txid (extReceiptUnlisted when none).
    QHash<QString, QString> extReceipts;
    QString extReceiptUnlisted = QStringLiteral("pending");
    // "/wallet/ext/lookup" finds a transaction takeExternal took whose sender, recipient, value and
    // data match (and whose hash is not excluded); otherwise it answers this value.
    Json extLookupReply = Json{{"state", "none"}, {"txid", ""}};
    // A transaction an account's bound external wallet sent (an "eth_sendTransaction" parameter,
    // from the fake wallet) reaches the chain: its amount, and the fee the prepare names in the
    // network's coin, leave the address's balance, and the lookup can find it. False
    // when no account has the sender bound or no network has its chain.
    bool takeExternal(const Json& tx, const QString& hash);
    int extTaken() const { return m_extTaken.size(); }
    // Bindings whose sign-in message and signature the peer verified.
    int extBinds = 0;
    int replaced = 0;
    // The failure the next call of a path answers (path below "/wallet/", e.g. "prepare").
    QHash<QString, QString> failNext;
    // History pages answered empty (with a cursor) before the stored entries.
    int emptyHistoryPages = 0;

    struct Call {
        QString path;  // below "/api/v1"
        Json body;
        QString sn;
    };
    QList<Call> calls;
    int proofsVerified = 0;
    int count(const QString& path) const;
    // What reached "/wallet/broadcast", in order: "network", "tx" as sent, "net", "txid" and
    // "prepared", what was last prepared on the network ({"to", "amount", "contract", "fee"}); the same
    // bytes sent again are answered with their id and not kept twice.
    QList<Json> broadcasts;

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    struct Account {
        QHash<QString, QString> addresses;  // "chain|net" -> address
        QHash<QString, int> visibility;     // "chain|net" -> visibility
        QHash<QString, Json> balances;      // "network|contract" -> {amount, pending}
        QHash<QString, QList<Json>> history;  // network -> items, oldest first
        QList<Json> userTokens;             // {"network", token}
        QSet<qint64> libHidden;             // library tokens of display 1 the account hid
        QSet<qint64> libAdded{12};          // library tokens of display 2 the account added
        QSet<QString> droppedContracts;     // "network|contract" (lower case) the account removed
        qint64 nonce = 0;
        QHash<QString, Json> prepared;      // network -> the last prepared {to, amount, contract, fee}
        QSet<QString> usedNonces;           // "chain id|sender|nonce" taken by the chain
        QSet<QString> spent;                // Bitcoin outputs spent, "txid:vout"
        QHash<QString, QList<Json>> change;  // address -> outputs it paid itself {txid, vout, value}
    };
    void settle(const QString& sn, const QString& network, const Json& config, const QString& net, const QString& txid);
    Account& account(const QString& sn) { return m_accounts[sn]; }
    SealedReply prepare(const Json& body, const QString& sn);
    SealedReply broadcast(const Json& body, const QString& sn);
    QString liveBlockhash();
    QList<Json> offeredUtxos(const QString& sn, const QString& address);
    std::optional<QString> verifyOnChain(const QString& family, const QString& network, const Json& config,
                                         const QString& net, const Json& tx, const QString& sn);
    SealedReply history(const Json& body, const QString& sn);
    SealedReply tokenSet(const Json& body, const QString& sn);
    SealedReply signRequestCall(const QString& path, const Json& body, const QString& sn);
    SealedReply createSignRequest(const Json& body, const QString& sn);
    // The request as answered (its "expire_in" counted now); expired ones move to their end.
    Json signRequestNow(const QString& reqid);
    bool signExpired(const QString& reqid);
    qint64 signNow() const;
    qint64 chainNow() const;
    SealedReply replace(const Json& body, const QString& sn, const QString& net);
    std::optional<Json> networkOf(const QString& key, const QString& net, const QString& sn) const;

    SealedReply external(const QString& name, const Json& body, const QString& sn);

    QHash<QString, Account> m_accounts;
    QHash<QString, QList<Json>> m_ext;       // sn -> bound external addresses
    QList<Json> m_extTaken;                  // {from, to, value, data, hash} takeExternal took
    QHash<QString, QStringList> m_extNonces;  // sn -> challenge nonces not used yet
    QHash<QString, QString> m_receiveNonces;  // sn -> nonce of the receive change's signature
    qint64 m_extNonce = 0;
    QHash<QString, QString> m_challenges;  // "sn|chain|address|net" -> message
    QHash<QString, int> m_challengeAt;     // the same key -> the challenge's sequence number
    QHash<QString, int> m_replaceFrom;     // the same key -> the sequence number when the verification began
    QHash<QString, Json> m_signRequests;   // reqid -> request
    QHash<QString, QString> m_signOwners;  // reqid -> sn
    QHash<QString, qint64> m_signExpiry;   // reqid -> ms
    QHash<QString, QString> m_signCids;    // "sn|cid" -> reqid
    QHash<QString, QString> m_txs;         // txid -> network
    QHash<QString, qint64> m_txTaken;      // txid -> when the chain took it
    int m_challengeSeq = 0;
    QSet<QString> m_liveBlockhashes;  // handed out by a Solana prepare since the chain last moved
    int m_blockSeq = 0;
};

}  // namespace zk::peer
