// The product editor's resource attribute input over scripted lists: the value
// round trip (nothing, a group added, a resource added, each removed, back to
// null), numbers written back as texts, the rows' texts before and after the
// lists came and for a record that went, the picker offering only what is not
// referenced, and when the add action shows, by table.
#include "page_parts/shop/resource/shop_res_attr_model.h"
#include "page_parts/shop/resource/ui/shop_res_attr_field.h"

#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_res_attr_field_test_detail {

// Runs the resource attribute field and its model against ports that answer from lists in the
// fixture, and follows a value from the input through the picker to the change callback. The ports
// read the fixture's lists, failure flag and pick answer at each call, so a test steers the next
// load or pick by setting them beforehand. Loading and picking are asynchronous and are waited
// for, while a removal reports its change within the click.
template <typename T>
QCoro::Task<T> attrGive(T value) {
    co_return value;
}

// The co_return is never reached, but it makes this a coroutine. The exception is therefore stored
// in the task and comes out where the load is awaited; in a plain function it would leave the call
// itself.
QCoro::Task<QList<ShopResGroup>> attrFailGroups() {
    throw std::runtime_error("down");
    co_return {};
}

// State 1 is in use and state 2 is off, as the rows and picker lines below show. The defaults give
// a group in use, with two resources, at the first location.
ShopResGroup attrGroup(const char* id, const char* name, qint64 state = 1, qint64 count = 2, const char* loc = "1") {
    ShopResGroup g;
    g.rgid = QString::fromLatin1(id);
    g.nameText = QString::fromLatin1(name);
    g.state = state;
    g.count = count;
    g.locationid = QString::fromLatin1(loc);
    return g;
}

ShopResource attrResource(const char* id, const char* name, qint64 state = 1, const char* loc = "1") {
    ShopResource r;
    r.resourceid = QString::fromLatin1(id);
    // Only an English name is given, which matches the language the ports ask for.
    r.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    r.state = state;
    r.locationid = QString::fromLatin1(loc);
    return r;
}

ShopLocation attrLocation(const char* id, const char* name) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.name = ShopLabels({{QStringLiteral("en"), QString::fromLatin1(name)}});
    return l;
}

// Builds the expected value with the same class the field uses, so it says nothing about the JSON
// layout; the tests pin that with separate dump checks.
Json attrRefs(const QStringList& groups, const QStringList& ids) {
    ShopResRefs r;
    r.groups = groups;
    r.ids = ids;
    return r.toValue();
}

}  // namespace shop_res_attr_field_test_detail

using namespace shop_res_attr_field_test_detail;

// Supplies the lists and records what the field does with its ports: the kinds asked for, what the
// picker was offered and each change. Fields and models built from it hold callbacks into it and
// must not outlive it.
class ShopResAttrFieldTest : public ::testing::Test {
protected:
    ShopResAttrPorts ports() {
        ShopResAttrPorts p;
        p.groups = [this](QString, qint64 kind) {
            asked << kind;
            // Decided at each call, so clearing the flag lets a retry on the same field succeed.
            return failing ? attrFailGroups() : attrGive(groups);
        };
        p.resources = [this](QString, qint64) { return attrGive(resources); };
        p.locations = [this](QString) { return attrGive(locations); };
        // Stands in for the picker dialog: keeps what it was offered and answers at once with the
        // prepared choice.
        p.pick = [this](QString title, QString prefix, AppSelectOptions<QString> options) {
            pickTitle = title;
            pickPrefix = prefix;
            offered = options;
            return attrGive(pickAnswer);
        };
        p.uiLang = QStringLiteral("en");
        return p;
    }
    ShopResAttrFieldArgs args(std::optional<Json> value, bool enabled = true) {
        ShopResAttrFieldArgs a;
        a.merchantid = QStringLiteral("1001");
        a.rkind = 1;
        a.label = QStringLiteral("Room *");
        a.value = std::move(value);
        a.onChanged = [this](std::optional<Json> v) { changes << v; };
        a.enabled = enabled;
        a.keyPrefix = QStringLiteral("shop_res_attr_room_");
        return a;
    }
    // Loads the model without a widget, for checks on rows and options alone.
    std::unique_ptr<ShopResAttrModel> loadedModel() {
        auto m = std::make_unique<ShopResAttrModel>(ports(), QStringLiteral("1001"), 1, QStringLiteral("p_"));
        test::await(m->load());
        return m;
    }

    // One record in use and one off in each list. The resource that is off sits at the second
    // location, so a mixed-up location name would show.
    QList<ShopResGroup> groups{attrGroup("61", "Tables"), attrGroup("63", "Old hall", 2, 0)};
    QList<ShopResource> resources{attrResource("9001", "Room A"), attrResource("9002", "Room B", 2, "2")};
    QList<ShopLocation> locations{attrLocation("1", "Bangsar"), attrLocation("2", "Mid Valley")};
    bool failing = false;
    QList<qint64> asked;
    QString pickTitle, pickPrefix;
    AppSelectOptions<QString> offered;
    std::optional<QString> pickAnswer;
    // An empty optional means the field reported no value, which differs from a value with two
    // empty lists.
    QList<std::optional<Json>> changes;
};

// Each step starts from the value the step before left behind, so their order matters.
TEST_F(ShopResAttrFieldTest, TheValueGoesRoundTrip) {
    ShopResAttrField field(args(std::nullopt), ports());
    ASSERT_TRUE(spinUntil([&] { return field.model().loaded(); }, 30000));
    EXPECT_EQ(asked, QList<qint64>{1}) << "the attribute's kind, every location";
    EXPECT_TRUE(field.model().rows(field.value()).isEmpty());

    // Picker values carry their type in front: "g:" for a group and "r:" for a single resource, so
    // equal ids in the two lists can't be confused.
    pickAnswer = QStringLiteral("g:61");
    auto* add = field.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_add"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return changes.size() == 1; }, 30000));
    EXPECT_EQ(pickTitle, "Room *");
    EXPECT_EQ(pickPrefix, "shop_res_attr_room_opt_");
    EXPECT_EQ(changes[0], std::optional<Json>(attrRefs({"61"}, {})));
    // Pins the stored form: ids as texts, and both keys present even when one list is empty.
    EXPECT_EQ(changes[0]->dump(), R"({"groups":["61"],"ids":[]})");
    // The input shows what it handed on; the picker now offers the rest.
    pickAnswer = QStringLiteral("r:9002");
    // Looked up again rather than reused, as the field may have rebuilt its content after the
    // change.
    add = field.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_add"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return changes.size() == 2; }, 30000));
    ASSERT_EQ(offered.size(), 2u);
    // The picker's top level holds two headings, "#g" for groups and "#r" for resources, with the
    // choices as their children.
    EXPECT_EQ(offered[0].value, "#g");
    ASSERT_EQ(offered[0].children.size(), 1u) << "the referenced group is not offered again";
    EXPECT_EQ(offered[0].children[0].value, "g:63");
    EXPECT_EQ(changes[1], std::optional<Json>(attrRefs({"61"}, {"9002"})));

    // Gives the field a turn to build the rows for the new value, without which the remove button
    // may not be there yet.
    QApplication::processEvents();
    auto* del = field.findChild<QToolButton*>(QStringLiteral("shop_res_attr_room_del_g_61"));
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(changes.last(), std::optional<Json>(attrRefs({}, {"9002"})));
    QApplication::processEvents();
    del = field.findChild<QToolButton*>(QStringLiteral("shop_res_attr_room_del_r_9002"));
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(changes.last(), std::nullopt) << "no references: no value at all";
    EXPECT_TRUE(field.value().is_null());
}

TEST_F(ShopResAttrFieldTest, RowsNameWhatTheValueHolds) {
    // Before the lists come: "#" and the id; numbers are shown as their text.
    ShopResAttrModel waiting(ports(), QStringLiteral("1001"), 1, QStringLiteral("p_"));
    // Mixes numbers with a text, and 7777 is in neither list, so one value covers conversion,
    // known records and a missing one. Rows come groups first, then single resources.
    const Json value = Json{{"groups", {63}}, {"ids", {9001, "7777"}}};
    QList<ShopResAttrRow> rows = waiting.rows(value);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, "#63");
    EXPECT_EQ(rows[0].key, "p_g_63");
    EXPECT_EQ(rows[1].deleteKey, "p_del_r_9001");
    // Nothing can be added before the lists came, as there are no candidates to offer yet.
    EXPECT_FALSE(waiting.canAdd(value));

    auto m = loadedModel();
    rows = m->rows(value);
    EXPECT_EQ(rows[0].title, "Old hall");
    EXPECT_TRUE(rows[0].off);
    // The expected texts are translation keys, because the test compares what the lookup returns
    // without a translated wording.
    EXPECT_EQ(rows[0].secondary, "shopres_attr_group_tag · shopres_off");
    EXPECT_EQ(rows[1].title, "Room A");
    EXPECT_EQ(rows[1].secondary, "");
    EXPECT_EQ(rows[2].title, "shopres_attr_gone") << "a reference that went is named so, and can be removed";
    // Removing writes the numbers back as texts.
    EXPECT_EQ(ShopResRefs::of(value).without(QStringLiteral("9001"), false).toValue().dump(),
              R"({"groups":["63"],"ids":["7777"]})");

    // The picker's lines: the location, the group's count or its off state.
    const AppSelectOptions<QString> options = m->options(Json());
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[0].children[0].subtitle.value_or(QString()), "Bangsar · shopres_count_n");
    // For a group that is off, the off text takes the place of the count.
    EXPECT_EQ(options[0].children[1].subtitle.value_or(QString()), "Bangsar · shopres_off");
    EXPECT_EQ(options[1].value, "#r");
    EXPECT_EQ(options[1].children[1].value, "r:9002");
    EXPECT_EQ(options[1].children[1].subtitle.value_or(QString()), "Mid Valley · shopres_off");
}

TEST_F(ShopResAttrFieldTest, TheAddActionShowsOnlyWithRoomAndSomethingLeft) {
    QStringList many;
    // The ids run from 100 to 148 and match none of the fixture's records, so all candidates are
    // left and only the number of references can hide the action.
    for (int i = 0; i < 49; ++i) many << QString::number(100 + i);
    struct Case {
        const char* name;
        Json value;
        bool enabled;
        bool canAdd;
    };
    // The limit is 50 references, groups and resources together: 49 still leave room for one,
    // while one group plus 49 ids fill it although candidates remain. A value that is not a map
    // counts as holding nothing.
    const std::vector<Case> cases = {
        {"nothing held", nullptr, true, true},
        {"a text, not a map", "61", true, true},
        {"49 references, candidates left", attrRefs({}, many), true, true},
        {"50 references", attrRefs({"61"}, many), true, false},
        {"everything referenced, far below 50", attrRefs({"61", "63"}, {"9001", "9002"}), true, false},
        {"disabled", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table writes null for no value, and the field expects an empty optional for that.
        ShopResAttrField field(args(c.value.is_null() ? std::nullopt : std::optional<Json>(c.value), c.enabled),
                               ports());
        ASSERT_TRUE(spinUntil([&] { return field.model().loaded(); }, 30000));
        QApplication::processEvents();
        EXPECT_EQ(field.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_add")) != nullptr, c.canAdd);
        if (!c.enabled) EXPECT_TRUE(field.findChildren<QToolButton*>().isEmpty()) << "no remove buttons";
    }
    // A disabled field still shows the rows it holds.
    ShopResAttrField shown(args(attrRefs({"61"}, {"9001"}), false), ports());
    ASSERT_TRUE(spinUntil([&] { return shown.model().loaded(); }, 30000));
    QApplication::processEvents();
    EXPECT_NE(shown.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_g_61")), nullptr);
    EXPECT_EQ(shown.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_del_g_61")), nullptr);
}

TEST_F(ShopResAttrFieldTest, AFailedLoadOffersARetryAndKeepsTheRows) {
    failing = true;
    ShopResAttrField field(args(attrRefs({"61"}, {})), ports());
    ASSERT_TRUE(spinUntil([&] { return field.model().state().get().failed; }, 30000));
    QApplication::processEvents();
    EXPECT_NE(field.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_error")), nullptr);
    EXPECT_EQ(field.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_add")), nullptr);
    // The value doesn't depend on the lists, so its row stays and falls back to "#" and the id.
    EXPECT_EQ(field.model().rows(field.value()).first().title, "#61");
    // The next load reads this flag, so the retry below gets the groups.
    failing = false;
    auto* retry = field.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_retry"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return field.model().loaded(); }, 30000));
    EXPECT_EQ(field.model().rows(field.value()).first().title, "Tables");
    // The store has none of the kind: said so.
    groups.clear();
    resources.clear();
    ShopResAttrField empty(args(std::nullopt), ports());
    ASSERT_TRUE(spinUntil([&] { return empty.model().loaded(); }, 30000));
    QApplication::processEvents();
    EXPECT_NE(empty.findChild<QWidget*>(QStringLiteral("shop_res_attr_room_none")), nullptr);
}

}  // namespace zk::test
