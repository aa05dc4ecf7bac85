// The external pending files as the wallet's local clean-up removes them: the
// real adapter over a real pending file box in a temporary folder, driven by
// the wallet's own clean-up (one account, every account, a damaged file, a
// file another process holds).
#include "services/wallet/ext/ext_pending_box.h"
#include "services/wallet/ext/ext_pending_files.h"
#include "services/wallet/ext/ext_pending_store.h"

#include "core/kv_box.h"
#include "services/wallet/state/wallet_store.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace ext_pending_files_test {

// A complete payment record for one sender, in the state a new record starts with. keepPayment
// stores it first and only then moves it on with ExtRequested.
ExtPendingTx requested(const QString& from) {
    ExtPendingTx r;
    r.net = QStringLiteral("mainnet");
    r.network = QStringLiteral("eth");
    r.from = from;
    // Derived from net, network and from, so those three must be set before this line.
    r.key = ExtPendingTx::keyOf(r.net, r.network, r.from);
    r.chainId = 1;
    r.kind = 1;
    r.to = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    r.amount = QStringLiteral("100");
    r.symbol = QStringLiteral("ETH");
    r.decimals = 18;
    r.txTo = r.to;
    // The same amount as above in hex: 0x64 is 100.
    r.value = QStringLiteral("0x64");
    r.sentAt = 1000;
    r.source = QStringLiteral("wallet");
    return r;
}

// Joins the real pieces: the clean-up reaches the pending files through points, the files adapter
// works on the box, and the stores that tests open share that box and its change notices.
// Everything lives in a temporary folder.
class ExtPendingFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Boxes opened by an earlier test are closed before the folder changes, so none of them
        // goes on working in the old one.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("ext_files_test")); };
        env.log = [this](const QString& line) { logs << line; };
        env.flusher = []() -> QCoro::Task<> { co_return; };
        stores = std::make_unique<WalletStores>(env);
        // The link under test. Through this pointer the wallet's clean-up comes to remove the
        // external pending files as well.
        points.extPending = &files;
        QObject::connect(&changes, &ExtPendingChanges::changed, &changes,
                         [this](const QString& sn, const QString& key) { notices << sn + QLatin1Char('|') + key; });
    }
    void TearDown() override { KvBox::closeAll(); }

    WalletLocalCleanup cleanup() {
        WalletLocalCleanup::Deps deps;
        deps.stores = stores.get();
        deps.points = &points;
        deps.log = [this](const QString& line) { logs << line; };
        return WalletLocalCleanup(std::move(deps));
    }
    // A new store on each call, so what a test reads back has to come from the file and not from
    // an earlier store's memory.
    ExtPendingStore store(const QString& sn) { return ExtPendingStore(sn, &box, &changes); }
    // A payment the account's wallet holds, plus a tombstone of an earlier one.
    void keepPayment(const QString& sn) {
        // Two steps, because a record has to be put in its first state before apply can move it to
        // requested. The assertions here return from this helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ExtPendingStore s = store(sn);
        const ExtPendingTx r = requested(QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"));
        test::await(s.put(r));
        ASSERT_TRUE(test::await(s.apply(r.key, ExtRequested{QStringLiteral("wc:topic:7")}, std::nullopt, 1000)));
        ASSERT_EQ(test::await(s.pending()).size(), 1);
    }
    QString fileOf(const QString& sn) const { return box.folder() + QLatin1Char('/') + sn + QStringLiteral(".json"); }

    QTemporaryDir dir;
    FileExtPendingBox box{FileExtPendingBox::Options{[this] { return dir.path(); }, true, std::chrono::milliseconds(0)}};
    ExtPendingChanges changes;
    // Declared after the box and the changes it points to, so it is built after them and destroyed
    // before them.
    ExtPendingFiles files{&box, &changes};
    WalletStoreEnv env;
    std::unique_ptr<WalletStores> stores;
    WalletCleanupPoints points;
    QStringList logs;
    QStringList notices;
};

TEST_F(ExtPendingFilesTest, RemovingAnAccountTakesItsFileAndLeavesTheOthers) {
    ASSERT_NO_FATAL_FAILURE(keepPayment(QStringLiteral("1001")));
    ASSERT_NO_FATAL_FAILURE(keepPayment(QStringLiteral("1002")));
    QStringList sns = files.storedSns();
    // Sorted first, so the test does not depend on the order in which the folder is listed.
    sns.sort();
    EXPECT_EQ(sns, (QStringList{QStringLiteral("1001"), QStringLiteral("1002")}));
    // Writing the payments sent notices of their own; they are dropped so that the list below
    // holds only what the removal sent.
    notices.clear();

    EXPECT_TRUE(test::await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_FALSE(QFile::exists(fileOf(QStringLiteral("1001"))));
    EXPECT_TRUE(test::await(store(QStringLiteral("1001")).pending()).isEmpty());
    EXPECT_TRUE(test::await(store(QStringLiteral("1001")).tombstones()).isEmpty());
    EXPECT_EQ(test::await(store(QStringLiteral("1002")).pending()).size(), 1) << "another account's payment stays";
    EXPECT_EQ(files.storedSns(), QStringList{QStringLiteral("1002")});
    EXPECT_EQ(notices, QStringList{QStringLiteral("1001|")}) << "whoever follows the account hears of it";
    // The clean-up's failure line contains these words, so their absence shows that this step
    // reported no failure.
    EXPECT_FALSE(logs.join(QLatin1Char('\n')).contains(QStringLiteral("外部交易记录")));
}

// A wipe must go by the files in the folder. Account 2002 has no other trace, and its file cannot
// be parsed, so a clean-up that first read the records would leave it behind.
TEST_F(ExtPendingFilesTest, AWipeFindsEveryAccountsFileEvenADamagedOne) {
    ASSERT_NO_FATAL_FAILURE(keepPayment(QStringLiteral("1001")));
    // An account known only by its file, which no longer reads.
    QFile damaged(fileOf(QStringLiteral("2002")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // JSON cut off in the middle of a value, as an interrupted write could leave it.
    damaged.write("{\"v\":1,\"pending\":[tru");
    damaged.close();
    damaged.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    test::await(cleanup().wipeAll({}));
    EXPECT_TRUE(files.storedSns().isEmpty());
    EXPECT_FALSE(QFile::exists(fileOf(QStringLiteral("1001"))));
    EXPECT_FALSE(QFile::exists(fileOf(QStringLiteral("2002"))));
    EXPECT_TRUE(notices.contains(QStringLiteral("2002|")));
}

// A lock held by another process makes one account's removal fail. The wipe has to log that, leave
// the file whole and still remove the other account's file; once the lock is free, a second
// removal succeeds.
TEST_F(ExtPendingFilesTest, AFileAnotherProcessHoldsStaysAndTheCleanUpGoesOn) {
    ASSERT_NO_FATAL_FAILURE(keepPayment(QStringLiteral("1001")));
    ASSERT_NO_FATAL_FAILURE(keepPayment(QStringLiteral("1002")));
    QProcess holder;
    // flock takes the lock file and keeps it while its shell command runs. The command prints a
    // word and then blocks on read, so the test decides when the lock is let go.
    holder.start(QStringLiteral("flock"), {box.folder() + QStringLiteral("/1001.lock"), QStringLiteral("-c"),
                                           QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForStarted());
    // A started process does not yet have the lock. The printed word proves that it does, since
    // the command runs only after flock has taken it.
    ASSERT_TRUE(test::spinUntil([&] { return holder.readAllStandardOutput().contains("held") || !holder.isOpen(); }, 60000));

    test::await(cleanup().wipeAll({}));
    EXPECT_TRUE(logs.join(QLatin1Char('\n')).contains(QStringLiteral("wallet: 清理外部交易记录失败"))) << logs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(fileOf(QStringLiteral("1001")))) << "nothing is lost while another process holds it";
    EXPECT_FALSE(QFile::exists(fileOf(QStringLiteral("1002"))));

    // One line ends the read, the command finishes and the lock is released. The wait below makes
    // sure of that before the file is opened again.
    holder.write("go\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(test::await(store(QStringLiteral("1001")).pending()).size(), 1);
    EXPECT_TRUE(test::await(cleanup().removeAccount(QStringLiteral("1001"))));
    EXPECT_TRUE(files.storedSns().isEmpty());
}

}  // namespace ext_pending_files_test
}  // namespace zk
