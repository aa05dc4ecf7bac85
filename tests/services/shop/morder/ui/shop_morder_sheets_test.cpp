// The merchant's order sheets as a user meets them: errors only after a
// submit, the note of reason 6, the spinner while the one call runs, parcels
// added with their own fields, the pickup lock's notice lifting on time, the
// carrier's name following the dictionary; pictures in both skins
// (ZK_TEST_SHOTS, docs/screens/shop/morder).
#include "services/shop/morder/ui/shop_morder_sheets.h"

#include "services/shop/media/ui/shop_private_image.h"
#include "services/shop/morder/ui/shop_morder_claim_card.h"
#include "routing/scan_picker.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/secure_clipboard.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_morder_sheets_test_detail {

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

// Works on the whole application, so each pass of a test sets the skin before it builds its sheet.
// TearDown clears the style sheet again.
void skin(Skins s) {
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

}  // namespace shop_morder_sheets_test_detail

namespace sd = shop_morder_sheets_test_detail;

// Fixture that shows one merchant sheet at a time as a window, with English texts, a small carrier
// dictionary, a gate to hold calls open and a clock moved by hand. Tests find the widgets by
// object name and drive them with clicks and keys.
class ShopMOrderSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry gets the address of a fixture member, so TearDown has to unbind it before
        // the fixture goes.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // Just two carriers are known; any other code has to show the fallback name.
        dicts.put(DictTree{QStringLiteral("shop_carrier"), {}, 1,
                           {DictItem{QStringLiteral("sf"), QStringLiteral("SF Express")},
                            DictItem{QStringLiteral("yt"), QStringLiteral("YTO Express")}}});
        kitPorts().dicts = &dicts;
    }
    void TearDown() override {
        // A test that stopped early may have left a call waiting at the gate. It is let through
        // while the dictionary, themes and texts are still in place.
        gate.release();
        kitPorts().dicts = nullptr;
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // The sheet shown as a window of its own, as tall as the bottom entry it would fill.
    AppFormSheet* show(AppFormSheet* sheet, int height = 600) {
        // The fixture takes ownership, and the sheet shown before is deleted here. Pointers to its
        // widgets end with it, so tests look their widgets up again after each show.
        shown.reset(sheet);
        sheet->resize(420, height);
        sheet->show();
        QCoreApplication::processEvents();
        return sheet;
    }
    // Returns null when the shown sheet has no widget of that name and type. A hidden widget is
    // still found, so a null result means it does not exist, while visibility is checked
    // separately.
    template <typename W>
    W* child(const char* name) {
        return shown->findChild<W*>(QString::fromLatin1(name));
    }
    // A fatal assertion leaves only the function it stands in, so the callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void picture(const QString& name, Skins s) {
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown->grab().save(shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")))));
    }

    sd::EnglishTexts texts;
    FakeDictService dicts;
    // While held is set, calls that reach pass() wait there until release(), which keeps a sheet
    // busy for as long as a test wants to look at it.
    ReplyGate gate;
    ManualTime time{1'767'225'600'000};  // 1 Jan 2026, 00:00 UTC
    // Declared after the time, so it is destroyed first: a sheet with a running lock timer goes
    // while its time source still exists.
    std::unique_ptr<AppFormSheet> shown;
    QStringList sent;
};

TEST_F(ShopMOrderSheetsTest, RejectShowsErrorsAfterASubmitAndSpinsWhileItsCallRuns) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        // The list belongs to the fixture and would otherwise carry the light pass's call into the
        // dark one.
        sent.clear();
        // The captures of a coroutine lambda live in the lambda object and not in the coroutine,
        // so a call that waits at the gate needs that object kept alive.
        AppFormSheet* sheet = show(shopMRejectSheet(keepCaptures([this](int reason, QString note) -> QCoro::Task<> {
            sent << QString::number(reason) + "|" + note;
            co_await gate.pass();
        })));
        auto* note = child<AppTextField>("shopm_reject_note");
        auto* ok = child<ShopMSubmit>("shopm_reject_ok");
        ASSERT_TRUE(note && ok && child<QWidget>("shopm_reject_refund"));
        EXPECT_EQ(ok->property("variant").toString(), "dangerFilled") << "the one dark red of destructive submits";
        EXPECT_FALSE(note->isVisibleTo(sheet)) << "the note belongs to reason 6";
        EXPECT_EQ(child<QWidget>("shopm_reject_reason")->findChildren<QLabel*>().size() > 0, true);

        // Submitting without a reason marks the form as tried and sends nothing. From here on a
        // missing entry shows its error.
        ok->click();
        auto* form = sheet->findChild<ShopMRejectForm*>();
        ASSERT_TRUE(form);
        form->setReason(6);
        EXPECT_TRUE(note->isVisibleTo(sheet));
        // The note is now visible but empty, so this submit is refused as well and the list of
        // sent calls stays empty.
        ok->click();
        EXPECT_EQ(note->shownError(), "Write a note");
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_reject_errors"), s));
        EXPECT_TRUE(sent.isEmpty());

        QTest::keyClicks(note->lineEdit(), "Damaged in the store");
        // The error goes as soon as the text is valid, without another submit.
        EXPECT_FALSE(note->shownError());
        // Holds the next call at the gate; otherwise it could finish inside the click and the busy
        // state would never be seen.
        gate.held = true;
        ok->click();
        EXPECT_TRUE(ok->isBusy());
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(ok->findChild<AppInlineSpinner*>()->isVisibleTo(ok));
        EXPECT_FALSE(note->isEnabled()) << "busy disables the inputs";
        // A second click while the first call runs must add nothing, so the list still has one
        // entry.
        ok->click();
        EXPECT_EQ(sent, QStringList{"6|Damaged in the store"}) << "one call in flight";
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_reject_busy"), s));
        gate.release();
        // The spinner ends through the event loop after the gate opens, so the test waits for it
        // before the next pass replaces the sheet.
        ASSERT_TRUE(spinUntil([&] { return !ok->isBusy(); }));
    }
}

TEST_F(ShopMOrderSheetsTest, DenyWarnsOnARepeatedClaim) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        // The number is the count of claims: the first claim gets no warning at all, the second
        // does. The warning widget is not created for 1, rather than hidden.
        show(shopMDenySheet([](QString) -> QCoro::Task<> { co_return; }, 1));
        EXPECT_FALSE(child<QWidget>("shopm_deny_last"));
        AppFormSheet* sheet = show(shopMDenySheet([](QString) -> QCoro::Task<> { co_return; }, 2));
        EXPECT_TRUE(child<QWidget>("shopm_deny_last"));
        // No reason is chosen, so the click only marks the form as tried and brings out its error
        // for the picture.
        child<ShopMSubmit>("shopm_deny_ok")->click();
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_deny"), s));
        EXPECT_TRUE(sheet->findChild<ShopMDenyForm*>()->tried().get());
    }
}

TEST_F(ShopMOrderSheetsTest, ExpressParcelsTakeTheirOwnFieldsAndShowTheFirstProblem) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        ShopMShipSends sends;
        sends.express = [](QList<ShopMParcelDraft>) -> QCoro::Task<bool> { co_return false; };
        show(shopMShipSheet(sends, true,
                            {{"1", "Oolong tea 500 g", "2", 2000}, {"2", "Loose leaf scoop", "1.5", 1500},
                             {"3", "Gift card", "1", 0}}),
             1040);
        EXPECT_TRUE(child<QWidget>("shopm_ship_qty_0_1"));
        EXPECT_TRUE(child<QWidget>("shopm_ship_qty_0_2"));
        EXPECT_FALSE(child<QWidget>("shopm_ship_qty_0_3")) << "nothing left of line 3";
        EXPECT_FALSE(child<QWidget>("shopm_ship_scan_0")) << "no scanner given";
        auto* track = child<AppTextField>("shopm_ship_track_0");
        ASSERT_TRUE(track);
        // The underscore and the space make this number invalid. A wrong format shows at once,
        // unlike a missing entry, which waits for a submit.
        QTest::keyClicks(track->lineEdit(), "SF_0001 x");
        EXPECT_EQ(track->text(), "SF_0001 x") << "kept as typed";
        EXPECT_TRUE(track->findChild<QLabel*>("app_text_field_error")->isVisibleTo(shown.get())) << "and refused at once";
        // Selecting everything first makes the typed text replace the refused number instead of
        // adding to it.
        track->lineEdit()->selectAll();
        QTest::keyClicks(track->lineEdit(), "SF0001x");

        auto* err = child<QLabel>("shopm_ship_err");
        EXPECT_FALSE(err->isVisibleTo(shown.get())) << "errors wait for a submit";
        // The tracking number is valid by now, so the first problem left is the missing carrier.
        // The sheet shows that one problem, not a list.
        child<ShopMSubmit>("shopm_ship_ok")->click();
        EXPECT_TRUE(err->isVisibleTo(shown.get()));
        EXPECT_EQ(err->text(), "Choose each parcel's carrier");

        auto* add = child<QWidget>("shopm_ship_add_parcel");
        ASSERT_TRUE(add);
        QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(20, add->height() / 2));
        EXPECT_TRUE(child<QWidget>("shopm_ship_parcel_1"));
        EXPECT_TRUE(child<QWidget>("shopm_ship_track_1"));
        // A new parcel offers the same lines that still have something left, with fields of its
        // own.
        EXPECT_TRUE(child<QWidget>("shopm_ship_qty_1_2"));
        // A carrier picked for the second parcel shows in its field, the first stays unpicked.
        auto* second = child<AppDictField>("shopm_ship_carrier_1");
        ASSERT_TRUE(second);
        // Calls what the picker would call after a choice, so no picker has to be opened.
        second->dictArgs().onChanged(QStringLiteral("yt"));
        // Looked up by name again, which keeps the check true even if the sheet has rebuilt its
        // fields after the change.
        EXPECT_EQ(child<AppDictField>("shopm_ship_carrier_1")->text(), "YTO Express");
        EXPECT_EQ(child<AppDictField>("shopm_ship_carrier_0")->text(), "");
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_ship_express"), s));
    }
}

TEST_F(ShopMOrderSheetsTest, ScannedTrackingNumbersFillTheirParcelButTypingByHandIsIgnored) {
    // A scanner that notes each question and gives its answers in order. One answer must be queued
    // for every click, as takeFirst needs a list that is not empty.
    struct Scanner : ScanPicker {
        QCoro::Task<std::optional<QString>> pickScanValue(bool barcodes, QString manualLabel) override {
            asked << (barcodes ? "barcodes|" : "qr|") + manualLabel;
            co_return answers.takeFirst();
        }
        QStringList asked;
        QList<std::optional<QString>> answers;
    } scanner;
    // The three ways a scan can end: a value with spaces around it, which are cut; the choice to
    // type by hand; and leaving without a value.
    scanner.answers = {QStringLiteral(" JT-778899 "), ScanPicker::scanPickManual(), std::nullopt};
    ShopMShipSends sends;
    ShopMShipParts parts;
    // The scan button exists only when a scanner is given; the express test above passes none and
    // finds no button.
    parts.scan = &scanner;
    show(shopMShipSheet(sends, true, {{"1", "Tea", "1", 1000}}, parts));
    auto* scan = child<QToolButton>("shopm_ship_scan_0");
    auto* track = child<AppTextField>("shopm_ship_track_0");
    ASSERT_TRUE(scan && track);
    scan->click();
    ASSERT_TRUE(spinUntil([&] { return track->text() == "JT-778899"; }));
    scan->click();
    scan->click();
    // The last two scans should change nothing visible, so the test waits on the count of
    // questions before it compares the field.
    ASSERT_TRUE(spinUntil([&] { return scanner.asked.size() == 3; }));
    EXPECT_EQ(track->text(), "JT-778899") << "manual entry and leaving keep the field";
    // Tracking numbers are barcodes, so the scanner is asked for those, with the label for manual
    // entry.
    EXPECT_EQ(scanner.asked.first(), "barcodes|Type it in");
}

TEST_F(ShopMOrderSheetsTest, LocalDeliveryAsksForTheOutsideNumberOnlyForACompany) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        ShopMShipSends sends;
        sends.local = [](int, qint64, QString, QString, QString) -> QCoro::Task<> { co_return; };
        ShopMShipParts parts;
        // Local delivery takes a phone number and an arrival time, so the sheet is given the
        // region and a clock.
        parts.region = "MY";
        parts.clock = &time.clock;
        AppFormSheet* sheet = show(shopMShipSheet(sends, false, {{"1", "Tea", "1", 1000}}, parts));
        auto* third = child<QWidget>("shopm_ship_third");
        ASSERT_TRUE(third && child<QWidget>("shopm_ship_phone") && child<QWidget>("shopm_ship_eta"));
        EXPECT_FALSE(third->isVisibleTo(sheet));
        // Kind 2 is an outside delivery company. The field for its number exists from the start
        // and is only hidden, so choosing the kind just reveals it.
        sheet->findChild<ShopMShipForm*>()->setCourierKind(2);
        EXPECT_TRUE(third->isVisibleTo(sheet));
        // Nothing was typed, so the submit is refused with the message about the company's number.
        child<ShopMSubmit>("shopm_ship_ok")->click();
        EXPECT_EQ(child<QLabel>("shopm_ship_err")->text(), "Enter the delivery company's number");
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_ship_local"), s));
    }
}

TEST_F(ShopMOrderSheetsTest, PickupLockShowsItsEndAndLiftsOnTime) {
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        // The end of the lock is counted from the clock's present time, not from a fixed moment:
        // the light pass moves the clock by a minute, and the dark pass needs a lock that is still
        // ahead.
        show(shopMPickupSheet([](QString) -> QCoro::Task<> { co_return; }, 6, time.clock.nowMs() + 60'000,
                              time.source()));
        auto* code = child<AppTextField>("shopm_pickup_code");
        auto* ok = child<ShopMSubmit>("shopm_pickup_ok");
        ASSERT_TRUE(code && ok && child<QWidget>("shopm_pickup_locked"));
        EXPECT_FALSE(code->isEnabled());
        EXPECT_FALSE(ok->isEnabled());
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_pickup_locked"), s));
        // Moves exactly to the end of the lock. The notice must be gone and the inputs usable
        // again without a click or a call.
        time.advance(60'000);
        EXPECT_FALSE(child<QWidget>("shopm_pickup_locked"));
        EXPECT_TRUE(code->isEnabled());
        EXPECT_TRUE(ok->isEnabled());
        // Eight characters with a letter among them, for a code of six digits: the field does not
        // cut or filter what is typed.
        QTest::keyClicks(code->lineEdit(), "12a34567");
        EXPECT_EQ(code->text(), "12a34567") << "kept as typed: the field shows its error, the form refuses it";
    }
    // A sheet that is still locked has one timer running. The count of 1 also shows that the two
    // sheets before it left none behind.
    show(shopMPickupSheet([](QString) -> QCoro::Task<> { co_return; }, 6, time.clock.nowMs() + 60'000, time.source()));
    EXPECT_EQ(time.live(), 1);
    // Deletes the sheet in the middle of its lock, which has to cancel the timer too.
    shown.reset();
    EXPECT_EQ(time.live(), 0) << "no timer fires after the sheet is gone";
}

TEST_F(ShopMOrderSheetsTest, AddressSheetCopiesThroughTheGuardAndShowsNoCopyWhenMasked) {
    struct Clip : SecureClipboard {
        void copy(const QString& text, std::optional<qint64> expireAtMs, std::optional<qint64>) override {
            copied << text;
            expiry = expireAtMs;
        }
        void clearIfHolds(const QString&) override {}
        QStringList copied;
        // Starts at a value other than nullopt, so finding nullopt after the copy proves that the
        // sheet passed no expiry of its own.
        std::optional<qint64> expiry = 1;
    } clip;
    const ShopOrderAddress full = ShopOrderAddress::fromJson(Json{{"name", "Tan Mei Ling"}, {"phone", "0123456789"},
                                                                  {"region", "Kuala Lumpur"},
                                                                  {"detail", "12 Jalan Ampang, Unit 8-3"},
                                                                  {"postcode", "50450"}});
    // Has a masked name and a hint but no phone or detail, as the store sees the address before it
    // may read it in full.
    const ShopOrderAddress masked = ShopOrderAddress::fromJson(
        Json{{"name", "T** M** L***"}, {"masked", true}, {"hint", "Shown to the store once it ships"}});
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        show(shopMAddressSheet(full, &clip));
        ASSERT_TRUE(child<QWidget>("shopm_addr_logged") && child<QWidget>("shopm_addr_name"));
        EXPECT_FALSE(child<QWidget>("shopm_addr_masked"));
        ASSERT_NO_FATAL_FAILURE(picture(QStringLiteral("shopm_address"), s));
        child<QPushButton>("shopm_addr_copy")->click();
        // The whole address goes to the clipboard as one text, the same one the model builds.
        EXPECT_EQ(clip.copied.last(), full.text());
        EXPECT_EQ(clip.expiry, std::nullopt) << "the guard's own 60 s";

        show(shopMAddressSheet(masked, &clip));
        EXPECT_TRUE(child<QWidget>("shopm_addr_masked") && child<QWidget>("shopm_addr_hint"));
        EXPECT_FALSE(child<QWidget>("shopm_addr_copy")) << "a masked address shows no copy button";
    }
}

TEST_F(ShopMOrderSheetsTest, ClaimCardShowsTheClaimAndLoadsTheScreenshotOnlyWhenAttached) {
    const ShopOrderCard order = ShopOrderCard::fromJson(
        Json{{"orderid", "501"}, {"merchantid", "7"}, {"buyer", {{"sn", "61000002"}, {"nick", "Aminah"}}}});
    // The amount is in minor units: 12850 with 2 decimals is 128.50 MYR. The claim has n 3 but
    // only two times, and its QR code is both changed and gone, so each notice has to appear.
    const ShopPayRow row = ShopPayRow::fromJson(Json::parse(R"({
      "payid": "9", "method": 5, "state": 10, "due": {"amount": "12850", "currency": "MYR", "decimals": 2},
      "claim": {"has_shot": true, "n": 3, "times_ms": [1767225000000, 1767225600000],
                "qr": {"kind": 1, "label": "DuitNow QR", "payee": "Kopi Kampung Sdn Bhd", "changed": true, "gone": true}}})"));
    int fetched = 0;
    for (Skins s : {Skins::light, Skins::dark}) {
        sd::skin(s);
        ShopMClaimCardArgs a;
        a.order = order;
        a.row = row;
        a.claim = ShopMClaim::of(row);
        // Counts each fetch and draws a small PNG in memory, so the card has real bytes to decode.
        a.shot = [&]() -> QCoro::Task<std::optional<QByteArray>> {
            ++fetched;
            QImage img(120, 200, QImage::Format_RGB32);
            img.fill(QColor(0, 120, 90));
            QByteArray png;
            QBuffer buffer(&png);
            img.save(&buffer, "PNG");
            co_return png;
        };
        a.canConfirm = true;
        a.canDeny = true;
        QWidget page;
        page.setAutoFillBackground(true);
        auto* v = new QVBoxLayout(&page);
        auto* card = new ShopMClaimCard(a, &page);
        v->addWidget(card);
        // The stretch takes the spare height, so the card and its labels keep their natural size
        // and the line check below measures something real.
        v->addStretch(1);
        page.resize(420, 720);
        page.show();
        // The name is built from the payid 9, the claim count 3 and the last claim time, so it
        // differs from one claim to the next.
        const QString shotKey = QStringLiteral("shopm_claim_shot_9_3_1767225600000");
        auto* image = page.findChild<ShopPrivateImage*>(shotKey);
        ASSERT_TRUE(image);
        // The picture arrives through a coroutine, so the test waits for its bytes before it looks
        // further or takes the shot.
        ASSERT_TRUE(spinUntil([&] { return image->hasBytes(); }));
        const QStringList names{"shopm_claim_qr", "shopm_claim_payee", "shopm_claim_qr_changed", "shopm_claim_qr_gone",
                                "shopm_claim_amount", "shopm_claim_at", "shopm_claim_n", "shopm_claim_check",
                                "shopm_claim_confirm", "shopm_claim_deny"};
        for (const QString& n : names) EXPECT_TRUE(page.findChild<QWidget*>(n)) << n.toStdString();
        QWidget* changed = page.findChild<QWidget*>("shopm_claim_qr_changed");
        QWidget* gone = page.findChild<QWidget*>("shopm_claim_qr_gone");
        EXPECT_LT(changed->y(), gone->y()) << "changed first";
        auto* at = page.findChild<QLabel*>("shopm_claim_at");
        // A wrapped label would be at least two line spacings high, so a smaller height means that
        // the time did not wrap.
        EXPECT_LT(at->height(), 2 * at->fontMetrics().lineSpacing()) << "the claim time on one line";
        card->setBusy(true);
        EXPECT_FALSE(page.findChild<QWidget*>("shopm_claim_deny")->isEnabled());
        card->setBusy(false);
        QCoreApplication::processEvents();
        ASSERT_TRUE(page.grab().save(shotPath(QStringLiteral("shopm_claim_card") + (s == Skins::dark ? "_dark" : "_light"))));
    }
    // One fetch for each of the two cards: showing, setting busy and grabbing the picture do not
    // load the screenshot again.
    EXPECT_EQ(fetched, 2);

    ShopMClaimCardArgs plain;
    plain.order = order;
    // A claim without has_shot, without times and with n 0, so each optional part of the card has
    // to stay away.
    plain.row = ShopPayRow::fromJson(Json{{"payid", "9"}, {"method", 4}, {"claim", {{"n", 0}}}});
    plain.claim = ShopMClaim::of(plain.row);
    plain.shot = [&]() -> QCoro::Task<std::optional<QByteArray>> {
        ++fetched;
        co_return std::nullopt;
    };
    plain.canDeny = true;
    // Never shown: the card creates its parts when it is built, so they can be looked up right
    // away.
    ShopMClaimCard card(plain);
    EXPECT_TRUE(card.findChild<QWidget*>("shopm_claim_no_shot"));
    EXPECT_FALSE(card.findChild<QWidget*>("shopm_claim_n")) << "one claim: no badge";
    EXPECT_FALSE(card.findChild<QWidget*>("shopm_claim_at")) << "no claim time";
    EXPECT_FALSE(card.findChild<QWidget*>("shopm_claim_confirm")) << "only the deny button";
    EXPECT_TRUE(card.findChild<QWidget*>("shopm_claim_deny"));
    EXPECT_EQ(fetched, 2) << "no screenshot: never fetched";
}

TEST_F(ShopMOrderSheetsTest, CarrierNameFollowsTheDictionary) {
    ShopMCarrierName known("yt", QFont());
    ShopMCarrierName unknown("zz", QFont());
    EXPECT_EQ(known.text(), "YTO Express");
    EXPECT_EQ(unknown.text(), "Other carrier");
    // Creating a name label is enough to ask for the carrier dictionary.
    EXPECT_TRUE(dicts.loads.contains("shop_carrier"));
    // Replaces the whole dictionary with one that knows only zz. Both labels exist already and
    // must follow: zz gains its name, and yt falls back to the general one.
    dicts.put(DictTree{QStringLiteral("shop_carrier"), {}, 1, {DictItem{QStringLiteral("zz"), QStringLiteral("ZZ Post")}}});
    EXPECT_EQ(unknown.text(), "ZZ Post");
    EXPECT_EQ(known.text(), "Other carrier");

    // Beside a stretching tracking number the name keeps its width.
    QWidget line;
    auto* h = new QHBoxLayout(&line);
    auto* name = new ShopMCarrierName("zz", QFont(), &line);
    h->addWidget(name);
    // The number has the stretch of 1 and takes the free width. The name must still get the width
    // of its full text and not be cut.
    h->addWidget(new QLabel(QStringLiteral("ZZ0001"), &line), 1);
    line.resize(600, 40);
    line.show();
    QCoreApplication::processEvents();
    EXPECT_GE(name->width(), QFontMetrics(name->font()).horizontalAdvance(QStringLiteral("ZZ Post")));
    // Without a dictionary service a label must still be built, with the fallback name even for a
    // code that was known before.
    kitPorts().dicts = nullptr;
    EXPECT_EQ(ShopMCarrierName("yt", QFont()).text(), "Other carrier") << "without the service";
}

}  // namespace zk::test
