// The chat backup page over real stores and the real codec (a quick key
// derivation stands in for Argon2id): export into a temporary Downloads,
// restore into a fresh account, the refusals that write nothing; the view's
// states and its picture.
#include "core/registry.h"
#include "core/translator.h"
#include "features/chat/backup/backup_controller.h"
#include "features/chat/backup/ui/backup_view.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conversation.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/im_backup.h"
#include "services/chat/im/im_store.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/clipboard/clipboard_guard_port.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "widgets/secure_clipboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace backup_page_test {

using test::await;

using EnglishTexts = ::zk::test::EnglishPack;

// Keeps the texts and ignores the two optional numbers. Clearing does nothing here; the test of
// clearing puts a real guard in its place.
class RecordingClipboard : public SecureClipboard {
public:
    QStringList copied;
    void copy(const QString& text, std::optional<qint64>, std::optional<qint64>) override { copied << text; }
    void clearIfHolds(const QString&) override {}
};

// One account's store on a database of its own.
struct Account {
    QString sn;
    std::unique_ptr<SqliteLocalDatabase> db;
    // Declared after db so that it goes first: the store reaches the database through a plain
    // pointer.
    std::unique_ptr<ImStore> store;
    // The store's lambdas keep this, so an Account has to stay at the address where it was built.
    Account(const QString& dir, QString sn) : sn(std::move(sn)) {
        QDir().mkpath(dir);
        db = std::make_unique<SqliteLocalDatabase>(dir, Clock::system());
        db->initDb();
        ImStoreDeps deps;
        deps.database = [this] { return db.get(); };
        // The parameter of the same name hides the member and has been moved from, so the member
        // is named through this.
        deps.signedInSn = [this] { return this->sn; };
        store = std::make_unique<ImStore>(deps);
    }
    // Counts one conversation only, the one SetUp fills, so a fresh account gives 0 and a restored
    // one gives 1.
    int messages() { return int(await(store->allMessages(QStringLiteral("1:1002"))).size()); }
};

// Every test starts with account 1001 holding one conversation and one message, in a temporary
// directory of its own. controllerFor puts a page over any account, and all the pages share the
// one backup codec, the toasts, the picks and the reload count.
class BackupPageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    EnglishTexts texts;
    RecordingClipboard clipboard;
    // Read when controllerFor runs, so a change reaches only the controllers made after it.
    SecureClipboard* copyTo = &clipboard;  // what the pages copy through
    QStringList toasts;  // "ok:" or "fail:" and the text
    int reloads = 0;
    // Files the picker hands out in turn; an empty list means the user picked nothing.
    QList<QByteArray> picks;
    std::unique_ptr<ImBackup> backup;
    std::unique_ptr<Account> account;

    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        ImBackupDeps deps;
        // A quick stand-in for Argon2id: the fixture test covers the real one.
        deps.derive = [](QString code, QByteArray salt) -> QCoro::Task<QByteArray> {
            // The same code and salt give the same 32 bytes, so an export opens again with its own
            // code, while another code gives another key.
            co_return QCryptographicHash::hash(code.toUtf8() + salt, QCryptographicHash::Sha256);
        };
        backup = std::make_unique<ImBackup>(deps);
        account = std::make_unique<Account>(dir.filePath(QStringLiteral("a")), QStringLiteral("1001"));
        Conversation c;
        c.id = QStringLiteral("1002");
        c.name = QStringLiteral("Ana");
        await(account->store->mergeConvs({c}));
        ChatMessage m;
        m.id = QStringLiteral("m1");
        // The same key is used for the merge below and for the count in messages().
        m.convkey = QStringLiteral("1:1002");
        m.fromsn = QStringLiteral("1002");
        m.kind = 1;
        m.content = QStringLiteral("hello");
        await(account->store->mergeMessages(QStringLiteral("1:1002"), {m}));
    }

    // The controller holds a plain pointer to the account's store and a reference to the account,
    // so the account has to outlive it. The tests declare the account first for that reason.
    std::unique_ptr<BackupController> controllerFor(Account& a) {
        BackupDeps deps;
        deps.backup = backup.get();
        deps.store = a.store.get();
        deps.mySn = [&a] { return a.sn; };
        deps.reloadLists = [this]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        };
        const QString downloads = dir.filePath(QStringLiteral("Downloads"));
        deps.saveFile = [downloads](QByteArray bytes, QString name) -> QCoro::Task<QString> {
            QDir().mkpath(downloads);
            QFile f(QDir(downloads).filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            // The file is a local of the coroutine and closes as the body ends, before the
            // awaiting caller resumes, so the bytes are written by the time exported() reads them.
            co_return f.fileName();
        };
        deps.pick = [this]() -> QCoro::Task<std::optional<QByteArray>> {
            if (picks.isEmpty()) co_return std::nullopt;
            co_return picks.takeFirst();
        };
        deps.toast = [this](const Result& r) {
            // The prefix lets one string check both the outcome and the wording.
            toasts << (r.isSuccess() ? QStringLiteral("ok:") : QStringLiteral("fail:")) + r.message();
        };
        deps.clipboard = copyTo;
        return std::make_unique<BackupController>(std::move(deps));
    }

    // Exports from the first account; answers the file and the code.
    std::pair<QByteArray, QString> exported() {
        auto c = controllerFor(*account);
        // Makes the code and moves to step 1; confirmTask goes on to step 2 only after
        // setSaved(true).
        c->start();
        await(c->confirmTask());  // not ticked yet: nothing happens
        EXPECT_EQ(c->step().get(), 1);
        c->setSaved(true);
        await(c->confirmTask());
        EXPECT_EQ(c->step().get(), 2);
        EXPECT_FALSE(c->busy().get());
        QFile f(QDir(dir.filePath(QStringLiteral("Downloads"))).filePath(c->savedName().get()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << c->savedName().get().toStdString();
        // The controller ends with this function, so the file's bytes and the code are handed out
        // as copies.
        return {f.readAll(), c->code().get()};
    }
};

TEST_F(BackupPageTest, ExportThenRestoreIntoAFreshAccountWithTheCodeInLowerCase) {
    const auto [file, code] = exported();
    EXPECT_TRUE(toasts.last().startsWith(QStringLiteral("ok:Backup of 1 message "))) << toasts.join(u'|').toStdString();
    // The same number as the exporter, since a backup is refused for another account, but an empty
    // database in a directory of its own.
    Account fresh(dir.filePath(QStringLiteral("b")), QStringLiteral("1001"));
    auto c = controllerFor(fresh);
    picks << file;
    await(c->restoreTask(code.toLower()));
    EXPECT_EQ(c->restoredCount().get(), 1);
    EXPECT_EQ(fresh.messages(), 1);
    // value(0) gives an empty conversation when none was restored, so the test fails on the name
    // instead of reading past the end.
    EXPECT_EQ(await(fresh.store->loadConvs()).value(0).name, QStringLiteral("Ana"));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(toasts.last(), QStringLiteral("ok:1 message restored"));
}

TEST_F(BackupPageTest, RefusalsToastAndWriteNothing) {
    const auto [file, code] = exported();
    // Eight groups of four make the full 32 characters, so this code passes the length check and
    // is refused only when it fails to open the file.
    const QString wrong = QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000");
    // Each case breaks one thing and keeps the rest valid, so the toast shows which check refused.
    // The short code keeps 20 of 39 characters: four groups with their dashes, which is 16 of the
    // 32 that count.
    const struct {
        const char* name;
        QString owner;
        std::optional<QByteArray> pick;
        QString code;
        QString toast;
    } cases[] = {
        {"a wrong code", "1001", file, wrong, "fail:The recovery code does not open this backup."},
        {"a text file", "1001", QByteArray("shopping list\nmilk\n"), code, "fail:This file is not a chat backup."},
        {"another account's backup", "1003", file, code, "fail:This backup belongs to account 1001."},
        {"a short code", "1001", file, code.left(20), "fail:The recovery code has 32 characters. Please check it."},
        {"nothing picked", "1001", std::nullopt, code, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The directories x0, x1 and so on give each case an empty database, so nothing written by
        // one case can hide in the next.
        Account other(dir.filePath(QStringLiteral("x%1").arg(n++)), c.owner);
        auto page = controllerFor(other);
        toasts.clear();
        picks.clear();
        if (c.pick) picks << *c.pick;
        await(page->restoreTask(c.code));
        // With nothing picked there is no toast at all, and value(0) of the empty list gives the
        // empty text the case expects.
        EXPECT_EQ(toasts.value(0), c.toast);
        EXPECT_EQ(other.messages(), 0);
        EXPECT_TRUE(await(other.store->loadConvs()).isEmpty());
        EXPECT_FALSE(page->busy().get());
        EXPECT_EQ(page->restoredCount().get(), 0);
    }
    EXPECT_EQ(reloads, 0);
}

// The recovery code leaves the page only through the clipboard guard (its
// label cannot be selected), and goes from the clipboard when the page closes
// unless the user copied something else since.
TEST_F(BackupPageTest, TheCodeIsCopiedThroughTheGuardAndClearedWhenThePageCloses) {
    // Plays the system clipboard: the guard reads and writes it through the two lambdas, and the
    // test writes to it directly as the user would.
    QString board;
    ClipboardGuard guard;
    guard.setClipboard({[&]() -> std::optional<QString> { return board; }, [&](const QString& t) { board = t; }});
    ClipboardGuardPort port(&guard);
    // Has to come before controllerFor, which takes the pointer as it is at that moment.
    copyTo = &port;
    const struct {
        const char* userCopies;  // what the user put on the clipboard after the copy; none: nothing
        const char* left;
    } cases[] = {{nullptr, ""}, {"my own note", "my own note"}};
    // The order of the cases matters: the first leaves the board empty, which the check before the
    // next copy relies on, and the second leaves the user's note.
    for (const auto& k : cases) {
        auto c = controllerFor(*account);
        c->copyCode();  // no code yet
        EXPECT_TRUE(board.isEmpty());
        c->start();
        // 32 characters in groups of four, with seven dashes between the eight groups.
        EXPECT_EQ(c->code().get().size(), 39);
        {
            // The block ends the view before onClose, so the clearing checked below comes from the
            // controller.
            BackupView view(*c);
            QApplication::processEvents();
            QLabel* code = nullptr;
            // Several labels may carry this name, so the one showing the current code is chosen by
            // its text.
            for (auto* l : view.findChildren<QLabel*>(QStringLiteral("backup_code")))
                if (l->text() == c->code().get()) code = l;
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(code->textInteractionFlags(), Qt::NoTextInteraction);
            QPushButton* copy = nullptr;
            for (auto* b : view.findChildren<QPushButton*>(QStringLiteral("backup_copy")))
                if (!b->isHidden()) copy = b;
            ASSERT_NE(copy, nullptr);
            copy->click();
        }
        EXPECT_EQ(board, c->code().get());
        EXPECT_TRUE(guard.armed()) << "the guard clears it again";
        // Goes around the guard, which can learn of the change only by reading the board when the
        // page closes.
        if (k.userCopies) board = QString::fromLatin1(k.userCopies);
        c->onClose();
        EXPECT_EQ(board, QString::fromLatin1(k.left));
        // Holds in both cases: the guard lets go of the code even when it leaves the user's text
        // alone.
        EXPECT_FALSE(guard.pendingText());
    }
    // The port is a local of this test, so the member must not go on pointing at it.
    copyTo = &clipboard;
}

TEST_F(BackupPageTest, ViewFollowsTheStepsAndLooksRight) {
    const ThemeData& theme = themeDataOf(Skins::light);
    // The style sheet belongs to the whole application and outlives this test, so it is kept here
    // and put back at the end.
    const QString oldSheet = qApp->styleSheet();
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
    auto c = controllerFor(*account);
    QWidget window;
    window.resize(440, 900);
    window.setAutoFillBackground(true);
    // The window owns the view and is declared after the controller, so the view is gone before
    // the controller it refers to.
    auto* view = new BackupView(*c, &window);
    view->resize(window.size());
    window.show();
    QApplication::processEvents();
    // The shown one: a rebuilt block's old widgets wait for their deferred deletion.
    auto child = [&](const char* name) -> QWidget* {
        for (QWidget* w : view->findChildren<QWidget*>(QLatin1String(name)))
            if (w->isVisibleTo(view)) return w;
        return nullptr;
    };
    ASSERT_TRUE(child("backup_export"));
    window.grab().save(test::shotPath(QStringLiteral("im_backup_start")));
    qobject_cast<QPushButton*>(child("backup_export"))->click();
    QApplication::processEvents();
    ASSERT_TRUE(child("backup_code_card"));
    auto* go = qobject_cast<QPushButton*>(child("backup_do_export"));
    ASSERT_TRUE(go);
    EXPECT_FALSE(go->isEnabled());  // until the box is ticked
    qobject_cast<QCheckBox*>(child("backup_code_saved"))->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(qobject_cast<QPushButton*>(child("backup_do_export"))->isEnabled());
    EXPECT_EQ(qobject_cast<QLabel*>(child("backup_code"))->text(), c->code().get());
    qobject_cast<QLineEdit*>(child("backup_code_input"))->setText(QStringLiteral("abcd-"));
    window.grab().save(test::shotPath(QStringLiteral("im_backup_code")));
    // Awaited directly instead of clicking the button, so the export has finished before the done
    // card is looked for.
    await(c->confirmTask());
    QApplication::processEvents();
    ASSERT_TRUE(child("backup_done_card"));
    EXPECT_TRUE(qobject_cast<QLabel*>(child("backup_saved_name"))->text().endsWith(QStringLiteral(".bak")));
    window.grab().save(test::shotPath(QStringLiteral("im_backup_done")));
    qApp->setStyleSheet(oldSheet);
}

}  // namespace backup_page_test
}  // namespace zk
