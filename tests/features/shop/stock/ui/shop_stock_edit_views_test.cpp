// The editor's stock and sale-limit sections, the SKU stock sheet and the
// pool picker as drawn: what the sections tell the editor, the messages the
// sheet shows, the rows the picker refuses; and their pictures in the English
// pack and both skins (ZK_TEST_SHOTS, docs/screens/shop/stock).
#include "features/shop/stock/shop_stock_edit_slots.h"
#include "features/shop/stock/ui/shop_sku_stock_sheet.h"
#include "features/shop/stock/ui/shop_stock_edit_sections.h"
#include "features/shop/stock/ui/shop_stock_slots_view.h"
#include "features/shop/stock/shop_stock_slots_controller.h"
#include "services/shop/stock/shop_stock_texts.h"

#include "core/registry.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_edit_views_test_detail {

// Drives the real widgets with key strokes, pastes and clicks, and checks the labels, the
// controllers and the edited product behind them. The sections work on the caller's
// ShopProductEdit itself: typing changes it at once, and a callback then tells the editor. The
// stock sheet collects its input in the controller's form, and a confirmed choice goes into the
// SKU as a pending change. Translator and Themes must be in the registry before a widget is built,
// which SetUp does, and products and controllers must outlive the widgets drawn from them. The
// last test saves pictures in each skin.
class StockEnglish : public Translator {
public:
    StockEnglish() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        // A file that can't be opened or parsed leaves an empty object, and translate() then gives
        // back the bare keys.
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        // A missing key, or one whose value is not a string, shows as the key itself.
        if (it == m_pack.end() || !it->is_string()) return key;
        QString text = toQString(it->get<std::string>());
        // Placeholders are written as @ and the parameter's name: with n = 3, "at most @n digits"
        // becomes "at most 3 digits".
        for (auto p = params.constBegin(); p != params.constEnd(); ++p) text.replace(QLatin1Char('@') + p.key(), p.value());
        return text;
    }

private:
    Json m_pack = Json::object();
};

// Switches on just the named capabilities. The first SKU gets the id 77, which the picker test
// relies on to tell this SKU's own pool from another's.
ShopProductEdit product(const QStringList& caps) {
    QList<ShopCapEffective> on;
    for (const QString& code : caps) on.append({code, true});
    ShopProductEdit p(QStringLiteral("1001"), ShopProductLimits{}, on);
    p.skus[0].skuid = QStringLiteral("77");
    return p;
}

// Sets the number of bindings but not their list; a test in which it matters who is bound fills
// binds itself.
ShopStockItem pool(const char* id, const char* name, qint64 mode, qint64 binds) {
    ShopStockItem p;
    p.stockid = QString::fromLatin1(id);
    p.name = QString::fromLatin1(name);
    p.mode = mode;
    p.qty = QStringLiteral("24");
    p.bindsTotal = binds;
    return p;
}

// Null when no such label exists, so callers check before they read the text.
QLabel* labelIn(QWidget* root, const char* name) { return root->findChild<QLabel*>(QString::fromLatin1(name)); }

// Replaces the field's content and ends with Return, which makes the line edit report the entry as
// finished. The ASSERT leaves just this helper; the calling test goes on.
void enter(QWidget* root, const QString& name, const QString& text) {
    auto* edit = root->findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace shop_stock_edit_views_test_detail

class ShopStockEditViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry gets a plain pointer to the fixture's member here, but takes ownership of
        // Themes on the next line.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the application, so a skin set by one test would otherwise
        // carry over to the next.
        qApp->setStyleSheet(QString());
    }
    // Height 0 means the widget's own size hint; sheets and pages that would stretch or scroll
    // pass a fixed one.
    void grab(QWidget* w, const QString& name, Skins s, int height = 0) {
        w->resize(420, height ? height : w->sizeHint().height());
        w->show();
        QCoreApplication::processEvents();
        // Sized a second time because the hint can change once the widget has been shown and its
        // style and layout applied.
        w->resize(420, height ? height : w->sizeHint().height());
        QCoreApplication::processEvents();
        // Catches a widget that came out empty or collapsed, whose picture would still save
        // without an error.
        EXPECT_GT(w->height(), 60) << name.toStdString();
        const QString file = shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
        EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
    }

    shop_stock_edit_views_test_detail::StockEnglish texts;
};

TEST_F(ShopStockEditViewsTest, TheLimitSectionShowsTheCheckUnderItsFieldsAndTellsTheEditor) {
    namespace d = shop_stock_edit_views_test_detail;
    ShopProductEdit p = d::product({"limit"});
    int changes = 0;
    ShopSaleLimitSection section(p, [&] { ++changes; });
    // isVisible() is false for a child of a hidden parent, so the checks on the error label mean
    // something only once the section is shown.
    section.show();
    QLabel* err = d::labelIn(&section, "shopstk_limit_err");
    ASSERT_NE(err, nullptr);
    EXPECT_FALSE(err->isVisible());
    d::enter(&section, QStringLiteral("shopstk_limit_per_order_input"), QStringLiteral("5"));
    // 5 per order against 3 per day: one full order would already break the daily limit.
    d::enter(&section, QStringLiteral("shopstk_limit_per_day_input"), QStringLiteral("3"));
    // One call for each finished entry, the contradictory one included: the editor hears of the
    // change even while the message shows.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(err->isVisible());
    EXPECT_EQ(err->text(), zk::tr(QStringLiteral("shopstk_err_limit_order_day")));
    EXPECT_EQ(shopLimitError(p), "shopstk_err_limit_order_day");
    d::enter(&section, QStringLiteral("shopstk_limit_per_day_input"), QStringLiteral("0"));
    EXPECT_FALSE(err->isVisible()) << "per day 0 is no limit";
    // Removing the contradiction touched the daily limit alone; the 5 typed first is still in the
    // product, kept as text.
    EXPECT_EQ(p.sale.at("limit").value("per_order", ""), "5");
}

TEST_F(ShopStockEditViewsTest, TheStockSectionOpensTheSheetAndTellsTheEditorOnlyOfAConfirmedChange) {
    namespace d = shop_stock_edit_views_test_detail;
    ShopProductEdit p = d::product({"stock", "specs"});
    int changes = 0;
    std::function<void(bool)> pendingDone;
    // Opens nothing and keeps the callback, so the test decides when and how the sheet is
    // answered.
    ShopStockSection::Open open = [&](QWidget*, int sku, std::function<void(bool)> done) {
        EXPECT_EQ(sku, 0);
        pendingDone = std::move(done);
    };
    ShopStockSection section(p, open, [&] { ++changes; });
    section.show();
    ASSERT_NE(section.findChild<QWidget*>(QStringLiteral("shopstk_section_row")), nullptr);
    section.tap();
    ASSERT_TRUE(pendingDone);
    pendingDone(false);
    EXPECT_EQ(changes, 0) << "a dismissed sheet changes nothing";
    section.tap();
    ShopSkuStockEdit change;
    change.op = "new";
    change.fresh.qty = "10";
    // The change is put into the product before done(true), as the section takes its new text from
    // there.
    p.skus[0].stock = ShopSkuStock{};
    p.skus[0].stock->pending = change;
    pendingDone(true);
    EXPECT_EQ(changes, 1);
    // The row may be redrawn later than the callback, so the label is looked up afresh on each
    // round instead of being held.
    ASSERT_TRUE(spinUntil([&] {
        QLabel* text = d::labelIn(&section, "shopstk_section_text");
        return text && text->text() == shopSkuStockText(p.skus[0]);
    }));

    ShopLocalNumbers numbers;
    ShopProductEdit multi = d::product({"stock", "specs"});
    multi.specs = {ShopSpecDim::make(numbers)};
    // One dimension with a single value is enough for the section to show its message about
    // several SKUs instead of the row.
    multi.specs[0].values.append(ShopSpecValue::make(numbers));
    ShopStockSection perSku(multi, open, {});
    EXPECT_NE(perSku.findChild<QLabel*>(QStringLiteral("shopstk_section_multi")), nullptr);
    EXPECT_EQ(perSku.findChild<QWidget*>(QStringLiteral("shopstk_section_row")), nullptr);

    // Drawn for one SKU, then the matrix grew: a tap says where stock went instead of doing nothing.
    ShopProductEdit growing = d::product({"stock", "specs"});
    int opened = 0;
    ShopStockSection stale(growing, [&](QWidget*, int, std::function<void(bool)>) { ++opened; }, {});
    ASSERT_NE(stale.findChild<QWidget*>(QStringLiteral("shopstk_section_row")), nullptr);
    // Changes the product behind the section's back: its row is still on screen, but the tap looks
    // at the specs as they are now.
    growing.specs = multi.specs;
    stale.tap();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(spinUntil([&] { return stale.findChild<QLabel*>(QStringLiteral("shopstk_section_multi")) != nullptr; }));
}

TEST_F(ShopStockEditViewsTest, TheSheetShowsItsMessageAndThePickerRefusesAPoolOfAnotherSku) {
    namespace d = shop_stock_edit_views_test_detail;
    ShopProductEdit p = d::product({"stock"});
    bool closed = false;
    ShopSkuStockSheetDeps deps;
    // Keeps the argument, so closed turns true only for close(true); a close without a change
    // would leave it false.
    deps.close = [&](bool changed) { closed = changed; };
    ShopSkuStockSheetController c(deps, QStringLiteral("1001"), p, 0);
    ShopSkuStockSheet sheet(c, QStringLiteral("S"));
    sheet.resize(420, 700);
    sheet.show();
    c.choose(QStringLiteral("pool"));
    auto* ok = sheet.findChild<QPushButton*>(QStringLiteral("shopstk_sku_ok"));
    ASSERT_NE(ok, nullptr);
    // The way is pool but none has been picked, so the click is refused and the sheet stays open
    // with the message.
    ok->click();
    EXPECT_FALSE(closed);
    ASSERT_TRUE(spinUntil([&] {
        QLabel* err = d::labelIn(&sheet, "shopstk_sku_err");
        return err && err->isVisible() && err->text() == zk::tr(QStringLiteral("shopstk_err_pick_pool"));
    }));
    c.choose(QStringLiteral("fixed"));
    d::enter(&sheet, QStringLiteral("shopstk_sku_qty_input"), QStringLiteral("10"));
    EXPECT_EQ(c.form().qty, "10") << "a typed quantity reaches the choice";
    // Chosen with the 10 still typed for the fixed way; that quantity must not turn into a pending
    // change.
    c.choose(QStringLiteral("none"));
    ok->click();
    EXPECT_TRUE(closed) << "none for a SKU without stock closes with true";
    EXPECT_FALSE(p.skus[0].stock->pending);

    // Captures nothing, so the coroutine has no closure it could outlive.
    auto fetch = [](QString, QString) -> QCoro::Task<ShopStockPage> {
        ShopStockPage page;
        ShopStockItem mine = shop_stock_edit_views_test_detail::pool("1", "Beans", 1, 1);
        ShopStockBind b;
        b.src = 1;
        // 77 is the id product() gave the edited SKU, so this pool is its own; 78 below makes the
        // other one somebody else's.
        b.srcid = QStringLiteral("77");
        mine.binds = {b};
        ShopStockItem theirs = shop_stock_edit_views_test_detail::pool("2", "Milk", 1, 1);
        b.srcid = QStringLiteral("78");
        theirs.binds = {b};
        page.items = {mine, theirs};
        co_return page;
    };
    ShopSkuStockForm form(p, 0);
    // The picker asks the form about each pool, so the rule on sharing is the same one the sheet
    // uses. form is held by reference and must outlive the picker.
    ShopStockPickController picker(fetch, [&form](const ShopStockItem& pool) { return form.canShare(pool); }, false);
    ShopStockPickPage page(picker);
    page.show();
    picker.start();
    ASSERT_TRUE(spinUntil([&] { return picker.state().get().loaded; }));
    // loaded tells of the state; the rows are drawn from it afterwards and may need a turn of the
    // event loop.
    QCoreApplication::processEvents();
    QWidget* own = page.findChild<QWidget*>(QStringLiteral("shopstk_pick_1"));
    QWidget* other = page.findChild<QWidget*>(QStringLiteral("shopstk_pick_2"));
    ASSERT_TRUE(own && other);
    EXPECT_TRUE(own->isEnabled());
    EXPECT_FALSE(other->isEnabled());
    bool needs = false;
    // Searches the labels within the refused row, so a reason shown elsewhere on the page would
    // not count.
    for (QLabel* l : other->findChildren<QLabel*>()) needs = needs || l->text().contains(zk::tr(QStringLiteral("shopstk_pick_need_pool")));
    EXPECT_TRUE(needs);
}

// The stock pages' other number fields keep what is typed or pasted: a text
// the field's rule refuses stays, shows why, and its sheet records or sends
// nothing ("1,5" is no 15, "+5" no 5, a fourth ship day digit no three-digit
// number, "1.5" no capacity).
TEST_F(ShopStockEditViewsTest, ARefusedNumberStaysAsTypedShowsWhyAndIsNeverRecorded) {
    namespace d = shop_stock_edit_views_test_detail;
    struct Case {
        const char* name;
        const char* way;  // the SKU sheet's way; "" for the slot's own sheet
        const char* field;
        QString typed;
        bool paste;
        QString error;
    };
    const QString digits = zk::tr(QStringLiteral("typed_num_digits"));
    // Length is counted in characters, not by value: 0012 is refused at a limit of 3 although it
    // means 12, and 1234567 has seven where six fit. The text with a nul must be kept whole, with
    // what follows the nul.
    const Case cases[] = {
        {"ship days, a decimal comma", "fixed", "shopstk_sku_ship_days", "1,5", false, digits},
        {"ship days, a fourth digit", "fixed", "shopstk_sku_ship_days", "0012", false,
         zk::trCount(QStringLiteral("typed_num_long"), 3)},
        {"ship days, a minus", "fixed", "shopstk_sku_ship_days", "-5", true, zk::tr(QStringLiteral("typed_num_negative"))},
        {"slot capacity, a point", "slot", "shopstk_sku_slot_cap", "1.5", false, digits},
        {"slot capacity, a seventh digit", "slot", "shopstk_sku_slot_cap", "1234567", true,
         zk::trCount(QStringLiteral("typed_num_long"), 6)},
        {"slot capacity, a nul pasted", "slot", "shopstk_sku_slot_cap", QStringLiteral("5") + QChar(u'\0') + "abc", true,
         digits},
        {"a slot's own capacity, a comma", "", "shopstk_slot_cap_input", "1,5", false, digits},
        {"a slot's own capacity, pasted with a plus", "", "shopstk_slot_cap_input", "+8", true, digits},
    };
    // Unlike the shared helper this sends no Return, so the button is clicked while the text has
    // just been typed. A paste puts the whole text in at once instead of key by key.
    const auto enter = [](QLineEdit* edit, const Case& k) {
        edit->setFocus();
        edit->selectAll();
        if (k.paste) {
            QApplication::clipboard()->setText(k.typed);
            edit->paste();
        } else {
            QTest::keyClicks(edit, k.typed);
        }
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (QString::fromLatin1(k.way).isEmpty()) {
            int sent = 0;
            ShopSlotEditDeps deps;
            // Would report success if called, so a refusal can only come from the sheet itself,
            // and sent counts whatever slipped through.
            deps.slotSave = [&sent](QString, QString, qint64, QString, std::optional<QString>,
                                    std::optional<bool>) -> QCoro::Task<Result> {
                ++sent;
                co_return Result::fromSuccess({});
            };
            ShopStockSlot slot;
            slot.startMs = 1774569600000;
            ShopSlotEditController c(deps, ShopSlotEditArgs{QStringLiteral("1001"), QStringLiteral("5"), slot, 60,
                                                            QDateTime::fromMSecsSinceEpoch(slot.startMs)});
            // Declared after the controller and so destroyed before it; the sheet draws from the
            // controller's state.
            std::unique_ptr<AppFormSheet> sheet(shopSlotEditSheet(c));
            sheet->resize(420, 500);
            sheet->show();
            auto* edit = sheet->findChild<QLineEdit*>(QString::fromLatin1(k.field));
            ASSERT_NE(edit, nullptr);
            enter(edit, k);
            sheet->findChild<QPushButton*>(QStringLiteral("shopstk_slot_save"))->click();
            // The refusal is waited for, since the save started by the click may finish after
            // click() returns.
            ASSERT_TRUE(spinUntil([&] { return c.state().get().err.has_value(); }));
            EXPECT_EQ(sent, 0) << "nothing sent";
            EXPECT_FALSE(c.state().get().done);
            EXPECT_EQ(edit->text(), k.typed) << "kept as typed";
            auto* field = sheet->findChild<AppTextField*>();
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->shownError(), std::optional<QString>(k.error));
            continue;
        }
        // The ship days field goes with oversell and the capacity field with stock_slot, so both
        // are switched on for the cases below.
        ShopProductEdit p = d::product({"stock", "oversell", "stock_slot"});
        bool closed = false;
        ShopSkuStockSheetDeps deps;
        // Set by any close, whatever its argument, because here the sheet must not close at all.
        deps.close = [&closed](bool) { closed = true; };
        ShopSkuStockSheetController c(deps, QStringLiteral("1001"), p, 0);
        c.form().storeToday = QDate(2026, 3, 27);
        ShopSkuStockSheet sheet(c, QStringLiteral("S"));
        sheet.resize(420, 900);
        sheet.show();
        c.choose(QString::fromLatin1(k.way));
        if (c.form().way == QLatin1String("slot")) {
            // Fills in a rule that is valid by itself, so the refusal can come only from the
            // capacity typed later. These writes go past the widgets, hence the second choose().
            c.form().slot.follow = true;
            c.form().slot.cap = QStringLiteral("4");
            c.choose(QStringLiteral("slot"));  // drawn again with a rule that reads
        } else {
            // Done before the ship days field is looked up, as that field belongs to stock sold
            // beyond what is there.
            c.setOversell(true);
        }
        auto* edit = sheet.findChild<QLineEdit*>(QString::fromLatin1(k.field));
        ASSERT_NE(edit, nullptr);
        enter(edit, k);
        sheet.findChild<QPushButton*>(QStringLiteral("shopstk_sku_ok"))->click();
        EXPECT_FALSE(closed) << "the sheet stays";
        // Either no stock entry at all or one without a pending change will do; the first test
        // keeps the second from reading an empty optional.
        EXPECT_FALSE(p.skus[0].stock && p.skus[0].stock->pending) << "nothing recorded";
        // Looked up again because the click may have redrawn the sheet and deleted the earlier
        // line edit.
        edit = sheet.findChild<QLineEdit*>(QString::fromLatin1(k.field));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), k.typed) << "kept as typed, also once drawn again";
        auto* field = qobject_cast<AppTextField*>(edit->parentWidget());
        // Climbs from the line edit to the text field around it, so the check holds however many
        // widgets lie between the two.
        for (QWidget* w = edit; w && !field; w = w->parentWidget()) field = qobject_cast<AppTextField*>(w);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->shownError(), std::optional<QString>(k.error));
    }
}

TEST_F(ShopStockEditViewsTest, Pictures) {
    namespace d = shop_stock_edit_views_test_detail;
    for (Skins skin : {Skins::light, Skins::dark}) {
        // Themes, the palette and the style sheet are set separately; with one left out, parts of
        // the picture would keep the other skin.
        if (Themes* themes = tryFind<Themes>()) themes->updateTheme(skin);
        const ThemeData& theme = themeDataOf(skin);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);

        // The editor's stock group and, in the sale group, the limits with a contradiction.
        ShopProductEdit p = d::product({"stock", "limit", "oversell"});
        ShopSkuStock saved;
        saved.op = "dedicated";
        saved.items = {ShopSkuStockItem{"501", QString(), 1, "12", "1"}};
        p.skus[0].stock = saved;
        ShopSaleLimit limit;
        limit.scope = "sku";
        // 5 per order over 3 per day again, so the picture includes the error line.
        limit.perOrder = "5";
        limit.perDay = "3";
        shopSetSaleLimit(p, limit);
        // The column takes both sections as children, so deleting this parent removes them while
        // the product they draw from still exists.
        auto* sections = new QWidget;
        auto* col = new QVBoxLayout(sections);
        col->addWidget(new ShopStockSection(p, {}, {}));
        col->addWidget(new ShopSaleLimitSection(p, {}));
        grab(sections, QStringLiteral("shop_stock_edit_sections"), skin);
        delete sections;

        // The sheet for a SKU with stock: its binding and the hint; then a new plain pool sold beyond its stock.
        ShopSkuStockSheetController keep({}, "1001", p, 0);
        auto* kept = new ShopSkuStockSheet(keep, QStringLiteral("S"));
        grab(kept, QStringLiteral("shop_stock_sku_sheet_keep"), skin, 560);
        delete kept;
        ShopProductEdit fresh = d::product({"stock", "oversell", "stock_slot"});
        ShopSkuStockSheetController make({}, "1001", fresh, 0);
        make.choose(QStringLiteral("fixed"));
        // Written into the form before the sheet exists, so its first drawing already has these
        // values and no second choose() is needed.
        make.form().qty = "10";
        make.form().showLeft = "5";
        make.form().shipDays = 7;
        make.setOversell(true);
        auto* made = new ShopSkuStockSheet(make, QStringLiteral("M"));
        grab(made, QStringLiteral("shop_stock_sku_sheet_new"), skin, 820);
        delete made;
        // The same product can serve again: the controller above was never confirmed and left no
        // pending change in it.
        ShopSkuStockSheetController share({}, "1001", fresh, 0);
        share.choose(QStringLiteral("pool"));
        // Confirmed with no pool picked, so the refusal is in the state before the sheet is built
        // and appears in its picture.
        share.confirm();
        auto* shared = new ShopSkuStockSheet(share, QStringLiteral("M"));
        grab(shared, QStringLiteral("shop_stock_sku_sheet_pool"), skin, 560);
        delete shared;

        // The picker: a free pool, a pool of another SKU refused, a switched-off one.
        auto fetch = [](QString, QString) -> QCoro::Task<ShopStockPage> {
            ShopStockPage page;
            ShopStockItem off = shop_stock_edit_views_test_detail::pool("3", "Cups", 2, 0);
            off.state = 2;
            page.items = {shop_stock_edit_views_test_detail::pool("1", "Arabica beans", 1, 0),
                          shop_stock_edit_views_test_detail::pool("2", "Oat milk", 1, 2), off};
            page.next = "n1";
            co_return page;
        };
        // A simpler rule than the form's: a pool with any binding is refused, so Oat milk with 2
        // is barred and Arabica beans with 0 is free.
        ShopStockPickController picker(fetch, [](const ShopStockItem& pool) { return pool.bindsTotal == 0; }, false);
        auto* page = new ShopStockPickPage(picker);
        picker.start();
        // The page is drawn only after the fetched pools are in the state; grabbed earlier, the
        // picture could lack the rows.
        ASSERT_TRUE(spinUntil([&] { return picker.state().get().loaded; }));
        grab(page, QStringLiteral("shop_stock_pick_page"), skin, 520);
        delete page;
    }
}

}  // namespace zk::test
