// A new product published the way the store owner makes it in the composed
// app, against the test peer: the console's Products row opens the list, "New"
// the editor; two pictures come through the host's picker and upload, then a
// title, the category with its required attribute, sizes S and M priced in the
// SKU matrix, publish; the storefront's product read shows both SKUs. A save
// meeting another staff member's copy merges with the app's own merge.
#include "app/startup/app_extensions.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "features/shop/editing/shop_product_edit_controller.h"
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"
#include "peer/file_peer.h"
#include "peer/object_store.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/path_picker.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_product_publish_wiring_test {

// Drives the store's product editor through the composed app's window and checks the result on the
// test peer, both in the bodies its save handler received and in what the storefront then reads.
// The fixture signs the peer's session in as the store owner and supplies a file picker and an
// upload store, so a picture can travel from a local file to the peer. One test walks in from the
// console, while the other two start the editor directly from its registered entry. Typing, taps
// and controller calls are mixed, and since uploads, template loads and saves finish later, each
// is waited for before the next step reads its outcome.
class ShopProductPublishWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // The tests compose the app with this same account, so the session on the peer and the
        // user in the app agree.
        kex.setSessionSn(shop.merchant.ownerSn);
        ASSERT_TRUE(objects.listen(0));
    }

    // Waits up to 15 seconds for the widget to be enabled, then clicks near its top left corner. A
    // failed ASSERT returns only from this helper, not from the test, which is why callers check
    // HasFatalFailure() before going on.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }

    // Writes a 64x48 image of one colour, with the file format taken from the name's suffix.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    QString picture(const QString& name, Qt::GlobalColor colour) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = pictures.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Removes its files when the fixture is destroyed, so a picked picture stays on disk while its
    // upload runs.
    QTemporaryDir pictures;
    // Shared with the platform hooks: a test changes the path here before each pick, and the same
    // picker object hands it over.
    std::shared_ptr<test::PathPicker> picker = std::make_shared<test::PathPicker>();
    // Declared before the file peer, which is built from it; members are constructed in this order
    // and destroyed in reverse.
    peer::ObjectStore objects;
    peer::FilePeer files{peer, objects};
};

TEST_F(ShopProductPublishWiringTest, ConsoleListNewEditorPublishShowsBothSkusOnTheStorefront) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    // Installed before the editor opens, so adding pictures asks the test's picker. The text hook
    // returns the key itself.
    find<PlatformPC>().setFilePickerHooks(picker, [](const QString& k, const QMap<QString, QString>&) { return k; },
                                          [](const QString&) {});
    const QString merchantid = shop.stores().at(0).merchantid;
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}}));
    tap(QStringLiteral("shop_manage_products"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_list_page"), 15000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_list"), 15000), nullptr);
    // The names of the rows present before publishing, kept so that the new product's row can be
    // told from them later.
    QSet<QString> rowsBefore;
    for (QWidget* row : window->findChildren<QWidget*>())
        if (row->objectName().startsWith(QLatin1String("shop_product_slot_"))) rowsBefore.insert(row->objectName());
    tap(QStringLiteral("shop_product_new"));
    if (HasFatalFailure()) return;
    // A new product is made by hand or comes from the shared catalogue: by hand here.
    tap(QStringLiteral("shop_product_src_self"));
    if (HasFatalFailure()) return;
    ASSERT_NE(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), nullptr);
    // Becomes null when the controller is destroyed, which is how the test later sees the editor
    // close. The raw pointer taken from it is valid only until then.
    QPointer<ShopProductEditController> editor = window->findChild<ShopProductEditController*>();
    ASSERT_FALSE(editor.isNull());
    ShopProductEditController* c = editor.data();

    // Two pictures, each picked and uploaded (thumbnail and picture) into the
    // store's private media before the next is picked.
    const int filesBefore = int(files.files().size());
    int picked = 0;
    for (const auto& [name, colour] : {std::pair{"front.png", Qt::red}, std::pair{"back.png", Qt::blue}}) {
        picker->path = picture(QString::fromLatin1(name), colour);
        c->addPictures();
        ++picked;
        // The count matters as much as the states: before the first block appears the loop has
        // nothing to reject, and only 0 == 1 being false keeps the wait going.
        ASSERT_TRUE(test::spinUntil([&] {
            const QList<AppEditBlockPtr> blocks = c->media().blocks().get();
            for (const AppEditBlockPtr& b : blocks)
                if (b->state().get() != AppMediaState::done) return false;
            return int(blocks.size()) == picked;
        }, 15000)) << name;
    }
    EXPECT_EQ(int(files.files().size()), filesBefore + 4) << "a thumbnail and a picture each";
    QTest::keyClicks(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), QStringLiteral("Kopi tee"));

    // The coffee category and the roast its template requires.
    c->pickCategory(QStringLiteral("111"));
    // The template arrives after the category is picked, so the attribute is set only once it is
    // there.
    ASSERT_TRUE(test::spinUntil([&] { return c->tpl().has_value(); }, 15000));
    // Written straight into the product, so touch() has to follow to tell the controller of the
    // change.
    c->product()->attrs["roast"] = 2;
    c->touch();

    // Sizes S and M in the SKU matrix, each priced.
    tap(QStringLiteral("shop_edit_more"));
    if (HasFatalFailure()) return;
    auto* matrix = shown<ShopSpecMatrix>(QStringLiteral("shop_spec_matrix"), 15000);
    ASSERT_NE(matrix, nullptr);
    ShopSpecMatrixModel& m = matrix->model();
    // One dimension with two values gives two SKUs, in the order the values were added: index 0 is
    // S, index 1 is M.
    m.addDim();
    m.dimName(0).setText(QStringLiteral("Size"));
    ASSERT_TRUE(m.addValue(0, ShopLabels({{QStringLiteral("en"), QStringLiteral("S")}})));
    ASSERT_TRUE(m.addValue(0, ShopLabels({{QStringLiteral("en"), QStringLiteral("M")}})));
    ASSERT_EQ(m.skus().size(), 2);
    // The price is held as a string in the currency's smallest unit: "9.90" becomes "990" and
    // "12.50" becomes "1250". Text that does not parse would leave the price empty, and the
    // storefront check below would fail.
    m.skus()[0]->price = ShopMoney::parse(QStringLiteral("9.90"), c->store().currency).value_or(QString());
    m.skus()[1]->price = ShopMoney::parse(QStringLiteral("12.50"), c->store().currency).value_or(QString());
    // The prices were set on the SKUs directly, so the model is told before the product is read.
    m.touched();
    ASSERT_EQ(c->product()->skus.size(), 2) << "the matrix writes its SKUs into the product";

    tap(QStringLiteral("shop_edit_publish"));
    if (HasFatalFailure()) return;
    // The editor closes after publishing and the list shows the new product.
    ASSERT_TRUE(test::spinUntil([&] { return editor.isNull(); }, 15000)) << "the editor stayed open";
    // One tap on publish sends exactly one save.
    ASSERT_EQ(shop.merchant.saveBodies.size(), 1);
    const Json form = shop.merchant.saveBodies.first();
    // Four files were uploaded, but a thumbnail and its picture make one media entry.
    EXPECT_EQ(form.value("media", Json::array()).size(), 2u);
    EXPECT_EQ(form.value("attrs", Json::object()).value("roast", 0), 2);
    QString productid;
    // A row counts as new when it is visible and its name was not seen before; what follows the
    // prefix is the product id.
    ASSERT_TRUE(test::spinUntil([&] {
        for (QWidget* row : window->findChildren<QWidget*>())
            if (row->isVisible() && row->objectName().startsWith(QLatin1String("shop_product_slot_")) &&
                !rowsBefore.contains(row->objectName()))
                productid = row->objectName().mid(int(qstrlen("shop_product_slot_")));
        return !productid.isEmpty();
    }, 15000));

    // The storefront reads the published product with both SKUs at their prices.
    const ShopProductDetail detail =
        test::await(find<ShopServices>().browse().productDetail(merchantid, productid, QString(), std::nullopt));
    ASSERT_EQ(detail.specs.size(), 1);
    QMap<QString, QString> sizeOf;  // value id -> name
    for (const Json& v : detail.specs.first().value("values", Json::array()))
        sizeOf.insert(toQString(v.value("valid", std::string())), toQString(v.value("name", std::string())));
    QMap<QString, QString> priceOf;  // size -> price
    for (const Json& sku : detail.skus) {
        const Json spec = sku.value("spec", Json::object());
        // Taking the first entry is enough because the product has a single dimension. A SKU
        // without a spec gets an empty id and so an empty size, which the comparison would show.
        const QString valid = spec.empty() ? QString() : toQString(spec.begin().value().get<std::string>());
        priceOf.insert(sizeOf.value(valid), toQString(sku.value("price", Json::object()).value("unit_price", std::string())));
    }
    // Keyed by size, so the order in which the storefront lists the SKUs does not matter.
    EXPECT_EQ(priceOf, (QMap<QString, QString>{{QStringLiteral("S"), QStringLiteral("990")}, {QStringLiteral("M"), QStringLiteral("1250")}}));
    EXPECT_EQ(detail.priceMin, QStringLiteral("990"));
    EXPECT_EQ(detail.priceMax, QStringLiteral("1250"));
}

// A save that meets another staff member's newer copy merges field by field:
// their title and this user's price both survive; a title both changed asks.
TEST_F(ShopProductPublishWiringTest, AConflictingSaveKeepsBothSidesEditsAndAsksForAFieldBothChanged) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    const QString merchantid = shop.stores().at(0).merchantid;
    ShopManage store;
    store.merchantid = merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    const ShopProductPages* pages = nullptr;
    // Looks through the window's extension bags for the one holding the product pages. With no
    // match the pointer stays null and the ASSERT after the loop stops the test.
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
        if (auto* p = dynamic_cast<const ShopProductPages*>(bag.get())) pages = p;
    ASSERT_TRUE(pages && pages->editor);
    // Product id "0" starts a new product. The editor runs detached so that the test can go on to
    // type into it.
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    QTest::keyClicks(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), QStringLiteral("Kopi sampler"));
    QTest::keyClicks(enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000), QStringLiteral("9.90"));
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    QPointer<ShopProductEditController> c = window->findChild<ShopProductEditController*>();
    ASSERT_FALSE(c.isNull());
    // The first save is over when the "0" has given way to a real id and saving has ended. That id
    // is needed for the other staff member's save.
    ASSERT_TRUE(test::spinUntil([&] { return c && c->product()->productid != QLatin1String("0") && !c->state().get().saving; }, 15000));
    const QString productid = c->product()->productid;
    // Changes the English title in the peer's record while the editor here stays open on its older
    // copy.
    auto renamed = [&](const char* title) {
        return shop.productEdit.otherStaffSaves(merchantid, productid, [title](Json& record) { record["title"]["en"] = title; });
    };
    // The count is taken before the tap, so an earlier body cannot satisfy the wait. True means a
    // save was sent and finished, not that it was accepted: a clash also returns true.
    auto saveDraft = [&] {
        const qsizetype before = shop.merchant.saveBodies.size();
        tap(QStringLiteral("shop_edit_draft"));
        if (HasFatalFailure()) return false;
        return test::spinUntil([&] { return shop.merchant.saveBodies.size() > before && c && !c->state().get().saving; }, 15000);
    };

    // Their side changes only the title and this side only the price, so nothing clashes. After
    // the first save the editor shows their title; the second save's body must carry that title
    // together with price "1250".
    ASSERT_TRUE(renamed("Kopi by the other desk"));
    c->setPriceText(QStringLiteral("12.50"));
    ASSERT_TRUE(saveDraft());
    EXPECT_EQ(c->titleText().of(QStringLiteral("en")), QStringLiteral("Kopi by the other desk"));
    ASSERT_TRUE(saveDraft());
    const Json merged = shop.merchant.saveBodies.last();
    EXPECT_EQ(merged.value("title", Json::object()).value("en", ""), "Kopi by the other desk");
    EXPECT_EQ(merged.value("skus", Json::array()).at(0).value("price", ""), "1250");

    ASSERT_TRUE(renamed("Theirs"));
    // Both sides now move away from "Kopi by the other desk", so neither title can be taken
    // without asking.
    c->setTitle(QStringLiteral("en"), QStringLiteral("Mine"));
    ASSERT_TRUE(saveDraft());
    ASSERT_EQ(c->state().get().clashes.size(), 1);
    EXPECT_EQ(c->state().get().clashes.first().first, QStringLiteral("title"));
    // The pair holds this user's value first and the other side's second.
    EXPECT_EQ(c->state().get().clashes.first().second, (std::pair<QString, QString>{"Mine", "Theirs"}));
    // True takes the other side's value, as the title read next shows.
    c->pickClash(QStringLiteral("title"), true);
    EXPECT_EQ(c->titleText().of(QStringLiteral("en")), QStringLiteral("Theirs"));
}

// "12,50" typed as a price is a decimal comma: the field says so and nothing is
// saved; "1,250.50" groups thousands and saves 1,250.50.
TEST_F(ShopProductPublishWiringTest, ADecimalCommaInThePriceIsRefusedOnTheFieldAndGroupedThousandsSave) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    ShopManage store;
    store.merchantid = shop.stores().at(0).merchantid;
    store.currency = shop.stores().at(0).currency;
    store.lang = QStringLiteral("en");
    store.my.rel = 1;
    const ShopProductPages* pages = nullptr;
    for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
        if (auto* p = dynamic_cast<const ShopProductPages*>(bag.get())) pages = p;
    ASSERT_TRUE(pages && pages->editor);
    runDetached(pages->editor(store, QStringLiteral("0")), QStringLiteral("editor"));
    QTest::keyClicks(enabled<QLineEdit>(QStringLiteral("shop_edit_title_en"), 15000), QStringLiteral("Kopi sampler"));
    QTest::keyClicks(enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000), QStringLiteral("12,50"));
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    // Compared as translated text, so the check follows the app's current language.
    const QString refused = zk::tr(QStringLiteral("shopp_err_price"));
    ASSERT_TRUE(test::spinUntil([&] {
        // The form is built anew to show its errors: the field shown now tells.
        for (AppTextField* field : window->findChildren<AppTextField*>(QStringLiteral("shop_edit_price")))
            if (field->isVisible() && field->shownError() == refused) return true;
        return false;
    }, 15000)) << "the price field shows why";
    EXPECT_TRUE(shop.merchant.saveBodies.isEmpty());

    // Looked up afresh because the form was rebuilt to show the error, and an earlier pointer
    // could be to a field that is gone.
    QLineEdit* price = enabled<QLineEdit>(QStringLiteral("shop_edit_price_input"), 15000);
    ASSERT_NE(price, nullptr);
    // Selecting the text makes the typing replace "12,50" instead of adding to it.
    price->selectAll();
    QTest::keyClicks(price, QStringLiteral("1,250.50"));
    tap(QStringLiteral("shop_edit_draft"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return !shop.merchant.saveBodies.isEmpty(); }, 15000));
    // The comma is dropped as grouping and the point marks the cents: "1,250.50" is 1250.50, sent
    // as "125050". As nothing was saved before, the first body is this one.
    EXPECT_EQ(shop.merchant.saveBodies.first().value("skus", Json::array()).at(0).value("price", ""), "125050");
}

}  // namespace zk::shop_product_publish_wiring_test
