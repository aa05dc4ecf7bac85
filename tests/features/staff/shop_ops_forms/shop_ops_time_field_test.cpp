// The forms' shared date-time field: the time or the empty text, the clear
// button only over a time and outside busy, where the wheel opens (the value,
// else the earliest time, else now) and what a pick or a clear hands back,
// and the error under it.
#include "features/staff/shop_ops_forms/ui/shop_ops_form_fields.h"

#include "core/text/time_format.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ops_time_field_test {

// The three times all differ, so the start handed to the wheel tells which of them was chosen.
// kEarliest lies 3'600'000 ms, one hour, after kNow, and kValue 86'400'000 ms, one day, after it.
constexpr qint64 kNow = 1'790'000'000'000;
constexpr qint64 kEarliest = kNow + 3'600'000;
constexpr qint64 kValue = kNow + 86'400'000;

// The arguments of one call to pick. They are collected in a list, so a wheel opened twice or not
// at all shows up as a wrong size.
struct Opened {
    QString title;
    qint64 start = 0;
    std::optional<qint64> earliest;
};

TEST(ShopOpsTimeField, ShowsTheTimeOpensTheWheelWhereItShouldAndHandsBackPicksAndClears) {
    struct Case {
        const char* name;
        qint64 value;
        std::optional<qint64> earliest;
        bool busy;
        QString label;
        bool clearable;
        std::optional<qint64> start;  // none: a tap opens nothing
    };
    // The rows walk the choice of start: kValue wins although kEarliest is also given, kEarliest
    // is used when the value is 0, and kNow is left when neither is there. A negative value such
    // as -5 counts as no time, just like 0.
    const QList<Case> cases = {
        {"empty", 0, std::nullopt, false, QStringLiteral("Not set"), false, kNow},
        {"empty with an earliest time", 0, kEarliest, false, QStringLiteral("Not set"), false, kEarliest},
        {"a time", kValue, kEarliest, false, localTimeText(kValue), true, kValue},
        {"no time below 1", -5, std::nullopt, false, QStringLiteral("Not set"), false, kNow},
        {"busy", kValue, std::nullopt, true, localTimeText(kValue), false, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<Opened> opened;
        // Keeps the callback that pick received, so the test can play the wheel and answer after
        // the opening has been checked.
        std::function<void(qint64)> picked;
        QList<qint64> changes;
        ShopOpsTimeFieldArgs a;
        a.keyPrefix = QStringLiteral("t");
        a.caption = QStringLiteral("Starts");
        a.emptyText = QStringLiteral("Not set");
        a.value = k.value;
        a.busy = k.busy;
        a.earliest = k.earliest;
        a.now = kNow;
        a.onChanged = [&changes](qint64 ms) { changes << ms; };
        a.pick = [&](const QString& title, qint64 start, std::optional<qint64> earliest, std::function<void(qint64)> then) {
            opened << Opened{title, start, earliest};
            picked = std::move(then);
        };
        // The callbacks hold references to opened, picked and changes. The field is declared after
        // them and so destroyed first.
        std::unique_ptr<QWidget> field(shopOpsTimeField(std::move(a)));
        field->show();
        auto* row = field->findChild<AppActionRow*>(QStringLiteral("t"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("app_action_label"))->text(), k.label);
        EXPECT_EQ(row->isEnabled(), !k.busy);
        auto* clear = field->findChild<QToolButton*>(QStringLiteral("t_clear"));
        EXPECT_EQ(clear != nullptr, k.clearable);
        EXPECT_EQ(field->findChild<QLabel*>(QStringLiteral("t_err")), nullptr);

        // The row is worked by keyboard. In the busy case it is disabled, so the key must not
        // reach pick, and the rest of the round is skipped.
        QTest::keyClick(row, Qt::Key_Space);
        if (!k.start) {
            EXPECT_TRUE(opened.isEmpty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first().title, QStringLiteral("Starts"));
        EXPECT_EQ(opened.first().start, *k.start);
        EXPECT_EQ(opened.first().earliest, k.earliest);
        // The pick is one minute past kValue, so it can't be mistaken for the value already set.
        // It has to arrive unchanged, and a clear is reported as 0: the case with a button yields
        // two changes, the others one.
        picked(kValue + 60'000);
        if (clear) clear->click();
        EXPECT_EQ(changes, clear ? (QList<qint64>{kValue + 60'000, 0}) : QList<qint64>{kValue + 60'000});
    }
}

TEST(ShopOpsTimeField, AnErrorShowsUnderItAndWithoutAPickerATapOpensNothing) {
    ShopOpsTimeFieldArgs a;
    a.keyPrefix = QStringLiteral("t");
    a.emptyText = QStringLiteral("Not set");
    a.errorKey = QStringLiteral("shopops_err_pick");
    bool changed = false;
    a.onChanged = [&changed](qint64) { changed = true; };
    std::unique_ptr<QWidget> field(shopOpsTimeField(std::move(a)));
    field->show();
    auto* err = field->findChild<QLabel*>(QStringLiteral("t_err"));
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->text(), shopOpsFormErrorText(QStringLiteral("shopops_err_pick")));
    // pick was left unset here, so the key press must neither call it nor report a change.
    QTest::keyClick(field->findChild<AppActionRow*>(QStringLiteral("t")), Qt::Key_Space);
    EXPECT_FALSE(changed);
}

}  // namespace zk::shop_ops_time_field_test
