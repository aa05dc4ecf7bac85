// Identity verification as a signed-in user goes through it in the composed
// app against the test peer, whose reviews run on manual time: the empty record,
// the document page with photos picked through the platform's picker and
// uploaded at once, the face step the peer plays as the phone, the commit, the
// review and its outcome reaching the open page through pushes, or without one
// when the app gets focus back. Replaced and
// unsaved photos are deleted at the peer, and the picked bytes are zeroed.
#include "app/startup/ui/app_composition.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "crypto/crypto_util.h"
#include "features/account/kyc/kyc_controller.h"
#include "features/account/kyc/kyc_doc_controller.h"
#include "features/account/kyc/ui/kyc_doc_view.h"
#include "layout/main_layout_controller.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/file_peer.h"
#include "peer/kyc_peer.h"
#include "peer/object_store.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "services/push/push_service.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_notice.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace kyc_wiring_test_detail {

constexpr const char* kMe = "10001";

bool allZero(const QByteArray& bytes) {
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c == 0; });
}

class KycWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(me());
        ASSERT_TRUE(store.listen(0));
        kyc.install(peer);
        ledger.openDemoAccount(me(), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.kycOf = [this](const QString& sn) { return kyc.passed(sn); };
        ledger.install(peer);
    }

    static QString me() { return QString::fromLatin1(kMe); }

    // Signed in with the identity page open, from the balance home's notice when fromBalance.
    void start(bool fromBalance = false) {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn(me()));
        window->resize(480, 1000);
        find<PlatformPC>().setFilePickerHooks(pictures, [](const QString& k, const QMap<QString, QString>&) { return k; },
                                               [](const QString&) {});
        if (fromBalance) {
            find<Router>().open(routePath(RouteId::balance));
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_kyc_go")));
        } else {
            find<Router>().open(routePath(RouteId::mainIdentityVerify));
        }
        ASSERT_TRUE(test::spinUntil([] {
            KycController* c = tryFind<KycController>();
            return c && c->phase().get() == KycPhase::ready;
        }, 10000));
    }

    KycController& page() { return find<KycController>(); }

    // A picture of a document side, as a scan of it would be.
    QString picture(const QString& name, QColor tint) {
        QImage img(900, 560, QImage::Format_RGB32);
        img.fill(tint);
        QPainter p(&img);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(90);
        p.setFont(f);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("SPECIMEN"));
        p.end();
        const QString path = temp.filePath(name);
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }

    void click(const QString& name) {
        QAbstractButton* b = enabled<QAbstractButton>(name, 10000);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }

    QString noticeText(const QString& name) {
        QWidget* n = shown<QWidget>(name, 10000);
        if (!n) return QStringLiteral("<none: ") + name + QLatin1Char('>');
        QStringList texts;
        for (QLabel* l : n->findChildren<QLabel*>())
            if (!l->text().isEmpty()) texts << l->text();
        return texts.join(QLatin1Char('\n'));
    }

    // Opens the document page from the record's primary action.
    KycDocController& openDocument() {
        click(QStringLiteral("kyc_primary"));
        EXPECT_TRUE(test::spinUntil([] { return tryFind<KycDocController>() != nullptr; }, 10000));
        return find<KycDocController>();
    }

    // Picks the file at path for one side through its tile; answers the upload's key.
    QString takePhoto(bool front, const QString& path) {
        KycDocController& doc = find<KycDocController>();
        const QString before = doc.key(front).get();
        pictures->path = path;
        QWidget* tile = shown<KycPhotoTile>(front ? QStringLiteral("kyc_photo_front") : QStringLiteral("kyc_photo_back"));
        EXPECT_NE(tile, nullptr);
        if (!tile) return {};
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_TRUE(test::spinUntil([&] {
            return !doc.sideBusy(front).get() && !doc.key(front).get().isEmpty() && doc.key(front).get() != before;
        }, 15000));
        return doc.key(front).get();
    }

    void type(const QString& field, const QString& text) {
        QWidget* w = shown<QWidget>(field, 10000);
        ASSERT_NE(w, nullptr) << field.toStdString();
        auto* input = qobject_cast<QLineEdit*>(w);
        if (!input) input = w->findChild<QLineEdit*>();
        ASSERT_NE(input, nullptr) << field.toStdString();
        input->setFocus();
        QTest::keyClicks(input, text);
    }

    // The document step as a user fills it in and saves it; back on the record.
    void fillAndSave() {
        KycDocController& doc = openDocument();
        doc.onPickCountry(QStringLiteral("MY"));
        doc.onPickDocType(1);
        takePhoto(true, picture(QStringLiteral("front.png"), QColor(40, 90, 160)));
        takePhoto(false, picture(QStringLiteral("back.png"), QColor(160, 90, 40)));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("kyc_doc_name"), QStringLiteral("Mei Tan")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("kyc_doc_idno"), QStringLiteral("900101011234")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("kyc_doc_birthday"), QStringLiteral("19900101")));
        ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("kyc_doc_expire"), QStringLiteral("20350305")));
        EXPECT_EQ(doc.text(KycDocField::birthday).get(), QStringLiteral("1990-01-01"));
        shot(QStringLiteral("identity-doc-filled"));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("kyc_doc_save")));
        ASSERT_TRUE(test::spinUntil([] { return tryFind<KycDocController>() == nullptr; }, 15000));
        ASSERT_TRUE(test::spinUntil([&] { return page().info().get().state() == 1 && !page().busy().get(); }, 10000));
    }

    // The phone's face step done at the peer, told by a push while the page is open.
    void facePassesOnThePhone() {
        manual.clock.advance(kyc.faceDelayMs);
        find<PushService>().handleForegroundData(Json{{"kind", "flow_user"}, {"page", "identity_verify"}});
        ASSERT_TRUE(test::spinUntil([&] { return page().primary() == KycPrimary::commit; }, 10000));
    }

    void commit() {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("kyc_primary")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
        ASSERT_TRUE(test::spinUntil([&] { return page().info().get().state() == 2 && !page().busy().get(); }, 10000));
    }

    // The review ends on the peer's clock; the opened push reloads the open page in place.
    void reviewEnds() {
        const int pages = int(find<Router>().stack().size());
        manual.clock.advance(kyc.reviewMs);
        find<PushService>().handleMessageData(Json{{"kind", "flow_user"}, {"page", "identity_verify"}});
        ASSERT_TRUE(test::spinUntil([&] { return page().info().get().state() > 2; }, 10000));
        EXPECT_EQ(int(find<Router>().stack().size()), pages);
    }

    // The user comes back to the window from elsewhere (the phone, another app).
    void focusBack() {
        AppLifecycle& lifecycle = find<AppLifecycle>();
        lifecycle.applicationStateChanged(Qt::ApplicationInactive);
        lifecycle.applicationStateChanged(Qt::ApplicationActive);
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    QTemporaryDir temp;
    std::shared_ptr<test::PathPicker> pictures = std::make_shared<test::PathPicker>();
    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&plans, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::KycPeer kyc{&files, [this] { return manual.clock.nowMs(); }};
};

TEST_F(KycWiringTest, FromTheEmptyRecordThroughDocumentFaceAndReviewToPassed) {
    ASSERT_NO_FATAL_FAILURE(start(true));
    // Nothing started: the document first, no notice, no summary, nothing to discard.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("kyc_notice"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("kyc_summary"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("kyc_discard"), 0), nullptr);
    QPushButton* primary = shown<QPushButton>(QStringLiteral("kyc_primary"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->text(), zk::tr(QStringLiteral("kyc_go_doc")));
    shot(QStringLiteral("identity-01-empty"));

    ASSERT_NO_FATAL_FAILURE(fillAndSave());
    ASSERT_EQ(kyc.saved.size(), 1);
    const Json saved = kyc.saved.first();
    EXPECT_EQ(saved.value("realname", std::string()), "Mei Tan");
    EXPECT_EQ(saved.value("expire", std::string()), "2035-03-05");
    EXPECT_EQ(saved.value("doctype", 0), 1);
    // Both photos belong to the record now: nothing of them was deleted.
    for (const char* side : {"frontkey", "backkey"})
        EXPECT_TRUE(files.files().contains(toQString(saved.value(side, std::string())))) << side;
    // Back from the document page, the bar is the record's again (its refresh action).
    ASSERT_TRUE(test::spinUntil([] {
        auto* shell = tryFind<MainLayoutController>();
        return shell && shell->actions().get().size() == 1;
    }, 10000));
    // The face step is the phone's: a notice instead of a button.
    EXPECT_EQ(page().primary(), KycPrimary::startFace);
    ASSERT_NE(shown<QWidget>(QStringLiteral("kyc_face_phone"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("kyc_primary"), 0), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("kyc_summary"), 10000), nullptr);
    shot(QStringLiteral("identity-02-face-on-phone"));

    ASSERT_NO_FATAL_FAILURE(facePassesOnThePhone());
    shot(QStringLiteral("identity-03-ready-to-submit"));
    ASSERT_NO_FATAL_FAILURE(commit());
    EXPECT_EQ(noticeText(QStringLiteral("kyc_notice")), zk::tr(QStringLiteral("kyc_notice_reviewing")));
    shot(QStringLiteral("identity-04-reviewing"));

    ASSERT_NO_FATAL_FAILURE(reviewEnds());
    EXPECT_EQ(page().info().get().state(), 3);
    EXPECT_TRUE(kyc.passed(me()));
    EXPECT_EQ(noticeText(QStringLiteral("kyc_notice")), zk::tr(QStringLiteral("kyc_notice_passed")));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("kyc_primary"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("kyc_discard"), 0), nullptr);
    shot(QStringLiteral("identity-05-passed"));

    // The balance home no longer asks for it.
    find<Router>().replaceAll(routePath(RouteId::balance));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<KycController>() == nullptr; }, 10000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_home_view"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("balance_kyc_go"), 2000), nullptr);

    // A push opened with the page closed opens it.
    find<PushService>().handleMessageData(Json{{"kind", "flow_user"}, {"page", "identity_verify"}});
    ASSERT_TRUE(test::spinUntil([] { return tryFind<KycController>() != nullptr; }, 10000));
}

// No push reaches this host: the face step and the review both move the open
// page on when the window has focus again, in place and with no refresh tapped.
TEST_F(KycWiringTest, TheFaceStepAndTheReviewDoneElsewhereReachTheOpenPageWhenTheWindowHasFocusAgain) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(fillAndSave());
    ASSERT_EQ(page().primary(), KycPrimary::startFace);
    const int pages = int(find<Router>().stack().size());

    manual.clock.advance(kyc.faceDelayMs);
    focusBack();
    ASSERT_TRUE(test::spinUntil([&] { return page().primary() == KycPrimary::commit; }, 10000));
    ASSERT_NO_FATAL_FAILURE(commit());

    manual.clock.advance(kyc.reviewMs);
    EXPECT_EQ(page().info().get().state(), 2) << "nothing read the record yet";
    focusBack();
    ASSERT_TRUE(test::spinUntil([&] { return page().info().get().state() == 3; }, 10000));
    EXPECT_EQ(noticeText(QStringLiteral("kyc_notice")), zk::tr(QStringLiteral("kyc_notice_passed")));
    EXPECT_EQ(int(find<Router>().stack().size()), pages);
}

TEST_F(KycWiringTest, ARejectionWithCodeThreeShowsItsReasonAndTheStepToRedo) {
    ASSERT_NO_FATAL_FAILURE(start());
    kyc.scriptReject(me(), 3, 1);
    ASSERT_NO_FATAL_FAILURE(fillAndSave());
    ASSERT_NO_FATAL_FAILURE(facePassesOnThePhone());
    ASSERT_NO_FATAL_FAILURE(commit());
    ASSERT_NO_FATAL_FAILURE(reviewEnds());
    EXPECT_EQ(page().info().get().state(), 4);
    const QString notice = noticeText(QStringLiteral("kyc_notice"));
    EXPECT_EQ(notice, zk::tr(QStringLiteral("kyc_notice_rejected"), {{QStringLiteral("reason"), zk::tr(QStringLiteral("kyc_reject_3"))},
                                                                      {QStringLiteral("n"), QStringLiteral("1")}}));
    EXPECT_TRUE(notice.contains(zk::tr(QStringLiteral("kyc_reject_3"))));
    // The document is asked again; the unfinished verification may be discarded.
    QPushButton* primary = shown<QPushButton>(QStringLiteral("kyc_primary"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->text(), zk::tr(QStringLiteral("kyc_go_redoc")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("kyc_discard")), nullptr);
    shot(QStringLiteral("identity-06-rejected"));
}

TEST_F(KycWiringTest, ReplacedAndUnsavedPhotosAreDeletedAtThePeerAndTheirBytesZeroed) {
    ASSERT_NO_FATAL_FAILURE(start());
    KycDocController& doc = openDocument();
    ASSERT_NE(shown<QWidget>(QStringLiteral("kyc_doctype_hint")), nullptr);
    shot(QStringLiteral("identity-doc-empty"));
    // No type yet: the tiles only warn.
    doc.onPickCountry(QStringLiteral("MY"));
    EXPECT_FALSE(doc.canCapture());
    const int picks = pictures->picks;
    QTest::mouseClick(shown<KycPhotoTile>(QStringLiteral("kyc_photo_front")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(pictures->picks, picks);
    doc.onPickDocType(2);
    const QString first = takePhoto(true, picture(QStringLiteral("first.png"), QColor(90, 40, 120)));
    ASSERT_TRUE(files.files().contains(first));
    // Stored sealed: the object is not the bytes the page holds.
    const std::optional<QByteArray> object = store.object(first);
    const QByteArray firstBytes = doc.bytes(true).get();
    ASSERT_FALSE(firstBytes.isEmpty());
    EXPECT_NE(object.value_or(QByteArray()), firstBytes);
    EXPECT_FALSE(doc.preview(true).get().isNull());

    const QString second = takePhoto(true, picture(QStringLiteral("second.png"), QColor(30, 120, 60)));
    ASSERT_NE(second, first);
    ASSERT_TRUE(test::spinUntil([&] { return !files.files().contains(first); }, 10000));
    EXPECT_TRUE(allZero(firstBytes));  // the replaced photo's buffer
    const QString back = takePhoto(false, picture(QStringLiteral("back.png"), QColor(120, 60, 30)));
    shot(QStringLiteral("identity-doc-photos"));
    const QByteArray frontBytes = doc.bytes(true).get();
    const QByteArray backBytes = doc.bytes(false).get();

    // Leaving unsaved asks first; then both uploads go and the buffers are zeroed.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("appbar_back")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<KycDocController>() == nullptr; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return !files.files().contains(second) && !files.files().contains(back); }, 10000));
    EXPECT_TRUE(allZero(frontBytes));
    EXPECT_TRUE(allZero(backBytes));
    EXPECT_TRUE(kyc.saved.isEmpty());
}

// Documents of identity never rest in the clear: stored sealed though the
// presign calls them public, and once the page goes neither the file as the
// picker read it nor the typed document number is left readable.
TEST_F(KycWiringTest, APhotoGoesSealedWhateverThePresignSaysAndLeavingZeroesTheFileAndTheNumber) {
    files.markedPublic.insert(QStringLiteral("id"));
    pictures->keepRead = true;
    ASSERT_NO_FATAL_FAILURE(start());
    KycDocController& doc = openDocument();
    doc.onPickCountry(QStringLiteral("MY"));
    doc.onPickDocType(1);
    const QString key = takePhoto(true, picture(QStringLiteral("front.png"), QColor(40, 90, 160)));
    ASSERT_TRUE(files.files().contains(key));
    const QByteArray held = doc.bytes(true).get();
    ASSERT_FALSE(held.isEmpty());
    EXPECT_EQ(CryptoUtil::openDataSync(store.object(key).value_or(QByteArray()), files.files().value(key).contentKey), held);
    ASSERT_EQ(pictures->read.size(), 1);
    const QByteArray read = pictures->read.first();
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("kyc_doc_idno"), QStringLiteral("900101011234")));
    const QString typed = doc.text(KycDocField::idno).get();
    ASSERT_EQ(typed, QStringLiteral("900101011234"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("appbar_back")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<KycDocController>() == nullptr; }, 10000));
    EXPECT_TRUE(allZero(read));
    EXPECT_TRUE(allZero(held));
    EXPECT_EQ(typed, QString(typed.size(), QChar(0)));
}

}  // namespace kyc_wiring_test_detail
}  // namespace zk
