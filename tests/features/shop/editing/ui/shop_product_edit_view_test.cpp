// The product editor page over the test peer's merchant side: publishing a new
// product without picture, title and category lists the three faults at the
// top and sends nothing; the "more" groups end with the after-sale terms, whose
// days appear only for a policy that takes returns; typing into the fields
// reaches the editor; a saved product of a store writing in another language
// offers its title and subtitle translated, each copied into the reader's
// input on request. Pictures of both go to ZK_TEST_SHOTS.
#include "features/shop/editing/shop_product_edit_controller.h"
#include "features/shop/editing/ui/shop_product_edit_view.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "peer/shop_peer.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/translate_handle.h"
#include "widgets/translate_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_edit_view_test {

using EnglishTexts = ::zk::test::EnglishPack;

// The server's machine translation of every product: its title and subtitle.
class ProductTranslations : public TranslateService {
public:
    // Notes the request and answers with the same two texts whatever the kind and id. Only the
    // recorded "kind:id" strings, such as "19:" followed by a product id, let a test tell what was
    // asked for and how many times.
    QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int kind, QString id) override {
        asked << QStringLiteral("%1:%2").arg(kind).arg(id);
        co_return QMap<QString, QString>{{QStringLiteral("title"), QStringLiteral("咖啡样品")},
                                         {QStringLiteral("subtitle"), QStringLiteral("三种烘焙")}};
    }
    // Answering no makes a page open in the original text, so a test has to press the translate
    // action itself.
    QCoro::Task<bool> remembered(int, QString) override { co_return false; }
    QCoro::Task<> remember(int, QString) override { co_return; }
    QCoro::Task<> forget(int, QString) override { co_return; }
    QStringList asked;
};

// Finds the first descendant of type W with this name that is not hidden below root. Hidden ones
// left from before a rebuild are skipped. Null means no match, which also happens when the widget
// exists but has another type than W. Root itself need not be on screen, since isVisibleTo looks
// just at the widgets between.
template <typename W>
W* visible(QWidget* root, const QString& name) {
    // More than one widget can carry the name while a part is being rebuilt, so a plain findChild
    // might return a hidden one.
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

class ShopProductEditViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry gets the address of a fixture member here, so TearDown has to unbind it
        // before the fixture is gone.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        // The page holds a reference to the controller, so it goes first. Both go before the
        // themes and texts they were drawn with are taken out of the registry.
        page.reset();
        editor.reset();
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }

    // The transport behind ShopProductApi: it wraps the body as a call from the store owner's
    // session and lets the peer answer in the same process. The request carries the full path
    // while answer() takes the short one, so "/shop/product/save" travels as
    // "/api/v1/shop/product/save". Nothing suspends here, so the result is ready on return.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = shop.merchant.ownerSn;
        co_return Result::fromMap(shop.merchant.answer(path, call).map);
    }
    // The peer's first store, which must exist, written in English. The language matters to the
    // translation tests: "en" is the store's own text, and any other input is a possible target
    // for a copy.
    ShopManage store() const {
        ShopManage s;
        s.merchantid = shop.stores().at(0).merchantid;
        s.currency = shop.stores().at(0).currency;
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }
    // Builds the controller and the page over it, then waits for the loaded form. Product id "0"
    // means a new product. An ASSERT failing in here leaves just this function, so callers test
    // HasFatalFailure() before they touch the page. Opening twice in one test needs page and then
    // editor reset in between.
    void open(const QString& productid, int width, std::function<void(ShopProductEditDeps&)> more = {}) {
        ShopProductEditDeps d;
        ShopProductApi* a = &api;
        d.get = [a](QString m, QString p) { return a->get(std::move(m), std::move(p)); };
        d.meta = [a](QString m, QString c) { return a->meta(std::move(m), std::move(c)); };
        // These two lambdas are coroutines themselves, and a lambda's captures live in the closure
        // object, not in the coroutine frame, hence keepCaptures. The get and meta lambdas merely
        // return the api's own task and need none of it.
        d.check = keepCaptures([a](ShopProductEdit p) -> QCoro::Task<ShopProductCheck> { co_return co_await a->check(p); });
        d.save = keepCaptures([a](ShopProductEdit p, QString intent) -> QCoro::Task<Result> { co_return co_await a->save(p, intent); });
        d.toast = [this](QString text, MessageType) { toasts << text; };
        // Runs after the defaults are set and before they are moved into the controller, so a test
        // can replace a default or add a dependency.
        if (more) more(d);
        editor = std::make_unique<ShopProductEditController>(std::move(d), ShopProductEditArgs{store(), productid});
        editor->updateTitle(zk::tr(productid == QLatin1String("0") ? QStringLiteral("shopp_new") : QStringLiteral("shopp_edit")));
        page = std::make_unique<ShopProductEditView>(*editor, ShopProductEditViewParts{});
        page->resize(width, 1500);
        page->show();
        editor->start();
        // The required section stands for "loaded and drawn". Tests may look up fields directly
        // once it is there.
        ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_required")) != nullptr; }));
    }
    // Rebuilt parts show on the next turn: wait for the control, then press it.
    void click(const QString& name) {
        // The pointer is looked up anew on each poll, because a rebuild may replace the button.
        // The one pressed is the one the last poll found visible and enabled; a press on a
        // disabled button would do nothing.
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (b = visible<QAbstractButton>(page.get(), name)) && b->isEnabled(); }))
            << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void shot(const char* name) {
        // Lets pending layout and paint work finish, so the picture shows the state just waited
        // for.
        QCoreApplication::processEvents();
        page->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    // Saves a draft straight through the api, without a page, and returns its id. The title is in
    // English alone, so the other title inputs start empty, and no subtitle is set.
    QString savedProduct() {
        ShopProductEdit p(store().merchantid, {}, {});
        ShopMedia picture;
        picture.k = QStringLiteral("shop/p/demo/0.jpg");
        p.media = {picture};
        p.title = ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("Kopi sampler")}});
        p.category = QStringLiteral("111");
        p.attrs = Json{{"roast", "1"}};
        p.skus.first().price = QStringLiteral("990");
        // Days are stored although policy 0 does not show them. The after-sale test counts on
        // finding this 7 again after switching the policy.
        p.aftersale = Json{{"policy", 0}, {"days", 7}};
        const Result r = test::await(api.save(p, QStringLiteral("draft")));
        // A function that returns a value cannot use ASSERT, so a failed save is recorded here and
        // an empty Json stands in for the answer below.
        EXPECT_TRUE(r.isSuccess());
        return ShopSaveResult::fromJson(r.value().value_or(Json())).productid;
    }

    EnglishTexts texts;
    peer::ShopPeer shop;
    ShopLocalNumbers numbers;
    // Keeps the address of numbers and calls post(), which uses shop. It is declared after both,
    // so it is destroyed before them.
    ShopProductApi api{[this](QString path, Json body) { return post(std::move(path), std::move(body)); }, &numbers,
                       [](const Result&) {}};
    QStringList toasts;
    // Declared above page, because members are destroyed in reverse order and the page refers to
    // the controller.
    std::unique_ptr<ShopProductEditController> editor;
    std::unique_ptr<ShopProductEditView> page;
};

TEST_F(ShopProductEditViewTest, PublishingANewProductWithoutItsBasicsListsTheFaultsAndSendsNothing) {
    open(QStringLiteral("0"), 760);
    if (HasFatalFailure()) return;
    // The button can be pressed although the form is nearly empty: pressing it is what brings up
    // the list of faults.
    EXPECT_EQ(visible<QPushButton>(page.get(), QStringLiteral("shop_edit_publish"))->isEnabled(), true);
    auto* price = visible<QLineEdit>(page.get(), QStringLiteral("shop_edit_price_input"));
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("9.90"));
    EXPECT_EQ(editor->priceText(), QStringLiteral("9.90"));
    EXPECT_TRUE(editor->state().get().dirty);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_edit_publish")));
    QWidget* faults = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (faults = visible<QWidget>(page.get(), QStringLiteral("shop_edit_violations"))); }));
    bool titled = false;
    // The whole translated sentence is compared, so the heading has to say exactly 3; a list with
    // two or four faults fails here.
    for (QLabel* l : faults->findChildren<QLabel*>())
        if (l->text() == zk::tr(QStringLiteral("shopp_fix_n"), {{QStringLiteral("n"), QStringLiteral("3")}})) titled = true;
    EXPECT_TRUE(titled);
    EXPECT_NE(visible<QWidget>(page.get(), QStringLiteral("shop_edit_media_error")), nullptr);
    // Both counts are summed, so zero means that neither a check nor a save left the page: the
    // faults were found locally.
    EXPECT_EQ(shop.merchant.posts(QStringLiteral("/shop/product/save")) + shop.merchant.posts(QStringLiteral("/shop/product/check")), 0);
    // This is the input found before the press, not a new lookup, so the field must also have
    // stayed the same widget while the faults appeared.
    EXPECT_EQ(price->text(), QStringLiteral("9.90")) << "the field keeps its text";
    shot("shop_edit_new_faults");
}

TEST_F(ShopProductEditViewTest, TheMoreGroupsEndWithTheAfterSaleTermsWhoseDaysFollowThePolicy) {
    open(savedProduct(), 600);
    if (HasFatalFailure()) return;
    // The group is not shown until "more" is pressed, which makes the wait below a real sign of
    // the press.
    EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_aftersale")), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shop_edit_more")));
    ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_aftersale")) != nullptr; }));
    EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_as_days")), nullptr) << "policy 0 takes no days";
    click(QStringLiteral("shop_edit_as_policy_1"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_as_days")) != nullptr; }));
    EXPECT_EQ(editor->aftersalePolicy(), 1);
    // Policy 0 hid the 7 days saved by savedProduct() without clearing them, so policy 1 shows
    // them again.
    EXPECT_EQ(editor->aftersaleDays(), 7) << "the days set before are kept";
    EXPECT_TRUE(editor->state().get().dirty);
    shot("shop_edit_more_narrow");
}

// The body keeps its place over a rebuild, and only once: a part that grows later (a section when
// an option is added) must not throw the user back to where they were at the rebuild.
TEST_F(ShopProductEditViewTest, TheBodyKeepsWhereTheUserScrolledAcrossRebuildsAndLaterGrowth) {
    open(savedProduct(), 600);
    if (HasFatalFailure()) return;
    // Much lower than the 1500 that open() gives, so that the form no longer fits and the body has
    // to scroll.
    page->resize(600, 400);
    // Looks the bar up on each use, since a rebuild makes a new scroll area and a kept pointer
    // would refer to the old one. Null while there is no visible body.
    const auto bar = [this]() -> QScrollBar* {
        auto* body = visible<QScrollArea>(page.get(), QStringLiteral("shop_edit_body"));
        return body ? body->verticalScrollBar() : nullptr;
    };
    // A range above 200 leaves room for 150; a shorter one would clamp the value set next.
    ASSERT_TRUE(test::spinUntil([&] { return bar() && bar()->maximum() > 200; }));
    bar()->setValue(150);
    click(QStringLiteral("shop_edit_more"));  // a new body
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] {
        // The range must have grown past 300 as well, so the new body has been laid out with its
        // extra groups. It also puts the next position, at least 291, well away from 150.
        return visible<QWidget>(page.get(), QStringLiteral("shop_edit_aftersale")) && bar() && bar()->maximum() > 300 &&
               bar()->value() == 150;
    }));
    // Ten short of the end, a place clearly different from the 150 restored by the rebuild. Should
    // the restore run a second time, the value would drop back to 150 and the last check would
    // fail.
    const int further = bar()->maximum() - 10;
    bar()->setValue(further);
    const int before = bar()->maximum();
    // A part growing in place, as a section does when an option is added to it.
    auto* terms = visible<QWidget>(page.get(), QStringLiteral("shop_edit_aftersale"));
    // Adds 300 to the height without a rebuild. The longer range is awaited first, because that
    // change is the moment at which a repeated restore would show.
    terms->setMinimumHeight(terms->height() + 300);
    ASSERT_TRUE(test::spinUntil([&] { return bar()->maximum() > before; }));
    EXPECT_EQ(bar()->value(), further);
}

TEST_F(ShopProductEditViewTest, AFieldBothSidesChangedShowsBothValuesAndThePickedOneFillsTheField) {
    const QString id = savedProduct();
    // A merge that finds the title changed on both sides.
    open(id, 760, [](ShopProductEditDeps& d) {
        // Reports a title clash on each merge. The result starts from the user's product and takes
        // the server's fields. The clash then carries the field name, both English titles and the
        // step that applies the other side's title.
        d.merge = [](const ShopProductEdit&, const ShopProductEdit& mine, const ShopProductEdit& theirs) {
            ShopEditorMerge out{mine, {}};
            out.product.takeServerFields(theirs);
            out.clashes.append({QStringLiteral("title"), mine.title.of("en"), theirs.title.of("en"),
                                [theirs](ShopProductEdit& p) { p.title = theirs.title; }});
            return out;
        };
    });
    if (HasFatalFailure()) return;
    // Saved after the page has loaded and before the draft is sent, so the page still works from
    // the older product when it saves.
    ASSERT_TRUE(shop.productEdit.otherStaffSaves(store().merchantid, id, [](Json& r) { r["title"]["en"] = "Theirs"; }));
    QLineEdit* title = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (title = visible<QLineEdit>(page.get(), QStringLiteral("shop_edit_title_en"))); }));
    // Typing then replaces "Kopi sampler" instead of adding to it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Mine"));
    click(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    // Should the clash not come up, the collected toasts are printed to tell what the save
    // reported instead.
    ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_clash_title")) != nullptr; }))
        << toasts.join(' ').toStdString();
    shot("shop_edit_clash");
    click(QStringLiteral("shop_edit_clash_title_theirs"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_clash_title")) == nullptr; }));
    // The input is looked up afresh, as picking a side may have redrawn the form.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* field = visible<QLineEdit>(page.get(), QStringLiteral("shop_edit_title_en"));
        return field && field->text() == QStringLiteral("Theirs");
    }));
    EXPECT_EQ(editor->titleText().of("en"), QStringLiteral("Theirs"));
}

// The store writes in English; a reader of another language may see the saved title and subtitle
// translated and copy a translation into the input of the reader's language, when that is a shop
// language other than the store's.
TEST_F(ShopProductEditViewTest, ASavedProductOffersItsTitleAndSubtitleTranslatedAndCopiesThemOnRequest) {
    ProductTranslations translations;
    // Builds the extra setup for open() with the given interface language. Only "zh" counts as
    // readable, so a store writing in "en" needs translating.
    const auto offered = [&](const QString& ui) {
        return [&translations, ui](ShopProductEditDeps& d) {
            d.translate = &translations;
            d.needsTranslation = [](const QString& lang) { return lang != QLatin1String("zh"); };
            d.uiLang = [ui] { return ui; };
        };
    };
    // A new product has nothing saved to translate.
    open(QStringLiteral("0"), 760, offered(QStringLiteral("zh")));
    if (HasFatalFailure()) return;
    EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_translate")), nullptr);
    EXPECT_EQ(editor->translation(), nullptr);
    // open() assigns the new controller before the new page, which would destroy the old
    // controller while the old page still refers to it. Both are therefore dropped here, page
    // first.
    page.reset();
    editor.reset();

    const QString id = savedProduct();
    open(id, 760, offered(QStringLiteral("zh")));
    if (HasFatalFailure()) return;
    ASSERT_NE(visible<QWidget>(page.get(), QStringLiteral("shop_edit_translate")), nullptr);
    EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_tr_title")), nullptr) << "nothing shown before asked";
    click(QStringLiteral("app-translate-action"));
    if (HasFatalFailure()) return;
    QLabel* line = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (line = visible<QLabel>(page.get(), QStringLiteral("shop_edit_tr_title"))); }));
    // One request in all: title and subtitle come from the same answer, which is why the subtitle
    // line below needs no wait of its own.
    EXPECT_EQ(translations.asked, QStringList{QStringLiteral("19:") + id});
    EXPECT_EQ(line->text(), zk::tr(QStringLiteral("shopm_tr_line"), {{QStringLiteral("t"), QStringLiteral("咖啡样品")}}));
    auto* sub = visible<QLabel>(page.get(), QStringLiteral("shop_edit_tr_subtitle"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->text(), zk::tr(QStringLiteral("shopm_tr_line"), {{QStringLiteral("t"), QStringLiteral("三种烘焙")}}));
    // The line stands under the title's inputs, above the subtitle's.
    auto* zhTitle = visible<QLineEdit>(page.get(), QStringLiteral("shop_edit_title_zh"));
    auto* enSubtitle = visible<QLineEdit>(page.get(), QStringLiteral("shop_edit_subtitle_en"));
    ASSERT_TRUE(zhTitle && enSubtitle);
    // The widgets may have different parents, so their tops are compared in the page's
    // coordinates.
    const auto top = [&](QWidget* w) { return w->mapTo(page.get(), QPoint(0, 0)).y(); };
    EXPECT_GT(top(line), top(zhTitle));
    EXPECT_LT(top(line), top(enSubtitle));
    // Looking at a translation changes nothing in the product; only the copy below makes it dirty.
    EXPECT_FALSE(editor->state().get().dirty);
    shot("shop_edit_translated");

    click(QStringLiteral("shop_edit_tr_fill_title"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* field = visible<QLineEdit>(page.get(), QStringLiteral("shop_edit_title_zh"));
        return field && field->text() == QStringLiteral("咖啡样品");
    }));
    EXPECT_EQ(editor->titleText().of("zh"), QStringLiteral("咖啡样品"));
    EXPECT_EQ(editor->titleText().of("en"), QStringLiteral("Kopi sampler")) << "the store's own text stays";
    // The two copies are separate: filling the title leaves the subtitle's input empty until its
    // own button is pressed.
    EXPECT_TRUE(editor->subtitleText().of("zh").isEmpty());
    EXPECT_TRUE(editor->state().get().dirty);

    // Switched back to the original, the lines go.
    click(QStringLiteral("app-translate-action"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_tr_title")) == nullptr; }));
}

// The copy button is there only for a reader's language the product has an input of, other than the store's.
TEST_F(ShopProductEditViewTest, TheTranslationIsCopiedOnlyIntoAnotherShopLanguage) {
    const QString id = savedProduct();
    struct Case {
        const char* ui;
        bool fill;
    };
    // "ms" is a shop language other than the store's, "fr" has no input in the editor, and "en" is
    // the store's own, so just the first gets copy buttons.
    for (const Case& k : {Case{"ms", true}, Case{"fr", false}, Case{"en", false}}) {
        SCOPED_TRACE(k.ui);
        ProductTranslations translations;
        const QString ui = QString::fromLatin1(k.ui);
        open(id, 760, [&translations, ui](ShopProductEditDeps& d) {
            d.translate = &translations;
            // Says yes to any language, even for the "en" reader, so the translated lines appear
            // in all three cases and the copy buttons are the one thing that differs.
            d.needsTranslation = [](const QString&) { return true; };
            d.uiLang = [ui] { return ui; };
        });
        if (HasFatalFailure()) return;
        click(QStringLiteral("app-translate-action"));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(test::spinUntil([&] { return visible<QWidget>(page.get(), QStringLiteral("shop_edit_tr_title")) != nullptr; }));
        EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_tr_fill_title")) != nullptr, k.fill);
        EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_tr_fill_subtitle")) != nullptr, k.fill);
        // Page before controller, and both before the next open(), which would otherwise replace
        // the controller under a living page.
        page.reset();
        editor.reset();
    }
    // A store writing in the reader's language is not offered translated.
    ProductTranslations translations;
    open(id, 760, [&translations](ShopProductEditDeps& d) {
        d.translate = &translations;
        // The service is present, yet the store's "en" counts as readable, so this answer alone
        // takes the offer away.
        d.needsTranslation = [](const QString& lang) { return lang != QLatin1String("en"); };
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(visible<QWidget>(page.get(), QStringLiteral("shop_edit_translate")), nullptr);
}

}  // namespace shop_product_edit_view_test
}  // namespace zk
