// The slot rule block as a page embeds it: the choices it lists, what hides
// while the rule follows the store's hours, the exception list against today,
// the adding steps, the group field's states and where an error lands.
#include "services/shop/stock/ui/shop_slot_rule_editor.h"

#include "core/registry.h"
#include "core/translator.h"
#include "services/shop/stock/shop_slot_rule_form.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_slot_rule_editor_test_detail {

// Page passes this as the key prefix and puts it before each name it looks up, so the tests write
// the short names.
const QString K = QStringLiteral("k_");

// Monday to Friday with one segment each, counted in minutes from midnight: 540 is 9:00 and 1080
// is 18:00. The capacity is a text, so that an empty one can differ from "0".
ShopSlotRule weekdays() {
    ShopSlotRule r;
    for (int d = 1; d <= 5; ++d) r.week[d] = {ShopSeg{540, 1080}};
    r.cap = "4";
    return r;
}

// A page holding the rule and building the block again with every edit.
struct Page {
    // The callback captures this and reads editor when it runs, so a Page must stay where it was
    // built, and no change may be reported before make_unique has returned.
    explicit Page(ShopSlotRuleEditorArgs a) {
        a.keyPrefix = K;
        a.onChanged = [this](ShopSlotRule r) {
            // The rule is recorded before it is moved into the next arguments; the other way
            // round, the list would hold a moved-from rule.
            changes.append(r);
            // Starting from the editor's present arguments keeps whatever a test has set since,
            // such as a group list. The rule alone is replaced.
            ShopSlotRuleEditorArgs next = editor->args();
            next.rule = std::move(r);
            editor->setArgs(std::move(next));
        };
        // A fixed day keeps the past and live marks independent of the clock. A test can still
        // bring its own.
        if (!a.today) a.today = QDate(2026, 3, 27);
        editor = std::make_unique<ShopSlotRuleEditor>(std::move(a));
    }
    template <typename T = QWidget>
    T* at(const QString& name) const {
        // Widgets given to deleteLater during a rebuild stay findable until their delete event
        // runs. Without this flush, a check that a control is gone could still see the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (T* w : editor->findChildren<T*>(K + name))
            if (w->parent()) return w;
        return nullptr;
    }
    // The key sits on the inner line edit, so the search climbs its parents to the text field that
    // holds the error. With no such input the loop never starts and the answer is null.
    AppTextField* field(const QString& name) const {
        QLineEdit* input = at<QLineEdit>(name);
        for (QObject* o = input; o; o = o->parent())
            if (auto* f = qobject_cast<AppTextField*>(o)) return f;
        return nullptr;
    }
    std::unique_ptr<ShopSlotRuleEditor> editor;
    QList<ShopSlotRule> changes;
};

}  // namespace shop_slot_rule_editor_test_detail

namespace rule_ed = shop_slot_rule_editor_test_detail;

TEST(ShopSlotRuleEditorTest, ChoicesListAnOddLengthLastAndFollowingHidesTheOwnWeek) {
    ShopSlotRule r = rule_ed::weekdays();
    // 75 minutes is not among the regular lengths, so it comes as the twelfth option, behind them,
    // instead of being lost or sorted in.
    r.len = 75;
    ShopSlotRuleEditorArgs a;
    a.rule = r;
    rule_ed::Page page(std::move(a));
    // The name finds the pick field, and the cast then proves that its values are qint64. A wrong
    // type gives null and stops at the assert.
    auto* len = dynamic_cast<AppSelectField<qint64>*>(page.at<AppPickField>("len"));
    auto* step = dynamic_cast<AppSelectField<qint64>*>(page.at<AppPickField>("step"));
    ASSERT_TRUE(len && step);
    ASSERT_EQ(len->args().options.size(), 12u);
    EXPECT_EQ(len->args().options.back().value, 75);
    // The expected label is the text key itself, so the check does not depend on the wording of
    // any language.
    EXPECT_EQ(len->args().options.back().label, "shopstk_minutes");
    EXPECT_EQ(step->args().options.size(), 11u);
    EXPECT_NE(page.at("week_1"), nullptr);
    EXPECT_NE(page.at("exc"), nullptr);

    auto* follow = page.at<QAbstractButton>("follow");
    ASSERT_NE(follow, nullptr);
    QTest::mouseClick(follow, Qt::LeftButton);
    ASSERT_EQ(page.changes.size(), 1);
    EXPECT_TRUE(page.changes.last().follow);
    // Following hides the week but leaves it in the rule, so the hours are still there if the
    // switch is turned back.
    EXPECT_EQ(page.changes.last().week, r.week) << "a whole new rule, the rest kept";
    EXPECT_EQ(page.at("week_1"), nullptr);
    EXPECT_EQ(page.at("exc"), nullptr);
    EXPECT_NE(page.field("cap"), nullptr);
    EXPECT_NE(page.field("ahead"), nullptr);
    EXPECT_NE(page.field("cutoff"), nullptr);
}

TEST(ShopSlotRuleEditorTest, ExceptionsAreMarkedAgainstTodayAndSixtyLiveOnesFillTheList) {
    ShopSlotRule r = rule_ed::weekdays();
    r.exc = {ShopExc{"2026-03-20", {}}};
    // The 59 closed days run from today, 27 March, to 24 May. With the past day at index 0 the
    // list holds 60 entries, of which 59 count towards the limit.
    for (int i = 0; i < 59; ++i) r.exc.append(ShopExc{shopDayText(QDate(2026, 3, 27).addDays(i)), {}});
    QStringList caps;
    ShopSlotRuleEditorArgs a;
    a.rule = r;
    a.onExcCap = [&caps](QString d) { caps << d; };
    rule_ed::Page page(std::move(a));
    EXPECT_NE(page.at("exc_past_0"), nullptr);
    EXPECT_EQ(page.at("exc_cap_0"), nullptr) << "no capacities for a past day";
    // Index 1 is today itself, which is still live and so has a capacity button.
    EXPECT_EQ(page.at("exc_past_1"), nullptr);
    ASSERT_NE(page.at("exc_cap_1"), nullptr);
    EXPECT_TRUE(page.at("exc_add")->isEnabled()) << "59 live and one past";
    EXPECT_EQ(page.at("exc_full"), nullptr);

    // Switching the first live day open gives it 10:00 to 22:00 and its segment editor.
    QTest::mouseClick(page.at<QAbstractButton>("exc_closed_1"), Qt::LeftButton);
    ASSERT_EQ(page.changes.size(), 1);
    // The switch changes the entry at index 1 in place. The past day at index 0 keeps its
    // position, so row numbers still match the list.
    EXPECT_EQ(page.changes.last().exc[1].seg, (QList<ShopSeg>{ShopSeg{600, 1320}}));
    EXPECT_NE(page.at("exc_seg_1_row_0"), nullptr);

    ShopSlotRuleEditorArgs full = page.editor->args();
    // 1 June comes after the last listed day and is the sixtieth live one, so adding closes
    // although the list now holds 61 entries.
    full.rule = ShopSlotRuleForm::addExc(full.rule, "2026-06-01");
    page.editor->setArgs(full);
    EXPECT_FALSE(page.at("exc_add")->isEnabled());
    auto* note = page.at<QLabel>("exc_full");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "shopstk_exc_full") << "n = 60 in the pack's text";

    // The location's today a week later: seven more are past and the list has room again.
    full.today = QDate(2026, 4, 3);
    page.editor->setArgs(full);
    EXPECT_TRUE(page.at("exc_add")->isEnabled());
    // Index 7 is 2 April, the last of the days that have just passed. The live count falls from 60
    // to 53.
    EXPECT_NE(page.at("exc_past_7"), nullptr);
}

TEST(ShopSlotRuleEditorTest, AddingAsksADayUpToTheDaysAheadAndKeepsDatesInOrder) {
    ShopSlotRule r = rule_ed::weekdays();
    r.aheadDays = 10;
    r.exc = {ShopExc{"2026-03-30", {}}};
    QList<std::pair<QDate, QDate>> asked;
    // The picker reads this variable when it is called, so changing it between the calls changes
    // the next reply. The first reply is a date that the rule already has.
    std::optional<QString> answer = QString("2026-03-30");
    ShopSlotRuleEditorArgs a;
    a.rule = r;
    a.pickDate = [&](QDate first, QDate last) -> QCoro::Task<std::optional<QString>> {
        asked.append({first, last});
        co_return answer;
    };
    rule_ed::Page page(std::move(a));
    // await runs the coroutine to its end, so the checks below see its final result.
    await(page.editor->addExc());
    ASSERT_EQ(asked.size(), 1);
    // The range starts today and ends aheadDays later: 27 March plus 10 days is 6 April.
    EXPECT_EQ(asked.first(), std::make_pair(QDate(2026, 3, 27), QDate(2026, 4, 6)));
    EXPECT_TRUE(page.changes.isEmpty()) << "that date is listed already";
    answer.reset();
    await(page.editor->addExc());
    EXPECT_TRUE(page.changes.isEmpty()) << "dismissed";
    answer = QString("2026-03-28");
    await(page.editor->addExc());
    ASSERT_EQ(page.changes.size(), 1);
    ASSERT_EQ(page.changes.last().exc.size(), 2);
    // 28 March lies before the listed 30 March, so it must come first and not at the end. It
    // starts without segments, which means closed.
    EXPECT_EQ(page.changes.last().exc[0].date, "2026-03-28");
    EXPECT_TRUE(page.changes.last().exc[0].seg.isEmpty());
}

TEST(ShopSlotRuleEditorTest, AnEmptyCapacityOffersTheGroupsInTheirStates) {
    ShopSlotRule r = rule_ed::weekdays();
    int retries = 0;
    QStringList picked;
    ShopSlotRuleEditorArgs first;
    first.allowGroups = true;
    first.rule = r;
    first.onRgid = [&picked](QString id) { picked << id; };
    // The failure is set from the start but stays hidden while the rule has its capacity of "4".
    first.groupsFailed = true;
    first.onRetryGroups = [&retries] { ++retries; };
    rule_ed::Page page(std::move(first));
    EXPECT_EQ(page.at("groups_error"), nullptr) << "a fixed capacity needs no group";
    // Clearing goes through the page's callback, which builds the block again with an empty
    // capacity. That rebuild is what brings up the group part and its error.
    page.field("cap")->clear();
    ASSERT_FALSE(page.changes.isEmpty());
    EXPECT_EQ(page.changes.last().cap, "") << "empty, not 0";
    ASSERT_NE(page.at("groups_error"), nullptr);
    QTest::mouseClick(page.at<QAbstractButton>("groups_retry"), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    ShopSlotRuleEditorArgs a = page.editor->args();
    a.groupsFailed = false;
    // A list that is there but has no groups gets its own note, which differs from the failed
    // state above.
    a.groupList = QList<ShopResGroupBrief>{};
    page.editor->setArgs(a);
    EXPECT_NE(page.at("groups_empty"), nullptr);
    // The second group has state 2 and is the chosen one. It must remain listed and selected,
    // marked as disabled, so that the present choice can still be seen.
    a.groupList = QList<ShopResGroupBrief>{{"Rooms", "61", 1}, {"Old rooms", "62", 2}};
    a.rgid = "62";
    page.editor->setArgs(a);
    auto* group = dynamic_cast<AppSelectField<QString>*>(page.at<AppPickField>("rgid"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->args().value, QString("62"));
    EXPECT_EQ(group->args().options.at(1).subtitle, QString("shopstk_disabled"));
    // The field's callback is called directly, without opening the picker. The choice goes out
    // through onRgid, apart from the rule's own changes.
    group->args().onChanged("61");
    EXPECT_EQ(picked, QStringList{"61"});

    // The capacity is still empty here, so it is allowGroups alone that removes the group field
    // and switches the hint to its plain wording.
    ShopSlotRuleEditorArgs fixed = page.editor->args();
    fixed.allowGroups = false;
    page.editor->setArgs(fixed);
    EXPECT_EQ(page.at("rgid"), nullptr);
    EXPECT_EQ(page.at<QLabel>("cap_fixed_hint")->text(), "shopstk_slot_cap_fixed_hint_plain");
}

TEST(ShopSlotRuleEditorTest, AnErrorLandsAtItsControlOrUnderTheBlock) {
    struct Case {
        const char* name;
        QString error;
        QString path;
        QString field;  // the number field showing it; "" for a label
        QString label;
    };
    // Errors with an empty path are placed by their text, and server errors by their path below
    // slot. A path without a place of its own, such as "len", falls back to the line under the
    // block.
    const Case cases[] = {
        {"the capacity check", "shopstk_err_slot_cap", "", "cap", ""},
        {"the week check", "shopstk_err_slot_week", "", "", "week_err"},
        {"the cut-off check", "shopstk_err_slot_cutoff", "", "cutoff", ""},
        {"the server at slot.cap", "Below what is booked (3)", "cap", "cap", ""},
        {"the server at slot.ahead_days", "Too far", "ahead_days", "ahead", ""},
        {"the server elsewhere under slot", "Length not offered", "len", "", "err"},
        {"an unplaced text", "Something else", "", "", "err"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ShopSlotRuleEditorArgs a;
        a.rule = rule_ed::weekdays();
        a.error = k.error;
        a.errorPath = k.path;
        rule_ed::Page page(std::move(a));
        // All three fields are checked in every case, so an error shown at a second control fails
        // as well as one that is missing.
        for (const QString& f : {QString("cap"), QString("ahead"), QString("cutoff")}) {
            AppTextField* field = page.field(f);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->shownError().value_or(""), f == k.field ? k.error : "") << f.toStdString();
        }
        for (const QString& l : {QString("week_err"), QString("err")}) {
            auto* label = page.at<QLabel>(l);
            // A missing label counts as an empty text, so a case passes whether the unused label
            // is absent or blank.
            EXPECT_EQ(label ? label->text() : QString(), l == k.label ? k.error : "") << l.toStdString();
        }
    }
}

}  // namespace zk::test
