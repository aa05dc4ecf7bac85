// The identifier and number fields and the first password keep what is typed
// or pasted: a text a field cannot take stays as it was entered, shows the
// field's error and is never sent, instead of being filtered or cut into
// another value ("1001,2" into 10012, "12345-6789" into 1234567890, 33
// characters into 32, "7,5" into 75).
#include "features/shop/catalog/shop_catalog_add_controller.h"
#include "features/shop/catalog/ui/shop_catalog_add_sheet.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"
#include "features/shop/manage/shop_transfer_controller.h"
#include "features/shop/manage/ui/shop_oplog_view.h"
#include "features/shop/manage/ui/shop_staff_sheet.h"
#include "features/shop/manage/ui/shop_transfer_sheet.h"
#include "features/shop/order/shop_pay_claim_form.h"
#include "features/shop/order/ui/shop_pay_sheets.h"
#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "page_parts/shop/ship/ui/shop_region_editor.h"
#include "page_parts/shop/widgets/shop_audience_picker.h"
#include "page_parts/shop/widgets/ui/shop_audience_picker_view.h"
#include "services/shop/cart/shop_pick_rules.h"
#include "services/shop/cart/ui/shop_pick_panel.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "services/shop/order/shop_pay_rules.h"
#include "services/shop/refund/ui/shop_refund_sheets.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zk::typed_id_fields_test {

// One field on screen: where the keys go, what its submit does, and whether anything left.
struct Shown {
    std::shared_ptr<QObject> keep;  // what the field needs alive
    // Points at the field as it was first drawn. A form that redraws its rows may replace it, so
    // after the submit the test goes through current() instead of this pointer.
    QLineEdit* input = nullptr;
    // Most open functions press the form's own button here. The product option hands its panel the
    // arguments that show errors, and the first password does nothing, since its error is expected
    // without a submit.
    std::function<void()> submit;
    // Tells whether the value got past the field. Depending on the form that is a counted call, a
    // closed sheet, a filter handed back, a number among the chosen ones, or a value that passes
    // its rules.
    std::function<bool()> sent;
    QString errorName = QStringLiteral("app_text_field_error");
    // Where the field is once the form drew itself again; none: the focused one.
    std::function<QLineEdit*()> find;
};

// An audience source with no friends and no groups: numbers come typed only.
class NoAudience : public ShopAudienceSource {
public:
    QCoro::Task<ShopAudiencePage> contacts(QString) override { co_return ShopAudiencePage{}; }
    QCoro::Task<QList<ShopAudienceItem>> groups() override { co_return QList<ShopAudienceItem>{}; }
};

// A product with one number option, 1 to 10.
ShopProductDetail numberOption() {
    // The inid 4 is part of the names looked up below, shop_pick_in_4_field and
    // shop_pick_in_4_err, and skuid 100 is what shopPickInitial and shopPickErrors are asked
    // about. Changing either here means changing it there too.
    return ShopProductDetail::fromJson(Json::parse(R"({
      "merchantid": "1001", "productid": "2001", "title": "Ice block",
      "price_range": {"min": "500", "max": "500", "currency": "MYR"},
      "skus": [{"skuid": "100", "spec": {}, "price": {"unit_price": "500"}, "stock": {"in_stock": true}}],
      "inputs": [{"inid": "4", "type": "number", "label": "Weight", "min": "1", "max": "10", "unit": "kg"}]
    })"));
}

// Gives the test an active window with an overlay host on it, a way to present a sheet there, and
// lookups that find the field and its error again after a redraw.
class TypedIdFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(420, 800);
        window.show();
        window.activateWindow();
        // QApplication::focusWidget() only answers while a window of the application is active,
        // and the keys go to the widget it returns, so typing must not start before this holds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A form sheet on the window's overlay; sent once it closed with an answer.
    Shown sheet(AppFormSheet* s, const QString& input, const QString& ok) {
        OverlayEntry* entry = AppFormSheet::present(s, &host);
        QPointer<OverlayEntry> e(entry);
        Shown out;
        // Callers that pass QString() as the name put the field they mean into input themselves
        // afterwards.
        out.input = s->findChild<QLineEdit*>(input);
        // The sheet can be deleted while the Shown is still in use; the QPointer is null then and
        // submit does nothing.
        out.submit = [s = QPointer<AppFormSheet>(s), ok] {
            if (s)
                if (auto* b = s->findChild<QPushButton*>(ok)) b->click();
        };
        // A deleted entry and a finished one both mean the sheet has closed. Cases that can count
        // the real operation replace this with their counter, which also notices a call made while
        // the sheet stays open.
        out.sent = [e] { return !e || e->isFinished(); };
        return out;
    }
    // The field that has the focus: a sheet that draws its fields anew hands it on.
    static QLineEdit* focused() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
    // The focus is the default because a redrawn form passes it to the new field. The catalogue
    // price sets find, as it looks its field up by name and visibility.
    static QLineEdit* current(const Shown& f) { return f.find ? f.find() : focused(); }
    // Climbs from the field to its ancestors and takes the first label with the error's name. The
    // nearest ancestor wins, so in a form with several fields that share the name
    // app_text_field_error, the label closest to this field is found before those further away.
    // Null if there is no current field or no such label.
    QLabel* errorOf(const Shown& f) {
        for (QWidget* w = current(f); w; w = w->parentWidget())
            if (auto* l = w->findChild<QLabel*>(f.errorName)) return l;
        return nullptr;
    }

    // The window is declared before the host that is built on it, so the host is destroyed first,
    // while its window still exists.
    QWidget window;
    OverlayHost host{&window};
};

// Runs one table through both ways of entry. For each field and refused text the form is opened
// anew, filled by keys or by paste and submitted; then it must still hold the text, show a
// non-empty error and have sent nothing. Another field needs just a row with its open function and
// its refused texts.
TEST_F(TypedIdFieldsTest, WhatAFieldCannotTakeStaysAsTypedShowsItsErrorAndIsNotSent) {
    // 9 characters and 31 more make 40; the second refused password is its first 33, one more than
    // the 32 that a cut would leave.
    const QString password40 = QStringLiteral("Abcdefg1!") + QString(31, QLatin1Char('x'));
    struct Field {
        const char* name;
        std::function<Shown()> open;
        // The texts sit just outside what a field takes. 9223372036854775808, for one, is one
        // above the largest signed 64-bit number. The U+0000 ones are put together as QString,
        // because a plain C string would end at that character and leave just "5".
        QStringList refused;
    };
    // Shared by the runs of the first row, so its open function sets it back to zero; the other
    // rows that count make a new counter on each opening.
    auto starts = std::make_shared<int>(0);
    const QList<Field> fields = {
        {"store transfer recipient",
         [&] {
             *starts = 0;
             ShopTransferDeps d;
             d.start = [starts](QString, QString, bool) -> QCoro::Task<std::optional<Result>> {
                 ++*starts;
                 co_return Result::fromMap(Json::object());
             };
             ShopManage store;
             store.merchantid = QStringLiteral("7");
             auto* c = new ShopTransferController(std::move(d), store);
             auto* s = new ShopTransferSheet(*c, &window);
             // The sheet refers to the controller, so the controller becomes its child: Qt deletes
             // children in the base class destructor, after the sheet's own destructor has run.
             c->setParent(s);
             s->show();
             Shown out;
             // This sheet is not on the overlay, so closing the overlay does not remove it. It
             // goes with the Shown at the end of the round, and the raw pointers in submit are
             // valid until then.
             out.keep = std::shared_ptr<QObject>(s);
             out.input = s->findChild<QLineEdit*>(QStringLiteral("shop_transfer_sn"));
             out.submit = [s] { s->findChild<QPushButton*>(QStringLiteral("shop_transfer_start"))->click(); };
             out.sent = [starts] { return *starts > 0; };
             return out;
         },
         {"1001,2", "+5", "12345678901234567890", "9223372036854775808", QStringLiteral("5") + QChar(0) + "abc"}},
        {"operations log actor",
         [&] {
             // Two optionals keep three states apart: the outer one is empty while the filter
             // sheet is still awaited, the inner one is empty if it ended without a filter, and
             // only with both filled was a filter sent.
             auto picked = std::make_shared<std::optional<std::optional<ShopOplogFilter>>>();
             // The lambda captures nothing on purpose: it is a local of the open function and gone
             // while the sheet is still awaited. Parameters are copied into the coroutine's frame
             // and live as long as it does, captures would not.
             auto run = [](QWidget* at, std::shared_ptr<std::optional<std::optional<ShopOplogFilter>>> out) -> QCoro::Task<> {
                 *out = co_await ShopOplogView::filterSheet(at, ShopOplogFilter{});
             };
             QCoro::connect(run(&window, picked), &window, [] {});
             Shown out;
             // The result may be ignored: if the field does not turn up, input stays null and the
             // check for null in the loop below reports it under the case's name.
             Q_UNUSED(test::spinUntil([&] { return window.findChild<QLineEdit*>(QStringLiteral("shop_oplog_actor")); }));
             out.input = window.findChild<QLineEdit*>(QStringLiteral("shop_oplog_actor"));
             out.submit = [this] {
                 if (auto* b = window.findChild<QPushButton*>(QStringLiteral("shop_oplog_filter_confirm"))) b->click();
             };
             out.sent = [picked] { return picked->has_value() && picked->value().has_value(); };
             return out;
         },
         {"1001,2", "+5", "12345678901234567890"}},
        {"postcode range",
         [&] { return sheet(shopZipSheet(QStringLiteral("MY")), QStringLiteral("shopship_zip_from_input"),
                            QStringLiteral("shopship_zip_ok")); },
         {"12345-6789", "+5", "12345678901", QStringLiteral("5") + QChar(0) + "abc"}},
        {"pickup code",
         [&] {
             // The callback counts nothing, so this case keeps the sent that sheet() gives: the
             // pickup sheet having closed.
             AppFormSheet* s = shopMPickupSheet([](QString) -> QCoro::Task<> { co_return; }, 6, 0, TimeSource::system());
             Shown out = sheet(s, QString(), QStringLiteral("shopm_pickup_ok"));
             // The named widget is the whole code control; the keys need the QLineEdit inside it.
             if (QWidget* code = s->findChild<QWidget*>(QStringLiteral("shopm_pickup_code")))
                 out.input = code->findChild<QLineEdit*>();
             return out;
         },
         {"12a456", "1234567", "+12345"}},
        {"payment hash",
         [&] { return sheet(shopPayHashSheet(&shopTxHashOk), QStringLiteral("shop_pay_hash"),
                            QStringLiteral("shop_pay_hash_ok")); },
         {QStringLiteral("0x") + QString(30, QLatin1Char('a')) + QStringLiteral("-") + QString(33, QLatin1Char('b')),
          QString(129, QLatin1Char('c'))}},
        {"staff member's number",
         [&] {
             auto invites = std::make_shared<int>(0);
             ShopStaffSheetDeps d;
             d.invite = [invites](QString, QString, QString, QStringList) -> QCoro::Task<Result> {
                 ++*invites;
                 co_return Result::fromMap(Json::object());
             };
             ShopStaffSheetArgs a;
             a.store.merchantid = QStringLiteral("7");
             a.store.my.rel = 1;
             ShopRole cashier;
             cashier.roleid = QStringLiteral("r1");
             cashier.name = QStringLiteral("Cashier");
             a.roles = {cashier};
             auto* c = new ShopStaffSheetController(std::move(d), std::move(a));
             c->setRole(QStringLiteral("r1"), true);  // only the number can hold the invitation back
             auto* s = new ShopStaffSheet(*c, {});
             c->setParent(s);
             Shown out = sheet(s, QStringLiteral("shop_staff_sn_input"), QStringLiteral("shop_staff_ok"));
             // Counts the invitations themselves, so a sheet that closed without inviting is not
             // taken for one that sent.
             out.sent = [invites] { return *invites > 0; };
             return out;
         },
         {"6100x0088", "1001,2", "+5", "-5", "12345678901234567890", QStringLiteral("5") + QChar(0) + "abc"}},
        {"audience picker's number",
         [&] {
             auto source = std::make_shared<NoAudience>();
             ShopAudiencePickerArgs a;
             a.source = source.get();
             ShopAudiencePickerPorts ports;
             ports.toast = [](const QString&, MessageType) {};
             auto* c = new ShopAudiencePickerController(std::move(a), std::move(ports));
             auto* view = new ShopAudiencePickerView(*c, {}, &window);
             c->setParent(view);
             view->resize(400, 600);
             view->show();
             Shown out;
             // The picker's arguments hold a plain pointer to the source, so the deleter carries a
             // share of it: the view and its child controller are deleted first, and the source is
             // let go with the deleter afterwards.
             out.keep = std::shared_ptr<QObject>(view, [source](QObject* v) { delete v; });
             out.input = view->findChild<QLineEdit*>(QStringLiteral("shop_aud_sn_input"));
             out.submit = [view] { view->findChild<QToolButton*>(QStringLiteral("shop_aud_sn_add"))->click(); };
             // Nothing is transmitted here; a number counts as sent once it is among the chosen
             // ones. As the source offers no friends and no groups, an entry there can only come
             // from the typed text.
             out.sent = [c] { return !c->state().get().chosen.isEmpty(); };
             return out;
         },
         {"1001,2", "+5", "12345678901234567890", QStringLiteral("5") + QChar(0) + "abc"}},
        {"refund proof reference",
         [&] {
             auto proofs = std::make_shared<int>(0);
             AppFormSheet* s = shopMRefundProofSheet(ShopRefundProofLeg{false, QString(), false},
                                                     [proofs](QString, QString, QString) -> QCoro::Task<> {
                                                         ++*proofs;
                                                         co_return;
                                                     });
             Shown out = sheet(s, QString(), QStringLiteral("shopmr_proof_ok"));
             auto* field = s->findChild<AppTextField*>(QStringLiteral("shopmr_proof_ref"));
             // The named object is a wrapper around the line edit. If it is not found, null is
             // passed on and the loop's check fails instead of the test crashing here.
             out.input = field ? field->lineEdit() : nullptr;
             out.sent = [proofs] { return *proofs > 0; };
             return out;
         },
         {QString(65, QLatin1Char('R'))}},
        {"refund proof hash",
         [&] {
             // The first refused text is 2 + 30 + 1 + 33 = 66 characters, as long as 0x with 64
             // hex digits. Its length is that of a real hash, and only the hyphen gives it away.
             auto proofs = std::make_shared<int>(0);
             AppFormSheet* s = shopMRefundProofSheet(
                 ShopRefundProofLeg{true, QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7"), false},
                 [proofs](QString, QString, QString) -> QCoro::Task<> {
                     ++*proofs;
                     co_return;
                 });
             Shown out = sheet(s, QString(), QStringLiteral("shopmr_proof_ok"));
             auto* field = s->findChild<AppTextField*>(QStringLiteral("shopmr_proof_hash"));
             out.input = field ? field->lineEdit() : nullptr;
             out.sent = [proofs] { return *proofs > 0; };
             return out;
         },
         {QStringLiteral("0x") + QString(30, QLatin1Char('a')) + QStringLiteral("-") + QString(33, QLatin1Char('b')),
          QString(131, QLatin1Char('c'))}},
        {"paid claim reference",
         [&] {
             auto claims = std::make_shared<int>(0);
             ShopPayClaimOps ops;
             ops.submit = [claims](QString, QString) -> QCoro::Task<> {
                 ++*claims;
                 co_return;
             };
             Shown out = sheet(shopPayClaimSheet(new ShopPayClaimForm(std::move(ops))),
                               QStringLiteral("shop_pay_claim_ref"), QStringLiteral("shop_pay_claim_submit"));
             out.sent = [claims] { return *claims > 0; };
             return out;
         },
         {QString(65, QLatin1Char('R'))}},
        {"product option number",
         [&] {
             // The panel's arguments point into these three members, so they live together in one
             // shared object whose address stays the same while the panel exists.
             struct Pick {
                 ShopProductDetail detail = numberOption();
                 QMap<QString, QString> spec;
                 ShopPickState pick;
             };
             auto owner = std::make_shared<Pick>();
             owner->pick = shopPickInitial(owner->detail, QStringLiteral("100"));
             // Takes a plain pointer, as the deleter in keep holds the owner until the panel is
             // deleted. The same function serves the first showing without errors and the submit
             // with them, where errorTick goes from 0 to 1.
             const auto args = [o = owner.get()](bool errors) {
                 ShopPickPanelArgs a;
                 a.detail = &o->detail;
                 a.specPick = &o->spec;
                 a.pick = &o->pick;
                 a.changed = [] {};
                 a.showErrors = errors;
                 a.errorTick = errors ? 1 : 0;
                 return a;
             };
             auto* panel = new ShopPickPanel(args(false), &window);
             panel->resize(400, 400);
             panel->show();
             Shown out;
             out.keep = std::shared_ptr<QObject>(panel, [owner](QObject* p) { delete p; });
             out.input = panel->findChild<QLineEdit*>(QStringLiteral("shop_pick_in_4_field"));
             // The owner's add: the errors show, and only a pick without any goes to the cart.
             out.submit = [panel, args] { panel->setArgs(args(true)); };
             // Asks the rules about the same pick the panel writes to. If the sign of "-5" or "+5"
             // were dropped, the pick would be 5, which lies within 1 to 10, and this would turn
             // true.
             out.sent = [o = owner.get()] {
                 return shopPickErrors(o->detail, QStringLiteral("100"), o->pick).isEmpty();
             };
             out.errorName = QStringLiteral("shop_pick_in_4_err");
             return out;
         },
         {"7,5", "+5", "-5", "1e3", "1.2.3", QStringLiteral("5") + QChar(0) + "abc"}},
        {"catalogue price",
         [&] {
             auto uses = std::make_shared<int>(0);
             ShopCatalogAddDeps d;
             d.use = [uses](QString, QList<ShopCatalogUseItem>) -> QCoro::Task<ShopCatalogUseOutcome> {
                 ++*uses;
                 co_return ShopCatalogUseOutcome{};
             };
             ShopManage store;
             store.merchantid = QStringLiteral("7");
             // The currency matters to the refused "12.345": ringgit amounts have two decimals,
             // and this one has three.
             store.currency = QStringLiteral("MYR");
             ShopCatalogItem item;
             item.catalogid = QStringLiteral("5001");
             auto* s = new ShopCatalogAddSheet(new ShopCatalogAddController(std::move(d), store, {item}));
             Shown out = sheet(s, QStringLiteral("shopcat_add_price_input"), QStringLiteral("shopcat_add_ok"));
             out.sent = [uses] { return *uses > 0; };
             // The sheet draws its fields again with the form's errors.
             out.find = [s = QPointer<QWidget>(s)]() -> QLineEdit* {
                 if (!s) return nullptr;
                 // During a redraw more than one field can carry this name, so the one that is
                 // visible within the sheet is taken, not simply the first.
                 for (QLineEdit* e : s->findChildren<QLineEdit*>(QStringLiteral("shopcat_add_price_input")))
                     if (e->isVisibleTo(s)) return e;
                 return nullptr;
             };
             return out;
         },
         {"7,5", "12.345", "-5", "+5", "1234567890123456", "12345678901234567890",
          QStringLiteral("5") + QChar(0) + "abc"}},
        {"first password",
         [&] {
             auto pwd = std::make_shared<InitialPassword>([] { return QStringLiteral("Ab3$Ab3$Ab3$Ab3$"); });
             auto* field = new InitialPasswordField(*pwd, [] { return false; }, &window);
             field->show();
             // The field for a password of one's own is looked up only after this button has
             // switched the mode.
             field->findChild<QPushButton*>(QStringLiteral("pwd-mode"))->click();
             Shown out;
             out.keep = std::shared_ptr<QObject>(field, [pwd](QObject* f) { delete f; });
             out.input = field->findChild<QLineEdit*>(QStringLiteral("custom-pwd"));
             out.submit = [] {};
             // There is no operation to count, so a password that passes as valid stands for one
             // that would be sent.
             out.sent = [pwd] { return pwd->valid(); };
             out.errorName = QStringLiteral("pwd-error");
             return out;
         },
         {password40, password40.left(33)}},
    };
    for (const Field& f : fields) {
        for (const QString& text : f.refused) {
            for (const bool paste : {false, true}) {
                SCOPED_TRACE(std::string(f.name) + (paste ? " pasted " : " typed ") + text.toStdString());
                Shown shown = f.open();
                if (!paste && text.contains(QChar(0))) continue;  // no key types U+0000
                ASSERT_NE(shown.input, nullptr);
                shown.input->setFocus();
                // The keys below go to the focused widget, so without this check they could end up
                // in another field and the failure would be misread.
                ASSERT_EQ(focused(), shown.input);
                if (paste) {
                    // Pasting goes through the clipboard and the key shortcut, the way a user does
                    // it, since setText() on the field would go past its handling of a paste.
                    QApplication::clipboard()->setText(text);
                    QTest::keyClick(focused(), Qt::Key_V, Qt::ControlModifier);
                } else {
                    // The focus is asked for again before each character, because a form may
                    // redraw its fields while typing and pass the focus to a new one.
                    for (QChar c : text) QTest::keyClicks(focused(), QString(c));
                }
                ASSERT_NE(focused(), nullptr);
                // Checked before the submit as well as after it, so a failure shows whether the
                // text was changed on entry or by the submit.
                EXPECT_EQ(focused()->text(), text);
                shown.submit();
                // A form that draws its rows again shows them, and the error, once they are laid out.
                EXPECT_TRUE(test::spinUntil([&] {
                    QLabel* e = errorOf(shown);
                    return e && e->isVisibleTo(&window);
                }));
                EXPECT_FALSE(shown.sent());
                ASSERT_NE(current(shown), nullptr);
                EXPECT_EQ(current(shown)->text(), text) << "nothing was dropped or cut to make it fit";
                QLabel* error = errorOf(shown);
                ASSERT_NE(error, nullptr);
                EXPECT_FALSE(error->text().isEmpty());
                // The next case starts on an empty window: every sheet closed and gone.
                while (host.closeTop()) {
                }
                // Objects given to deleteLater() are not deleted by merely processing events at
                // this level, so their events are delivered explicitly. The log's field is waited
                // for by name because the next opening searches the window for that name and would
                // otherwise find the old one.
                ASSERT_TRUE(test::spinUntil([&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return !host.hasOverlay() && !window.findChild<QLineEdit*>(QStringLiteral("shop_oplog_actor"));
                }));
            }
        }
    }
}

}  // namespace zk::typed_id_fields_test
