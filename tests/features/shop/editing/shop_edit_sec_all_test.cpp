// The section builders over a loaded editor: each section shows for a product
// whose capabilities it needs and edits the editor's product, marking it dirty.
#include "features/shop/editing/ui/shop_edit_sec_all.h"

#include "features/shop/editing/shop_product_edit_controller.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"

#include <QCheckBox>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_sec_all_test_detail {

// Drives the section builders through a real ShopProductEditController whose loading calls are
// replaced by coroutines that return fixed data. The fixture's open() starts the controller and
// waits for the product, template and custom-field library; shopEditFillSections then supplies the
// builders, and build() runs them against the host widget. Object names of child widgets tell
// which section appeared. One controller serves the whole test, so order matters: the product must
// still be unedited when the dirty flag is first checked, and each later click acts on what
// earlier steps left.
ShopProductEdit loadedEdit() {
    QList<ShopCapEffective> caps;
    for (const char* c : {"options", "combo", "inputs", "unit", "dlv_pickup", "dlv_dine", "locs", "schedule", "cfields"})
        caps.append({QString::fromLatin1(c), true});
    ShopProductEdit p(QStringLiteral("7"), {}, caps);
    p.productid = QStringLiteral("5");
    p.version = QStringLiteral("1");
    p.category = QStringLiteral("30");
    // Matches the id of the first section served by the sections call, which is why the store
    // section builder is expected to show "shop_edit_section_4".
    p.sections = {QStringLiteral("4")};
    p.deliveries = 4;
    return p;
}

// One required and one optional field, so the split between builders can be checked: "colour" is
// looked for in the required attributes, "note" in the ordinary ones.
ShopTemplate tpl() {
    ShopTemplate t;
    t.templateid = QStringLiteral("3");
    ShopField colour;
    colour.key = QStringLiteral("colour");
    colour.type = QStringLiteral("text");
    colour.required = true;
    ShopField note;
    note.key = QStringLiteral("note");
    note.type = QStringLiteral("text");
    t.fields = {colour, note};
    return t;
}

}  // namespace shop_edit_sec_all_test_detail

using namespace shop_edit_sec_all_test_detail;

class ShopEditSecAllTest : public ::testing::Test {
protected:
    // Fills the controller's calls with fixed answers, starts it and spins until loading is done.
    // The caller owns the controller and must keep it alive while it uses the widgets built from
    // it.
    std::unique_ptr<ShopProductEditController> open() {
        ShopProductEditDeps d;
        d.get = [](QString, QString) -> QCoro::Task<ShopProductEdit> { co_return loadedEdit(); };
        d.meta = [](QString, QString) -> QCoro::Task<ShopProductMeta> { co_return ShopProductMeta{}; };
        d.optGroups = [](QString) -> QCoro::Task<QList<ShopOptGroup>> { co_return QList<ShopOptGroup>{}; };
        d.cfields = [](QString) -> QCoro::Task<QList<ShopCField>> {
            ShopCField f;
            f.cfid = QStringLiteral("12");
            f.labelText = QStringLiteral("Material");
            co_return QList<ShopCField>{f};
        };
        d.sections = [](QString) -> QCoro::Task<QList<ShopSection>> {
            ShopSection a, b;
            a.sectionid = QStringLiteral("4");
            b.sectionid = QStringLiteral("5");
            co_return QList<ShopSection>{a, b};
        };
        d.templateOf = [](QString) -> QCoro::Task<std::optional<ShopTemplate>> { co_return tpl(); };
        d.categoryTree = []() -> QCoro::Task<std::optional<ShopCategoryTree>> { co_return std::nullopt; };
        d.uiLang = [] { return QStringLiteral("en"); };
        ShopProductEditArgs args;
        args.store.merchantid = QStringLiteral("7");
        args.store.currency = QStringLiteral("USD");
        args.store.lang = QStringLiteral("en");
        args.productid = QStringLiteral("5");
        auto c = std::make_unique<ShopProductEditController>(d, args);
        c->start();
        // Loaded alone is not enough, because the attribute sections also need the template and
        // the library. EXPECT is used since ASSERT cannot return from a function with a result, so
        // a timeout still hands back the controller.
        EXPECT_TRUE(spinUntil([&] { return c->state().get().loaded && c->tpl() && c->cfLib(); }));
        return c;
    }
    QWidget* build(const ShopEditSectionBuild& b, ShopProductEditController& c) {
        QWidget* w = b(c, &host);
        return w;
    }
    QWidget host;
};

TEST_F(ShopEditSecAllTest, SectionsShowWhatTheProductOffersAndEditItInPlace) {
    auto c = open();
    ASSERT_NE(c->product(), nullptr);
    ShopEditSections s;
    ShopEditSectionDeps deps;
    // An empty list of locations must still leave the "shop_edit_locs_all" child in place.
    deps.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> { co_return QList<ShopLocation>{}; };
    int libraryOpened = 0;
    // Finishing at once stands for the library page being closed, after which the reload is
    // expected.
    deps.cfieldLibrary = [&libraryOpened](const ShopManage&) -> QCoro::Task<> {
        ++libraryOpened;
        co_return;
    };
    shopEditFillSections(s, deps);

    struct Case { const char* section; ShopEditSectionBuild build; const char* child; };
    const Case cases[] = {
        {"store sections", s.storeSections, "shop_edit_section_4"},
        {"required attributes", s.requiredAttrs, "shop_attr_box_colour"},
        {"attributes", s.attrs, "shop_cf_box_12"},
        {"options", s.options, "shop_edit_og_manage"},
        {"combo", s.combo, "shop_combo_group_add"},
        {"inputs", s.inputs, "shop_edit_input_add"},
        {"unit", s.unit, "shop_edit_unit"},
        {"deliveries", s.deliveries, "shop_edit_dlv_dlv_dine"},
        {"locations", s.locs, "shop_edit_locs_all"},
        {"sale", s.sale, "shop_edit_on_ms"},
    };
    // The section name is streamed into each check, so a failure tells which builder caused it. A
    // null widget ends the test before findChild could be called on it.
    for (const Case& k : cases) {
        QWidget* w = build(k.build, *c);
        ASSERT_NE(w, nullptr) << k.section;
        EXPECT_NE(w->findChild<QWidget*>(QString::fromLatin1(k.child)), nullptr) << k.section;
    }
    EXPECT_NE(build(s.attrs, *c)->findChild<QWidget*>(QStringLiteral("shop_attr_box_note")), nullptr);
    EXPECT_EQ(build(s.media, *c) != nullptr, true);
    EXPECT_EQ(build(s.desc, *c), nullptr);  // no description page given

    // The custom-field library page reloads the library once it closes.
    const quint64 layout = c->state().get().layout;
    auto* manage = qobject_cast<AppTapRow*>(build(s.attrs, *c)->findChild<QWidget*>(QStringLiteral("shop_edit_cf_manage")));
    ASSERT_NE(manage, nullptr);
    QTest::mouseClick(manage, Qt::LeftButton);
    EXPECT_EQ(libraryOpened, 1);
    EXPECT_TRUE(spinUntil([&] { return c->state().get().layout > layout; }));

    // Building sections and visiting the library must not count as edits.
    EXPECT_FALSE(c->state().get().dirty);
    QWidget* dlv = build(s.deliveries, *c);
    dlv->findChild<QCheckBox*>(QStringLiteral("shop_edit_dlv_dlv_dine"))->click();
    // The product starts with 4; ticking this box adds 8 and must leave the 4 in place, giving 12.
    EXPECT_EQ(c->product()->deliveries, 12);
    EXPECT_TRUE(c->state().get().dirty);

    QWidget* sections = build(s.storeSections, *c);
    sections->findChild<QToolButton*>(QStringLiteral("shop_edit_section_del_4"))->click();
    EXPECT_TRUE(c->product()->sections.isEmpty());
}

}  // namespace zk::test
