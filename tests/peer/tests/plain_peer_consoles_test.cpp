// zemko-peer as scripts/run.sh starts it, with no options of its own: every staff
// console finds its items. The program runs as its own process, and the real
// client talks to it, as the super administrator (--sn only binds the sessions
// to that account, in place of the sign-in's captcha and e-mail code).
#include "kex_backed_session.h"

#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "peer/kex_peer.h"
#include "peer/sysadmin_peer.h"
#include "support/test_util.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {
namespace plain_peer_consoles_test {

QCoro::Task<bool> verifyWithPeerKey(QByteArray signedPart, QString signature) {
    auto task = CryptoUtil::verifyForHandshakeWith(std::move(signedPart), std::move(signature), peer::KexPeer::verifyKey());
    const bool ok = co_await task;
    co_return ok;
}

QCoro::Task<DeviceInfo> testDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("plain-peer");
    co_return d;
}

QCoro::Task<bool> online() { co_return true; }

// The rows of a list reply: the array at key, or the value itself.
qsizetype rowsAt(const Json& value, const char* key) {
    const Json* at = &value;
    if (*key) {
        if (!value.is_object() || !value.contains(key)) return -1;
        at = &value.at(key);
    }
    return at->is_array() ? qsizetype(at->size()) : -1;
}

// The peer's seeded staff account: a number of its own, as the peer prints it.
const QString kStaffSn = QString::number(peer::SysadminPeer::kSeedSn + 103);
const QString kSuperSn = QString::number(peer::SysadminPeer::kSeedSn);

class PlainPeerConsolesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        KexHooks hooks;
        hooks.verify = verifyWithPeerKey;
        hooks.deviceInfo = testDevice;
        hooks.hasNetwork = online;
        hooks.timeout = kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(8000);
        session.client().setHooks(hooks);
        provider = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, &sealer});
        provider->setTimeouts(kTransportWait, kTransportWait);
    }
    void TearDown() override {
        provider.reset();
        stop();
    }

    // zemko-peer with no options but a free port and the account its sessions belong to.
    void start(const QString& sn) {
        output.clear();
        process = std::make_unique<QProcess>();
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(),
                         [this] { output += QString::fromUtf8(process->readAllStandardOutput()); });
        process->start(QStringLiteral(ZK_PEER_EXE), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--sn"), sn});
        const QRegularExpression listening(QStringLiteral("zemko-peer listening on (http://\\S+),"));
        ASSERT_TRUE(spinUntil([&] { return listening.match(output).hasMatch() || process->state() == QProcess::NotRunning; },
                              int(kTransportWait.count())));
        const QRegularExpressionMatch m = listening.match(output);
        ASSERT_TRUE(m.hasMatch()) << process->readAllStandardError().toStdString();
        Constants::overrideServer(QUrl(m.captured(1)));
        session.wipeSession();  // a new peer, a new exchange
    }
    void stop() {
        if (!process || process->state() == QProcess::NotRunning) return;
        process->kill();
        process->waitForFinished(int(kTransportWait.count()));
    }

    Result post(const QString& path, const Json& body) { return await(provider->postApi(path, DataPacket(body), false, {})); }

    std::unique_ptr<QProcess> process;
    QString output;
    KexBackedSession session;
    CryptoBodySealer sealer;
    std::unique_ptr<HttpProvider> provider;
};

TEST_F(PlainPeerConsolesTest, EveryStaffConsoleListsItsSeededItems) {
    const Json page = {{"page", 1}, {"size", 20}};
    struct Case {
        const char* path;
        Json body;
        const char* rows;  // where the list is in the reply ("" the reply itself)
        bool super;        // the super administrator's too (the flow desk is the roles')
    };
    const Case cases[] = {
        {"/admin/shop/dispute/queue", page, "items", true},
        {"/admin/shop/industry/list", page, "items", true},
        {"/admin/shop/catalog/list", page, "items", true},
        {"/admin/shop/bcast/list", page, "items", true},
        {"/admin/shop/store/list", page, "stores", true},
        {"/admin/shop/product/list", page, "items", true},
        {"/admin/shop/risk/list", page, "items", true},
        {"/admin/shop/qr_pending/list", page, "", true},
        {"/admin/shop/export/list", page, "", true},
        {"/admin/shop/fee_rule/list", page, "items", true},
        {"/admin/shop/category/meta/list", page, "metas", true},
        {"/admin/balance/recon/list", page, "items", true},
        {"/admin/walletnode/list", page, "networks", true},
        {"/admin/errors/list", Json{{"from", 0}, {"to", 4102444800000}}, "items", true},
        {"/admin/feature/list", page, "features", true},
        {"/admin/dict/list", page, "", true},
        {"/admin/ugc/queue", Json{{"kind", "sample"}}, "items", true},
        {"/admin/report/queue", page, "", true},
        {"/admin/news/review/queue", page, "", true},
        {"/admin/word/list", page, "", true},
        {"/admin/sys/device/list", page, "devices", true},
        {"/admin/flow/todo", page, "items", false},
    };
    for (const QString& sn : {kStaffSn, kSuperSn}) {
        SCOPED_TRACE(sn.toStdString());
        ASSERT_NO_FATAL_FAILURE(start(sn));
        if (sn == kStaffSn) {
            EXPECT_TRUE(output.contains(QStringLiteral("staff: account staff password Staffpass#1 sn ") + sn))
                << output.right(2000).toStdString();
        }
        for (const Case& c : cases) {
            if (sn == kSuperSn && !c.super) continue;
            SCOPED_TRACE(c.path);
            const Result r = post(QString::fromLatin1(c.path), c.body);
            ASSERT_TRUE(r.isSuccess()) << r.code().toStdString() << ' ' << r.message().toStdString();
            const Json value = r.value().value_or(Json());
            EXPECT_GT(rowsAt(value, c.rows), 0) << value.dump();
        }
        stop();
    }
}

}  // namespace plain_peer_consoles_test
}  // namespace zk::test
