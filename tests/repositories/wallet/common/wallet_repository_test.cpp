// The wallet's server calls: each posts its path and body (keys in order,
// types exact) and is silent or not as the call says; and the replies of the
// test peer's wallet module read into the wallet's records.
#include "models/wallet/common/wallet_signed_tx.h"
#include "peer/wallet_peer.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"

#include "models/wallet/common/wallet_sign_request.h"

namespace zk::test {
namespace {

// Offers two ways to test: checkCalls looks at what a call sends, while serveWallet() puts a
// working wallet server behind the same transport for tests that read replies.
class WalletRepositoryTest : public RepositoryFixture {
protected:
    // The peer's wallet module behind the fixture's sealing, for the account "1001".
    void serveWallet() {
        // The addresses belong to the same account that the fallback answers for. With another id
        // here, the address list and the prepare checks would find nothing registered.
        wallet.registerDemoAddresses(QStringLiteral("1001"));
        wallet.verifyChain = false;  // the payloads here stand in for signed transactions
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the seven characters of "/api/v1", so "/api/v1/wallet/config" reaches the
            // wallet module as "/wallet/config".
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            // A request without a body is treated as an empty object, since there would be nothing
            // to open and parse.
            Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            const peer::SealedReply reply = wallet.answer(path, body, QStringLiteral("1001"));
            return sealedJsonReply(reply.map);
        });
    }
    static Json parse(const char* text) { return Json::parse(text); }

    // The fallback reaches this through this, so tests can read what the peer recorded and add
    // data between calls.
    peer::WalletPeer wallet;
};

TEST_F(WalletRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    WalletRepository repo(provider.get());
    const auto main = WalletNet::mainnet;
    const auto test = WalletNet::testnet;
    // Each entry gives a label, the call, its path, the exact body and whether the call is silent.
    // Optional parts show in pairs: an external wallet adds "address" and a local one leaves the
    // key out, and a bare token set omits "tokenid" and "contract". The same path may be silent or
    // not, as with challenge and remove. A fatal failure in the table ends the test before the
    // body checks after it.
    ASSERT_NO_FATAL_FAILURE(checkCalls({
        {"config", [&] { return resultOf(repo.config(test)); }, "/wallet/config", parse(R"({"net":"testnet"})"), true},
        {"balance, local wallet", [&] { return resultOf(repo.balance(QStringLiteral("eth"), main)); },
         "/wallet/balance", parse(R"({"network":"eth","net":"mainnet"})"), true},
        {"balance, external wallet",
         [&] { return resultOf(repo.balance(QStringLiteral("eth"), main, QStringLiteral("0xE"))); }, "/wallet/balance",
         parse(R"({"network":"eth","address":"0xE","net":"mainnet"})"), true},
        {"prices",
         [&] {
             // The currencies go out as an array in the order given. Called without them, as in
             // the next entry, the body has no "fiats" key at all.
             return resultOf(repo.prices({QStringLiteral("usd"), QStringLiteral("eur")}));
         },
         "/wallet/prices", parse(R"({"fiats":["usd","eur"]})"), true},
        {"prices without fiats", [&] { return resultOf(repo.prices()); }, "/wallet/prices", parse("{}"), true},
        {"address list", [&] { return resultOf(repo.list(main)); }, "/wallet/address/list",
         parse(R"({"net":"mainnet"})"), true},
        {"challenge", [&] { return repo.challenge(QStringLiteral("evm"), QStringLiteral("0xA"), main); },
         "/wallet/address/challenge", parse(R"({"chain":"evm","address":"0xA","net":"mainnet"})"), false},
        {"challenge, silent", [&] { return repo.challenge(QStringLiteral("evm"), QStringLiteral("0xA"), main, true); },
         "/wallet/address/challenge", parse(R"({"chain":"evm","address":"0xA","net":"mainnet"})"), true},
        {"register",
         [&] {
             return repo.registerAddress(QStringLiteral("btc"), QStringLiteral("tb1q"), QStringLiteral("sig"), test);
         },
         "/wallet/address/register", parse(R"({"chain":"btc","address":"tb1q","signature":"sig","net":"testnet"})"),
         true},
        {"begin",
         [&] {
             // begin() is told its path and takes a finished body, here built by the static
             // visibilityBody, so the pair has to be matched by the caller.
             return repo.begin(QStringLiteral("/wallet/address/visibility"),
                               WalletRepository::visibilityBody(QStringLiteral("sol"), 3, main));
         },
         "/wallet/address/visibility", parse(R"({"chain":"sol","visibility":3,"net":"mainnet"})"), false},
        {"token search", [&] { return repo.tokenSearch(QStringLiteral("eth"), QStringLiteral("usd"), 2, main); },
         "/wallet/token/search", parse(R"({"net":"mainnet","network":"eth","q":"usd","page":2})"), true},
        {"prepare",
         [&] {
             // The first argument, the family, does not appear in the body: the server is told the
             // network alone. An empty contract is sent as "" and not left out, and the amount
             // travels as text.
             return resultOf(repo.prepare(QStringLiteral("evm"), QStringLiteral("eth"), QStringLiteral("0xB"),
                                          QString(), QStringLiteral("1000"), main));
         },
         "/wallet/prepare", parse(R"({"network":"eth","to":"0xB","contract":"","amount":"1000","net":"mainnet"})"),
         true},
        {"status", [&] { return repo.txStatus(QStringLiteral("eth"), QStringLiteral("0xT"), test); },
         "/wallet/tx/status", parse(R"({"network":"eth","txid":"0xT","net":"testnet"})"), true},
        {"sign list", [&] { return resultOf(repo.signList()); }, "/wallet/signreq/list", parse("{}"), true},
        {"sign reject", [&] { return repo.signReject(QStringLiteral("r1")); }, "/wallet/signreq/reject",
         parse(R"({"reqid":"r1"})"), true},
        {"sign get", [&] { return resultOf(repo.signGet(QStringLiteral("r1"))); }, "/wallet/signreq/get",
         parse(R"({"reqid":"r1"})"), true},
        {"sign claim", [&] { return resultOf(repo.signClaim(QStringLiteral("r1"))); }, "/wallet/signreq/claim",
         parse(R"({"reqid":"r1"})"), true},
        {"sign cancel", [&] { return repo.signCancel(QStringLiteral("r1")); }, "/wallet/signreq/cancel",
         parse(R"({"reqid":"r1"})"), true},
        {"sign watch", [&] { return resultOf(repo.signWatch(QStringLiteral("r1"), 2)); }, "/wallet/signreq/watch",
         parse(R"({"reqid":"r1","state":2})"), true},
        {"sign complete", [&] { return repo.signComplete(QStringLiteral("r1"), QStringLiteral("0xab")); },
         "/wallet/signreq/complete", parse(R"({"reqid":"r1","txid":"0xab"})"), true},
        {"history, local wallet",
         [&] { return resultOf(repo.history(QStringLiteral("eth"), QStringLiteral("20"), main)); }, "/wallet/history",
         parse(R"({"network":"eth","cursor":"20","net":"mainnet"})"), true},
        {"history, external wallet",
         [&] { return resultOf(repo.history(QStringLiteral("eth"), QString(), main, QStringLiteral("0xE"))); },
         "/wallet/history", parse(R"({"network":"eth","cursor":"","address":"0xE","net":"mainnet"})"), true},
        {"token set, bare", [&] { return repo.tokenSet(QStringLiteral("eth"), QStringLiteral("hide"), main); },
         "/wallet/token/set", parse(R"({"net":"mainnet","network":"eth","op":"hide"})"), false},
        {"token set, full",
         [&] { return repo.tokenSet(QStringLiteral("eth"), QStringLiteral("add"), test, QStringLiteral("0xC"), 12); },
         "/wallet/token/set", parse(R"({"net":"testnet","network":"eth","op":"add","tokenid":12,"contract":"0xC"})"),
         false},
        {"token lookup", [&] { return resultOf(repo.tokenLookup(QStringLiteral("eth"), QStringLiteral("0xC"), main)); },
         "/wallet/token/lookup", parse(R"({"net":"mainnet","network":"eth","contract":"0xC"})"), true},
        {"remove", [&] { return repo.remove(QStringLiteral("evm"), main); }, "/wallet/address/remove",
         parse(R"({"chain":"evm","net":"mainnet"})"), false},
        {"remove, silent", [&] { return repo.remove(QStringLiteral("evm"), main, true); }, "/wallet/address/remove",
         parse(R"({"chain":"evm","net":"mainnet"})"), true},
        {"address of", [&] { return repo.addressOf(QStringLiteral("1002"), test); }, "/wallet/address/of",
         parse(R"({"sn":"1002","chain":"","net":"testnet"})"), true},
        {"ext list", [&] { return repo.extList(); }, "/wallet/ext/list", parse(R"({"net":"mainnet"})"), true},
        {"ext prepare",
         [&] {
             // Unlike prepare above, the sender is named in the body and no family is passed. The
             // empty contract again stays in as "".
             return repo.extPrepare(QStringLiteral("eth"), QStringLiteral("0xF"), QStringLiteral("0xT"), QString(),
                                    QStringLiteral("5"), test);
         },
         "/wallet/ext/prepare",
         parse(R"({"network":"eth","from":"0xF","to":"0xT","contract":"","amount":"5","net":"testnet"})"), true},
        {"ext receipt",
         [&] {
             // Value and data are forwarded as the hex text they came in, so "0x5" is not turned
             // into a number and empty data stays "0x".
             return repo.extReceipt(QStringLiteral("eth"), QStringLiteral("0xH"), QStringLiteral("0xF"),
                                    QStringLiteral("0xT"), QStringLiteral("0x5"), QStringLiteral("0x"), main);
         },
         "/wallet/ext/receipt",
         parse(R"({"network":"eth","txid":"0xH","from":"0xF","to":"0xT","value":"0x5","data":"0x","net":"mainnet"})"),
         true},
        {"ext remove", [&] { return repo.extRemove(QStringLiteral("0xF")); }, "/wallet/ext/remove",
         parse(R"({"address":"0xF","net":"mainnet"})"), false},
        {"ext lookup",
         [&] {
             // Types are mixed on purpose of the protocol's body: nonce and since are numbers,
             // value is text, and exclude is an array even for a single hash.
             return repo.extLookup(QStringLiteral("eth"), QStringLiteral("0xF"), 7, QStringLiteral("0xT"),
                                   QStringLiteral("5"), QStringLiteral("0x"), 1700000000, {QStringLiteral("0xH")},
                                   test);
         },
         "/wallet/ext/lookup",
         parse(
             R"({"network":"eth","from":"0xF","nonce":7,"to":"0xT","value":"5","data":"0x","since":1700000000,"exclude":["0xH"],"net":"testnet"})"),
         true},
        {"ext nonce", [&] { return repo.extNonce(); }, "/wallet/ext/nonce", parse(R"({"net":"mainnet"})"), true},
        {"ext bind", [&] { return repo.extBind(QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("io.w")); },
         "/wallet/ext/bind", parse(R"({"message":"m","signature":"s","source":1,"wallet":"io.w","net":"mainnet"})"),
         true},
    }));
    // These bodies are built by static methods and compared as text, which pins the key order. The
    // signature key is present but empty here.
    EXPECT_EQ(WalletRepository::replaceBody(QStringLiteral("evm"), QStringLiteral("0xA"), main).dump(),
              R"({"chain":"evm","address":"0xA","signature":"","net":"mainnet"})");
    // No network is passed, and the body still names mainnet, which is the default.
    EXPECT_EQ(WalletRepository::extReceiveBody(QStringLiteral("0xA"), 2).dump(), R"({"address":"0xA","visibility":2,"net":"mainnet"})");
}

TEST_F(WalletRepositoryTest, BroadcastSendsTheSignedPayload) {
    WalletRepository repo(provider.get());
    TronTransferRequest request;
    // The signer's answer for this network is JSON text. It must arrive under "tx" as a nested
    // object and not as a quoted string, so the expected body has {"txID":"ab","n":1} there.
    const WalletSignedTx tron = WalletSignedTx::fromSigner(QStringLiteral("tron"), request, QStringLiteral(R"({"txID":"ab","n":1})"));
    checkCalls({{"broadcast, tron", [&] { return resultOf(repo.broadcast(tron, WalletNet::mainnet)); }, "/wallet/broadcast",
                 parse(R"({"network":"tron","tx":{"txID":"ab","n":1},"net":"mainnet"})"), true}});
}

TEST_F(WalletRepositoryTest, ThePeersRepliesReadIntoTheRecords) {
    serveWallet();
    WalletRepository repo(provider.get());
    const Reply<WalletConfig> config = await(repo.config(WalletNet::testnet));
    // ok() is checked before the value is opened, here and after each later call. On failure the
    // transport's message is printed, since the record itself would tell nothing.
    ASSERT_TRUE(config.ok()) << config.result.message().toStdString();
    EXPECT_TRUE(config.value->servesNet(WalletNet::testnet));
    QStringList families;
    const WalletChainTree tree(config.value->networks);  // tops() refers into the tree: it outlives the loop
    for (const WalletNetwork& n : tree.tops()) families << n.family;
    // The order counts as well as the set, because QStringList compares element by element.
    EXPECT_EQ(families, (QStringList{"evm", "tron", "btc", "sol"}));

    const Reply<WalletConfig> mainnet = await(repo.config(WalletNet::mainnet));
    ASSERT_TRUE(mainnet.ok());
    // Copies the network out of the config. The dereference relies on the peer serving "eth" on
    // mainnet.
    const WalletNetwork eth = *mainnet.value->byKey(QStringLiteral("eth"));
    QList<int> ranks;
    for (const WalletToken& t : eth.tokens) ranks << t.rank();
    EXPECT_EQ(ranks, (QList<int>{1, 2, 3})) << "configured, user-added and unreviewed tokens";

    // Amounts are kept as text, so the sign of the pending "-20000" and all digits come through
    // unchanged.
    const auto balances = await(repo.balance(QStringLiteral("btc"), WalletNet::mainnet));
    ASSERT_TRUE(balances.ok());
    EXPECT_EQ(balances.value->first().amount, QStringLiteral("400000"));
    EXPECT_EQ(balances.value->first().pending, QStringLiteral("-20000"));
    const auto prices = await(repo.prices({QStringLiteral("usd")}));
    ASSERT_TRUE(prices.ok());
    EXPECT_EQ(prices.value->priceOf(QStringLiteral("bitcoin"), QStringLiteral("usd"))->toString(), QStringLiteral("64250"));
    const auto addresses = await(repo.list(WalletNet::testnet));
    ASSERT_TRUE(addresses.ok());
    // Four addresses, as many as there are families in the config above.
    EXPECT_EQ(addresses.value->size(), 4);

    // Prepare replies fit the account's registered address of the family.
    for (const char* family : {"evm", "tron", "btc", "sol"}) {
        SCOPED_TRACE(family);
        // The peer's prepare wants a network key, which is not always the family's name: "evm" is
        // asked for as "eth", while "tron", "btc" and "sol" serve as both.
        const QString key = QString::fromLatin1(family) == QLatin1String("evm") ? QStringLiteral("eth")
                            : QString::fromLatin1(family) == QLatin1String("tron") ? QStringLiteral("tron")
                            : QString::fromLatin1(family);
        const auto prepared = await(repo.prepare(QString::fromLatin1(family), key, QStringLiteral("dest"), QString(),
                                                 QStringLiteral("1000"), WalletNet::mainnet));
        ASSERT_TRUE(prepared.ok()) << prepared.result.message().toStdString();
        WalletTransferDraft draft;
        draft.network = key;
        // The sender is looked up in the peer for the same account, family and net that the
        // request used, so the draft and the prepared reply describe the same wallet.
        draft.from = wallet.addressOf(QStringLiteral("1001"), QString::fromLatin1(family), QStringLiteral("mainnet"));
        draft.to = QStringLiteral("dest");
        draft.amount = QStringLiteral("1000");
        // The prepared value is reached through a pointer, and its actual type decides which kind
        // of sign request is built. The family read back shows that the reply was parsed as the
        // right type.
        const WalletSignRequestPtr request = (*prepared.value)->toSignRequest(draft);
        EXPECT_EQ(request->family(), QString::fromLatin1(family));
    }
    // A token transfer names both token accounts, so the recipient is a real key.
    const auto usdc = await(repo.prepare(QStringLiteral("sol"), QStringLiteral("sol"),
                                         QStringLiteral("9xQeWvG816bUx9EPjHmaT23yvVM2ZWbrrpZb9PusVFin"),
                                         QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v"), QStringLiteral("1"),
                                         WalletNet::mainnet));
    ASSERT_TRUE(usdc.ok());
    // prepare() answers through a common base, so the Solana fields need a cast. It gives null for
    // any other type, and the check below tests the pointer first, before touching the token
    // accounts.
    const auto* sol = dynamic_cast<const SolanaPrepared*>(usdc.value->get());
    ASSERT_TRUE(sol && sol->fromAta && sol->toAta && sol->createAta);

    const auto preview = await(repo.tokenLookup(QStringLiteral("eth"), QStringLiteral("0x6b175474e89094c44da98b954eedeac495271d0f"),
                                                WalletNet::mainnet));
    ASSERT_TRUE(preview.ok());
    EXPECT_EQ(preview.value->token().user, 1);

    EvmTransferRequest evm;
    evm.networkKey = QStringLiteral("eth");
    // For this network the signer's answer is raw hex and no JSON, so it is sent as a plain
    // string, in contrast to the nested object of the tron broadcast.
    const auto sent = await(repo.broadcast(WalletSignedTx::fromSigner(QStringLiteral("eth"), evm, QStringLiteral("0x02f86c")),
                                           WalletNet::mainnet));
    ASSERT_TRUE(sent.ok());
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    EXPECT_EQ(wallet.broadcasts.first()["tx"], "0x02f86c") << "the raw form is kept as sent";
    // The id handed to the caller must be the one the peer recorded, so a later status query would
    // ask for the same transaction.
    EXPECT_EQ(wallet.broadcasts.first()["txid"], toStd(*sent.value));

    // Puts a single entry into the peer's history for the account that the fallback answers for,
    // so the page read next has exactly one item.
    wallet.addHistory(QStringLiteral("1001"), QStringLiteral("eth"),
                      Json{{"hash", "0x1"}, {"from", "a"}, {"to", "b"}, {"symbol", "ETH"}, {"contract", ""},
                           {"amount", "5"}, {"decimals", 18}, {"time", 1700000000}, {"direction", "in"}, {"pending", false}});
    // An empty cursor asks for the first page.
    const auto page = await(repo.history(QStringLiteral("eth"), QString(), WalletNet::mainnet));
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page.value->items.size(), 1);

    // A reply the readers refuse answers no record, with the transport's success kept.
    wallet.failNext.clear();
    // Replaces the wallet module for all later requests with a reply that the transport accepts,
    // state 1, but whose value does not hold a config.
    peer.setFallback([](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", 1}, {"value", {{"network", "Mainnet"}}}});
    });
    const Reply<WalletConfig> refused = await(repo.config(WalletNet::mainnet));
    // Success has two levels. The Result speaks for the transport and the server's state, while
    // ok() also needs a readable record, so code that checks the Result alone could open an empty
    // value.
    EXPECT_TRUE(refused.result.isSuccess());
    EXPECT_FALSE(refused.ok());
}

}  // namespace
}  // namespace zk::test
