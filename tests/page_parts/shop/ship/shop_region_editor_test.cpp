// The region editor as the template pages use it: what the tree field holds,
// the rows of switched-off nodes and postcode ranges, the order a new pick
// makes, the refusals it toasts, the removal question, a disabled editor, a
// sheet answer for an editor already gone, and the postcode sheet's form.
#include "page_parts/shop/ship/ui/shop_region_editor.h"

#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_region_editor_test {

// Exercises the region editor and the postcode sheet, mostly through a fixture that plays the page
// around them. The fixture feeds the editor a region tree from a fake dictionary service, records
// each list the editor reports, and hands it back through setRegions(), so a later step works on
// the result of the one before. Answers of the postcode sheet and the removal question pass
// through a gate, which lets a test hold them back until the editor is gone. Expected lists are
// compared by region id, order included.
DictItem node(const char* id, const char* name, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(children)};
}

// Malaysia's two states (one with a district), Singapore, China, and a root
// of a country the client does not know.
DictTree tree(bool withKl = true) {
    DictTree t;
    t.name = QStringLiteral("shop_region");
    // Three levels are needed for the longest branch: Malaysia, Kuala Lumpur, Bukit Bintang.
    t.maxDepth = 3;
    QList<DictItem> my;
    // Without it node 1101 and its district are gone from the tree, so a region already chosen
    // there can no longer be shown in the field.
    if (withKl) my << node("1101", "Kuala Lumpur", {node("1191", "Bukit Bintang")});
    my << node("1102", "Selangor");
    t.items = {node("1001", "Malaysia", my), node("1002", "Singapore", {node("1201", "Central")}),
               node("1003", "China", {node("1301", "Guangdong")}), node("1099", "Elsewhere", {node("1401", "North")})};
    return t;
}

// The id tells kind and value in one string: "r:1101" is a tree node, "c:CN" a whole country and
// "z:MY:50000-50000" a postcode range. Comparing ids therefore checks kind, content and order
// together.
QStringList idsOf(const QList<ShopShipRegion>& regions) {
    QStringList out;
    for (const ShopShipRegion& r : regions) out << r.id();
    return out;
}

// The value is passed in when the sheet or question opens and given out once the gate lets it
// through. Changing nextZip or yes afterwards does not alter an answer already under way.
template <typename T>
QCoro::Task<T> gated(test::ReplyGate* gate, T value) {
    co_await gate->pass();
    co_return value;
}

class ShopRegionEditorTest : public ::testing::Test {
protected:
    // The fake service and its tree must be in place before show() builds an editor that looks for
    // them.
    void SetUp() override {
        kitPorts().dicts = &dicts;
        dicts.put(tree());
    }
    // The order matters: the gate is released first so that no waiting answer stays suspended,
    // then the editor goes while the dictionary service is still set, and the global pointer is
    // cleared last because the fake dies with the fixture.
    void TearDown() override {
        gate.release();
        editor.reset();
        kitPorts().dicts = nullptr;
    }

    ShopRegionEditor* show(QList<ShopShipRegion> regions, bool enabled = true) {
        ShopRegionEditorArgs a;
        a.regions = std::move(regions);
        a.onChanged = [this](QList<ShopShipRegion> next) {
            // Recorded before the editor is looked at, so a report arriving after the editor is
            // destroyed would still show up in changes.
            changes << next;
            // The editor pointer is empty while the editor is being built and after a reset, so
            // the list is handed back just when there is an editor to take it.
            if (editor) editor->setRegions(std::move(next));
        };
        a.keyPrefix = QStringLiteral("shopship_deny_");
        a.caption = QStringLiteral("Not delivered to");
        a.enabled = enabled;
        a.ports.zipSheet = [this](QString caption) {
            captions << caption;
            return gated<std::optional<ShopShipRegion>>(&gate, nextZip);
        };
        a.ports.confirmRemove = [this](QString text) {
            asked << text;
            return gated<bool>(&gate, yes);
        };
        a.ports.toast = [this](const QString& text, MessageType) { toasts << text; };
        editor = std::make_unique<ShopRegionEditor>(std::move(a));
        editor->resize(400, 600);
        editor->show();
        QApplication::processEvents();
        return editor.get();
    }
    // Handles pending events first, so rows rebuilt by the last change are seen. Returns null when
    // no child of that type has the name, which the tests also use to show that something is
    // absent.
    template <typename T = QWidget>
    T* at(const QString& key) {
        QApplication::processEvents();
        return editor->findChild<T*>(key);
    }
    // The "no field" entry keeps a missing field from passing as a field without values.
    QStringList fieldValues() {
        auto* field = at<AppDictField>(QStringLiteral("shopship_deny_dict"));
        return field ? field->dictArgs().values : QStringList{QStringLiteral("no field")};
    }

    test::FakeDictService dicts;
    test::ReplyGate gate;
    std::unique_ptr<ShopRegionEditor> editor;
    QList<QList<ShopShipRegion>> changes;
    QStringList captions, asked, toasts;
    std::optional<ShopShipRegion> nextZip;
    bool yes = true;
};

TEST_F(ShopRegionEditorTest, TreeValuesRangeRowsAndANodeTheTreeDropped) {
    const ShopShipRegion kl = ShopShipRegion::node("1101");
    const ShopShipRegion sgZip = ShopShipRegion::zip("SG", "018900", "018999");
    show({kl, ShopShipRegion::country("MY"), sgZip});
    // A whole country is held in the field as its root node, MY as 1001, and the order of the
    // regions is kept.
    EXPECT_EQ(fieldValues(), (QStringList{"1101", "1001"}));
    // Rows are numbered among the postcode ranges alone: the range is third in the list and still
    // gets row 0.
    EXPECT_NE(at(QStringLiteral("shopship_deny_row_0")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_deny_row_1")), nullptr);
    EXPECT_EQ(at(QStringLiteral("shopship_deny_off_1101")), nullptr);
    EXPECT_NE(at(QStringLiteral("shopship_deny_clear")), nullptr);

    // The tree loses Kuala Lumpur: it moves to a row of its own with its own close button.
    dicts.put(tree(false));
    ASSERT_TRUE(test::spinUntil([&] { return at(QStringLiteral("shopship_deny_off_1101")) != nullptr; }));
    EXPECT_NE(at(QStringLiteral("shopship_deny_off_del_1101")), nullptr);
    EXPECT_EQ(fieldValues(), (QStringList{"1001"}));

    // Clearing the field keeps what it cannot show and the range; the country goes.
    editor->model().setDict({});
    // The empty pick removes MY, which the field could show. Node 1101 is off the tree by now, so
    // the user never had a chance to unpick it, and it must survive along with the range.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(idsOf(changes.last()), (QStringList{kl.id(), sgZip.id()}));

    // The off row's button takes the node away at once, without asking.
    auto* del = at<QToolButton>(QStringLiteral("shopship_deny_off_del_1101"));
    ASSERT_NE(del, nullptr);
    del->click();
    ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(idsOf(changes.last()), (QStringList{sgZip.id()}));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ShopRegionEditorTest, PicksKeepOffNodesFirstRangesLastAndRefuseUnknownCountries) {
    const ShopShipRegion off = ShopShipRegion::node("1188");
    const ShopShipRegion zip = ShopShipRegion::zip("MY", "10000", "19999");
    show({ShopShipRegion::country("SG"), off, zip});
    // The new pick replaces the whole selection of the field, so SG disappears. The off node stood
    // second and moves to the front, the picks follow in their order, and the range stays last.
    editor->model().setDict({"1101", "1102"});
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(idsOf(changes.last()), (QStringList{off.id(), "r:1101", "r:1102", zip.id()}));
    EXPECT_TRUE(toasts.isEmpty());

    // A country's root is the whole country; a root outside the six is refused, the rest still applies.
    editor->model().setDict({"1003", "1099", "1201"});
    // One change for the whole pick: 1003 becomes c:CN, 1201 stays a node, and 1099 is left out
    // with a toast.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(idsOf(changes.last()), (QStringList{off.id(), "c:CN", "r:1201", zip.id()}));
    EXPECT_EQ(toasts, QStringList{"shopship_region_unknown"});
}

TEST_F(ShopRegionEditorTest, RangesAreAddedOnceAndRemovedOnlyAfterAYes) {
    show({ShopShipRegion::node("1101")});
    // Equal bounds are a valid range covering a single postcode.
    nextZip = ShopShipRegion::zip("MY", "50000", "50000");
    auto* add = at(QStringLiteral("shopship_deny_add_zip"));
    ASSERT_NE(add, nullptr);
    editor->model().addZip(QStringLiteral("Not delivered to"));
    gate.held = false;
    ASSERT_TRUE(test::spinUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(captions, QStringList{"Not delivered to"});
    EXPECT_EQ(idsOf(changes.last()), (QStringList{"r:1101", "z:MY:50000-50000"}));
    ASSERT_NE(at(QStringLiteral("shopship_deny_row_0")), nullptr);

    // The same range again: refused, nothing changes.
    test::await(editor->model().addZipTask(QString()));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(toasts, QStringList{"shopship_region_dup"});

    yes = false;
    // The index counts the ranges, not the whole list. Node 1101 stands at the front, yet index 0
    // means the range behind it.
    test::await(editor->model().removeZipTask(0));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(changes.size(), 1) << "a no keeps the range";
    yes = true;
    test::await(editor->model().removeZipTask(0));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(idsOf(changes.last()), QStringList{"r:1101"});
}

TEST_F(ShopRegionEditorTest, ASheetAnsweringAfterTheEditorWentChangesNothing) {
    show({});
    nextZip = ShopShipRegion::zip("SG", "1", "2");
    gate.held = true;
    editor->model().addZip(QString());
    QApplication::processEvents();
    // Destroyed while the sheet's answer is still held at the gate. When the answer arrives the
    // task must notice that its editor is gone and touch neither it nor the callback.
    editor.reset();
    gate.release();
    QApplication::processEvents();
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ShopRegionEditorTest, ADisabledEditorShowsTheRowsAndOffersNoChange) {
    // One region of each sort: 1188 is not in the tree and gets an off row, 1102 is shown in the
    // field, and the range gets row 0. The rows stay visible while their delete buttons are left
    // out.
    show({ShopShipRegion::node("1188"), ShopShipRegion::node("1102"), ShopShipRegion::zip("MY", "1", "2")}, false);
    EXPECT_NE(at(QStringLiteral("shopship_deny_off_1188")), nullptr);
    EXPECT_NE(at(QStringLiteral("shopship_deny_row_0")), nullptr);
    for (const char* gone :
         {"shopship_deny_off_del_1188", "shopship_deny_del_0", "shopship_deny_clear", "shopship_deny_add_zip"})
        EXPECT_EQ(at(QString::fromLatin1(gone)), nullptr) << gone;
    auto* field = at<AppDictField>(QStringLiteral("shopship_deny_dict"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->canTap());
}

TEST_F(ShopRegionEditorTest, ErrorLineUnderTheEditor) {
    ShopRegionEditorArgs a;
    a.keyPrefix = QStringLiteral("shopship_rule_r_");
    a.error = QStringLiteral("Pick at least one region");
    a.ports.toast = [](const QString&, MessageType) {};
    // Lives on the stack and so is destroyed before TearDown clears the dictionary service. The
    // child lookup works without showing the editor.
    ShopRegionEditor e(std::move(a));
    auto* err = e.findChild<QLabel*>(QStringLiteral("shopship_rule_r_err"));
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->text(), "Pick at least one region");
}

TEST(ShopZipFormTest, ErrorsOnlyOnceTriedAndTheRangeOfTrimmedBounds) {
    struct Case {
        const char* from;
        const char* to;
        std::optional<QString> error;
    };
    // The rows also fix which message wins. An empty bound beside "1000" is reported as missing
    // and not as a length error, and 100 to 99, wrong in both length and order, is reported for
    // its length.
    for (const Case& c : std::vector<Case>{{"100", "99", "shopship_err_zip_len"},
                                           {"2000", "1000", "shopship_err_zip_order"},
                                           {"", "1000", "shopship_err_zip"},
                                           {" 01000 ", "01999", std::nullopt},
                                           {"50000", "50000", std::nullopt}}) {
        ShopZipForm f;
        EXPECT_EQ(f.country(), "MY");
        f.from().setText(QString::fromLatin1(c.from));
        f.to().setText(QString::fromLatin1(c.to));
        EXPECT_EQ(f.error(), std::nullopt) << "nothing before the first confirm: " << c.from;
        // Confirming turns the messages on and gives back a region if there is no error, so the
        // two results must always be opposites.
        const std::optional<ShopShipRegion> made = f.confirm();
        EXPECT_EQ(f.error(), c.error) << c.from;
        EXPECT_EQ(made.has_value(), !c.error.has_value()) << c.from;
        if (made) {
            EXPECT_TRUE(made->isZip());
            // The spaces go but the leading zero stays: " 01000 " becomes "01000", since postcodes
            // are text and not numbers.
            EXPECT_EQ(made->zipFrom, QString::fromLatin1(c.from).trimmed());
        }
    }
    ShopZipForm sg;
    sg.setCountry("SG");
    sg.from().setText("50000");
    sg.to().setText("50000");
    EXPECT_EQ(sg.confirm()->id(), "z:SG:50000-50000");
}

TEST_F(ShopRegionEditorTest, TheSheetShowsTheRangeErrorUnderFromOnlyAfterConfirm) {
    // The sheet is returned as a plain pointer without a parent, so the test takes ownership of
    // it.
    std::unique_ptr<AppFormSheet> sheet(shopZipSheet(QStringLiteral("Not delivered to")));
    sheet->resize(420, 600);
    sheet->show();
    QApplication::processEvents();
    auto* from = sheet->findChild<AppTextField*>(QStringLiteral("shopship_zip_from"));
    auto* to = sheet->findChild<AppTextField*>(QStringLiteral("shopship_zip_to"));
    ASSERT_TRUE(from && to);
    from->controller().setText("100");
    to->controller().setText("99");
    QApplication::processEvents();
    EXPECT_EQ(from->shownError(), std::nullopt);
    sheet->findChild<QPushButton*>(QStringLiteral("shopship_zip_ok"))->click();
    QApplication::processEvents();
    EXPECT_EQ(from->shownError(), std::optional<QString>("shopship_err_zip_len"));
    EXPECT_EQ(to->shownError(), std::nullopt);
    // Now both bounds are 99, which is a valid range. The message has to vanish while typing,
    // without a second confirm.
    from->controller().setText("99");
    ASSERT_TRUE(test::spinUntil([&] { return !from->shownError().has_value(); }));
}

}  // namespace zk::shop_region_editor_test
