// A send controller against the test peer's wallet module and the desktop vault
// in a temporary folder holding the standard test phrase, registered with the
// peer. The password sheet is played by the test: it submits the passwords
// queued in `typed` one after the other and records what each submit answered.
#pragma once

#include "core/keep_captures.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "peer/wallet_peer.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_store_fixture.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <functional>

namespace zk::test {

// Wires real stores, a vault host, a repository and a channel together in SetUp, then hands them
// to controllers through the callbacks built by deps(). A test normally calls open(), then plan()
// to fill the form and get a plan, then confirmAndSettle() to take that plan through password,
// signing and broadcast. Lists and counters record what the callbacks saw. The alter hooks,
// flushFails and confirmAnswer are read when a callback runs, so a test can set them after SetUp.
class WalletSendFixture : public RepositoryFixture {
protected:
    static inline const QString kSn = QStringLiteral("4001");
    static inline const QString kPeerSn = QStringLiteral("4002");
    // Registration, the WalletChannel and the unregistration in TearDown must all use this one
    // name.
    static inline const QString kChannel = QStringLiteral("test.send/wallet");
    static inline const QString kPassword = QStringLiteral("Wallet#2026");
    // The test phrase's second addresses (tests/data/wallet/derived_addresses.json).
    static inline const QString kEvmTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");
    static inline const QString kTronTo = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    static inline const QString kBtcTo = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
    static inline const QString kSolTo = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");

    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function; the macro makes
        // this one stop too.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        // The box directory is process-wide state, so boxes are closed before it moves to this
        // test's folder.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("send_test")); };
        env.eip55 = &testEip55;
        env.log = [this](const QString& line) { logged << line; };
        // The count rises before the throw, so failed flushes are included in it.
        env.flusher = [this]() -> QCoro::Task<> {
            ++flushes;
            if (flushFails) throw WalletStateError("wallet store flush failed");
            co_return;
        };
        stores = std::make_unique<WalletStores>(env);
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the prefix off, so "/api/v1/wallet/config" reaches the wallet module as
            // "/wallet/config".
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            return sealedJsonReply(wallet.answer(path, body, kSn).map);
        });
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath("vault"), {}});
        const auto handler = host->channelHandler();
        // This coroutine suspends while the vault works, and a lambda's captures live in the
        // closure rather than in the coroutine frame, so the closure has to be kept alive until it
        // ends.
        NativeChannel::registerNativeSide(kChannel, keepCaptures([this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            QVariant in = args;
            if (method == QLatin1String("signTx") && alterRequest) {
                // toMap() returns copies, so the altered request must be put back into the map,
                // and the map back into the argument, or the handler would sign the unaltered one.
                QVariantMap map = in.toMap();
                QVariantMap request = map.value(QStringLiteral("request")).toMap();
                alterRequest(request);
                map.insert(QStringLiteral("request"), request);
                in = map;
            }
            QVariant out = co_await handler(method, in);
            if (method == QLatin1String("signTx")) {
                // Reached only when the handler returned; a signTx that throws is not counted.
                ++signs;
                if (alterSigned) out = alterSigned(out.toString());
            }
            co_return out;
        }));
        repo = std::make_unique<WalletRepository>(provider.get());
        channel = std::make_unique<WalletChannel>(kChannel);
        // Needs the native side registered above. The phrase is stored under the same hash that
        // derive returns for kPassword, so any other typed password yields a different key.
        await(channel->walletImport(kSn, QString::fromUtf8(wallet_data::kAbandon), key()));
        wallet.registerDemoAddresses(kSn);
        // A chat peer with an EVM and a Tron address (no Solana one: its token accounts are new).
        wallet.registerAddress(kPeerSn, QStringLiteral("evm"), kEvmTo, QStringLiteral("mainnet"));
        wallet.registerAddress(kPeerSn, QStringLiteral("tron"), kTronTo, QStringLiteral("mainnet"));
    }
    void TearDown() override {
        // Controllers hold raw pointers to the channel, repository and stores, and callbacks into
        // this fixture, so they go first.
        controllers.clear();
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }

    // The password's vault key as the app would derive it (here a fixed map).
    static QByteArray keyOf(const QString& password) {
        return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
    }
    static QByteArray key() { return keyOf(kPassword); }

    // Builds a new set on each call, so a test can replace one callback in its copy without
    // touching controllers already open. The pointers in it stay owned by the fixture.
    WalletSendDeps deps() {
        WalletSendDeps d;
        d.channel = channel.get();
        d.repository = repo.get();
        d.stores = stores.get();
        d.time = time.source();
        d.accountSn = [] { return kSn; };
        d.derive = [this](QString, QString password) -> QCoro::Task<QByteArray> {
            derived << password;
            co_return keyOf(password);
        };
        // An answer without a value means the password was accepted and ends the sheet with true;
        // a text means refused, and the next queued one is tried. With a wrong password and then
        // kPassword queued, sheetAnswers ends as the refusal text followed by an empty string.
        // With nothing queued the sheet counts as asked and returns false at once.
        d.ask = keepCaptures([this](QString, WalletSendDeps::Check check) -> QCoro::Task<bool> {
            ++asked;
            while (!typed.isEmpty()) {
                const QString password = typed.takeFirst();
                std::optional<QString> answer = co_await check(password);
                sheetAnswers << answer.value_or(QString());
                if (!answer) co_return true;
            }
            co_return false;  // the sheet was left
        });
        d.say = [this](QString text, MessageType) { toasts << text; };
        d.closePage = [this] { ++closes; };
        d.refreshHome = [this] { ++homeRefreshes; };
        d.log = [this](const QString& line) { logged << line; };
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            questions << args.title;
            co_return confirmAnswer;
        };
        return d;
    }

    // The fixture owns the controller; the returned pointer is valid until close() or TearDown.
    WalletSendController* open(std::optional<WalletSendPreset> preset = std::nullopt) {
        controllers.push_back(std::make_unique<WalletSendController>(deps(), std::move(preset)));
        WalletSendController* c = controllers.back().get();
        await(c->load());
        return c;
    }
    // Runs onClose() while the object still exists, then destroys it, so the caller's pointer
    // dangles afterwards.
    void close(WalletSendController* c) {
        c->onClose();
        for (auto it = controllers.begin(); it != controllers.end(); ++it) {
            if (it->get() == c) {
                controllers.erase(it);
                break;
            }
        }
    }

    // Contracts compare without regard to case. Leaving the contract out matches only an asset
    // whose own contract is empty.
    std::optional<WalletSendAsset> assetOf(WalletSendController* c, const QString& network, const QString& contract = {}) {
        for (const WalletSendAsset& a : c->assets().get())
            if (a.network.key == network && a.token.contract.compare(contract, Qt::CaseInsensitive) == 0) return a;
        return std::nullopt;
    }

    // Fills the form and makes a plan; none when the prepare step refused.
    std::optional<WalletSendPlan> plan(WalletSendController* c, const QString& network, const QString& contract,
                                       const QString& to, const QString& amount) {
        const std::optional<WalletSendAsset> asset = assetOf(c, network, contract);
        // ASSERT macros cannot be used in a function that returns a value, hence the expectation
        // followed by an explicit return.
        EXPECT_TRUE(asset) << network.toStdString() << " " << contract.toStdString();
        if (!asset) return std::nullopt;
        c->select(*asset);
        c->setAddress(to);
        c->setAmount(amount);
        return await(c->next());
    }

    // Confirms with the password and waits for the broadcast to settle.
    bool confirmAndSettle(WalletSendController* c, const WalletSendPlan& p) {
        // Passwords queued beforehand are kept, so a test can have a wrong one tried first.
        if (typed.isEmpty()) typed << kPassword;
        const bool ok = await(c->confirm(p.serial));
        if (ok) {
            // A true result from confirm() does not mean the broadcast is over, so both the flag
            // and the phase are awaited. A timeout records a failure but still returns true.
            EXPECT_TRUE(spinUntil([c] { return !c->broadcasting() && c->phase().get() != WalletSendPhase::sending; }))
                << "the broadcast did not settle";
        }
        return ok;
    }

    // Members are destroyed in reverse order, so the folder outlives the stores and the vault host
    // that use it.
    QTemporaryDir dir;
    WalletStoreEnv env;
    std::unique_ptr<WalletStores> stores;
    peer::WalletPeer wallet;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletRepository> repo;
    std::unique_ptr<WalletChannel> channel;
    ManualTime time;
    std::vector<std::unique_ptr<WalletSendController>> controllers;

    std::function<void(QVariantMap&)> alterRequest;
    std::function<QString(QString)> alterSigned;
    QStringList typed;
    QStringList sheetAnswers;
    QStringList derived;
    QStringList toasts;
    // Receives lines from both the store environment and the controllers.
    QStringList logged;
    int asked = 0;
    int signs = 0;
    int flushes = 0;
    bool flushFails = false;
    int closes = 0;
    int homeRefreshes = 0;
    QStringList questions;  // the titles of the yes/no questions asked
    bool confirmAnswer = true;
};

}  // namespace zk::test
