// The resource editor over scripted calls: what a staff resource offers and
// fills in, the seats and name checks by table (nothing is sent while one
// fails), the group choices, what a new and a saved resource show, leaving
// with and without edits, the read-only states, and the schedule's return
// taking only the follow flag and the in-use counts from the server.
#include "features/shop/resource/shop_res_edit_controller.h"
#include "features/shop/resource/ui/shop_resource_edit_view.h"

#include "support/test_util.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_res_edit_controller_test_detail {

// The argument is taken by value, so the coroutine frame keeps its own copy: a fixture list passed
// in, such as `listed`, answers as it stood when the call was made, even if the test changes it
// afterwards.
template <typename T>
QCoro::Task<T> editGive(T value) {
    co_return value;
}

QCoro::Task<> editDone() {
    co_return;
}

// The defaults make a member the editor can offer: location "0", state 2 and resource "0", which
// means bound to none. A test overrides one of them to have the member left out. The serial comes
// from the id, so user 2 has the serial "S2".
ShopStaff editMember(const char* userid, const char* name, const char* loc = "0", qint64 state = 2,
                     const char* rid = "0") {
    ShopStaff m;
    m.userid = QString::fromLatin1(userid);
    m.sn = QStringLiteral("S") + m.userid;
    m.name = QString::fromLatin1(name);
    m.locationid = QString::fromLatin1(loc);
    m.state = state;
    m.resourceid = QString::fromLatin1(rid);
    return m;
}

ShopResGroup editGroup(const char* id, qint64 kind, const char* loc, qint64 state = 1) {
    ShopResGroup g;
    g.rgid = QString::fromLatin1(id);
    g.kind = kind;
    g.locationid = QString::fromLatin1(loc);
    g.nameText = QStringLiteral("G") + g.rgid;
    g.state = state;
    return g;
}

// Repeats a whole unit rather than a single QChar, so a character that takes two UTF-16 units
// stays intact.
QString editRepeat(const QString& unit, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

}  // namespace shop_res_edit_controller_test_detail

using namespace shop_res_edit_controller_test_detail;

// Runs the editor without a server. Its calls go to lambdas that answer from the fields below and
// record what they were given; a test fills the fields, drives the controller or its view, and
// then reads the records.
class ShopResEditControllerTest : public ::testing::Test {
protected:
    // One call to save, as the controller made it. The store id and the extra attributes are
    // dropped, since no test here looks at them.
    struct Sent {
        ShopResource r;
        ShopLabels name;
        QString rgid;
        qint64 seats = 0;
        qint64 state = 0;
        QString userid;
    };

    ShopManage store() const {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        return s;
    }
    // The lambdas read the fields when they are called, so `listed`, `staff` and `leaveAnswer` may
    // still change after the editor is built. `withSchedule` is read right here, so it must be set
    // before editor() is called. They capture the fixture by pointer, so a controller must not
    // outlive it.
    ShopResEditDeps deps() {
        ShopResEditDeps d;
        d.save = [this](QString, ShopResource r, Json, ShopLabels name, QString rgid, qint64 seats, qint64 state,
                        QString userid) {
            sent << Sent{r, name, rgid, seats, state, userid};
            // The save succeeds every time, so a test that expects nothing to be sent has to look
            // at `sent`, not at the answer.
            return editGive(Result::fromMap(Json{{"state", 1}, {"value", {{"resourceid", "5"}}}}));
        };
        d.resources = [this](QString, qint64, QString) { return editGive(listed); };
        d.staff = [this](QString) { return editGive(staff); };
        d.remove = [](ShopManage, ShopResource) { return editGive(true); };
        if (withSchedule)
            d.schedule = [this](ShopManage, ShopResource, bool canEdit) {
                scheduleOpened << canEdit;
                return editDone();
            };
        d.changed = [this](QString) { ++marked; };
        d.confirmLeave = [this] {
            ++leaveAsked;
            return editGive(leaveAnswer);
        };
        d.toast = [this](const QString& t, MessageType) { toasts << t; };
        d.uiLang = QStringLiteral("en");
        return d;
    }
    // The signal is connected before start(), so a close cannot be missed. The connection has no
    // context object and ends with the controller, which the tests hold as a local and so destroy
    // before the fixture's lists.
    std::unique_ptr<ShopResEditController> editor(ShopResource r, QList<ShopResGroup> groups = {},
                                                  std::optional<ShopManage> s = std::nullopt) {
        auto c = std::make_unique<ShopResEditController>(deps(), s.value_or(store()), std::move(r), std::move(groups));
        QObject::connect(c.get(), &ShopResEditController::closeWith, [this](std::optional<bool> a) { closed << a; });
        c->start();
        return c;
    }
    // A resource that exists on the server: it has an id and version "4", which a save must send
    // back. It sits at location "7", which the staff and group lists of the tests are matched
    // against.
    static ShopResource saved(qint64 kind) {
        ShopResource r = ShopResource::fresh(kind, QStringLiteral("7"));
        r.resourceid = QStringLiteral("33");
        r.version = QStringLiteral("4");
        r.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Desk")}});
        return r;
    }
    // Pending events run first, so the view has caught up with the controller's last change before
    // the lookup. A missing widget and one of another type both give null. Look a widget up again
    // after a change instead of keeping the earlier pointer, as the view may have replaced it.
    template <typename W>
    static W* find(QWidget& view, const char* key) {
        QApplication::processEvents();
        return view.findChild<W*>(QString::fromLatin1(key));
    }

    QList<Sent> sent;
    QList<ShopResource> listed;
    ShopStaffList staff;
    bool withSchedule = true;
    QList<bool> scheduleOpened;
    int marked = 0;
    int leaveAsked = 0;
    bool leaveAnswer = false;
    QStringList toasts;
    // One entry for each close, in order: true after a save, and nullopt when the user just left.
    QList<std::optional<bool>> closed;
};

// Of the rows below, 1 repeats the owner, 3 works at location 8 while the resource is at 7, 4 is
// in state 1, and 5 already belongs to resource 40. That leaves the owner, 2 (whose location "0"
// does not rule them out) and 6, in that order.
TEST_F(ShopResEditControllerTest, ANewStaffResourceOffersItsMembersAndNamesItAfterThePick) {
    staff.owner.userid = QStringLiteral("1");
    staff.owner.sn = QStringLiteral("S1");
    staff.owner.name = QStringLiteral("Owner");
    staff.staff = {editMember("1", "Owner again"),
                   editMember("2", ""),
                   editMember("3", "Far", "8"),
                   editMember("4", "Pending", "7", 1),
                   editMember("5", "Bound", "7", 2, "40"),
                   editMember("6", "Here", "7")};
    auto c = editor(ShopResource::fresh(2, QStringLiteral("7")));
    // The staff list arrives through a task, so the options are complete only once the state holds
    // it.
    ASSERT_TRUE(spinUntil([&] { return c->state().get().staff.has_value(); }));
    const AppSelectOptions<QString> options = c->staffOptions();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].value, "1");
    EXPECT_EQ(options[0].subtitle.value_or(QString()), "shopm_rel_owner");
    EXPECT_EQ(options[1].value, "2");
    EXPECT_EQ(options[1].label, "S2 · sn S2") << "no name: the serial";
    EXPECT_EQ(options[2].value, "6");

    ShopResourceEditView view(*c);
    EXPECT_EQ(find<QWidget>(view, "shopres_seats"), nullptr) << "a staff resource has no seats field";
    auto* field = find<AppSelectField<QString>>(view, "shopres_staff");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->tappable());
    EXPECT_EQ(find<QWidget>(view, "shopres_sched_row"), nullptr);
    EXPECT_EQ(find<QWidget>(view, "shopres_delete"), nullptr);

    // Without a member the save stops at the staff field.
    c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Chair 1"));
    test::await(c->save());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(c->staffErr().value_or(QString()), "shopres_err_staff");
    // A typed name stays; a blank one takes the member's (the serial without a name).
    c->pickStaff(QStringLiteral("6"));
    EXPECT_EQ(c->nameInputs().of(QStringLiteral("en"))->value(), "Chair 1");
    c->nameInputs().of(QStringLiteral("en"))->setText(QString());
    c->pickStaff(QStringLiteral("2"));
    EXPECT_EQ(c->nameInputs().of(QStringLiteral("en"))->value(), "S2");
    c->seatsInput().setText(QStringLiteral("5"));
    test::await(c->save());
    ASSERT_EQ(sent.size(), 1);
    // The input held 5 and yet 1 is sent: a staff resource is saved with one seat whatever the
    // seats input says.
    EXPECT_EQ(sent[0].seats, 1);
    EXPECT_EQ(sent[0].userid, "2");
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
}

// User 77 is on the resource but not in the staff list, which has just the owner. The second
// option can therefore come only from the name and serial stored on the resource itself.
TEST_F(ShopResEditControllerTest, ASavedStaffResourceKeepsItsMember) {
    staff.owner.userid = QStringLiteral("1");
    ShopResource r = saved(2);
    r.userid = QStringLiteral("77");
    r.staffName = QStringLiteral("Bo");
    r.staffSn = QStringLiteral("770");
    auto c = editor(r);
    ASSERT_TRUE(spinUntil([&] { return c->state().get().staff.has_value(); }));
    const AppSelectOptions<QString> options = c->staffOptions();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options[1].value, "77");
    EXPECT_EQ(options[1].label, "Bo · sn 770") << "the member who left still shows";
    ShopResourceEditView view(*c);
    auto* field = find<AppSelectField<QString>>(view, "shopres_staff");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->tappable()) << "the member of a saved resource stays";
    EXPECT_EQ(AppSelectField<QString>::shownText(field->args()), "Bo · sn 770");
    // Called past the disabled field on purpose: the controller itself has to ignore a pick on a
    // saved resource.
    c->pickStaff(QStringLiteral("1"));
    EXPECT_EQ(c->state().get().userid, "77");
}

// Seats run from 1 to 9999 and a name holds at most 32 code points in each language, with the
// store's own language required. The rows sit on both sides of each limit, and a row without
// `sentSeats` must send nothing.
TEST_F(ShopResEditControllerTest, SeatsAndNamesAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        QString seats;
        QString en;
        QString zh;
        std::optional<qint64> sentSeats;  // none: blocked
        const char* nameErr;
    };
    // One code point that QString stores as two units. 32 of them have a size() of 64 and still
    // pass, so the limit has to be counted in code points and not by size().
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::vector<Case> cases = {
        {"seats 0", "0", "Desk", "", std::nullopt, ""},
        {"seats 10000", "10000", "Desk", "", std::nullopt, ""},
        {"no seats", "", "Desk", "", std::nullopt, ""},
        {"seats 9999", "9999", "Desk", "", 9999, ""},
        {"seats 0012", "0012", "Desk", "", 12, ""},
        {"32 code points", "1", editRepeat(emoji, 32), "", 1, ""},
        {"33 code points", "1", editRepeat(emoji, 33), "", std::nullopt, "shopm_err_name_long"},
        {"33 in another language", "1", "Desk", editRepeat(QStringLiteral("a"), 33), std::nullopt,
         "shopm_err_name_long"},
        {"no name in the store's language", "1", "", "Zhuo", std::nullopt, "shopm_err_name_required"},
        {"a control character", "1", QStringLiteral("De\u0007sk"), "", std::nullopt, "shopm_err_name_bad"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sent.clear();
        // A new editor for each row, so neither the `tried` flag nor an error carries over from
        // the row before.
        auto c = editor(ShopResource::fresh(1, QStringLiteral("7")));
        c->seatsInput().setText(k.seats);
        c->nameInputs().of(QStringLiteral("en"))->setText(k.en);
        c->nameInputs().of(QStringLiteral("zh"))->setText(k.zh);
        test::await(c->save());
        EXPECT_TRUE(c->state().get().tried);
        // Checked on the seats rows as well, where it must be empty: bad seats block the save
        // without blaming the name.
        EXPECT_EQ(c->nameErr().value_or(QString()), QString::fromLatin1(k.nameErr));
        if (k.sentSeats) {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].seats, *k.sentSeats);
            // A resource of kind 1 has no member, which is sent as "0" and not as an empty string.
            EXPECT_EQ(sent[0].userid, "0");
        } else {
            EXPECT_TRUE(sent.isEmpty());
        }
    }
    // The field's error shows once a save was tried.
    auto c = editor(ShopResource::fresh(1, QStringLiteral("7")));
    c->seatsInput().setText(QStringLiteral("0"));
    ShopResourceEditView view(*c);
    auto* seats = find<AppTextField>(view, "shopres_seats");
    ASSERT_NE(seats, nullptr);
    EXPECT_FALSE(seats->shownError());
    test::await(c->save());
    // Found again so that the events the save left behind are handled and the field carries its
    // error.
    seats = find<AppTextField>(view, "shopres_seats");
    ASSERT_NE(seats, nullptr);
    EXPECT_EQ(seats->shownError().value_or(QString()), "shopres_err_seats");
}

// Group 2 is of another kind and group 3 at another location, so both are left out. Group 4 is
// switched off (state 2) but stays on offer, marked as off. The choice of no group, "0", comes
// first.
TEST_F(ShopResEditControllerTest, TheGroupChoicesAreThoseOfItsKindAndLocation) {
    auto c = editor(
        saved(1), {editGroup("1", 1, "7"), editGroup("2", 3, "7"), editGroup("3", 1, "8"), editGroup("4", 1, "7", 2)});
    const AppSelectOptions<QString> options = c->groupOptions();
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].value, "0");
    EXPECT_EQ(options[0].label, "shopres_group_none");
    EXPECT_EQ(options[1].value, "1");
    EXPECT_EQ(options[2].value, "4");
    EXPECT_EQ(options[2].subtitle.value_or(QString()), "shopres_off");
    c->setGroup(QStringLiteral("4"));
    test::await(c->save());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].rgid, "4");
    // This "4" is the version that saved() gave the resource, not the id of the group picked
    // above.
    EXPECT_EQ(sent[0].r.version, "4");
    EXPECT_EQ(sent[0].state, 1);
}

TEST_F(ShopResEditControllerTest, ASavedResourceLeadsToItsScheduleAndTakesOnlyItsHintBack) {
    ShopResource r = saved(1);
    r.inUse.products = 2;
    auto c = editor(r);
    ShopResourceEditView view(*c);
    ASSERT_NE(find<QWidget>(view, "shopres_sched_row"), nullptr);
    ASSERT_NE(find<QWidget>(view, "shopres_in_use"), nullptr);
    ASSERT_NE(find<QWidget>(view, "shopres_delete"), nullptr);
    c->nameInputs().of(QStringLiteral("en"))->setText(QStringLiteral("Desk 2"));
    // Keeps the id, by which the editor can find it in the list it reads after the schedule
    // closes, and differs in version, name, follow flag and counts, so the checks below can tell
    // which of them were taken over.
    ShopResource fresh = r;
    fresh.version = QStringLiteral("9");
    fresh.follow = false;
    fresh.inUse.products = 0;
    fresh.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("Renamed")}});
    listed = {fresh};
    test::await(c->schedule());
    // The schedule is told whether this user may edit; the owner of an open store may.
    EXPECT_EQ(scheduleOpened, QList<bool>{true});
    EXPECT_EQ(marked, 1) << "the cached lists go stale";
    EXPECT_FALSE(c->state().get().r.follow);
    EXPECT_EQ(c->state().get().r.inUse.products, 0);
    EXPECT_EQ(c->state().get().r.version, "4") << "a schedule has its own version";
    EXPECT_EQ(c->nameInputs().of(QStringLiteral("en"))->value(), "Desk 2");
    QApplication::processEvents();
    EXPECT_EQ(find<QWidget>(view, "shopres_in_use"), nullptr);

    // Without the console's hours page the row has nowhere to go.
    withSchedule = false;
    auto bare = editor(saved(1));
    ShopResourceEditView bareView(*bare);
    EXPECT_EQ(find<QWidget>(bareView, "shopres_sched_row"), nullptr);
    EXPECT_NE(find<QWidget>(bareView, "shopres_delete"), nullptr);
}

// Each leave that goes through closes with nullopt, so the caller can tell it from a save. The
// first editor has no edits and closes without the question.
TEST_F(ShopResEditControllerTest, LeavingAsksOnlyWithEdits) {
    auto c = editor(saved(1));
    test::await(c->leave());
    EXPECT_EQ(leaveAsked, 0);
    EXPECT_EQ(closed, (QList<std::optional<bool>>{std::nullopt}));
    closed.clear();
    auto edited = editor(saved(1));
    edited->setOn(false);
    test::await(edited->leave());
    EXPECT_EQ(leaveAsked, 1);
    EXPECT_TRUE(closed.isEmpty()) << "kept on a refusal";
    // The callback reads this when asked, so the same editor gets a different answer the second
    // time.
    leaveAnswer = true;
    test::await(edited->leave());
    EXPECT_EQ(closed, (QList<std::optional<bool>>{std::nullopt}));
}

// The first row shows that the store's state 4 outweighs being its owner. In the second the user
// is staff (rel 2) and holds a permission, but not the one that this kind of resource needs.
TEST_F(ShopResEditControllerTest, ReadOnlyStatesDisableEverything) {
    struct Case {
        const char* name;
        qint64 state;
        qint64 rel;
        QStringList perms;
        const char* notice;
    };
    const std::vector<Case> cases = {
        {"a locked store, even for the owner", 4, 1, {}, "shopm_readonly_locked"},
        {"staff without the kind's permission", 1, 2, {QStringLiteral("staff")}, "shopres_readonly"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShopManage s = store();
        s.state = k.state;
        s.my.rel = k.rel;
        s.my.perms = k.perms;
        auto c = editor(saved(1), {}, s);
        EXPECT_FALSE(c->canEdit());
        ShopResourceEditView view(*c);
        auto* notice = find<AppNotice>(view, "shopres_edit_readonly");
        ASSERT_NE(notice, nullptr);
        EXPECT_NE(notice->findChild<QLabel*>(), nullptr);
        bool said = false;
        for (QLabel* l : notice->findChildren<QLabel*>()) said = said || l->text() == QString::fromLatin1(k.notice);
        EXPECT_TRUE(said);
        EXPECT_FALSE(find<AppSwitch>(view, "shopres_on")->isEnabled());
        EXPECT_FALSE(find<QLineEdit>(view, "shopres_name_en")->isEnabled());
        EXPECT_EQ(find<QWidget>(view, "shopres_delete"), nullptr);
        // Called directly, past the disabled widgets: the controller has to refuse by itself.
        test::await(c->save());
        EXPECT_TRUE(sent.isEmpty());
    }
}

}  // namespace zk::test
