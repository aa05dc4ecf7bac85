// The audience picker over a scripted source: the friends reply's reading,
// the paging rules (a repeated or empty cursor ends it, 50 pages at most, a
// later page removing a contact), the limits, serial numbers typed by hand,
// the search and its load-more row, single mode and the leave question.
#include "page_parts/shop/widgets/shop_audience_picker.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_audience_test {

// Tests the audience picker in two layers. The first tests feed raw replies to the real source's
// static readers and failing results to its coroutines; the others run a controller over a
// scripted source that records every cursor asked for. open() connects the controller to that
// source and to recorded toasts and leave questions, then starts it, which begins loading the
// first tab. The script therefore has to be set before open(). Loads finish through the event
// loop, so tests spin until the state shows the result, while the outcome of a picker is read from
// its closing signal.
ShopAudienceItem contact(const QString& sn, const QString& name = {}) {
    return {ShopAudienceKind::contact, sn, name, {}};
}
ShopAudienceItem group(const QString& id, const QString& name = {}) {
    return {ShopAudienceKind::group, id, name, {}};
}

TEST(ShopAudienceSourceTest, FriendsRepliesReadLeniently) {
    // Serial 11 comes as a number and is read as text, and its remark wins over its name. The
    // empty remark of 12 falls back to the name. State 2 moves 13 to the removed set, while state
    // "1" as text keeps 14, which displays its serial for want of a name. An empty serial and
    // entries that are not maps are skipped, which leaves three.
    const Json value{
        {"list", Json::array({Json{{"sn", 11}, {"name", "Bee"}, {"remark", "My Bee"}},
                              Json{{"sn", "12"}, {"name", "Cat"}, {"remark", ""}},
                              Json{{"sn", "13"}, {"state", 2}, {"name", "Gone"}}, Json{{"sn", "14"}, {"state", "1"}},
                              Json{{"sn", ""}, {"name", "no sn"}}, "not a map", 5})},
        {"next", "c2"}};
    // The second argument is the cursor this page was asked with. The reply names c2, which
    // differs from c1, so paging goes on.
    const ShopAudiencePage p = ShopImAudienceSource::contactsOf(value, "c1");
    ASSERT_EQ(p.items.size(), 3);
    EXPECT_EQ(p.items[0].id, "11");
    EXPECT_EQ(p.items[0].name, "My Bee");
    EXPECT_EQ(p.items[1].name, "Cat");
    EXPECT_EQ(p.items[2].display(), "14");
    EXPECT_EQ(p.removed, QSet<QString>{"13"});
    EXPECT_EQ(p.next, "c2");

    // Paging ends on a repeated cursor, an empty page or a list that is none.
    const std::pair<Json, const char*> ends[] = {
        {Json{{"list", Json::array({Json{{"sn", "1"}}})}, {"next", "c1"}}, "the same cursor"},
        {Json{{"list", Json::array()}, {"next", "c9"}}, "an empty page"},
        {Json{{"list", "x"}, {"next", "c9"}}, "no list"},
        {Json("not a map"), "no map"},
    };
    // Each reply is read as the answer to c1. The empty page and the broken list drop c9 although
    // it is a new cursor, because a page that brings nothing must not lead to another request.
    for (const auto& [reply, why] : ends) EXPECT_EQ(ShopImAudienceSource::contactsOf(reply, "c1").next, "") << why;

    // The numeric id 7 becomes text, and a group without a name is kept. The entry with an empty
    // id and the bare 3 are dropped.
    const QList<ShopAudienceItem> groups = ShopImAudienceSource::groupsOf(
        Json{{"list", Json::array({Json{{"id", 7}, {"name", "Kopi"}}, Json{{"id", ""}}, Json{{"id", "8"}}, 3})}});
    EXPECT_EQ(groups, (QList<ShopAudienceItem>{group("7"), group("8")}));
    // Equality passed above although group("7") has no name, so comparing items does not cover
    // names and they need a check of their own.
    EXPECT_EQ(groups[0].name, "Kopi");
    EXPECT_EQ(groups[0].key(), "group:7");
    EXPECT_TRUE(ShopImAudienceSource::groupsOf(Json{{"list", Json::object()}}).isEmpty());
}

TEST(ShopAudienceSourceTest, AFailedReplyThrowsItsKey) {
    // The first function answers for contacts, the second for groups. Different keys show which of
    // them an error came from.
    ShopImAudienceSource source(
        [](QString) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 0}, {"key", "im.busy"}});
        },
        []() -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 0}, {"key", "im.off"}});
        });
    // Caught by hand and not with EXPECT_THROW, because the key inside the error is what matters
    // here.
    try {
        test::await(source.contacts(QString()));
        FAIL() << "no error";
    } catch (const ShopAudienceError& e) {
        EXPECT_EQ(e.key(), "im.busy");
    }
    EXPECT_THROW(test::await(source.groups()), ShopAudienceError);
}

// Pages by cursor from a script; every request is recorded.
class ScriptedSource : public ShopAudienceSource {
public:
    // Must be set before a picker with a contacts tab opens, since calling an empty std::function
    // throws.
    std::function<ShopAudiencePage(const QString& since)> page;
    QList<ShopAudienceItem> groupList;
    bool failGroups = false;
    // Fails requests that carry a cursor and lets the first page through, so a test can have
    // loaded contacts and a failed later page together.
    bool failMore = false;
    QStringList asked;
    int groupCalls = 0;

    QCoro::Task<ShopAudiencePage> contacts(QString since) override {
        // Recorded before the possible failure, so asked counts attempts, not successes.
        asked << since;
        if (failMore && !since.isEmpty()) throw ShopAudienceError("x");
        co_return page(since);
    }
    QCoro::Task<QList<ShopAudienceItem>> groups() override {
        ++groupCalls;
        if (failGroups) throw ShopAudienceError("x");
        co_return groupList;
    }
};

class ShopAudiencePickerTest : public ::testing::Test {
protected:
    // The controller keeps a pointer to the fixture's source and its ports write to the fixture. A
    // test holds the controller in a local variable, so it is gone before either of them.
    std::unique_ptr<ShopAudiencePickerController> open(ShopAudiencePickerArgs args) {
        args.source = &source;
        ShopAudiencePickerPorts ports;
        ports.toast = [this](const QString& text, MessageType) { toasts << text; };
        ports.confirmLeave = [this]() -> QCoro::Task<bool> {
            // Counted before the answer is given, so a question answered with a refusal counts as
            // well.
            ++asks;
            co_return leave;
        };
        auto c = std::make_unique<ShopAudiencePickerController>(std::move(args), std::move(ports));
        c->start();
        return c;
    }
    // n contacts named after their serial numbers, from sn0 on.
    static QList<ShopAudienceItem> people(int sn0, int n) {
        QList<ShopAudienceItem> out;
        for (int i = 0; i < n; ++i) out << contact(QString::number(sn0 + i), QStringLiteral("P%1").arg(sn0 + i));
        return out;
    }

    ScriptedSource source;
    QStringList toasts;
    int asks = 0;
    bool leave = true;
};

TEST_F(ShopAudiencePickerTest, PagingStopsAtARepeatedCursorAndAtTheFiftiethPage) {
    // Every page names a fresh cursor: the picker stops asking after 50.
    source.page = [](const QString& since) {
        // The cursor carries the page number: an empty one gives contact 1000 and c1, c1 gives
        // 1001 and c2, and so on without end.
        ShopAudiencePage p;
        const int n = since.isEmpty() ? 0 : since.mid(1).toInt();
        p.items = people(1000 + n, 1);
        p.next = QStringLiteral("c%1").arg(n + 1);
        return p;
    };
    auto c = open({});
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().contacts.loaded.has_value(); }));
    // The first page came from start(), so 49 more should do. The bound of 60 leaves room for a
    // 51st request to show up, and still ends the loop if the cursor is never cleared.
    for (int i = 0; i < 60 && !c->state().get().next.isEmpty(); ++i) test::await(c->fetchMore());
    EXPECT_EQ(source.asked.size(), 50);
    EXPECT_EQ(c->state().get().contacts.loaded->size(), 50);
    EXPECT_EQ(c->more(), ShopAudienceMore::none);

    // A cursor seen before ends the paging at once.
    source.asked.clear();
    // The cursors run a, a2 and back to a. The third page names a cursor other than its own, so
    // comparing with the last request is not enough; the picker has to remember all it has used.
    source.page = [](const QString& since) {
        ShopAudiencePage p;
        p.items = people(since.isEmpty() ? 1 : 2, 1);
        p.next = since.isEmpty() ? QStringLiteral("a") : QString();
        if (since == QLatin1String("a")) p.next = QStringLiteral("a2");
        if (since == QLatin1String("a2")) p.next = QStringLiteral("a");
        return p;
    };
    auto again = open({});
    ASSERT_TRUE(test::spinUntil([&] { return again->state().get().contacts.loaded.has_value(); }));
    // Five calls, of which two may reach the source; the rest must do nothing.
    for (int i = 0; i < 5; ++i) test::await(again->fetchMore());
    EXPECT_EQ(source.asked, (QStringList{"", "a", "a2"}));
}

TEST_F(ShopAudiencePickerTest, LaterPagesRemoveAndReplaceAndTheListStaysSorted) {
    source.page = [](const QString& since) {
        ShopAudiencePage p;
        if (since.isEmpty()) {
            p.items = {contact("30", "zed"), contact("31", "Amy"), contact("32", "bob")};
            p.next = "n1";
        } else {
            // Contact 31 comes again under a new name, which must replace the old entry and move
            // it to its new place.
            p.items = {contact("33", "Carl"), contact("31", "Abe")};
            p.removed = {"30"};
        }
        return p;
    };
    auto c = open({});
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().contacts.loaded.has_value(); }));
    // With a cursor open and no search, the row reads as busy even before loadMore() is called.
    EXPECT_EQ(c->more(), ShopAudienceMore::busy);
    c->loadMore();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().next.isEmpty(); }));
    QStringList names;
    for (const ShopAudienceItem& i : c->rows()) names << i.display();
    // Sorting ignores case: by character code Carl would stand before bob. Contact 30 is gone
    // through the removal.
    EXPECT_EQ(names, (QStringList{"Abe", "bob", "Carl"}));
}

TEST_F(ShopAudiencePickerTest, SearchFindsNamesAndNumbersAndAsksBeforePagingOn) {
    source.page = [](const QString& since) {
        ShopAudiencePage p;
        p.items = since.isEmpty() ? QList<ShopAudienceItem>{contact("5120", "Dee"), contact("77", "Ella")}
                                  : QList<ShopAudienceItem>{contact("99", "Fay")};
        p.next = since.isEmpty() ? QStringLiteral("n") : QString();
        return p;
    };
    auto c = open({});
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().contacts.loaded.has_value(); }));
    // The search is trimmed and matches inside the number: 12 is found in 5120 but not in 77.
    c->setSearch("  12 ");
    ASSERT_EQ(c->rows().size(), 1);
    EXPECT_EQ(c->rows()[0].name, "Dee");
    EXPECT_EQ(c->more(), ShopAudienceMore::manual) << "a search pages on only when asked";
    c->setSearch("ELL");
    EXPECT_EQ(c->rows().size(), 1);
    c->setSearch("nobody");
    EXPECT_TRUE(c->rows().isEmpty());
    EXPECT_EQ(c->more(), ShopAudienceMore::none) << "no load-more under the empty state";
    // Three searches and still just the request from the start, so typing never pages by itself.
    EXPECT_EQ(source.asked.size(), 1);

    source.failMore = true;
    // Clearing the search brings back both loaded contacts, the two rows counted after the
    // failure.
    c->setSearch("");
    c->loadMore();
    ASSERT_TRUE(test::spinUntil([&] { return c->more() == ShopAudienceMore::failed; }));
    EXPECT_EQ(c->rows().size(), 2) << "the loaded contacts stay";
    source.failMore = false;
    // The failure must leave the cursor in place, otherwise this second call would have no page to
    // ask for and Fay would never arrive.
    c->loadMore();
    ASSERT_TRUE(test::spinUntil([&] { return c->more() == ShopAudienceMore::none; }));
    EXPECT_EQ(c->rows().size(), 3);
}

TEST_F(ShopAudiencePickerTest, LimitsTypedNumbersAndTheConfirmedOrder) {
    source.page = [](const QString&) {
        ShopAudiencePage p;
        p.items = {contact("21", "Gus")};
        return p;
    };
    source.groupList = {group("g1"), group("g2"), group("g3")};
    ShopAudiencePickerArgs a;
    a.maxGroups = 2;
    // Contact 500 is chosen from the start but is not on the loaded page, so it is shown ahead of
    // the friends just like a typed number.
    a.initial = {group("g1"), contact("500")};
    auto c = open(a);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().contacts.loaded.has_value(); }));
    EXPECT_EQ(source.groupCalls, 0) << "groups load when their tab first shows";

    // A number typed by hand that is not a friend heads the list under its own number.
    EXPECT_FALSE(c->addSn("0123"));
    EXPECT_EQ(toasts.takeLast(), zk::tr("shopm_err_sn"));
    EXPECT_TRUE(c->addSn(" 888 "));
    EXPECT_TRUE(c->addSn("21"));
    QStringList shown;
    for (const ShopAudienceItem& i : c->rows()) shown << i.display();
    EXPECT_EQ(shown, (QStringList{"500", "888", "Gus"}));

    c->selectTab(1);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().groups.loaded.has_value(); }));
    // With g1 chosen already, g2 fills the limit of two and g3 is refused. Taking g1 off frees a
    // place, and the second try with g3 goes through silently.
    c->toggle(group("g2"));
    c->toggle(group("g3"));
    EXPECT_EQ(toasts.takeLast(), zk::tr("shopm_aud_max", {{"n", "2"}}));
    c->toggle(group("g1"));
    c->toggle(group("g3"));
    EXPECT_TRUE(toasts.isEmpty());
    ShopAudienceItem noted = group("g9");
    noted.note = "taken";
    c->toggle(noted);
    EXPECT_FALSE(c->chosen(noted));

    // The spy has to exist before confirm(), because it records from its creation on.
    QSignalSpy closed(c.get(), &ShopAudiencePickerController::closeWith);
    c->confirm();
    ASSERT_EQ(closed.size(), 1);
    const auto chosen = closed.at(0).at(0).value<std::optional<QList<ShopAudienceItem>>>();
    ASSERT_TRUE(chosen);
    // g1 is missing since it was taken off; the others keep the order in which they were chosen,
    // with the initial 500 first.
    EXPECT_EQ(*chosen,
              (QList<ShopAudienceItem>{contact("500"), contact("888"), contact("21"), group("g2"), group("g3")}));
}

TEST_F(ShopAudiencePickerTest, SingleModeClosesOnTheTapAndMultiAsksOnlyAfterAChange) {
    source.groupList = {group("g1"), group("g2")};
    ShopAudiencePickerArgs single;
    single.mode = ShopAudienceMode::single;
    // With contacts off the groups tab is the first one, so it loads at the start and the contact
    // script is not needed yet.
    single.contacts = false;
    auto one = open(single);
    EXPECT_EQ(one->tabs(), QList<ShopAudienceKind>{ShopAudienceKind::group});
    ASSERT_TRUE(test::spinUntil([&] { return one->state().get().groups.loaded.has_value(); }));
    QSignalSpy picked(one.get(), &ShopAudiencePickerController::closeWith);
    one->toggle(group("g2"));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.at(0).at(0).value<std::optional<QList<ShopAudienceItem>>>(), QList<ShopAudienceItem>{group("g2")});

    source.page = [](const QString&) { return ShopAudiencePage{}; };
    ShopAudiencePickerArgs multi;
    multi.initial = {contact("9")};
    auto many = open(multi);
    QSignalSpy left(many.get(), &ShopAudiencePickerController::closeWith);
    test::await(many->leave());
    EXPECT_EQ(asks, 0);
    ASSERT_EQ(left.size(), 1);
    // The signal still carries its argument, but an empty optional, which tells leaving apart from
    // confirming an empty choice.
    EXPECT_FALSE(left.at(0).at(0).value<std::optional<QList<ShopAudienceItem>>>());

    auto changed = open(multi);
    QSignalSpy held(changed.get(), &ShopAudiencePickerController::closeWith);
    // Off and on again equals the initial choice, so nothing counts as changed. The third toggle
    // leaves contact 9 off, and that difference is what makes leave() ask.
    changed->toggle(contact("9"));
    changed->toggle(contact("9"));
    EXPECT_FALSE(changed->changed()) << "chosen again, as it started";
    changed->toggle(contact("9"));
    leave = false;
    test::await(changed->leave());
    EXPECT_EQ(asks, 1);
    // A refused leave question must not close the picker; the next leave(), answered with yes,
    // closes it once.
    EXPECT_TRUE(held.isEmpty());
    leave = true;
    test::await(changed->leave());
    EXPECT_EQ(held.size(), 1);
}

TEST_F(ShopAudiencePickerTest, AFailedTabShowsItsErrorUntilARetry) {
    source.failGroups = true;
    ShopAudiencePickerArgs a;
    a.contacts = false;
    auto c = open(a);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().groups.failed; }));
    // The source is mended before retry(), which asks again. The failed flag must then be cleared
    // along with the new rows, or the error would stay above a loaded list.
    source.failGroups = false;
    source.groupList = {group("g1")};
    c->retry();
    ASSERT_TRUE(test::spinUntil([&] { return c->rows().size() == 1; }));
    EXPECT_FALSE(c->state().get().groups.failed);
}

}  // namespace zk::shop_audience_test
