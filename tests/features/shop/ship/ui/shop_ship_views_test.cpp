// The template list and editor as drawn: the add row and the limit's text only
// for those who may edit, swipe and long press only then, the switched-off
// badge; the editor's kind fixed once saved, inline errors after the first
// save attempt that follow the typing, the rules reordered by their handles,
// the sheets' confirm refusing until their fields read, a comma typed into
// a money field grouping thousands or refused, never dropped, and the basket
// line's fields keeping what is typed.
#include "features/shop/ship/ui/shop_ship_edit_view.h"
#include "features/shop/ship/ui/shop_ship_list_view.h"
#include "features/shop/ship/ui/shop_ship_sheets_view.h"
#include "features/shop/ship/ui/shop_ship_sim_line_sheet.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "features/shop/ship/shop_ship_edit_controller.h"
#include "features/shop/ship/shop_ship_list_controller.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ship_views_test {

// Runs pending events before it searches, so queued redraws are done first. Only descendants are
// searched, not the root itself, and the root must not be null. A null result means nothing of
// that name and type is there.
template <typename T>
T* at(QWidget* root, const QString& key) {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    return root->findChild<T*>(key);
}

// An owner has rel 1 and anyone else rel 2 with the listed permissions. The tests use rel 2 with
// only "order" as the member who may look but not edit.
ShopManage store(bool owner, QStringList perms = {}) {
    ShopManage s;
    s.merchantid = QStringLiteral("1001");
    s.currency = QStringLiteral("MYR");
    s.state = 1;
    s.my.rel = owner ? 1 : 2;
    s.my.perms = std::move(perms);
    return s;
}

// State 1 is a template in use; the list test passes 2 to get the switched-off badge. The id is
// also part of the name and of the row's key, as in shopship_tpl_1.
ShopShipTpl tpl(const char* id, int state = 1) {
    ShopShipTpl t;
    t.tplid = QString::fromLatin1(id);
    t.version = QStringLiteral("1");
    t.name = QStringLiteral("Template ") + t.tplid;
    t.state = state;
    return t;
}

// Draws the list from fixed templates. The view is declared after the controller it refers to, so
// it is destroyed first, and the record of removals outlives both. The remove lambda captures
// this, so the object must not be moved.
struct ListShown {
    ListShown(ShopManage s, qint64 max, QList<ShopShipTpl> tpls) {
        ShopShipTplList list;
        list.tpls = std::move(tpls);
        list.max = max;
        ShopShipListDeps d;
        // The list is captured by value, after it has been filled, because the local variable is
        // gone when the constructor returns and the controller may load later.
        d.load = [list](QString, bool) { return readyTask(std::optional<ShopShipTplList>(list)); };
        // Only the id is recorded and the answer is false, so the test checks what was asked to be
        // deleted, not what the list does after a successful deletion.
        d.remove = [this](ShopManage, ShopShipTpl t) {
            removed << t.tplid;
            return readyTask(false);
        };
        c = std::make_unique<ShopShipTplListController>(std::move(d), std::move(s));
        view = std::make_unique<ShopShipTplListView>(*c);
        view->resize(420, 1000);
        view->show();
        // Started last, so the templates arrive in a view that is already shown.
        c->start();
    }
    QStringList removed;
    std::unique_ptr<ShopShipTplListController> c;
    std::unique_ptr<ShopShipTplListView> view;
};

TEST(ShopShipListViewTest, TheAddRowAndTheLimitShowOnlyToThoseWhoMayEdit) {
    // Three templates against a limit of three is exactly full. The add row must then stay visible
    // but disabled, with the limit's text beside it.
    ListShown full(store(true), 3, {tpl("1"), tpl("2", 2), tpl("3")});
    ASSERT_NE(at<QWidget>(full.view.get(), QStringLiteral("shopship_tpl_1")), nullptr);
    EXPECT_NE(at<QWidget>(full.view.get(), QStringLiteral("shopship_off_2")), nullptr) << "switched off";
    EXPECT_EQ(at<QWidget>(full.view.get(), QStringLiteral("shopship_off_1")), nullptr);
    QWidget* add = at<QWidget>(full.view.get(), QStringLiteral("shopship_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled()) << "the store's limit is reached";
    EXPECT_NE(at<QLabel>(full.view.get(), QStringLiteral("shopship_full")), nullptr);
    EXPECT_EQ(full.view->findChildren<AppSwipeDelete*>().size(), 3);
    // A long press on a row deletes it as a swipe does.
    QWidget* row = at<QWidget>(full.view.get(), QStringLiteral("shopship_tpl_3"));
    // The row has to be the direct child of its swipe wrapper for this cast to succeed; another
    // widget put between them would give null here.
    auto* swipe = qobject_cast<AppSwipeDelete*>(row->parentWidget());
    ASSERT_NE(swipe, nullptr);
    // Opening the wrapper and clicking its action stands in for the swipe gesture. The comparison
    // with the whole list below also shows that no other template was asked to be removed.
    swipe->open();
    swipe->action()->click();
    EXPECT_EQ(full.removed, QStringList{"3"});

    // The same full list as above, so the limit is reached here too. What hides the add row and
    // the limit's text is the missing right to edit.
    ListShown staff(store(false, {"order"}), 3, {tpl("1"), tpl("2"), tpl("3")});
    ASSERT_NE(at<QWidget>(staff.view.get(), QStringLiteral("shopship_tpl_1")), nullptr);
    EXPECT_EQ(at<QWidget>(staff.view.get(), QStringLiteral("shopship_add")), nullptr);
    EXPECT_EQ(at<QWidget>(staff.view.get(), QStringLiteral("shopship_full")), nullptr);
    EXPECT_TRUE(staff.view->findChildren<AppSwipeDelete*>().isEmpty()) << "rows cannot be swiped";

    ListShown open(store(true), 0, {tpl("1"), tpl("2"), tpl("3")});
    ASSERT_NE(at<QWidget>(open.view.get(), QStringLiteral("shopship_add")), nullptr);
    EXPECT_TRUE(at<QWidget>(open.view.get(), QStringLiteral("shopship_add"))->isEnabled()) << "a limit of 0 is none";
    EXPECT_EQ(at<QWidget>(open.view.get(), QStringLiteral("shopship_full")), nullptr);

    ListShown empty(store(true), 0, {});
    EXPECT_NE(at<QWidget>(empty.view.get(), QStringLiteral("shopship_empty")), nullptr);
}

// Draws the editor for a new template when t is empty, or for a saved one. As in the list fixture,
// the lambdas rely on the object staying in place, and the controller must outlive the view.
struct EditShown {
    explicit EditShown(std::optional<ShopShipTpl> t, ShopManage s = store(true)) {
        ShopShipEditDeps d;
        d.save = [this](QString, ShopShipTpl sent) {
            saves << sent;
            return readyTask(Result::fromMap(Json{{"state", 1}}));
        };
        // An empty optional is the answer of a rule sheet that was closed without confirming.
        d.ruleSheet = [](ShopShipRegionRule, int, QString) { return readyTask(std::optional<ShopShipRegionRule>()); };
        c = std::make_unique<ShopShipTplEditController>(std::move(d), std::move(s), std::move(t));
        view = std::make_unique<ShopShipTplEditView>(*c, ShopShipRegionEditorBuild{});
        view->resize(420, 2400);
        view->show();
    }
    QList<ShopShipTpl> saves;
    std::unique_ptr<ShopShipTplEditController> c;
    std::unique_ptr<ShopShipTplEditView> view;
};

TEST(ShopShipEditViewTest, KindIsFixedOnceSavedAndErrorsShowFromTheFirstSaveOn) {
    EditShown fresh(std::nullopt);
    auto* kind = at<AppSelectField<int>>(fresh.view.get(), QStringLiteral("shopship_kind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->tappable());
    EXPECT_EQ(at<QWidget>(fresh.view.get(), QStringLiteral("shopship_delete")), nullptr) << "nothing to delete yet";
    auto* name = at<AppTextField>(fresh.view.get(), QStringLiteral("shopship_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->shownError()) << "no error before a save was tried";

    // The name is still empty, so this attempt is refused, and from now on the fields show their
    // errors.
    fresh.c->saveNow();
    ASSERT_TRUE(
        test::spinUntil([&] { return at<QWidget>(fresh.view.get(), QStringLiteral("shopship_err")) != nullptr; }));
    // Looked up again, since the redraw that brought the notice may have replaced the field found
    // earlier.
    name = at<AppTextField>(fresh.view.get(), QStringLiteral("shopship_name"));
    ASSERT_TRUE(name->shownError());
    EXPECT_EQ(*name->shownError(), zk::tr(QStringLiteral("shopship_err_name")));
    // Typing a name clears its error as it is typed, and the notice with it.
    fresh.c->nameInput().setText(QStringLiteral("Ok"));
    ASSERT_TRUE(
        test::spinUntil([&] { return at<QWidget>(fresh.view.get(), QStringLiteral("shopship_err")) == nullptr; }));
    name = at<AppTextField>(fresh.view.get(), QStringLiteral("shopship_name"));
    EXPECT_FALSE(name->shownError());
    auto* first = at<AppTextField>(fresh.view.get(), QStringLiteral("shopship_dflt_first"));
    ASSERT_NE(first, nullptr);
    // No events are processed between this and the check, so the error must be there as soon as
    // setText returns. Zero is a number but not a valid unit count.
    fresh.c->dflt().first.setText(QStringLiteral("0"));
    ASSERT_TRUE(first->shownError());
    EXPECT_EQ(*first->shownError(), zk::tr(QStringLiteral("shopship_err_unit")));

    ShopShipTpl t = tpl("7");
    // Two rules with different countries, in the order MY, SG, so that a swap can be told from the
    // first rule's country alone.
    for (const char* code : {"MY", "SG"}) {
        ShopShipRegionRule rule;
        rule.match = {ShopShipRegion::country(QString::fromLatin1(code))};
        t.regions << rule;
    }
    EditShown saved(t);
    kind = at<AppSelectField<int>>(saved.view.get(), QStringLiteral("shopship_kind"));
    ASSERT_NE(kind, nullptr);
    EXPECT_FALSE(kind->tappable());
    EXPECT_NE(at<QWidget>(saved.view.get(), QStringLiteral("shopship_delete")), nullptr);

    // The second rule dragged by its handle above the first.
    auto* list = at<AppReorderList>(saved.view.get(), QStringLiteral("shopship_rules_list"));
    ASSERT_NE(list, nullptr);
    QWidget* handle = at<QWidget>(saved.view.get(), QStringLiteral("shopship_rule_drag_1"));
    ASSERT_NE(handle, nullptr);
    // The drag is a press on the second handle followed by a release made by hand. The release
    // keeps a local point inside the handle while its global point lies one pixel below the top of
    // the list, so the drop position has to come from the global point.
    QTest::mousePress(handle, Qt::LeftButton);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), list->mapToGlobal(QPointF(10, 1)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    // Both lists are checked for being empty before they are indexed, as this runs repeatedly
    // while the move is still being carried out.
    ASSERT_TRUE(test::spinUntil([&] {
        const auto& regions = saved.c->tpl().regions;
        return !regions.isEmpty() && !regions[0].match.isEmpty() && regions[0].match[0].c == QLatin1String("SG");
    }));

    // Moving a rule counts as an edit, though no field was typed into.
    EXPECT_TRUE(saved.c->state().get().dirty);

    // Staff who may not edit: nothing to tap, drag, add or delete.
    EditShown viewer(t, store(false, {"order"}));
    EXPECT_EQ(at<QWidget>(viewer.view.get(), QStringLiteral("shopship_rule_drag_0")), nullptr);
    EXPECT_EQ(at<QWidget>(viewer.view.get(), QStringLiteral("shopship_rule_add")), nullptr);
    EXPECT_EQ(at<QWidget>(viewer.view.get(), QStringLiteral("shopship_free_add")), nullptr);
    EXPECT_EQ(at<QWidget>(viewer.view.get(), QStringLiteral("shopship_delete")), nullptr);
    EXPECT_FALSE(at<QWidget>(viewer.view.get(), QStringLiteral("shopship_name"))->findChild<QLineEdit*>()->isEnabled());
}

TEST(ShopShipSheetsViewTest, AConfirmThatDoesNotReadKeepsTheSheetAndShowsWhy) {
    // The sheet takes the form over, and the smart pointer takes the sheet. The third argument,
    // 100001, is the radius that stands in for the tier's own bound of 3000 and that the confirm
    // below refuses.
    std::unique_ptr<AppFormSheet> tier(shopShipTierSheet(
        std::make_unique<ShopShipTierForm>(ShopShipTier{3000, QStringLiteral("0")}, QStringLiteral("MYR"), 100001)));
    tier->resize(420, 600);
    tier->show();
    auto* to = at<AppTextField>(tier.get(), QStringLiteral("shopship_tier_to"));
    ASSERT_NE(to, nullptr);
    EXPECT_TRUE(to->args().readOnly) << "the last tier's bound is the radius";
    at<QPushButton>(tier.get(), QStringLiteral("shopship_tier_ok"))->click();
    // The error is read from a fresh lookup after the click, as the sheet may have been redrawn by
    // the refused confirm.
    to = at<AppTextField>(tier.get(), QStringLiteral("shopship_tier_to"));
    ASSERT_TRUE(to->shownError());
    EXPECT_EQ(*to->shownError(), zk::tr(QStringLiteral("shopship_err_radius")));

    auto freeForm = std::make_unique<ShopShipFreeForm>(ShopShipFree{}, QStringLiteral("MYR"), false);
    // The plain pointer is taken before the form is moved into the sheet. It may be used only
    // while the sheet is alive.
    ShopShipFreeForm* freeRule = freeForm.get();
    std::unique_ptr<AppFormSheet> free(shopShipFreeSheet(std::move(freeForm), {}));
    free->resize(420, 600);
    free->show();
    EXPECT_EQ(at<QWidget>(free.get(), QStringLiteral("shopship_free_anywhere")), nullptr)
        << "local delivery has no regions";
    // A tenth digit stays, refused with the field's error, instead of being cut to nine.
    auto* qtyEdit = at<QLineEdit>(free.get(), QStringLiteral("shopship_free_qty_input"));
    ASSERT_NE(qtyEdit, nullptr);
    QTest::keyClicks(qtyEdit, QStringLiteral("1234567890"));
    at<QPushButton>(free.get(), QStringLiteral("shopship_free_ok"))->click();
    auto* qty = at<AppTextField>(free.get(), QStringLiteral("shopship_free_qty"));
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->controller().value(), QStringLiteral("1234567890"));
    ASSERT_TRUE(qty->shownError());
    EXPECT_EQ(*qty->shownError(), zk::trCount(QStringLiteral("typed_num_long"), 9));
    // Asking the form directly shows that the refusal is its own and not just a matter of the
    // button or the drawn error.
    EXPECT_FALSE(freeRule->confirm());
    // Nine digits is the longest quantity the field takes, so this is the edge next to the ten
    // digits refused above.
    qty->controller().setText(QStringLiteral("123456789"));
    ASSERT_TRUE(freeRule->confirm()) << "nine digits read";
    EXPECT_EQ(freeRule->confirm()->qty, QStringLiteral("123456789"));
    // Only the last argument differs from the free sheet above: true brings the choice of regions.
    auto* regional =
        shopShipFreeSheet(std::make_unique<ShopShipFreeForm>(ShopShipFree{}, QStringLiteral("MYR"), true), {});
    std::unique_ptr<AppFormSheet> keep(regional);
    EXPECT_NE(at<QWidget>(regional, QStringLiteral("shopship_free_anywhere")), nullptr);

    // With 2 as the second argument the units are grams, which the label of the first unit field
    // must say. The fee's label names the currency instead.
    std::unique_ptr<AppFormSheet> rule(
        shopShipRuleSheet(std::make_unique<ShopShipRuleForm>(ShopShipRegionRule{}, 2, QStringLiteral("MYR")), {}));
    auto* first = at<AppTextField>(rule.get(), QStringLiteral("shopship_rule_first"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(
        first->args().label.endsWith(QStringLiteral(" (") + zk::tr(QStringLiteral("shopship_unit_g")) + QLatin1Char(')')));
    EXPECT_TRUE(at<AppTextField>(rule.get(), QStringLiteral("shopship_rule_fee"))
                    ->args()
                    .label.endsWith(QStringLiteral("(MYR)")));
    // The empty rule does not pass, so the sheet stays open and counts as tried. The first unit
    // field still has no error of its own until zero is put into it.
    at<QPushButton>(rule.get(), QStringLiteral("shopship_rule_ok"))->click();
    first = at<AppTextField>(rule.get(), QStringLiteral("shopship_rule_first"));
    EXPECT_FALSE(first->shownError()) << "the unit count reads";
    first->controller().setText(QStringLiteral("0"));
    ASSERT_TRUE(first->shownError()) << "once tried, the error follows the typing";
}

// Each sheet's money field: "2,75" stays as typed and is refused with the field's
// error instead of reading as 275.00; "1,500.00" reads as 1500.00.
TEST(ShopShipSheetsViewTest, ACommaTypedIntoAMoneyFieldGroupsThousandsOrIsRefused) {
    // One money field on its sheet, with what is needed to type into it, confirm it and read it
    // back. The read function keeps a plain pointer into the sheet, so it must not be called once
    // the sheet is gone.
    struct Sheet {
        std::unique_ptr<AppFormSheet> sheet;
        QString field, ok;
        std::function<std::optional<QString>()> read;  // what confirm takes; none: refused
        // The factories below leave this default in place, so a refused text must show the same
        // error on each sheet.
        QString refused = QStringLiteral("typed_dec_bad");  // the error a refused text shows
    };
    const QString cur = QStringLiteral("MYR");
    // Factories instead of finished sheets, because each typed text needs a new sheet without the
    // text or error of the case before.
    const std::map<std::string, std::function<Sheet()>> sheets{
        {"tier fee",
         [cur] {
             // The bound is valid and there is no radius to replace it, so the typed fee alone
             // decides whether confirm gives a tier.
             auto form = std::make_unique<ShopShipTierForm>(ShopShipTier{3000, QStringLiteral("500")}, cur, std::nullopt);
             ShopShipTierForm* m = form.get();
             return Sheet{std::unique_ptr<AppFormSheet>(shopShipTierSheet(std::move(form))),
                          QStringLiteral("shopship_tier_fee"), QStringLiteral("shopship_tier_ok"),
                          [m]() -> std::optional<QString> {
                              const auto t = m->confirm();
                              return t ? std::optional<QString>(t->fee) : std::nullopt;
                          }};
         }},
        {"free amount",
         [cur] {
             // An empty rule is enough here: the amount typed by the test is what makes it
             // readable.
             auto form = std::make_unique<ShopShipFreeForm>(ShopShipFree{}, cur, false);
             ShopShipFreeForm* m = form.get();
             return Sheet{std::unique_ptr<AppFormSheet>(shopShipFreeSheet(std::move(form), {})),
                          QStringLiteral("shopship_free_amount"), QStringLiteral("shopship_free_ok"),
                          [m]() -> std::optional<QString> {
                              const auto f = m->confirm();
                              return f ? std::optional<QString>(f->amount) : std::nullopt;
                          }};
         }},
        {"rule's additional fee",
         [cur] {
             ShopShipRegionRule rule;
             // A rule needs a region and readable fees before it confirms. With those given, a
             // refusal can come only from the additional fee that is typed over.
             rule.match = {ShopShipRegion::country(QStringLiteral("MY"))};
             rule.fee = ShopShipFee{QStringLiteral("1"), QStringLiteral("500"), QStringLiteral("1"), QStringLiteral("100")};
             auto form = std::make_unique<ShopShipRuleForm>(rule, 2, cur);
             ShopShipRuleForm* m = form.get();
             return Sheet{std::unique_ptr<AppFormSheet>(shopShipRuleSheet(std::move(form), {})),
                          QStringLiteral("shopship_rule_add_fee"), QStringLiteral("shopship_rule_ok"),
                          [m]() -> std::optional<QString> {
                              const auto r = m->confirm();
                              return r ? std::optional<QString>(r->fee.addFee) : std::nullopt;
                          }};
         }},
        {"basket line amount",
         [cur] {
             ShopShipSimLine line;
             line.productid = QStringLiteral("501");
             line.skuid = QStringLiteral("5011");
             // This sheet takes a line instead of a form, so there is no confirm to call. The read
             // function uses the field itself: none while it shows an error, otherwise the amount
             // converted by the model.
             auto* sheet = shopShipSimLineSheet(line, cur);
             return Sheet{std::unique_ptr<AppFormSheet>(sheet), QStringLiteral("shopship_sim_amount"),
                          QStringLiteral("shopship_sim_line_ok"), [sheet, cur]() -> std::optional<QString> {
                              auto* f = sheet->findChild<AppTextField*>(QStringLiteral("shopship_sim_amount"));
                              if (f->shownError()) return std::nullopt;
                              return shopShipSimAmount(f->controller().value(), cur);
                          }};
         }},
    };
    struct Case {
        const char* typed;
        std::optional<QString> read;
    };
    // A comma counts only in front of a full group of three digits, so "2,75" and "100,50" are
    // refused. "1,500.00" is 1500.00, which reads as 150000 in minor units.
    const QList<Case> cases{{"2,75", std::nullopt},
                            {"100,50", std::nullopt},
                            {"1234,567", std::nullopt},  // a first group of four groups nothing
                            {"1,500.00", QString("150000")}};
    for (const auto& [name, make] : sheets) {
        for (const Case& k : cases) {
            SCOPED_TRACE(name + " " + k.typed);
            Sheet s = make();
            s.sheet->resize(420, 600);
            s.sheet->show();
            auto* edit = at<QLineEdit>(s.sheet.get(), s.field + QStringLiteral("_input"));
            ASSERT_NE(edit, nullptr);
            // Some sheets open with a fee already filled in, and the typed text would otherwise be
            // added to it.
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(k.typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(k.typed)) << "nothing typed is dropped";
            // The confirm comes before the checks, so they cover both the error it brings and the
            // text it must leave alone.
            at<QPushButton>(s.sheet.get(), s.ok)->click();
            auto* field = at<AppTextField>(s.sheet.get(), s.field);
            ASSERT_NE(field, nullptr);
            if (!k.read) {
                ASSERT_TRUE(field->shownError());
                EXPECT_EQ(*field->shownError(), zk::tr(s.refused));
                EXPECT_EQ(field->controller().value(), QString::fromLatin1(k.typed)) << "kept once refused";
            } else {
                EXPECT_FALSE(field->shownError());
            }
            // Compares optionals: a refused text must give no value at all, not zero or a partly
            // read number.
            EXPECT_EQ(s.read(), k.read);
        }
    }
}

// Types text key by key; keyClicks takes only Latin-1 keys, so any other
// character goes as a key event carrying its text, as an input method sends it.
void typeInto(QWidget* edit, const QString& text) {
    // Each character is a key event of its own, so anything the field does while typing happens
    // here too. Setting the text in one go would not test that.
    for (const QChar c : text) {
        if (c.unicode() < 0x80) QTest::keyClick(edit, c.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The basket line sheet's quantity and amount keep what is typed: a text the
// field's rule refuses stays, shows the field's error, and does not read as a
// line; a quantity the field takes but the simulation does not (zero) shows the
// sheet's own error once confirmed.
TEST(ShopShipSheetsViewTest, TheBasketLineKeepsWhatIsTypedAndRefusesWithTheFieldsError) {
    // The error is what the field shows, while read is what the model's function makes of the same
    // text. They are checked apart, so the two cannot come to disagree unnoticed.
    struct Case {
        const char* field;
        QString typed;
        std::optional<QString> error;  // the shown error after confirm; none: reads
        std::optional<QString> read;   // the model's reading of the text
    };
    const QString cur = QStringLiteral("MYR");
    const QString bad = zk::tr(QStringLiteral("typed_dec_bad"));
    // A quantity may have nine whole digits and three decimals, an amount fifteen and two.
    // "123456789.125" sits on both quantity limits and reads unchanged, while ten digits or four
    // decimals are refused. "12,345.60" becomes 1234560 in minor units.
    const QList<Case> cases{
        {"shopship_sim_qty", "1234567890", zk::trCount(QStringLiteral("typed_dec_long"), 9), std::nullopt},
        {"shopship_sim_qty", "1.2345", zk::trCount(QStringLiteral("typed_dec_places"), 3), std::nullopt},
        {"shopship_sim_qty", "1,5", bad, std::nullopt},
        {"shopship_sim_qty", "-1", zk::tr(QStringLiteral("typed_num_negative")), std::nullopt},
        {"shopship_sim_qty", QString(QChar(0x0663)), bad, std::nullopt},  // an Arabic-Indic digit
        {"shopship_sim_qty", "0", zk::tr(QStringLiteral("shopship_err_qty")), std::nullopt},
        {"shopship_sim_qty", "123456789.125", std::nullopt, QString("123456789.125")},
        {"shopship_sim_amount", "1.234", zk::trCount(QStringLiteral("typed_dec_places"), 2), std::nullopt},
        {"shopship_sim_amount", "1234567890123456", zk::trCount(QStringLiteral("typed_dec_long"), 15), std::nullopt},
        {"shopship_sim_amount", QString(QChar(0x0663)), bad, std::nullopt},
        {"shopship_sim_amount", "12,345.60", std::nullopt, QString("1234560")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(k.field), k.typed).toStdString());
        ShopShipSimLine line;
        // Product and SKU are filled in, so a missing choice cannot be what stops the confirm.
        line.productid = QStringLiteral("501");
        line.skuid = QStringLiteral("5011");
        std::unique_ptr<AppFormSheet> sheet(shopShipSimLineSheet(line, cur));
        sheet->resize(420, 600);
        sheet->show();
        const QString key = QString::fromLatin1(k.field);
        auto* edit = at<QLineEdit>(sheet.get(), key + QStringLiteral("_input"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Selecting everything makes the first key replace whatever the field opened with.
        edit->selectAll();
        typeInto(edit, k.typed);
        EXPECT_EQ(edit->text(), k.typed) << "nothing typed is dropped or cut";
        at<QPushButton>(sheet.get(), QStringLiteral("shopship_sim_line_ok"))->click();
        auto* field = at<AppTextField>(sheet.get(), key);
        ASSERT_NE(field, nullptr);
        // For "0" this is the sheet's own error and appears only because of the confirm above; the
        // number itself is well formed.
        EXPECT_EQ(field->shownError(), k.error);
        EXPECT_EQ(field->controller().value(), k.typed) << "kept once confirmed";
        const QString value = field->controller().value();
        // The amount needs the currency to become minor units; the quantity is read without it.
        EXPECT_EQ(key == QLatin1String("shopship_sim_qty") ? shopShipSimQty(value) : shopShipSimAmount(value, cur),
                  k.read);
    }
}

}  // namespace zk::shop_ship_views_test
