// Adding a payment QR code as a signed-in user does it: the list's "add QR"
// entry, a picture picked through the platform's picker and read by its real
// decoder, the upload to the file area and the save through the step-up dialog
// against the test peer; a code of another kind and a picture without a code
// are refused on the page and send nothing.
#include "app/startup/ui/app_composition.h"
#include "app/startup/step_up_answer.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/money/balance/paymethod/pm_add_qr_controller.h"
#include "features/money/balance/paymethod/pm_list_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "peer/pay_method_peer.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/test_util.h"

#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

namespace zk {
namespace pm_qr_wiring_test_detail {

// This one account number is shared by the peers' key exchange session, the demo ledger, the
// seeded bank and the sign-in in openAddPage. They must agree, or the user who signs in is not the
// one the data belongs to.
constexpr const char* kMe = "10001";
// A merchant code of the EMVCo kind (1) with its checksum.
const QString kEmvco =
    QStringLiteral("00020101021226320015com.example.pay0109ACC1234565204581253034585802MY5908ALI SHOP6002KL63049949");

// Each test opens the page with openAddPage, fills the form with fill and presses the submit
// button itself. The picture is a real PNG in a temporary folder, so decoding is exercised and
// only the choosing of the file is replaced.
class PayMethodQrWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kMe));
        ledger.openDemoAccount(QString::fromLatin1(kMe), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.install(peer);
        const QString me = QString::fromLatin1(kMe);
        methods.addBank(me, QStringLiteral("Maybank"), QStringLiteral("1111"), true);
        methods.account(me).holder = QStringLiteral("MEI TAN");
        methods.install(peer);
        ASSERT_TRUE(store.listen(0));
    }

    // A PNG of a QR code holding text, or of an empty page when text is empty.
    QString picture(const QString& name, const QString& text) {
        // The page starts white, so an empty text leaves a valid picture with nothing to decode.
        // For a code, the matrix is asked for at the picture's own 360 by 360, so its cells map
        // one to one onto pixels; a set cell is dark and is painted 0, black. The margin of 4
        // keeps the light border a QR reader needs.
        QImage img(360, 360, QImage::Format_Grayscale8);
        img.fill(255);
        if (!text.isEmpty()) {
            const ZXing::BitMatrix m =
                ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text.toStdString(), 360, 360);
            for (int y = 0; y < m.height(); ++y)
                for (int x = 0; x < m.width(); ++x)
                    if (m.get(x, y)) img.setPixel(x, y, 0);
        }
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(img.save(path, "PNG"));
        return path;
    }

    void openAddPage() {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kMe)));
        // The hooks go in after the app is composed, because PlatformPC is looked up from it, and
        // before the page can ask for a file. The second hook hands its key back unchanged and the
        // third drops its text.
        find<PlatformPC>().setFilePickerHooks(pictures, [](const QString& k, const QMap<QString, QString>&) { return k; },
                                               [](const QString&) {});
        find<Router>().open(routePath(RouteId::balanceMethods));
        QPushButton* add = nullptr;
        // The lookup is repeated on each turn and stores the button it found, so the click below
        // uses the one that was seen enabled. The next wait, for the controller, must pass before
        // its phase is read through the pointer.
        ASSERT_TRUE(test::spinUntil([&] { return (add = shown<QPushButton>(QStringLiteral("pm_add_qr"), 10000)) &&
                                                 add->isEnabled(); }, 10000));
        add->click();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<PmAddQrController>() != nullptr; }, 10000));
        ASSERT_TRUE(test::spinUntil([] { return tryFind<PmAddQrController>()->phase().get() == PmQrPhase::ready; }, 10000));
        ASSERT_NE(shown<QComboBox>(QStringLiteral("pm_qr_kind"), 10000), nullptr);
    }

    // Fills the form as a user would, with the picture at path.
    void fill(const QString& path, qint64 kind) {
        PmAddQrController& c = find<PmAddQrController>();
        c.setCurrencies({QStringLiteral("MYR")});
        auto* combo = shown<QComboBox>(QStringLiteral("pm_qr_kind"), 5000);
        ASSERT_NE(combo, nullptr);
        // findData gives -1 for a kind that is not in the list, and index 0 is not accepted
        // either, so the wait lasts until the wanted kind has an entry after the first one.
        ASSERT_TRUE(test::spinUntil([&] { return (combo = shown<QComboBox>(QStringLiteral("pm_qr_kind"))) &&
                                                 combo->findData(QString::number(kind)) > 0; }));
        const int at = combo->findData(QString::number(kind));
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user.
        // It is emitted by hand here, and the check below proves that the controller took the
        // kind.
        Q_EMIT combo->activated(at);
        ASSERT_EQ(c.kind().get(), QString::number(kind));
        QLineEdit* label = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (label = shown<QLineEdit>(QStringLiteral("pm_qr_label"))) != nullptr; }));
        label->setText(QStringLiteral("Shop"));
        pictures->path = path;
        // A second fill in the same test may still see the picture of the first, so an image alone
        // proves nothing. The count must also grow: if one pick was counted before the click, the
        // wait needs a second one.
        const int before = pictures->picks;
        shown<QPushButton>(QStringLiteral("pm_qr_pick"))->click();
        ASSERT_TRUE(test::spinUntil([&] { return pictures->picks > before && !c.picking().get() && c.image().get(); },
                                    15000));
        ASSERT_TRUE(test::spinUntil([&] { return shown<QPushButton>(QStringLiteral("pm_qr_submit")) != nullptr; }));
        // The code is checked against the kind on a worker: the page follows its answer.
        ASSERT_TRUE(test::spinUntil([&] { return !c.checking().get(); }, 15000));
        // Lets updates already queued for the page run before the caller looks at its labels and
        // buttons.
        QCoreApplication::processEvents();
    }

    // Gives an empty string when no error label appears in time, so a caller's comparison with a
    // message fails instead of reading through null.
    QString imageError() {
        QLabel* l = nullptr;
        if (!test::spinUntil([&] { return (l = shown<QLabel>(QStringLiteral("pm_qr_image_error"))) != nullptr; })) return {};
        return l->text();
    }

    void answerTradingPassword() {
        // Must be the same password that installPeer gave the demo account.
        test::answerStepUpCode(QStringLiteral("135790"));
    }

    void shot(const QString& name) {
        // Pictures are taken just when ZK_TEST_SHOTS is set; otherwise the call returns before it
        // runs any events, so no check may depend on it.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    QTemporaryDir dir;
    std::shared_ptr<test::PathPicker> pictures = std::make_shared<test::PathPicker>();
    // Declaration order matters from here on: the ledger and the pay methods take the address of
    // auth, and files takes store, so each must be built after what it uses. The clocks differ
    // too: auth reads milliseconds, the other two seconds.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::PayMethodPeer methods{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
};

TEST_F(PayMethodQrWiringTest, AGoodPictureIsUploadedAndSavedThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(openAddPage());
    ASSERT_NO_FATAL_FAILURE(fill(picture(QStringLiteral("shop.png"), kEmvco), 1));
    PmAddQrController& c = find<PmAddQrController>();
    EXPECT_EQ(c.content().get(), kEmvco);
    EXPECT_TRUE(c.ready());
    ASSERT_NE(shown<QLabel>(QStringLiteral("pm_qr_content")), nullptr);
    shot(QStringLiteral("07-add-qr"));

    shown<QPushButton>(QStringLiteral("pm_qr_submit"))->click();
    // The wait ends on an uploaded file or when the controller is no longer busy, so a failed save
    // is reported by its error below instead of by a timeout.
    ASSERT_TRUE(test::spinUntil([&] { return !c.uploaded().isEmpty() || !c.busy().get(); }, 15000));
    ASSERT_EQ(c.submitError().get(), QString());
    answerTradingPassword();
    ASSERT_TRUE(test::spinUntil([&] { return !methods.added.isEmpty(); }, 15000));
    // The body is what the peer received. value() falls back to the given default when a field is
    // missing, so an absent field shows up as a failed comparison.
    const Json body = methods.added.last();
    EXPECT_EQ(toQString(body.value("qr_content", std::string())), kEmvco);
    EXPECT_EQ(body.value("qr_kind", 0), 1);
    EXPECT_EQ(toQString(body.value("label", std::string())), QStringLiteral("Shop"));
    EXPECT_FALSE(body.contains("payee_name"));
    // The saved method refers to its picture by this key, which ties the save to the file the peer
    // holds from the upload.
    const QString key = toQString(body.value("filekey", std::string()));
    ASSERT_TRUE(files.files().contains(key));
    EXPECT_EQ(files.files().value(key).sort, QStringLiteral("pay_qr"));
    // Back on the list, which reloads with the new code; the file now belongs to it.
    ASSERT_TRUE(test::spinUntil([] { return tryFind<PmAddQrController>() == nullptr; }, 10000));
    // The fixture seeds a bank and no QR code, so a count of one can only be the new code.
    ASSERT_TRUE(test::spinUntil([&] { return tryFind<PmListController>() && tryFind<PmListController>()->qrs().get().size() == 1; },
                                10000));
    EXPECT_TRUE(files.files().contains(key));
}

TEST_F(PayMethodQrWiringTest, ACodeOfAnotherKindOrNoCodeIsRefusedAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(openAddPage());
    // The merchant code under the web-link kind.
    ASSERT_NO_FATAL_FAILURE(fill(picture(QStringLiteral("other.png"), kEmvco), 2));
    PmAddQrController& c = find<PmAddQrController>();
    EXPECT_TRUE(test::spinUntil([&] { return imageError() == zk::tr(QStringLiteral("balance_pm_qr_kind_mismatch")); })) << imageError().toStdString();
    EXPECT_EQ(c.contentError(), QStringLiteral("balance_pm_qr_kind_mismatch"));
    // The press is noted as a try, yet the controller does not become busy: the mismatch stops it
    // before a save starts.
    shown<QPushButton>(QStringLiteral("pm_qr_submit"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.tried().get());
    EXPECT_FALSE(c.busy().get());

    // A picture without any code keeps the picture but names the problem.
    ASSERT_NO_FATAL_FAILURE(fill(picture(QStringLiteral("blank.png"), QString()), 1));
    // The same page is filled again, so the mismatch message may still be showing at first; the
    // wait lasts until the text has changed to the new problem.
    EXPECT_TRUE(test::spinUntil([&] { return imageError() == zk::tr(QStringLiteral("balance_pm_no_qr")); })) << imageError().toStdString();
    EXPECT_TRUE(c.content().get().isEmpty());
    shown<QPushButton>(QStringLiteral("pm_qr_submit"))->click();
    QCoreApplication::processEvents();
    // Checked at three places, since an upload comes before the save: no method was added, the
    // controller holds no uploaded file, and the peer has no file of the QR sort.
    EXPECT_TRUE(methods.added.isEmpty());
    EXPECT_TRUE(c.uploaded().isEmpty());
    for (const peer::PeerFile& f : files.files()) EXPECT_NE(f.sort, QStringLiteral("pay_qr"));
}

}  // namespace pm_qr_wiring_test_detail
}  // namespace zk
