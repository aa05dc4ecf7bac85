// An external-wallet service and payment flows against the test peer's wallet
// module, with a WalletConnect host and dapp client played by the test: the
// wallet answers each request as the test says (a hash, an error, or nothing),
// counts what it was asked to send, and keeps its answers as history.
#pragma once

#include "peer/wallet_peer.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_send_flow.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <functional>

namespace zk::test {

// Plays the wallet side for a real ExtWalletService and its payment flows. The service gets a
// FakeHost from its host factory, the host hands out the fixture's FakeDapp, and requests end
// there, while repository calls go to the test peer. One dapp serves the hosts of a fixture, so a
// service made again sees the same account and recorded answers. SetUp binds the payer on the peer
// before the service loads the account, and TearDown drops the flows before the service they point
// to.
class FakeDapp : public ExtDapp {
public:
    QString address;       // the session's account
    QString topic = QStringLiteral("topic1");
    qint64 chain = 1;
    qint64 nextId = 100;
    int sends = 0;         // eth_sendTransaction requests received
    // The wallet's answer to eth_sendTransaction: a result, an error code, or none (silence).
    std::optional<Json> answer;
    std::optional<int> errorCode;
    QMap<qint64, ExtRecordedAnswer> recorded;
    QList<QPair<QString, Json>> requests;

    qint64 newRequestId() override { return nextId++; }
    // Logs the request, then decides in a fixed order: a chain switch succeeds at once, an error
    // code beats an answer, and with neither set the request hangs. Anything but a chain switch
    // adds to sends, including personal_sign.
    QCoro::Task<Json> request(QString topic_, qint64 chainId, QString method, Json params, qint64 id) override {
        Q_UNUSED(topic_);
        requests.append({method, params});
        if (method == QLatin1String("wallet_switchEthereumChain")) {
            chain = chainId;
            co_return Json();
        }
        ++sends;
        if (errorCode) {
            // The outcome is recorded under the request id before the throw, so history can report
            // the same rejection to a flow that asks later.
            recorded.insert(id, {errorCode, std::nullopt});
            throw ExtWalletRpcError(errorCode, QStringLiteral("wallet says no"));
        }
        if (answer) {
            recorded.insert(id, {std::nullopt, answer});
            // The answer is copied out and stays set, so it also serves the next request.
            co_return std::as_const(*answer);
        }
        // Silence: the wallet keeps the request until answerLate, if ever.
        std::shared_ptr<FlightSignal> gate = held;
        // The local gate shares ownership of the signal and keeps it alive during the wait, even
        // if held is replaced meanwhile.
        auto waiting = qCoro(gate.get(), &FlightSignal::done);
        co_await waiting;
        // Woken without a late answer, the request ends with a null result and records nothing.
        if (!late) co_return Json();
        recorded.insert(id, {std::nullopt, late});
        co_return std::as_const(*late);
    }
    // The held requests are answered with this result.
    void answerLate(Json result) {
        // The value has to be in place before the signal, because the woken requests read it. They
        // all get the same result, each recorded under its own id; a request that starts to wait
        // afterwards needs another signal.
        late = std::move(result);
        Q_EMIT held->done();
    }
    std::shared_ptr<FlightSignal> held = std::make_shared<FlightSignal>();
    std::optional<Json> late;
    // Ids without a recorded outcome are left out of the map, which is how an unanswered request
    // looks to the caller.
    QCoro::Task<QMap<qint64, ExtRecordedAnswer>> history(QList<qint64> ids) override {
        QMap<qint64, ExtRecordedAnswer> out;
        for (qint64 id : ids)
            if (recorded.contains(id)) out.insert(id, recorded.value(id));
        co_return out;
    }
    QCoro::Task<bool> disconnect(QString) override {
        // With the account cleared, topicsOf no longer finds a session for the payer.
        address.clear();
        co_return true;
    }
    QStringList topicsOf(const QString& a, qint64) const override {
        // Letter case is ignored, so the lower-case and the checksum form find the same session;
        // the chain plays no part.
        return a.compare(address, Qt::CaseInsensitive) == 0 ? QStringList{topic} : QStringList{};
    }
    qint64 chainOf(const QString&) const override { return chain; }
};

class FakeHost : public ExtWcHost {
public:
    explicit FakeHost(FakeDapp* dapp) : m_dapp(dapp) {}
    QCoro::Task<ExtDapp*> start(bool) override {
        ExtDapp* dapp = m_dapp;
        co_return dapp;
    }
    QCoro::Task<> claimForConnect() override { co_return; }
    QCoro::Task<> dispose() override { co_return; }
    Json app() const override { return m_app; }
    QCoro::Task<> setApp(Json app) override {
        m_app = std::move(app);
        co_return;
    }

private:
    // Not owned: the fixture's dapp has to outlive the hosts that point to it.
    FakeDapp* m_dapp;
    Json m_app = Json::object();
};

class FakeVault : public ExtWcVault {
public:
    bool has = true;
    int clears = 0;
    QCoro::Task<bool> exists(QString) override { co_return has; }
    QCoro::Task<> clear(QString) override {
        // Counts calls rather than actual removals, so clearing twice shows as 2.
        ++clears;
        has = false;
        co_return;
    }
};

class ExtSendFixture : public RepositoryFixture {
protected:
    static inline const QString kSn = QStringLiteral("5001");
    static inline const QString kPayer = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    static inline const QString kTo = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    static inline const QString kHash = QStringLiteral("0x") + QString(64, QLatin1Char('c'));

    void SetUp() override {
        // A fatal failure in the base only returns from the base's own SetUp; this wrapper makes
        // the setup stop here too.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the seven characters of "/api/v1", so "/api/v1/a/b" reaches the wallet module
            // as "/a/b". An empty body becomes an empty object, and the account is kSn whatever
            // the request says.
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            return sealedJsonReply(wallet.answer(path, body, kSn).map);
        });
        repo = std::make_unique<WalletRepository>(provider.get());
        wallet.bindExternal(kSn, kPayer);
        // 5000000000000000000 wei is 5 ETH, well above the 0.001 ETH that intent() asks to send.
        wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), {}, QStringLiteral("5000000000000000000"));
        dapp.address = kPayer;
        box = std::make_unique<FileExtPendingBox>(FileExtPendingBox::Options{[this] { return dir.path(); }, true, std::chrono::milliseconds(0)});
        runner = std::make_unique<WcCleanupRunner>(&table, &flags, time.source().oneShot);
        // The box and the runner must exist by now, because makeService passes on their raw
        // pointers.
        service = makeService();
        await(service->onAccountActive(kSn));
        ASSERT_TRUE(service->boundOf(kPayer)) << "the bound address did not load";
    }
    void TearDown() override {
        // The flows hold a raw pointer to the service, so they have to go first. Records from
        // makeRecord belong to the test and must be gone by then as well.
        flows.clear();
        service.reset();
        RepositoryFixture::TearDown();
    }
    std::unique_ptr<ExtWalletService> makeService() {
        ExtWalletService::Deps d;
        d.prefs = &prefs;
        d.repo = repo.get();
        d.pendingBox = boxOverride ? boxOverride : box.get();
        d.pendingChanges = &changes;
        d.hostFactory = [this](const ExtWcHostSpec& spec) {
            // The specs are kept so that a test can see how often, and with what, the service
            // asked for a host.
            specs.append(spec);
            return std::make_unique<FakeHost>(&dapp);
        };
        d.vault = &vault;
        d.cleanup = runner.get();
        d.timers = time.source().oneShot;
        d.log = [this](const QString& line) { logs << line; };
        return std::make_unique<ExtWalletService>(std::move(d));
    }
    ExtSendDeps flowDeps() {
        ExtSendDeps d;
        // The pointer is taken at the time of the call: a flow made before the service is replaced
        // would keep the old one.
        d.service = service.get();
        d.repo = repo.get();
        d.sn = kSn;
        d.tracking = &tracking;
        d.onSent = [this](const ExtSentOutcome& o) { sent << o.txid; };
        // History is asked of the dapp directly, without passing through the service or a host.
        d.history = [this](QList<qint64> ids) { return dapp.history(std::move(ids)); };
        d.time = time.source();
        d.log = [this](const QString& line) { logs << line; };
        return d;
    }
    ExtSendFlow* makeFlow() {
        flows.push_back(std::make_unique<ExtSendFlow>(flowDeps()));
        // The fixture owns the flow; the pointer stays valid as the vector grows, until TearDown
        // clears it.
        ExtSendFlow* flow = flows.back().get();
        QObject::connect(flow, &ExtSendFlow::view, flow, [this](const ExtSendView& v) { views << v; });
        return flow;
    }
    // The record one part works on, its views collected like a flow's.
    std::unique_ptr<ExtSendRecord> makeRecord() {
        auto record = std::make_unique<ExtSendRecord>(flowDeps());
        QObject::connect(record.get(), &ExtSendRecord::view, record.get(), [this](const ExtSendView& v) { views << v; });
        return record;
    }
    ExtSendIntent intent() const {
        ExtSendIntent i;
        i.network = QStringLiteral("eth");
        i.symbol = QStringLiteral("ETH");
        i.decimals = 18;
        // With 18 decimals this is 0.001 ETH.
        i.amount = QStringLiteral("1000000000000000");
        i.to = kTo;
        i.chainId = 1;
        // A service made again by the test may not have it: the test fails here, it does not crash.
        const std::optional<ExtAddress> payer = service->boundOf(kPayer);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value; the fallback below keeps the address filled in.
        EXPECT_TRUE(payer) << "the bound address did not load";
        if (payer) i.payer = *payer;
        else i.payer.address = kPayer;
        i.networkName = QStringLiteral("Ethereum");
        return i;
    }
    // Looks up the key of the default intent, so a payment with another key is not found here.
    std::optional<ExtPendingTx> stored() { return await(service->pendingStore(kSn).get(intent().key())); }
    // Waits for the record to reach the state (the flow's work runs on the event loop).
    [[nodiscard]] bool storedReaches(ExtPendingState state) {
        // Polls the store, so a state that is passed through quickly can be missed; wait for one
        // that lasts. The result must be checked, as running out of time only gives false.
        return spinUntil([&] {
            const auto r = stored();
            return r && r->state == state;
        }, 15000);
    }

    QTemporaryDir dir;
    ManualTime time;
    peer::WalletPeer wallet;
    std::unique_ptr<WalletRepository> repo;
    FakeDapp dapp;
    FakeVault vault;
    MemoryExtPrefs prefs;
    ExtPendingChanges changes;
    std::unique_ptr<FileExtPendingBox> box;
    ExtPendingBox* boxOverride = nullptr;  // set before makeService: the service's box instead of box
    WcCleanupTable table;
    MemoryWcCleanFlags flags;
    std::unique_ptr<WcCleanupRunner> runner;
    // Declared after the objects its Deps point to, so it would be destroyed before them even
    // without TearDown.
    std::unique_ptr<ExtWalletService> service;
    ExtSendTracking tracking;
    std::vector<std::unique_ptr<ExtSendFlow>> flows;
    QList<ExtSendView> views;
    QStringList sent;
    QStringList logs;
    QList<ExtWcHostSpec> specs;
};

}  // namespace zk::test
