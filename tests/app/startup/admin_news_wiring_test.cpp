// The news moderation page in the composed app: an article a user published
// waits in the queue, opens in the preview and, approved there, is in the
// feed; its source address, not a web one, stays text. Another, swiped away
// with a preset reason, reaches its author's inbox. A block word added on
// the words tab refuses the next article that holds it; switched off, it reads
// struck through and lets it pass. An account without a
// staff role is refused at the route and sends nothing.
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "peer/admin_news_peer.h"
#include "peer/admin_peer.h"
#include "peer/news_peer.h"
#include "peer/notice_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include "core/translator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace admin_news_wiring_test {

// Drives the composed app's moderation page by finding its widgets by object name and operating
// them, while in-process peers answer its requests; each step is then checked on the screen, in
// the peers' state or in both. The fixture's publish and inFeed bypass the page and ask the news
// peer directly as other accounts, so one process plays author, reader and staff. The long test is
// a single scenario whose steps build on each other: articles are published before the app is
// composed, and the block word saved through the sheet is the one later switched off.
constexpr const char* kStaffSn = "10001";
constexpr const char* kAuthorSn = "2002";

class AdminNewsWiringTest : public test::ComposedAppTest {
protected:
    // The session carries the same account number the tests later sign in with, so the peers see
    // the staff account as the caller of what the page sends.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        staffNews.install(peer);
        admin.install(peer);
    }
    // Does nothing unless ZK_TEST_SHOTS is set, so no check may depend on it. The rounds of event
    // processing let pending layout and paint work run before the window is grabbed.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    peer::NewsPeer& news() { return freshAccount.newsPeer(); }
    // An article as a user publishes it; its newsid, or "" with the refusal's key in refusal.
    QString publish(const QString& title, const QString& sourceurl = {},
                    Json blocks = Json::array({Json{{"t", "p"}, {"text", "What happened by the river."}}})) {
        // The peer reports a refusal through these two out-parameters; the reply itself is read
        // only when failed stayed false.
        peer::SealedReply failure;
        bool failed = false;
        const Json reply = news().answer(
            QStringLiteral("/news/publish"), QString::fromLatin1(kAuthorSn),
            Json{{"title", title.toStdString()}, {"sortid", "1"}, {"lang", "en_US"}, {"sourceurl", sourceurl.toStdString()},
                 {"blocks", blocks}},
            failure, failed);
        // Overwritten on every call, so after a successful publish the key of an earlier refusal
        // is gone. Read it right after the call it belongs to.
        refusal = failed ? QString::fromStdString(failure.map.value("key", std::string())) : QString();
        return failed ? QString() : QString::fromStdString(reply.value("newsid", std::string()));
    }
    // Asks as a third account, neither the author nor the staff, so the answer is what an ordinary
    // reader gets. Only the one page of the "hot" tab that this call returns is searched.
    bool inFeed(const QString& newsid) {
        peer::SealedReply failure;
        bool failed = false;
        const Json page = news().answer(QStringLiteral("/news/feed"), QStringLiteral("3003"), Json{{"tab", "hot"}}, failure, failed);
        for (const Json& c : page.value("items", Json::array()))
            if (c.value("newsid", std::string()) == newsid.toStdString()) return true;
        return false;
    }

    peer::AdminPeer admin;
    // Keeps pointers to the fresh account's peers and to admin. Members are built in declaration
    // order and destroyed in reverse, so admin has to stay declared above to outlive this one.
    peer::AdminNewsPeer staffNews{&freshAccount.newsPeer(), &freshAccount.noticePeer(), &admin};
    QString refusal;
};

TEST_F(AdminNewsWiringTest, AnArticleApprovedFromThePreviewIsInTheFeedOneRejectedBySwipeReachesItsAuthorAndABlockWordRefusesTheNext) {
    // This gives the role on the peer's side; composeSignedInWithRoles below gives it to the
    // signed-in app. The page needs both, one to open and one to have its requests answered.
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    // The peer takes the script address at publishing, so it is left to the preview to show it
    // without a link.
    const QString id = publish(QStringLiteral("Lanterns along the river tonight"), QStringLiteral("javascript:alert(1)"));
    const QString spam = publish(QStringLiteral("Win a phone, click here"));
    Json pictures = Json::array();
    for (int i = 0; i < 5; ++i) pictures.push_back(Json{{"t", "img"}, {"key", "pic/1.png"}, {"thumb", "thumb/1.png"}});
    pictures.push_back(Json{{"t", "video"}, {"key", "video/0.mp4"}, {"cover", "thumb/2.png"}});
    const QString album = publish(QStringLiteral("The regatta in pictures"), {}, pictures);
    ASSERT_FALSE(id.isEmpty());
    ASSERT_FALSE(spam.isEmpty());
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    // A fatal assertion inside a helper returns only from that helper, so the test has to stop
    // itself before it touches a window that may not be there.
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminNews));
    const QString key = QStringLiteral("review-") + id;
    ASSERT_NE(shown<QWidget>(key, 15000), nullptr);
    // Asked after the card has appeared, so the article is known to be waiting and not merely
    // late.
    EXPECT_FALSE(inFeed(id));
    // The user reports pane is the second tab, the words the third.
    EXPECT_NE(shown<QWidget>(QStringLiteral("app_tab_2"), 0), nullptr);
    // Five pictures and a video: the cover first, then three thumbnails.
    const QString albumKey = QStringLiteral("review-") + album;
    ASSERT_NE(shown<QWidget>(albumKey + QStringLiteral("-video"), 15000), nullptr);
    // Thumbnails count from 0, so three of them end at "-thumb-2" and "-thumb-3" must be absent.
    // The wait for the video part above shows the card is built, which gives the absence its
    // meaning.
    EXPECT_NE(shown<QWidget>(albumKey + QStringLiteral("-thumb-2"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(albumKey + QStringLiteral("-thumb-3"), 0), nullptr);
    // Scrolling serves the picture only; the bar goes back to the top so that the queue shot and
    // the steps after it start from the head of the list.
    if (auto* list = shown<QScrollArea>(QStringLiteral("admin_news_review"), 0)) {
        list->ensureWidgetVisible(shown<QWidget>(albumKey, 0));
        shot(QStringLiteral("admin-news-media"));
        list->verticalScrollBar()->setValue(0);
    }
    shot(QStringLiteral("admin-news-queue"));

    auto* title = shown<QWidget>(key + QStringLiteral("-title"));
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_NE(shown<QWidget>(QStringLiteral("preview-title"), 15000), nullptr);
    // The source row has to be there first; otherwise the missing link below could just mean that
    // the row was not built.
    EXPECT_NE(shown<QWidget>(QStringLiteral("preview-source"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("preview-source-link"), 0), nullptr) << "a script address is never a link";
    shot(QStringLiteral("admin-news-preview"));
    auto* approve = enabled<QPushButton>(QStringLiteral("preview-approve"));
    ASSERT_NE(approve, nullptr);
    approve->click();
    // The click returns before the request is answered, hence the polling: first for the peer's
    // feed, then for the preview closing, then for the card leaving the queue.
    ASSERT_TRUE(test::spinUntil([&] { return inFeed(id); }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("preview-title"), 0) == nullptr; }, 15000))
        << "the preview closes once the article left the queue";
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(key, 0) == nullptr; }, 15000));
    EXPECT_EQ(staffNews.bodies.value(QStringLiteral("/admin/news/review/moderate")).size(), 1);

    // Swiped toward the start, the other one is rejected with a preset its author reads.
    auto* card = shown<QWidget>(QStringLiteral("review-") + spam + QStringLiteral("-card"));
    ASSERT_NE(card, nullptr);
    // x is given in the parent's coordinates and mapped to the card anew for each event, because
    // the card may move under the pointer. With the card shifted 100 pixels left, x = 60 falls at
    // 160 inside it; fixed card coordinates would make the drag drift along with the card.
    const auto send = [card](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF global = card->parentWidget()->mapToGlobal(QPointF(x, 20));
        QMouseEvent e(type, card->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(card, &e);
    };
    // The drag runs 340 pixels to the left, from 400 to 60, in a window 480 wide. The release
    // passes no held buttons, as Qt reports the state after the event.
    send(QEvent::MouseButtonPress, 400, Qt::LeftButton);
    send(QEvent::MouseMove, 300, Qt::LeftButton);
    send(QEvent::MouseMove, 60, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 60, Qt::NoButton);
    auto* preset = shown<QWidget>(QStringLiteral("pick_reason_preset_2"), 10000);
    ASSERT_NE(preset, nullptr);
    shot(QStringLiteral("admin-news-reason-sheet"));
    QTest::mouseClick(preset, Qt::LeftButton, {}, preset->rect().center());
    auto* done = enabled<QAbstractButton>(QStringLiteral("pick_reason_ok"), 10000);
    ASSERT_NE(done, nullptr);
    // The sheet is as tall as its rows, so the confirm shows without scrolling.
    ASSERT_TRUE(test::spinUntil([&] {
        // The button's rectangle is moved into its window's coordinates, and contains() holds only
        // if all of it lies inside. It is polled because the layout can still settle after the
        // button is found.
        return done->window()->rect().contains(QRect(done->mapTo(done->window(), QPoint(0, 0)), done->size()));
    }, 10000));
    done->click();
    ASSERT_TRUE(test::spinUntil([&] { return news().article(spam)->state == 3; }, 15000));
    // The article stores the preset's translated text, not its translation key, so the expectation
    // goes through the same translator.
    EXPECT_EQ(news().article(spam)->rejectreason, zk::tr(QStringLiteral("admin_reason_ad")));
    const QList<peer::NoticePeer::InboxMsg>& inbox = freshAccount.noticePeer().inboxOf(QString::fromLatin1(kAuthorSn));
    ASSERT_FALSE(inbox.isEmpty());
    // Both the approved and the rejected article belong to this author; the target id tells which
    // one the message is about.
    EXPECT_EQ(inbox.first().targetid, spam);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("review-") + spam, 0) == nullptr; }, 15000));

    // The words tab: a new block word, then an article holding it is refused.
    auto* wordsTab = shown<QAbstractButton>(QStringLiteral("app_tab_2"));
    ASSERT_NE(wordsTab, nullptr);
    wordsTab->click();
    auto* add = enabled<QAbstractButton>(QStringLiteral("word-add"), 15000);
    ASSERT_NE(add, nullptr);
    add->click();
    auto* input = shown<QLineEdit>(QStringLiteral("word-input"), 10000);
    ASSERT_NE(input, nullptr);
    auto* save = shown<QPushButton>(QStringLiteral("word-save"));
    ASSERT_NE(save, nullptr);
    input->setText(QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled()) << "a word of blanks saves nothing";
    // The blanks around the word are there to be trimmed: the peer must end up with "lanternfraud"
    // alone.
    input->setText(QStringLiteral("  lanternfraud "));
    ASSERT_TRUE(save->isEnabled());
    shot(QStringLiteral("admin-news-word-sheet"));
    save->click();
    // last() must not be called on an empty list, so the word's arrival is awaited before it is
    // read.
    ASSERT_TRUE(test::spinUntil([&] { return !staffNews.words.isEmpty(); }, 15000));
    EXPECT_EQ(staffNews.words.last().word, QStringLiteral("lanternfraud"));
    // Nothing on the sheet but the text was touched, so level 1 is what it sends by default.
    EXPECT_EQ(staffNews.words.last().level, 1);
    ASSERT_NE(shown<QWidget>(QStringLiteral("word-") + staffNews.words.last().wordid, 15000), nullptr);
    shot(QStringLiteral("admin-news-words"));
    // The title spells the word with capitals while the saved one is lower case, so this also
    // checks that matching ignores case.
    EXPECT_TRUE(publish(QStringLiteral("Cheap LanternFraud tickets")).isEmpty());
    EXPECT_EQ(refusal, QStringLiteral("news.sensitive_word"));

    // Switched off, the word reads struck through in place and lets articles through again.
    const QString wordKey = QStringLiteral("word-") + staffNews.words.last().wordid;
    // Counted before the click, to be compared once the label is struck through; a list request
    // sent in between would raise the number.
    const int lists = int(staffNews.bodies.value(QStringLiteral("/admin/word/list")).size());
    auto* sw = shown<QAbstractButton>(wordKey + QStringLiteral("-switch"));
    ASSERT_NE(sw, nullptr);
    sw->click();
    ASSERT_TRUE(test::spinUntil([&] { return !staffNews.words.last().enabled; }, 15000));
    auto* word = shown<QLabel>(wordKey + QStringLiteral("-word"));
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return word->font().strikeOut(); }, 15000));
    EXPECT_FALSE(sw->isChecked());
    EXPECT_EQ(int(staffNews.bodies.value(QStringLiteral("/admin/word/list")).size()), lists) << "no reload for a switch";
    // The very title refused above now passes, so the switch is what makes the difference.
    EXPECT_FALSE(publish(QStringLiteral("Cheap LanternFraud tickets")).isEmpty());
}

TEST_F(AdminNewsWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    // No role is given on either side: the app signs in with an empty list and setStaff is not
    // called.
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminNews));
    // Waiting for the panel first means the route has been decided by the time the page's absence
    // and the lack of requests are checked.
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_news_view"), 0), nullptr);
    EXPECT_TRUE(staffNews.bodies.isEmpty());
}

}  // namespace admin_news_wiring_test
}  // namespace zk
