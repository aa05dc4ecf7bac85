// The comment sheet through the composed app against the test peer: opened
// for a news article the peer serves, a comment typed and sent shows at once
// and is confirmed by the server.
#include "app/startup/app_extensions.h"
#include "core/uncaught_error.h"
#include "page_parts/ugc/ui/ugc_comment_sheet.h"
#include "page_parts/ugc/ui/ugc_comment_tiles.h"
#include "page_parts/ugc/ui/ugc_composer.h"
#include "widgets/ui/row_list_view.h"
#include "peer/ugc_peer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::ugc_comments_wiring_test {

const QString kSn = QStringLiteral("710002");
const QString kArticle = QStringLiteral("901");

class UgcCommentsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(kSn);
        ugc.install(peer);
        ugc.seedDemo(QStringLiteral("1001"), {}, {kArticle});
        ugc.seedAccount(kSn);
        ugc.lookup = [](const QString& sn) -> std::optional<peer::UgcPeer::Account> {
            if (sn != kSn) return std::nullopt;
            return peer::UgcPeer::Account{kSn, QStringLiteral("Noor Haddad"), QString()};
        };
    }
    peer::UgcPeer ugc;
};

TEST_F(UgcCommentsWiringTest, ACommentOnAnArticleIsConfirmedByTheServer) {
    composeSignedIn(kSn);
    if (HasFatalFailure()) return;
    UgcServices& services = find<AppExtensions>().ugc;
    auto changes = std::make_shared<QList<int>>();
    runDetached(
        openUgcCommentSheet(window, 1, kArticle, ugcCommentSheetDeps(services, 1), [changes](int d) { *changes << d; }),
        QStringLiteral("test"));
    QPointer<UgcCommentSheet> sheet;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            sheet = window->findChild<UgcCommentSheet*>();
            return sheet && !sheet->thread().loading() && sheet->list()->isVisible();
        },
        30000));
    ASSERT_FALSE(sheet->thread().items().isEmpty()) << "the seeded thread under the article";
    const int posts = ugc.posted(QStringLiteral("/ugc/post"));

    QPointer<QPlainTextEdit> input = shown<QPlainTextEdit>(QStringLiteral("ugc_comment_input"), 15000);
    ASSERT_TRUE(input);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("Read it on the ferry this morning"));
    QPointer<QToolButton> send = shown<QToolButton>(QStringLiteral("ugc_comment_send"));
    ASSERT_TRUE(send && send->isEnabled());
    send->click();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return sheet && sheet->thread().pending().isEmpty() && ugc.posted(QStringLiteral("/ugc/post")) == posts + 1;
        },
        30000));
    ASSERT_FALSE(sheet->thread().items().isEmpty());
    const UgcPost& made = sheet->thread().items()[0];
    EXPECT_EQ(made.content, "Read it on the ferry this morning");
    EXPECT_TRUE(made.mine);
    EXPECT_EQ(made.author.name, "Noor Haddad");
    EXPECT_GE(sheet->rows()->find(made.postid), 0);
    EXPECT_EQ(*changes, QList<int>{1});
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("ugc_comments_app")));

    EXPECT_FALSE(sheet->thread().guarded());
    auto* close = shown<QToolButton>(QStringLiteral("ugc_comment_close"));
    ASSERT_TRUE(close);
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return !sheet || !sheet->isVisible(); }, 30000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "the closed sheet goes with its entry";
}

}  // namespace zk::ugc_comments_wiring_test
