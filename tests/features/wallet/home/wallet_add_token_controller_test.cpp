// The add-token page's controller against the test peer's token library on
// manual time: the library reader, the debounced search and its pages, the
// switches shown at once and put back when the set call fails, the lookup of
// a pasted contract with its spoof mark, adding it, and the homes' reload.
#include "features/wallet/home/wallet_add_token_controller.h"
#include "models/wallet/common/wallet_library.h"
#include "peer/wallet_peer.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_homes.h"
#include "support/manual_time.h"
#include "support/test_util.h"

namespace zk::test {
namespace wallet_add_token_test {

const QString kSn = QStringLiteral("1001");
const QString kSpoof = QStringLiteral("0x5555555555555555555555555555555555555555");

TEST(WalletLibraryTest, EntriesReadByTheTableAndTheUnusableOnesAreLeftOut) {
    // Eight entries, three of them usable. Token id 0, a blank symbol, an empty contract, an id
    // that is no number and an entry that is no map each cost their own entry without spoiling the
    // rest of the page.
    const Json page = parseJsonOrThrow(R"({"more": true, "items": [
        {"tokenid": "12", "symbol": " USDC ", "name": "USD Coin", "contract": "0xA", "decimals": 6, "display": 2, "added": true},
        {"tokenid": 0, "symbol": "ZERO", "contract": "0xB"},
        {"tokenid": 13, "symbol": " ", "contract": "0xC"},
        {"tokenid": 14, "symbol": "NOC", "contract": ""},
        {"tokenid": "x", "symbol": "BAD", "contract": "0xD"},
        {"tokenid": 15, "symbol": "USDT", "contract": "0xE", "hidden": "true", "display": "2", "bridge": " Wormhole "},
        "not a map",
        {"tokenid": 16, "symbol": "DAI", "contract": "0xF", "display": 1, "hidden": true}
    ]})");
    const WalletLibPage got = WalletLibPage::fromJson(page);
    ASSERT_EQ(got.items.size(), 3);
    EXPECT_TRUE(got.more);
    const WalletLibToken& usdc = got.items[0];
    EXPECT_EQ(usdc.tokenId, 12) << "a token id as text";
    EXPECT_EQ(usdc.symbol, QStringLiteral("USDC"));
    EXPECT_TRUE(usdc.shown());
    // The operation depends on the kind of token: an optional one (display 2) is added or removed,
    // a default one (display 1) is hidden or unhidden. USDC is the first kind, USDT and DAI the
    // second.
    EXPECT_EQ(usdc.opFor(false), QStringLiteral("remove"));
    EXPECT_FALSE(usdc.withShown(false).shown());
    EXPECT_EQ(usdc.token().user, 1);
    const WalletLibToken& usdt = got.items[1];
    EXPECT_EQ(usdt.display, 1) << "only the number 2 is the optional kind";
    EXPECT_FALSE(usdt.hidden) << "only the literal true";
    EXPECT_EQ(usdt.bridge, QStringLiteral("Wormhole"));
    EXPECT_EQ(usdt.opFor(false), QStringLiteral("hide"));
    const WalletLibToken& dai = got.items[2];
    EXPECT_FALSE(dai.shown());
    EXPECT_EQ(dai.opFor(true), QStringLiteral("unhide"));
    EXPECT_TRUE(dai.withShown(true).shown());
    EXPECT_EQ(dai.token().user, 0);
    // The same strictness holds for the page itself: the text "true" does not count as more, and
    // an object in place of the list is tolerated.
    EXPECT_FALSE(WalletLibPage::fromJson(parseJsonOrThrow(R"({"more": "true", "items": {}})")).more);
    // A reply that is no object at all reads as an empty page instead of throwing.
    EXPECT_TRUE(WalletLibPage::fromJson(Json("text")).items.isEmpty());

    EXPECT_TRUE(WalletAddTokenController::sameContract(QStringLiteral("evm"), kSpoof, kSpoof.toUpper().replace(0, 2, "0x")));
    // Tron addresses are Base58, where upper and lower case are different digits, so the texts
    // must match exactly.
    EXPECT_FALSE(WalletAddTokenController::sameContract(QStringLiteral("tron"), QStringLiteral("Tab"), QStringLiteral("TAB")));
    EXPECT_FALSE(WalletAddTokenController::sameContract(QStringLiteral("evm"), QStringLiteral("0xab"), QStringLiteral("0xAB")))
        << "only whole addresses compare without case";
}

// One open home: its configuration, and the reloads it is asked for.
class FakeHome : public WalletHomeHandle {
public:
    QCoro::Task<> load() override { co_return; }
    QCoro::Task<> refreshAll(bool fresh) override {
        // Counted before the request, so this is the number of passes started, not finished.
        ++refreshes;
        EXPECT_TRUE(fresh);
        auto fetching = repo->config(WalletNet::mainnet);
        const Reply<WalletConfig> reply = co_await fetching;
        // A failed reply leaves the configuration of the last good pass in place.
        if (reply.value) config = reply.value;
    }
    // Empty until the first refreshAll and for the testnet, so a page opened before any reload
    // finds nothing here and has to ask the server.
    std::optional<WalletConfig> cachedConfig(WalletNet net) const override {
        return net == WalletNet::mainnet ? config : std::nullopt;
    }
    WalletRepository* repo = nullptr;
    std::optional<WalletConfig> config;
    int refreshes = 0;
};

class WalletAddTokenTest : public RepositoryFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the prefix: "/api/v1/wallet/token/search" becomes "/wallet/token/search", the
            // form in which calls() looks requests up.
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            return sealedJsonReply(wallet.answer(path, request.body.isEmpty() ? Json::object() : bodyOf(request), kSn).map);
        });
        repo = std::make_unique<WalletRepository>(provider.get());
        home.repo = repo.get();
        // The list gets the address of a fixture member. home is declared before homes and so
        // outlives it.
        homes.add(&home, {});
    }
    void TearDown() override {
        // The controller goes first, while the base fixture still stands. A test that closed its
        // page gets a second onClose here, so closing twice has to work.
        if (c) c->onClose();
        c.reset();
        RepositoryFixture::TearDown();
    }
    // Returns void because ASSERT needs it. A fatal failure in here ends this function only, which
    // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void open(const QString& network = QStringLiteral("eth")) {
        WalletAddTokenDeps deps;
        deps.repo = repo.get();
        deps.homes = &homes;
        deps.time = time.source();
        deps.say = [this](QString text, MessageType) { said << text; };
        c = std::make_unique<WalletAddTokenController>(deps, WalletNet::mainnet, network);
        c->onInit();
        // Waits for both: the phase must have left loading, whether to ready or to error, and the
        // first search must be over, so tests start from settled rows.
        ASSERT_TRUE(spinUntil([&] { return c->phase().get() != WalletAddTokenPhase::loading && !c->searching().get(); }, 10000));
    }
    // Copies the bodies in the order sent. Refused calls are in it too, which the switch tests use
    // to read the operation that was turned down.
    QList<Json> calls(const char* path) const {
        QList<Json> out;
        for (const auto& call : wallet.calls)
            if (call.path == QLatin1String(path)) out << call.body;
        return out;
    }
    QStringList symbols() const {
        QStringList out;
        for (const WalletLibToken& t : c->items().get()) out << t.symbol;
        return out;
    }
    // Look the row up again after each step, since a switch or a search changes the list. An id
    // that is not there ends the test with an exception.
    const WalletLibToken& row(qint64 id) const {
        for (const WalletLibToken& t : c->items().get())
            if (t.tokenId == id) return t;
        throw std::runtime_error("no such row");
    }

    peer::WalletPeer wallet;
    std::unique_ptr<WalletRepository> repo;
    FakeHome home;
    WalletHomes homes;
    ManualTime time{1'760'000'000'000};
    std::unique_ptr<WalletAddTokenController> c;
    QStringList said;
};

TEST_F(WalletAddTokenTest, TheLibraryLoadsItsFirstPageAndAnUnknownNetworkEndsInTheError) {
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("nowhere")));
    EXPECT_EQ(c->phase().get(), WalletAddTokenPhase::error);
    EXPECT_EQ(c->loadError().get().text(), zk::tr(QStringLiteral("wallet_add_token_network_gone")));
    EXPECT_TRUE(calls("/wallet/token/search").isEmpty());
    c->onClose();

    // Makes the next configuration request fail and no later one, so the retry below gets its
    // answer.
    wallet.failNext.insert(QStringLiteral("config"), QStringLiteral("wallet.busy"));
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(c->phase().get(), WalletAddTokenPhase::error) << "no home holds a configuration and the server failed";
    c->retry();
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == WalletAddTokenPhase::ready && !c->searching().get(); }, 10000));
    EXPECT_EQ(symbols(), (QStringList{"USDT", "USDC", "DAI", "WBTC"}));
    EXPECT_TRUE(c->hasMore().get());
    EXPECT_EQ(row(35).bridge, QStringLiteral("BitGo"));
    ASSERT_EQ(c->pasted().size(), 1) << "the unreviewed token the account added by contract";
    EXPECT_EQ(c->pasted().first().symbol, QStringLiteral("PEPE2"));
}

TEST_F(WalletAddTokenTest, EditsWithin300MsSendOneSearchAndPagesAppendWithoutDuplicates) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Opening already sent a search, so the counts below are relative to this one.
    const int before = int(calls("/wallet/token/search").size());
    // Each edit restarts the 300 ms. The edits come at 0, 200 and 400 ms, so the first two would
    // have fired at 300 and 500; the check at 699 still sees no request and the one at 700 sees
    // exactly one.
    c->onQueryChanged(QStringLiteral("u"));
    time.advance(200);
    c->onQueryChanged(QStringLiteral("un"));
    time.advance(200);
    c->onQueryChanged(QStringLiteral(" uni "));
    time.advance(299);
    EXPECT_EQ(int(calls("/wallet/token/search").size()), before) << "still typing";
    time.advance(1);
    ASSERT_TRUE(spinUntil([&] { return int(calls("/wallet/token/search").size()) == before + 1 && !c->searching().get(); }));
    // The spaces around the text are gone in the request as well as in the shown query.
    EXPECT_EQ(calls("/wallet/token/search").last()["q"], "uni");
    EXPECT_EQ(symbols(), QStringList{"UNI"});
    EXPECT_EQ(c->query().get(), QStringLiteral("uni"));

    // Submitting sends at once and cancels the pending one; an older answer is dropped.
    c->onQueryChanged(QStringLiteral("dai"));
    c->searchNow(QStringLiteral("link"));
    // The second submit overtakes the first: the answer for "link" may arrive, but must not
    // replace the unfiltered list.
    c->searchNow(QString());
    // Well past the 300 ms, so a pending "dai" that had survived would be sent now and show up in
    // the count.
    time.advance(1000);
    ASSERT_TRUE(spinUntil([&] { return !c->searching().get() && c->items().get().size() == 4; }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(int(calls("/wallet/token/search").size()), before + 3) << "link and the empty query, not dai";
    EXPECT_EQ(symbols(), (QStringList{"USDT", "USDC", "DAI", "WBTC"}));

    // A failed later page keeps the rows; its retry asks for the same page.
    wallet.failNext.insert(QStringLiteral("token/search"), QStringLiteral("wallet.busy"));
    c->loadMore();
    ASSERT_TRUE(spinUntil([&] { return !c->pageError().get().isEmpty(); }));
    EXPECT_EQ(c->items().get().size(), 4);
    // The failed attempt must not move the page on: 4 rows plus the 3 of page 2 make 7, where a
    // skipped page would leave rows out.
    c->loadMore();
    ASSERT_TRUE(spinUntil([&] { return !c->loadingMore().get() && c->items().get().size() == 7; }));
    EXPECT_EQ(calls("/wallet/token/search").last()["page"], 2);
    EXPECT_FALSE(c->hasMore().get());
    EXPECT_EQ(symbols(), (QStringList{"USDT", "USDC", "DAI", "WBTC", "LINK", "UNI", "AAVE"}));
}

TEST_F(WalletAddTokenTest, SwitchesShowAtOnceSendTheirOperationAndAFailedOneIsPutBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    // An optional listed token on: "add" with the token id; the row shows it before the answer.
    QCoro::Task<> adding = c->toggle(row(14), true);
    EXPECT_TRUE(row(14).shown());
    EXPECT_TRUE(c->busyIds().get().contains(14));
    await(std::move(adding));
    EXPECT_FALSE(c->busyIds().get().contains(14));
    EXPECT_EQ(calls("/wallet/token/set").last()["op"], "add");
    EXPECT_EQ(calls("/wallet/token/set").last()["tokenid"], 14);
    EXPECT_TRUE(said.contains(zk::tr(QStringLiteral("wallet_add_token_added"), {{QStringLiteral("symbol"), QStringLiteral("DAI")}})));

    // A default token off: "hide"; refused, the row comes back.
    wallet.failNext.insert(QStringLiteral("token/set"), QStringLiteral("wallet.busy"));
    // Token 21 is shown by default, so turning it off sends "hide"; the refusal has to restore
    // exactly that state.
    QCoro::Task<> hiding = c->toggle(row(21), false);
    EXPECT_FALSE(row(21).shown());
    await(std::move(hiding));
    EXPECT_EQ(calls("/wallet/token/set").last()["op"], "hide");
    EXPECT_TRUE(row(21).shown()) << "put back";

    // Refused after the user searched again: the new list stays.
    wallet.failNext.insert(QStringLiteral("token/set"), QStringLiteral("wallet.busy"));
    QCoro::Task<> late = c->toggle(row(12), false);
    // The search replaces the list while the set call is under way. Undoing the switch must then
    // not bring back the rows of the old list.
    c->searchNow(QStringLiteral("usd"));
    await(std::move(late));
    ASSERT_TRUE(spinUntil([&] { return !c->searching().get(); }));
    EXPECT_EQ(symbols(), (QStringList{"USDT", "USDC"}));
    // refreshes tells that a reload began, reloadsDone that one ended; the home's configuration is
    // read after both.
    ASSERT_TRUE(spinUntil([&] { return home.refreshes >= 1 && c->reloadsDone() >= 1; }));
    ASSERT_TRUE(home.config);
    const std::optional<WalletNetwork> eth = home.config->byKey(QStringLiteral("eth"));
    ASSERT_TRUE(eth);
    bool dai = false;
    for (const WalletToken& t : eth->tokens) dai = dai || t.symbol == QLatin1String("DAI");
    EXPECT_TRUE(dai) << "the home reloaded its configuration with the added token";
}

TEST_F(WalletAddTokenTest, APastedContractIsLookedUpWithItsSpoofMarkAndAdded) {
    ASSERT_NO_FATAL_FAILURE(open());
    c->onContractChanged(QStringLiteral("  "));
    await(c->lookup());
    EXPECT_EQ(c->contractError().get(), zk::tr(QStringLiteral("wallet_add_token_contract_empty")));
    c->onContractChanged(kSpoof);
    // The edit alone clears the message, before any new lookup.
    EXPECT_TRUE(c->contractError().get().isEmpty());
    await(c->lookup());
    ASSERT_TRUE(c->preview().get());
    EXPECT_TRUE(c->preview().get()->spoof);
    // Id 0 means the lookup found no listed token. It comes with the symbol USDT, the pairing for
    // which this preview carries the spoof mark.
    EXPECT_EQ(c->preview().get()->listedTokenId, 0);
    EXPECT_EQ(c->preview().get()->symbol, QStringLiteral("USDT"));
    c->onContractChanged(QStringLiteral("0x") + kSpoof.mid(2).toUpper());
    EXPECT_TRUE(c->preview().get()) << "the same EVM address in other letters";
    // One digit more makes it another contract, so the preview of the old one must go.
    c->onContractChanged(kSpoof + QStringLiteral("6"));
    EXPECT_FALSE(c->preview().get());

    // An edit while a lookup runs drops its answer.
    c->onContractChanged(kSpoof);
    QCoro::Task<> dropped = c->lookup();
    // Even the same text counts as an edit while a lookup runs: the answer is dropped and the busy
    // mark is cleared as well.
    c->onContractChanged(kSpoof);
    await(std::move(dropped));
    EXPECT_FALSE(c->preview().get());
    EXPECT_FALSE(c->lookingUp().get());

    // The unlisted token is added by its contract; a failed add keeps the preview.
    await(c->lookup());
    ASSERT_TRUE(c->preview().get());
    wallet.failNext.insert(QStringLiteral("token/set"), QStringLiteral("wallet.busy"));
    // The refused add keeps the preview, so the next call can send it again without another
    // lookup; success then clears both the preview and the input.
    await(c->addPreview());
    EXPECT_TRUE(c->preview().get());
    await(c->addPreview());
    EXPECT_FALSE(c->preview().get());
    EXPECT_TRUE(c->contractText().get().isEmpty());
    EXPECT_EQ(calls("/wallet/token/set").last()["contract"], toStd(kSpoof));
    EXPECT_FALSE(calls("/wallet/token/set").last().contains("tokenid"));

    // A listed one by its token id, and its library row turns on.
    c->onContractChanged(QStringLiteral("0x514910771af9ca656af840dff83e8264ecf986ca"));
    await(c->lookup());
    ASSERT_TRUE(c->preview().get());
    EXPECT_EQ(c->preview().get()->listedTokenId, 0) << "LINK is not on the lookup's list";
    c->onContractChanged(QStringLiteral("0x6B175474E89094C44Da98b954EedeAC495271d0F"));
    await(c->lookup());
    ASSERT_TRUE(c->preview().get());
    // The lookup knows this contract as token 14, so addPreview sends the id and the matching
    // library row changes with it.
    EXPECT_EQ(c->preview().get()->listedTokenId, 14);
    EXPECT_FALSE(row(14).shown());
    await(c->addPreview());
    EXPECT_EQ(calls("/wallet/token/set").last()["tokenid"], 14);
    EXPECT_TRUE(row(14).shown());
    ASSERT_TRUE(spinUntil([&] { return c->reloadsDone() >= 1 && !c->pasted().isEmpty(); }));
    EXPECT_LE(home.refreshes, 3) << "changes during a reload cause one more pass, not one each";
}

TEST_F(WalletAddTokenTest, APastedRowSwitchesOffAndBackOnAndAFailureUndoesIt) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(c->pasted().size(), 1);
    // A copy, because the reload further down replaces the configuration this entry comes from.
    const WalletToken pepe = c->pasted().first();
    wallet.failNext.insert(QStringLiteral("token/set"), QStringLiteral("wallet.busy"));
    QCoro::Task<> off = c->togglePasted(pepe, false);
    // The mark is kept by contract, as a pasted token has no listed id to go by.
    EXPECT_TRUE(c->pastedOff().get().contains(pepe.contract));
    await(std::move(off));
    EXPECT_FALSE(c->pastedOff().get().contains(pepe.contract)) << "put back while still listed";
    await(c->togglePasted(pepe, false));
    EXPECT_EQ(calls("/wallet/token/set").last()["op"], "remove");
    EXPECT_EQ(calls("/wallet/token/set").last()["contract"], toStd(pepe.contract));
    ASSERT_TRUE(spinUntil([&] { return c->reloadsDone() >= 1; }));
    EXPECT_TRUE(c->pasted().isEmpty()) << "gone from the reloaded configuration";
    // Once the reload has removed the token its mark goes too, or the set would keep contracts
    // that no row shows.
    EXPECT_FALSE(c->pastedOff().get().contains(pepe.contract));
}

TEST_F(WalletAddTokenTest, AClosedPageChangesNothingLater) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Two things are open when the page closes: a set call on its way and a search waiting for its
    // 300 ms. Neither may have an effect afterwards.
    QCoro::Task<> hiding = c->toggle(row(21), false);
    c->onQueryChanged(QStringLiteral("dai"));
    c->onClose();
    await(std::move(hiding));
    time.advance(1000);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(said.isEmpty());
    EXPECT_TRUE(c->busyIds().get().contains(21)) << "left as it was";
    EXPECT_NE(calls("/wallet/token/search").last()["q"], "dai");
}

}  // namespace wallet_add_token_test
}  // namespace zk::test
