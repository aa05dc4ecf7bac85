// The after-sale sheets as a user meets them: nothing is sent while the input
// is wrong and the message shows only after a submit, what is sent is what
// the sheet shows (trimmed), a failed picture upload keeps everything, the
// proof sheet maps the server's refusals, the picker asks only for the room
// left, and a sheet closed while its call runs ignores the late answer.
// Pictures in both skins (ZK_TEST_SHOTS, docs/screens/shop/refund).
#include "services/shop/refund/ui/shop_refund_sheets.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "features/chat/room/english_texts.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_sheets_test_detail {

// The kit widgets take their colours from the registered Themes, while plain Qt widgets follow the
// application's palette and style sheet, so all three are switched together. It needs the Themes
// instance that SetUp registers.
void skin(Skins s) {
    find<Themes>().updateTheme(s);  // the kit's colours follow the skin too
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// Encodes a flat 320 by 200 image in memory, so the sheets receive bytes that a PNG decoder
// accepts. QBuffer writes straight into the array it points to, which is complete once save
// returns.
QByteArray png(QColor colour) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every shot carries the same file name, so the tests tell pictures apart by count, not by name.
ShopRefundShot shot(QColor colour) { return ShopRefundShot{png(colour), QStringLiteral("p.png")}; }

// The stem "shopr_dispute" reappears in the object names the tests look up: shopr_dispute_text,
// shopr_dispute_ok, shopr_dispute_notice and shopr_dispute_proof. Changing it here means changing
// those lookups too.
ShopRefundNoteConfig disputeConfig() {
    return {zk::tr(QStringLiteral("shopr_dispute_title")), zk::tr(QStringLiteral("shopr_dispute_label")),
            zk::tr(QStringLiteral("shopr_act_dispute")), zk::tr(QStringLiteral("shopr_dispute_notice")),
            QStringLiteral("shopr_dispute"), true};
}

}  // namespace shop_refund_sheets_test_detail

namespace sd = shop_refund_sheets_test_detail;

class ShopRefundSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Themes has to be in the registry before the first skin() call looks it up.
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // Key "3" is the one the shipping test picks; it reaches the send callback as the number
        // 3.
        dicts.put(DictTree{QStringLiteral("shop_carrier"), {}, 1,
                           {DictItem{QStringLiteral("3"), QStringLiteral("SF Express")},
                            DictItem{QStringLiteral("4"), QStringLiteral("YTO Express")}}});
        // The port is a plain pointer to a member of this fixture, and gtest builds a new fixture
        // for each test, so TearDown has to clear it.
        kitPorts().dicts = &dicts;
    }
    void TearDown() override {
        // The order matters: a coroutine still held at the gate is let go while the fixture lives,
        // then the sheet is destroyed while the dictionary port and the themes are still there,
        // and only then are those taken away.
        gate.release();
        shown.reset();
        kitPorts().dicts = nullptr;
        Registry::instance().remove<Themes>({}, true);
        qApp->setStyleSheet(QString());
    }
    // Takes ownership of the sheet and destroys the one shown before, so pointers to the earlier
    // sheet's form or buttons dangle after this call. Pending events are run so that layout and
    // show handling are done before a test looks at the children.
    AppFormSheet* show(AppFormSheet* sheet, int height = 560) {
        shown.reset(sheet);
        sheet->resize(420, height);
        sheet->show();
        QCoreApplication::processEvents();
        return sheet;
    }
    // Searches only the sheet now shown and gives null when no such widget exists, which some
    // tests use to assert that a part was never built.
    template <typename W>
    W* child(const QString& name) {
        return shown->findChild<W*>(name);
    }
    // Asks about visibility relative to the sheet, so the state of the window itself plays no
    // part. A missing widget also counts as not visible; use child() where hidden and absent must
    // be told apart.
    bool visible(const QString& name) {
        QWidget* w = child<QWidget>(name);
        return w && w->isVisibleTo(shown.get());
    }
    // A fatal assertion leaves only this helper, not the test, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The skin is added to the name: "shopr_ship_errors" becomes
    // "shopr_ship_errors_dark" or "shopr_ship_errors_light".
    void picture(const QString& name, Skins s) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown->grab().save(shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")))));
    }
    template <typename F>
    F* form() {
        return shown->findChild<F*>();
    }

    EnglishTexts texts;
    FakeDictService dicts;
    // Only the late-answer test holds this gate; releasing it in TearDown covers a test that stops
    // early at a failed assertion.
    ReplyGate gate;
    std::unique_ptr<AppFormSheet> shown;
    // One entry for each call of a send callback, its fields joined by "|". Tests that run once
    // per skin clear it at the start of each pass.
    QStringList sent;
};

TEST_F(ShopRefundSheetsTest, ShipSheetChecksCarrierAndTrackingNumberBeforeSending) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        sent.clear();
        // The callback body never suspends, so it has finished with its captures before the call
        // returns and needs no keepCaptures.
        show(shopRefundShipSheet(
            [this](int carrier, QString track) -> QCoro::Task<> {
                sent << QString::number(carrier) + "|" + track;
                co_return;
            },
            false));
        auto* f = form<ShopRefundShipForm>();
        auto* track = child<AppTextField>(QStringLiteral("shopr_ship_track"));
        auto* ok = child<ShopMSubmit>(QStringLiteral("shopr_ship_ok"));
        ASSERT_TRUE(f && track && ok && child<QWidget>(QStringLiteral("shopr_ship_carrier")));
        EXPECT_FALSE(visible(QStringLiteral("shopr_ship_err"))) << "messages wait for a submit";
        // Both fields are still empty here, and the carrier is the one reported first.
        ok->click();
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopr_ship_err"))->text(), zk::tr(QStringLiteral("shopr_ship_err_carrier")));
        // A pick reaches the form and stays shown in the field.
        auto* carrierField = child<AppDictField>(QStringLiteral("shopr_ship_carrier"));
        ASSERT_TRUE(carrierField);
        // Calls the handler the form gave the field, as a pick would, without opening a list.
        // Reading the value back afterwards shows that the form hands the choice back to the
        // field.
        carrierField->dictArgs().onChanged(QStringLiteral("3"));
        EXPECT_EQ(carrierField->dictArgs().value, QStringLiteral("3"));
        QTest::keyClicks(track->lineEdit(), "SF/1 2");
        EXPECT_EQ(track->text(), QStringLiteral("SF/1 2")) << "kept as typed";
        EXPECT_EQ(track->findChild<QLabel*>(QStringLiteral("app_text_field_error"))->text(),
                  zk::tr(QStringLiteral("shopr_ship_err_track")))
            << "and refused on the field at once";
        // The carrier is now set, so the tracking number alone holds this submit back.
        ok->click();
        EXPECT_TRUE(sent.isEmpty());
        // Plain characters but still refused: the sheet's message stays after the edit, and the
        // next click sends nothing.
        f->trackNo().setText(QStringLiteral("SF1"));
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopr_ship_err"))->text(), zk::tr(QStringLiteral("shopr_ship_err_track")));
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopr_ship_errors"), s));
        ok->click();
        EXPECT_TRUE(sent.isEmpty());
        // A QLineEdit with a maximum length would drop extra text. Forty characters set plus one
        // typed giving 41 shows that the limit is checked by the form, not enforced by the input.
        track->lineEdit()->setText(QString(40, QLatin1Char('A')));
        QTest::keyClicks(track->lineEdit(), "B");
        EXPECT_EQ(track->text().size(), 41) << "a 41st character is kept, never cut";
        ok->click();
        EXPECT_TRUE(sent.isEmpty()) << "and refused";
        f->trackNo().setText(QStringLiteral("SF123456"));
        // The spy has to exist before the click: the callback does not suspend, so done may
        // already fire inside click().
        QSignalSpy done(f, &ShopMSheetForm::done);
        ok->click();
        ASSERT_TRUE(spinUntil([&] { return done.count() == 1; }));
        EXPECT_EQ(sent, QStringList{QStringLiteral("3|SF123456")});
    }
    // With true as the last argument the button takes the re-ship text. Nothing is submitted here,
    // so an empty callback is enough.
    show(shopRefundShipSheet([](int, QString) -> QCoro::Task<> { co_return; }, true));
    EXPECT_EQ(child<ShopMSubmit>(QStringLiteral("shopr_ship_ok"))->text(), zk::tr(QStringLiteral("shopmr_act_reship")));
}

TEST_F(ShopRefundSheetsTest, NoteSheetSendsTheTrimmedNoteAndKeepsAllOnAFailedUpload) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        sent.clear();
        // The upload callback reads this by reference each time it runs, so filling it in later
        // turns the same sheet's next upload into a success. Both callbacks belong to a sheet that
        // outlives this pass, so nothing may submit it once the pass has ended.
        std::optional<QStringList> keys;  // the first upload fails
        int uploads = 0;
        show(shopRefundNoteSheet(
            sd::disputeConfig(),
            [this](QString note, QStringList files) -> QCoro::Task<> {
                sent << note + "|" + files.join(',');
                co_return;
            },
            [&](QList<ShopRefundShot> shots) -> QCoro::Task<std::optional<QStringList>> {
                ++uploads;
                // Checked on both attempts: after a failed upload, the retry hands over all three
                // pictures again.
                EXPECT_EQ(shots.size(), 3);
                co_return keys;
            }));
        auto* f = form<ShopRefundNoteForm>();
        auto* note = child<AppTextField>(QStringLiteral("shopr_dispute_text"));
        auto* ok = child<ShopMSubmit>(QStringLiteral("shopr_dispute_ok"));
        ASSERT_TRUE(f && note && ok && visible(QStringLiteral("shopr_dispute_notice")) && visible(QStringLiteral("shopr_dispute_proof")));
        EXPECT_EQ(ok->property("variant").toString(), QStringLiteral("dangerFilled"));
        // Three spaces trim to nothing, so the note counts as missing and the submit stops before
        // any upload.
        f->note().setText(QStringLiteral("   "));
        ok->click();
        EXPECT_EQ(note->shownError(), zk::tr(QStringLiteral("shopr_note_required")));
        EXPECT_EQ(uploads, 0);
        f->note().setText(QStringLiteral("  The lid came broken  "));
        f->setShots({sd::shot(Qt::red), sd::shot(Qt::darkGreen), sd::shot(Qt::blue)});
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopr_dispute_note"), s));
        ok->click();
        // The counter rises as the upload starts, while busy falls only when the form has dealt
        // with the answer. Waiting for both keeps the checks below from running too early.
        ASSERT_TRUE(spinUntil([&] { return uploads == 1 && !f->busy().get(); }));
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(f->shots().get().size(), 3);
        // The spaces are still in the field: trimming applies to what is sent, not to what the
        // user typed.
        EXPECT_EQ(f->note().value(), QStringLiteral("  The lid came broken  "));

        keys = QStringList{QStringLiteral("f1"), QStringLiteral("f2"), QStringLiteral("f3")};
        QSignalSpy done(f, &ShopMSheetForm::done);
        ok->click();
        ASSERT_TRUE(spinUntil([&] { return done.count() == 1; }));
        // One entry in all, so the failed first attempt never reached the send callback.
        EXPECT_EQ(sent, QStringList{QStringLiteral("The lid came broken|f1,f2,f3")});
    }
}

TEST_F(ShopRefundSheetsTest, ReceiveSheetSendsTheRestockChoice) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        QList<bool> got;
        show(shopMRefundReceiveSheet([&](bool restock) -> QCoro::Task<> {
            got << restock;
            co_return;
        }));
        auto* sw = child<QAbstractButton>(QStringLiteral("shopmr_receive_restock_switch"));
        ASSERT_TRUE(sw && visible(QStringLiteral("shopmr_receive_desc")));
        EXPECT_TRUE(sw->isChecked());
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopmr_receive"), s));
        // The switch starts on, so turning it off makes the false received below prove that the
        // choice is read at submit and is not just the default.
        sw->click();
        QSignalSpy done(form<ShopMRefundReceiveForm>(), &ShopMSheetForm::done);
        child<ShopMSubmit>(QStringLiteral("shopmr_receive_ok"))->click();
        ASSERT_TRUE(spinUntil([&] { return done.count() == 1; }));
        EXPECT_EQ(got, QList<bool>{false});
    }
}

TEST_F(ShopRefundSheetsTest, ProofSheetChecksTheHashAndShowsTheServersReason) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        sent.clear();
        // Empty lets the send succeed; a value is thrown as the server's refusal. It is read on
        // each call, so one sheet can meet several answers in turn.
        std::optional<ShopOrderFailure> refuse;
        const auto send = [&](QString hash, QString ref, QString file) -> QCoro::Task<> {
            // Recorded before the throw, so refused attempts appear in the list too.
            sent << hash + "|" + ref + "|" + file;
            if (refuse) throw *refuse;
            co_return;
        };
        // A crypto leg whose buyer has named no address yet: only the waiting notice.
        show(shopMRefundProofSheet(ShopRefundProofLeg{true, QString(), false}, send));
        EXPECT_TRUE(visible(QStringLiteral("shopmr_proof_wait_addr")));
        // The input is not built at all, whereas the submit button exists but is disabled.
        EXPECT_FALSE(child<QWidget>(QStringLiteral("shopmr_proof_hash")));
        EXPECT_FALSE(child<ShopMSubmit>(QStringLiteral("shopmr_proof_ok"))->isEnabled());

        show(shopMRefundProofSheet(ShopRefundProofLeg{true, QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7"), true}, send));
        auto* f = form<ShopMRefundProofForm>();
        auto* ok = child<ShopMSubmit>(QStringLiteral("shopmr_proof_ok"));
        ASSERT_TRUE(visible(QStringLiteral("shopmr_proof_to_addr")) && visible(QStringLiteral("shopmr_proof_addr_changed")));
        // Every character after the 0x is a valid hex digit, so only the length can be at fault.
        f->input().setText(QStringLiteral("0x") + QString(13, QLatin1Char('a')));  // 15 characters
        ok->click();
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopmr_proof_err"))->text(), zk::tr(QStringLiteral("shopmr_proof_err_hash")));
        EXPECT_TRUE(sent.isEmpty());
        // 64 hex digits after the 0x, 66 characters in all; the space put in front below must be
        // trimmed away.
        const QString hash = QStringLiteral("0x") + QString(64, QLatin1Char('b'));
        f->input().setText(QStringLiteral(" ") + hash);
        // The "why" in the failure's details picks the text: "amount" leads to
        // shopmr_proof_bad_amount.
        refuse = ShopOrderFailure(QStringLiteral("shop.refund_proof_bad"), {}, Json{{"why", "amount"}});
        ok->click();
        ASSERT_TRUE(spinUntil([&] { return !sent.isEmpty() && !f->busy().get(); }));
        // The two bars at the end stand for an empty reference and an empty file, neither of which
        // a crypto leg fills.
        EXPECT_EQ(sent.last(), hash + "||") << "sent as typed, with its 0x";
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopmr_proof_bad"))->text(), zk::tr(QStringLiteral("shopmr_proof_bad_amount")));
        EXPECT_TRUE(visible(QStringLiteral("shopmr_proof_bad")));
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopmr_proof_crypto"), s));

        // The buyer changed the address meanwhile: closes with true for the page to reload.
        refuse = ShopOrderFailure(QStringLiteral("shop.refund_addr_changed"), {}, Json::object());
        // This refusal finishes the form, whereas the bad-proof one above left it open with a
        // message.
        QSignalSpy done(f, &ShopMSheetForm::done);
        ok->click();
        ASSERT_TRUE(spinUntil([&] { return done.count() == 1; }));

        // Off the platform: a reference, no screenshot, no file key.
        refuse.reset();
        // From here f and ok point into a destroyed sheet, so the new form is looked up again as
        // off.
        show(shopMRefundProofSheet(ShopRefundProofLeg{false, QString(), false}, send));
        ASSERT_TRUE(visible(QStringLiteral("shopmr_proof_offplat")) && visible(QStringLiteral("shopmr_proof_shot")));
        auto* off = form<ShopMRefundProofForm>();
        child<ShopMSubmit>(QStringLiteral("shopmr_proof_ok"))->click();
        EXPECT_EQ(child<QLabel>(QStringLiteral("shopmr_proof_err"))->text(), zk::tr(QStringLiteral("shopmr_proof_err_ref")));
        off->input().setText(QStringLiteral(" BANK-778 "));
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopmr_proof_offplat"), s));
        QSignalSpy offDone(off, &ShopMSheetForm::done);
        child<ShopMSubmit>(QStringLiteral("shopmr_proof_ok"))->click();
        ASSERT_TRUE(spinUntil([&] { return offDone.count() == 1; }));
        // The hash is empty this time, and the spaces around the reference are gone.
        EXPECT_EQ(sent.last(), QStringLiteral("|BANK-778|"));
    }
}

TEST_F(ShopRefundSheetsTest, PickerAsksForTheRoomLeftAndKeepsNoMore) {
    QList<int> asked;
    QList<ShopRefundShot> changed;
    int changes = 0;
    ShopProofPickerArgs a;
    // Seven of nine places are taken, which leaves room for two.
    for (int i = 0; i < 7; ++i) a.shots << sd::shot(Qt::gray);
    a.max = 9;
    a.keyPrefix = QStringLiteral("pp");
    a.pick = [&](int max) -> QCoro::Task<QList<ShopRefundShot>> {
        asked << max;
        // Returns three although only two were asked for, so the picker has to cut the list
        // itself: 7 + 2 = 9.
        co_return QList<ShopRefundShot>{sd::shot(Qt::red), sd::shot(Qt::green), sd::shot(Qt::blue)};
    };
    // Receives the whole new list, not only the pictures added.
    a.onChanged = [&](QList<ShopRefundShot> shots) {
        changed = shots;
        ++changes;
    };
    // Declared after the locals its callbacks refer to, so it is destroyed before them.
    ShopProofPicker picker(a);
    picker.show();
    auto* add = picker.findChild<QToolButton*>(QStringLiteral("pp_add"));
    ASSERT_TRUE(add);
    add->click();
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
    EXPECT_EQ(asked, QList<int>{2});
    EXPECT_EQ(changed.size(), 9) << "only the first two picked are kept";

    a.shots = changed;
    // The caller holds the list: the result of onChanged has to be passed back in through setArgs
    // before the picker shows itself as full.
    picker.setArgs(a);
    EXPECT_FALSE(picker.findChild<QToolButton*>(QStringLiteral("pp_add"))) << "full: no add tile";
    // A removal reports at once, so no waiting is needed before the count is checked.
    picker.findChild<QToolButton*>(QStringLiteral("pp_del_3"))->click();
    ASSERT_EQ(changes, 2);
    EXPECT_EQ(changed.size(), 8);
}

TEST_F(ShopRefundSheetsTest, ClosedSheetIgnoresTheLateAnswerAndWipesItsPictures) {
    // Makes gate.pass() suspend until release, so the upload is still running when the sheet goes
    // away.
    gate.held = true;
    int uploads = 0;
    show(shopRefundNoteSheet(
        sd::disputeConfig(), [](QString, QStringList) -> QCoro::Task<> { co_return; },
        keepCaptures([&](QList<ShopRefundShot>) -> QCoro::Task<std::optional<QStringList>> {
            ++uploads;
            // The coroutine resumes after the sheet and its stored callback are gone, so
            // keepCaptures has to keep the lambda's captures alive across this wait. What they
            // refer to, the gate and the counter, outlives the sheet.
            co_await gate.pass();
            co_return QStringList{QStringLiteral("f1")};
        })));
    auto* f = form<ShopRefundNoteForm>();
    // QByteArray copies share one buffer, so an overwrite made in place on the form's picture
    // shows in this copy too. A wipe that detached first would leave these bytes as they were and
    // fail the check below.
    QByteArray seen = sd::png(Qt::red);
    f->setShots({ShopRefundShot{seen, QStringLiteral("a.png")}});
    f->note().setText(QStringLiteral("late"));
    child<ShopMSubmit>(QStringLiteral("shopr_dispute_ok"))->click();
    ASSERT_TRUE(spinUntil([&] { return uploads == 1; }));
    shown.reset();  // dismissed while the upload runs
    EXPECT_EQ(seen, QByteArray(seen.size(), '\0'));
    // The upload now answers with a key for a form that no longer exists. There is no value left
    // to compare; the test passes if the resumed code gets through without touching it.
    gate.release();
    QCoreApplication::processEvents();
}

}  // namespace zk::test
