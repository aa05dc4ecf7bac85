// The comment sheet through the composed app against the test peer: opened
// for a news article the peer serves, a comment typed and sent shows at once
// and is confirmed by the server; a comment with a picture shows the picture
// in its row, the authors' rows their account pictures, and the scripted
// author's answer can be liked and its author muted.
#include "app/startup/app_extensions.h"
#include "core/uncaught_error.h"
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"
#include "page_parts/content/ugc/ui/ugc_composer.h"
#include "widgets/ui/row_list_view.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/ugc_peer.h"
#include "platform/pinning/test_tls_fixture.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_media_grid.h"
#include "services/content/ugc/ui/ugc_row_pictures.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QPlainTextEdit>
#include <QSslConfiguration>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::ugc_comments_wiring_test {

// Drives the comment sheet with real key and button events and checks each result twice where it
// can: in the sheet's own thread of items and in what the peer recorded. The fixture ties the
// session, the seeded account and the uploads to the one account below, and serves pictures from a
// TLS server inside the process. Requests finish on the event loop, so the tests poll with
// spinUntil before relying on an answer. Drawn pictures are proved by grabbing the list's viewport
// and counting pixels of a known colour.
const QString kSn = QStringLiteral("710002");
const QString kArticle = QStringLiteral("901");

// Colours no skin uses, so a grabbed row shows whether a picture was drawn.
const QColor kAvatarColour(0, 255, 0);
const QColor kPictureColour(255, 0, 255);

// RGB32 carries no alpha and PNG is lossless, so the picture decodes to exactly this colour; only
// scaling or smoothing while it is drawn can shift it.
QByteArray solidPng(const QColor& colour, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pixels of image close to colour.
int pixelsNear(const QImage& image, const QColor& colour) {
    // The conversion makes each scan line an array of QRgb whatever format the grab had; the cast
    // below depends on it.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x];
            // Each channel must differ by less than 40: for (0, 255, 0) a pixel of (39, 216, 39)
            // counts, one of (40, 255, 0) does not. This admits slightly blended pixels.
            if (std::abs(qRed(c) - colour.red()) < 40 && std::abs(qGreen(c) - colour.green()) < 40 &&
                std::abs(qBlue(c) - colour.blue()) < 40)
                ++n;
        }
    }
    return n;
}

class UgcCommentsWiringTest : public test::ComposedAppTest {
protected:
    // A media base is https only: the pictures come from a loopback TLS server
    // whose certificate the app trusts like a deployment root, one for the suite.
    static void SetUpTestSuite() {
        // GoogleTest runs this before it constructs the suite's first fixture, so the media member
        // can dereference s_cert. The guard keeps a repeated run of the suite from adding a second
        // certificate.
        if (s_cert) return;
        s_cert = new test::TestCert(test::makeTestCert());
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(s_cert->cert);
        // The default configuration is process-wide and is picked up by connections set up after
        // this point, so the certificate has to be in it before the app loads a picture.
        QSslConfiguration::setDefaultConfiguration(tls);
    }
    void installPeer() override {
        // A failed ASSERT leaves only this method, with nothing below it installed or seeded.
        ASSERT_TRUE(objects.listen(0));
        kex.setSessionSn(kSn);
        ugc.mediaBase = media.origin() + QStringLiteral("/ugc/");
        ugc.install(peer);
        // The seeded authors' account pictures live in the file area, as the app's avatars load them.
        ugc.keepAvatar = [this](const QString& sn, const QByteArray&) {
            // The bytes offered are ignored and a green square is stored under the author's
            // number, so that a drawn account picture can be recognised by its colour.
            return files.seed(peer::PeerFile::of(QStringLiteral("avatar"), sn, true), solidPng(kAvatarColour, 96, 96));
        };
        ugc.mediaBytes = [this](const QString& key) { return objects.object(key); };
        // Seeding comes after the two hooks above, so they are in place for whatever it asks of
        // them.
        ugc.seedDemo(QStringLiteral("1001"), {}, {kArticle});
        ugc.seedAccount(kSn);
        ugc.lookup = [](const QString& sn) -> std::optional<peer::UgcPeer::Account> {
            if (sn != kSn) return std::nullopt;
            return peer::UgcPeer::Account{kSn, QStringLiteral("Noor Haddad"), QString()};
        };
    }
    peer::UgcPeer ugc;
    peer::ObjectStore objects;
    // Holds on to peer and objects, so objects has to stay declared before it.
    peer::FilePeer files{peer, objects};
    static inline test::TestCert* s_cert = nullptr;
    test::TlsFileServer media{*s_cert};

    // The sheet of the article once its first page is shown.
    QPointer<UgcCommentSheet> openSheet() {
        UgcServices& services = find<AppExtensions>().ugc;
        // Opening runs detached and the sheet appears later, hence the search by type on each poll
        // below.
        runDetached(openUgcCommentSheet(window, 1, kArticle, ugcCommentSheetDeps(services, 1), {}),
                    QStringLiteral("test"));
        QPointer<UgcCommentSheet> sheet;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. On a time-out
        // the failure is recorded and the last find is returned, which may be null; callers check
        // it.
        EXPECT_TRUE(test::spinUntil(
            [&] {
                sheet = window->findChild<UgcCommentSheet*>();
                return sheet && !sheet->thread().loading() && sheet->list()->isVisible();
            },
            30000));
        return sheet;
    }
};

TEST_F(UgcCommentsWiringTest, ACommentOnAnArticleIsConfirmedByTheServer) {
    composeSignedIn(kSn);
    // An ASSERT inside composeSignedIn ends only that helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    UgcServices& services = find<AppExtensions>().ugc;
    // Shared with the callback, which the detached entry may hold longer than this test's frame
    // lives.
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
    // The baseline lets the wait below ask for exactly one more post, whatever was sent before.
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
            // Both halves are needed: pending can be empty before the send has begun, and the peer
            // counts the post before its answer is back in the sheet.
            return sheet && sheet->thread().pending().isEmpty() && ugc.posted(QStringLiteral("/ugc/post")) == posts + 1;
        },
        30000));
    ASSERT_FALSE(sheet->thread().items().isEmpty());
    const UgcPost& made = sheet->thread().items()[0];
    EXPECT_EQ(made.content, "Read it on the ferry this morning");
    EXPECT_TRUE(made.mine);
    EXPECT_EQ(made.author.name, "Noor Haddad");
    EXPECT_GE(sheet->rows()->find(made.postid), 0);
    // Exactly one call with +1; reporting the comment once as pending and again as confirmed would
    // give {1, 1} and fail.
    EXPECT_EQ(*changes, QList<int>{1});
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("ugc_comments_app")));

    EXPECT_FALSE(sheet->thread().guarded());
    auto* close = shown<QToolButton>(QStringLiteral("ugc_comment_close"));
    ASSERT_TRUE(close);
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return !sheet || !sheet->isVisible(); }, 30000));
    // A plain processEvents does not carry out deleteLater, so the deferred deletes are sent by
    // hand; only then can the pointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "the closed sheet goes with its entry";
}

TEST_F(UgcCommentsWiringTest, ACommentWithAPictureShowsItAndTheScriptedAnswerIsLikedAndItsAuthorMuted) {
    // Set before the app is composed, so the scripted author answers without a delay.
    ugc.answerAfterMs = 0;
    composeSignedIn(kSn);
    if (HasFatalFailure()) return;
    window->resize(900, 720);
    QPointer<UgcCommentSheet> sheet = openSheet();
    ASSERT_TRUE(sheet);
    // The seeded authors' rows draw their account pictures once they arrive.
    EXPECT_TRUE(test::spinUntil(
        [&] { return sheet && pixelsNear(sheet->list()->viewport()->grab().toImage(), kAvatarColour) > 300; }, 30000))
        << "no account picture in the comment rows";

    // A stored picture attached and sent with a text.
    const QByteArray picture = solidPng(kPictureColour, 160, 120);
    const QString key = files.seed(peer::PeerFile::of(QStringLiteral("ugc_image"), kSn, true), picture);
    // The same bytes go to the TLS server under mediaBase plus the key, the address the row loads
    // its preview from.
    media.serve(QByteArrayLiteral("/ugc/") + key.toLatin1(), picture);
    ASSERT_TRUE(test::spinUntil([&] { return sheet && sheet->thread().media(); }, 30000));
    // The block goes straight into the draft, with no file picker involved. Its size matches the
    // 160 by 120 picture made above.
    sheet->thread().media()->editing().appendBlocks(
        {sheet->thread().media()->editing().mediaBlock(QStringLiteral("image"), key, key, 160, 120)});
    QPointer<QPlainTextEdit> input = shown<QPlainTextEdit>(QStringLiteral("ugc_comment_input"), 15000);
    ASSERT_TRUE(input);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("The harbour at dawn"));
    QPointer<QToolButton> send = test::enabledIn<QToolButton>(window, QStringLiteral("ugc_comment_send"), 15000);
    ASSERT_TRUE(send);
    send->click();
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The seeded thread already fills the list, so a first item that is the account's own
            // tells the new comment from an old one.
            return sheet && sheet->thread().pending().isEmpty() && !sheet->thread().items().isEmpty() &&
                   sheet->thread().items()[0].mine;
        },
        30000));
    // A copy, since the reload further down may replace the items while the post's id is still
    // being compared.
    const UgcPost made = sheet->thread().items()[0];
    ASSERT_EQ(made.media.size(), 1);
    EXPECT_EQ(made.media[0].key, key);
    // The grab covers only the visible part of the list, and the new comment is its first item.
    sheet->list()->scrollToTop();
    // The full picture has 160 x 120 = 19200 pixels. A preview scaled to 40 x 30 gives 1200 and
    // passes, one of 36 x 27 gives 972 and does not.
    EXPECT_TRUE(test::spinUntil(
        [&] { return sheet && pixelsNear(sheet->list()->viewport()->grab().toImage(), kPictureColour) > 1000; }, 30000))
        << "the comment's row does not show its picture";
    // The preview was named by its key and came from under the area's media base.
    ASSERT_TRUE(sheet->thread().area());
    const QString address = ugcMediaAddress(key, sheet->thread().area()->mediaBase);
    EXPECT_TRUE(address.startsWith(sheet->thread().area()->mediaBase));
    ASSERT_TRUE(find<AppExtensions>().ugc.rowPictures);
    EXPECT_FALSE(find<AppExtensions>().ugc.rowPictures->picture(address).isNull());
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("ugc_comment_picture_app")));

    // The scripted author answered under the new comment; a reload shows it.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return std::any_of(ugc.posts.begin(), ugc.posts.end(),
                               [&](const peer::UgcPeer::Post& p) { return p.root == made.postid; });
        },
        30000));
    // Reloaded only once the peer holds the answer; an earlier reload could bring a page without
    // it.
    sheet->thread().reload();
    std::optional<UgcPost> answer;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Cleared on each poll, so an answer found in an earlier pass is not taken for a
            // current one.
            answer.reset();
            if (!sheet || sheet->thread().loading()) return false;
            for (const UgcPost& root : sheet->thread().items())
                if (root.postid == made.postid && !sheet->thread().shownReplies(root).isEmpty())
                    answer = sheet->thread().shownReplies(root)[0];
            return answer.has_value();
        },
        30000));
    sheet->thread().likeNow(*answer);
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // Looked up anew on each poll in the peer's own posts, so this proves the like reached
            // the server and not just the sheet.
            const auto it = std::find_if(ugc.posts.begin(), ugc.posts.end(),
                                         [&](const peer::UgcPeer::Post& p) { return p.postid == answer->postid; });
            return it != ugc.posts.end() && it->likers.contains(kSn);
        },
        30000));
    runDetached(sheet->thread().act(sheet, UgcPostAction::mute, *answer), QStringLiteral("test"));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            return std::any_of(ugc.mutes.begin(), ugc.mutes.end(), [&](const peer::UgcPeer::Rel& r) {
                return r.ownerSn == kSn && r.userid == answer->author.userid;
            });
        },
        30000));
    // The peer records the mute before the sheet has to react, so the sheet gets a wait of its
    // own. Top-level comments and shown replies are both searched, and a sheet that has gone
    // counts as a failure.
    EXPECT_TRUE(test::spinUntil(
        [&] {
            if (!sheet) return false;
            for (const UgcPost& root : sheet->thread().items()) {
                if (root.author.userid == answer->author.userid) return false;
                for (const UgcPost& r : sheet->thread().shownReplies(root))
                    if (r.author.userid == answer->author.userid) return false;
            }
            return true;
        },
        30000))
        << "the muted author's posts stay in the sheet";
}

}  // namespace zk::ugc_comments_wiring_test
