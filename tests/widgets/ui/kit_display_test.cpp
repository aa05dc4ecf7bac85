// The kit's display pieces: star rating, account tier badge, step timeline,
// key fingerprint, icon label, icon badges, app icons and the catalogue grid.
#include "core/registry.h"
#include "widgets/kit_ports.h"
#include "core/translator.h"
#include "core/waker.h"
#include "widgets/app_icon_source.h"
#include "widgets/ui/app_icon_view.h"
#include "support/log_capture.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_card_paint.h"
#include "widgets/ui/app_key_fingerprint.h"
#include "widgets/ui/app_notice.h"
#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_badges.h"
#include "widgets/ui/icon_label.h"
#include "widgets/ui/image_rotation_widget.h"
#include "widgets/ui/loading_widget.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/tier_badge.h"
#include "widgets/ui/tx_summary_card.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QGraphicsEffect>
#include <QImage>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <cmath>
#include <limits>

namespace zk {
namespace {

// Shows the key and its parameters, so that tests see what was asked for.
class EchoTranslator : public Translator {
public:
    // Binds this object as the registry's translator for as long as it lives; the destructor binds
    // null again. Tests declare it before the widgets they build, so that it goes away after them.
    // Two alive at once would not nest: the end of the inner one leaves no translator for the
    // outer one.
    EchoTranslator() { Registry::instance().bind<Translator>(this); }
    ~EchoTranslator() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // Joins the key and the parameters with blanks. A QMap iterates in key order, so the result
    // doesn't depend on the order in which a widget inserted its parameters: max=5 comes before
    // n=4 either way. Without parameters the key stands alone.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList parts{key};
        for (auto it = params.begin(); it != params.end(); ++it) parts << it.key() + QLatin1Char('=') + it.value();
        return parts.join(QLatin1Char(' '));
    }
};

// ---- Star rating

AppStarRatingArgs stars(double value, int size = 16, int count = 5) {
    // Arguments for a row that displays a value. The callback stays empty, and its absence is what
    // makes the row a display without star cells.
    AppStarRatingArgs a;
    a.value = value;
    a.size = size;
    a.count = count;
    return a;
}

// The same arguments with a callback, which turns the row into an input. The default size is 32
// here against 16 for display, so tests that care about drawn sizes pass their own.
AppStarRatingArgs starInput(double value, std::function<void(int)> onChanged, int size = 32, int count = 5) {
    AppStarRatingArgs a = stars(value, size, count);
    a.onChanged = std::move(onChanged);
    return a;
}

// Spells the row as one character a star: F full, H half, - empty. Stars are numbered from 1, so
// the loop runs up to and including count().
QString shape(const AppStarRating& r) {
    QString s;
    for (int k = 1; k <= r.count(); ++k) {
        const auto st = r.star(k);
        s += st == AppStarRating::Star::full ? QLatin1Char('F') : st == AppStarRating::Star::half ? QLatin1Char('H') : QLatin1Char('-');
    }
    return s;
}

TEST(AppStarRatingTest, DisplayRoundsToHalvesAndLabelsThem) {
    EchoTranslator echo;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values are doubled, rounded and held within 0 and twice the count. 3.24 gives 6.48, so 6
    // halves and three full stars; 3.25 gives 6.5, which goes up to 7 and adds a half. 7 of 5 ends
    // at 10, -2 at 0, and a NaN counts as 0.
    struct Case {
        double value;
        int count;
        int halves;
        const char* shape;
        const char* n;
    } cases[] = {
        {3.5, 5, 7, "FFFH-", "3.5"}, {3.24, 5, 6, "FFF--", "3"}, {3.25, 5, 7, "FFFH-", "3.5"},
        {7, 5, 10, "FFFFF", "5"},    {-2, 5, 0, "-----", "0"},   {0.25, 5, 1, "H----", "0.5"},
        {1, 1, 2, "F", "1"},         {nan, 5, 0, "-----", "0"},  {4, 5, 8, "FFFF-", "4"},
    };
    for (const auto& c : cases) {
        // The count comes first and the value second, here and in label(); swapped arguments would
        // still compile, since both convert.
        EXPECT_EQ(AppStarRating::halves(c.count, c.value), c.halves) << c.value;
        AppStarRating row(stars(c.value, 16, c.count));
        EXPECT_EQ(shape(row), QString::fromLatin1(c.shape)) << c.value;
        // One star in all takes the singular.
        const QString label = QStringLiteral("ugc_stars_of%1 max=%2 n=%3")
                                  .arg(c.count == 1 ? QStringLiteral("_one") : QString())
                                  .arg(c.count)
                                  .arg(QString::fromLatin1(c.n));
        // The label speaks the rounded value, not the one passed in: 3.24 reads n=3. Whole numbers
        // carry no decimal, so 4 reads "4" and not "4.0".
        EXPECT_EQ(AppStarRating::label(c.count, c.value), label) << c.value;
        EXPECT_EQ(row.accessibleName(), label);
        // A display row asks for exactly its stars, with no gap between them: five of 16 make 80
        // by 16.
        EXPECT_EQ(row.sizeHint(), QSize(16 * c.count, 16));
        EXPECT_EQ(row.findChild<QWidget*>(QStringLiteral("star-1")), nullptr) << "display stars carry no keys";
    }
}

TEST(AppStarRatingTest, InputPicksWholeStarsByTapAndDrag) {
    QList<int> picked;
    // An input row deals in whole stars: the half in 2.5 goes up to a third full star and is never
    // drawn as H.
    AppStarRating row(starInput(2.5, [&](int n) { picked << n; }));
    row.resize(150, 48);
    row.show();
    EXPECT_EQ(row.current(), 3);
    EXPECT_EQ(shape(row), QStringLiteral("FFF--"));
    // 150 points over 5 stars give cells of 30. The stars were asked for at 32, which doesn't fit
    // such a cell, so they are drawn at 24.
    EXPECT_DOUBLE_EQ(row.cellWidth(), 30);
    EXPECT_DOUBLE_EQ(row.drawnStarSize(), 24);
    for (int k = 1; k <= 5; ++k) {
        auto* cell = row.findChild<QWidget*>(QStringLiteral("star-%1").arg(k));
        ASSERT_NE(cell, nullptr) << k;
        // The cells tile the row edge to edge over its full height of 48, so a tap above or below
        // the drawn star still lands on one.
        EXPECT_EQ(cell->geometry(), QRect((k - 1) * 30, 0, 30, 48));
    }

    // The expected star follows from the cell under x: 95 / 30 is 3.17, inside the fourth cell; 2
    // is in the first and 149 in the fifth. The last tap, at 75, hits the third star. That it
    // still counts as current after three other picks shows that the row doesn't take a pick over
    // by itself: its owner has to call setValue.
    struct Tap {
        int x;
        QList<int> calls;
    } taps[] = {{95, {4}}, {2, {1}}, {149, {5}}, {75, {}} /* the current star */};
    for (const auto& t : taps) {
        picked.clear();
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(t.x, 24));
        // As vectors: the toolkit's own comparison of two empty lists trips UBSan.
        EXPECT_EQ(std::vector<int>(picked.begin(), picked.end()), std::vector<int>(t.calls.begin(), t.calls.end()))
            << t.x;
    }

    // A drag inside one cell reports once; beyond the last star it picks the last.
    picked.clear();
    // The press at 10 lies on star 1 but isn't reported, because the pointer moves on before the
    // release. The moves from 35 to 58 all fall in the cell from 30 to 60 and give a single 2. The
    // release at 400 repeats the star already reported and adds nothing.
    QTest::mousePress(&row, Qt::LeftButton, {}, QPoint(10, 24));
    for (int x : {35, 40, 50, 58}) QTest::mouseMove(&row, QPoint(x, 24));
    QTest::mouseMove(&row, QPoint(400, 24));
    QTest::mouseRelease(&row, Qt::LeftButton, {}, QPoint(400, 24));
    EXPECT_EQ(picked, (QList<int>{2, 5}));

    // Stars smaller than the cell keep their size; a wide row caps cells at 48.
    AppStarRating small(starInput(0, [](int) {}, 16));
    // An even share would be 1000 / 5 = 200 points a cell. With the cap the five cells end at 240,
    // so x = 1000 lies far past the last star and pickAt has to hold it at 5.
    small.resize(1000, 48);
    EXPECT_DOUBLE_EQ(small.cellWidth(), 48);
    EXPECT_DOUBLE_EQ(small.drawnStarSize(), 16);
    EXPECT_EQ(small.pickAt(1000), 5);
}

TEST(AppStarRatingTest, StepActionsStayWithinOneAndCount) {
    EchoTranslator echo;
    // up and down tell whether the step is possible and so what increase() and decrease() return;
    // upTo and downTo are the reported values. A 0 there stands for no report. An input can start
    // at 0 stars, but stepping down stops at 1.
    struct Case {
        double value;
        int count;
        bool up, down;
        int upTo, downTo;
    } cases[] = {{3, 5, true, true, 4, 2}, {5, 5, false, true, 0, 4}, {1, 5, true, false, 2, 0},
                 {1, 1, false, false, 0, 0}, {0, 5, true, false, 1, 0}};
    for (const auto& c : cases) {
        QList<int> calls;
        AppStarRating row(starInput(c.value, [&](int n) { calls << n; }, 32, c.count));
        EXPECT_EQ(row.accessibleName(), QStringLiteral("ugc_stars_input"));
        // Both steps are taken from c.value, since the callback here merely records and never
        // feeds the new value back. With 3 the reports are 4 and then 2, not 4 and then 3.
        EXPECT_EQ(row.increase(), c.up) << c.value;
        EXPECT_EQ(row.decrease(), c.down) << c.value;
        QList<int> want;
        if (c.up) want << c.upTo;
        if (c.down) want << c.downTo;
        // Compares the whole list, so a step that returns false but still calls back would fail
        // here.
        EXPECT_EQ(calls, want) << c.value;
    }
    // Keys go through the same steps.
    QList<int> calls;
    AppStarRating row(starInput(3, [&](int n) { calls << n; }));
    // Right then left gives 4 and 2 for the same reason as above: the row still stands at 3 when
    // the second key arrives.
    QTest::keyClick(&row, Qt::Key_Right);
    QTest::keyClick(&row, Qt::Key_Left);
    EXPECT_EQ(calls, (QList<int>{4, 2}));
    // After the owner sets a value, the spoken description must follow it. The name says what the
    // control is and stays free of the value; the description carries the count and the maximum.
    row.setValue(4);
    EXPECT_EQ(row.accessibleDescription(), QStringLiteral("ugc_stars_of max=5 n=4"));
}

// ---- Tier badge

TEST(TierBadgeTest, ShowsWhatTheAccountEarns) {
    EchoTranslator echo;
    // Ranks are held within 1 and 10, so 0 and -3 read as level 1 and 15 as level 10. Two ranks
    // share a tier: 5 is in tier 2, 9 and 10 are in tier 4. A personal account shows a badge from
    // rank 2 on or when it is pro, and a company does even at the lowest level. Codes 0 and 99
    // stand for no known type: they show nothing, and their names start with a blank because the
    // type part is empty.
    struct Case {
        int code;
        int rank;
        bool pro;
        bool shown;
        int tier;
        const char* name;
    } cases[] = {
        {1, 1, false, false, 0, "tier_personal tier_level n=1"},
        {1, 0, false, false, 0, "tier_personal tier_level n=1"},
        {1, -3, false, false, 0, "tier_personal tier_level n=1"},
        {1, 2, false, true, 0, "tier_personal tier_level n=2"},
        {1, 1, true, true, 0, "tier_personal tier_level n=1 tier_pro"},
        {3, 0, false, true, 0, "tier_company tier_level n=1"},
        {2, 15, false, true, 4, "tier_group tier_level n=10"},
        {4, 5, true, true, 2, "tier_merchant tier_level n=5 tier_pro"},
        {0, 9, true, false, 4, " tier_level n=9 tier_pro"},
        {99, 9, false, false, 4, " tier_level n=9"},
    };
    for (const auto& c : cases) {
        QWidget host;
        // The badge needs a parent here. Qt counts a top-level widget as hidden until it is shown,
        // whereas a child of a window not yet shown is hidden only if something hid it, so
        // isHidden() tells the badge's own decision.
        TierBadge badge(c.code, c.rank, c.pro, 24, &host);
        EXPECT_EQ(!badge.isHidden(), c.shown) << c.code << " " << c.rank;
        EXPECT_EQ(TierBadge::tierOf(c.rank), c.tier) << c.rank;
        EXPECT_EQ(badge.accessibleName(), QString::fromLatin1(c.name));
        // The "V" mark overhangs by 0.16 of the size; a hidden badge takes no space.
        const QSize size = !c.shown ? QSize(0, 0) : c.pro ? QSize(28, 28) : QSize(24, 24);
        // For the pro mark, 24 x 0.16 is 3.84; 27.84 goes up to 28 in both directions so that the
        // mark isn't clipped.
        EXPECT_EQ(badge.sizeHint(), size) << c.code << " " << c.rank;
    }
    // The code of a type must lead back to the same type, and the undefined type must keep code 0,
    // which the table above relies on to mean no badge.
    EXPECT_EQ(accountTypeOf(accountTypeCode(AccountType::merchant)), AccountType::merchant);
    EXPECT_EQ(accountTypeCode(AccountType::undefined), 0);
}

TEST(TierBadgeTest, HigherTiersDarkenInLightThemesAndLightenInDarkOnes) {
    for (AccountType type : {AccountType::personal, AccountType::group, AccountType::company, AccountType::merchant,
                             AccountType::undefined}) {
        for (bool dark : {false, true}) {
            // Only a starting value: the first rank skips the step check and then stores its own
            // lightness here.
            double previous = dark ? 0 : 1;
            // The first rank of each of the five tiers, so every turn of the loop moves on by
            // exactly one tier.
            for (int rank : {1, 3, 5, 7, 9}) {
                const double l = TierBadge::colorFor(type, rank, dark).lightnessF();
                if (rank > 1) {
                    // 0.07 a tier, unless clamped at 0.18 … 0.82.
                    const double step = dark ? l - previous : previous - l;
                    // Once a colour reaches a clamp its step can be shorter than 0.07, so the
                    // exact size is checked just away from the clamps. The check after this one
                    // holds everywhere: a clamped tier may equal its neighbour but must not go the
                    // other way.
                    if (l > 0.181 && l < 0.819) {
                        EXPECT_NEAR(step, 0.07, 0.006) << int(type) << " " << rank;
                    }
                    EXPECT_GE(step, -0.001);
                }
                EXPECT_GE(l, 0.18 - 0.005);
                EXPECT_LE(l, 0.82 + 0.005);
                previous = l;
            }
        }
    }
    // An unknown type takes the personal colour; light tier 0 is base + 0.14.
    EXPECT_EQ(TierBadge::colorFor(AccountType::undefined, 4, true), TierBadge::colorFor(AccountType::personal, 4, true));
    // The channels of this colour run from 30 to 229, so its lightness is (229 + 30) / 2 / 255,
    // about 0.51. Light rank 1 is then near 0.65 and loses 0.07 a tier. Dark themes run the scale
    // the other way, so there it is the top tier, rank 10, that reaches 0.65.
    const double base = QColor::fromRgba(0xFF1E88E5).lightnessF();
    EXPECT_NEAR(TierBadge::colorFor(AccountType::personal, 1, false).lightnessF(), base + 0.14, 0.006);
    EXPECT_NEAR(TierBadge::colorFor(AccountType::personal, 10, true).lightnessF(), base + 0.14, 0.006);

    // Text on a badge is a nearly opaque black on light colours and white on darker ones. The
    // yellow must fall on the side of white, the blue on the other; a change of the threshold
    // shows up at one of the two.
    EXPECT_EQ(TierBadge::onColor(Qt::white), QColor(0, 0, 0, 222));
    EXPECT_EQ(TierBadge::onColor(QColor(0xFF1E88E5)), QColor(Qt::white));
    EXPECT_EQ(TierBadge::onColor(QColor(0xFFFFEB3B)), QColor(0, 0, 0, 222));
}

// ---- Step timeline

AppStepEntry step(const QString& title, const QString& time, const QString& subtitle = {}, const QString& note = {}) {
    AppStepEntry e;
    e.title = title;
    e.time = time;
    e.subtitle = subtitle;
    e.note = note;
    return e;
}

TEST(AppStepTimelineTest, RailsJoinStepsAndEmptyPartsStayOut) {
    int taps = 0;
    // The middle step has every optional part but no time, and its title holds markup that must be
    // shown as typed. The outer two have a time and nothing else.
    QList<AppStepEntry> entries{step(QStringLiteral("Placed"), QStringLiteral("09:05")),
                                step(QStringLiteral("Paid <b>"), QString(), QStringLiteral("Wallet"),
                                     QStringLiteral("Ships in two days")),
                                step(QStringLiteral("Done"), QStringLiteral("10:00"))};
    // The tap and the key are set on the entry before the timeline is built from the list. The
    // counter is declared ahead of the timeline, so it outlives the callback that refers to it.
    entries[1].onTap = [&] { ++taps; };
    entries[1].key = QStringLiteral("step-paid");
    AppStepTimeline timeline(entries);
    // The height is taken from the hint so that the rows stand at their natural size.
    timeline.resize(360, timeline.sizeHint().height());
    timeline.show();

    // Expected parts of each row. Every step but the last has a line and a gap of 16 below it; the
    // last has neither, so nothing trails off the end.
    struct Want {
        bool line;
        int bottom;
        bool subtitle, note;
    } want[] = {{true, 16, false, false}, {true, 16, true, true}, {false, 0, false, false}};
    ASSERT_EQ(timeline.rows().size(), 3);
    for (int i = 0; i < 3; ++i) {
        QWidget* row = timeline.rows()[i];
        auto* rail = row->findChild<AppStepRail*>(QStringLiteral("app_step_rail"));
        ASSERT_NE(rail, nullptr);
        EXPECT_EQ(rail->hasLine(), want[i].line) << i;
        // Item 1 of the row's layout is the text column. The gap is a bottom margin of that column
        // and not a spacing between rows; moved outside the row, it would leave the rail 16 points
        // short and break the line.
        EXPECT_EQ(row->layout()->itemAt(1)->layout()->contentsMargins().bottom(), want[i].bottom) << i;
        // The rail spans the whole row, gap included, so its line reaches the next icon.
        EXPECT_EQ(rail->height(), row->height()) << i;
        // Optional parts are left out of the widget tree when empty, rather than kept as blank
        // labels that would take up a line.
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("app_step_subtitle")) != nullptr, want[i].subtitle) << i;
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("app_step_note")) != nullptr, want[i].note) << i;
        auto* time = row->findChild<QLabel*>(QStringLiteral("app_step_time"));
        ASSERT_NE(time, nullptr) << "the time line stays even when empty";
        // Every label in the row must be plain text, or Qt would guess the format and could treat
        // the <b> in the second title as markup.
        for (auto* label : row->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    auto* paid = timeline.findChild<QWidget*>(QStringLiteral("step-paid"));
    // The entry's key becomes the object name of the row itself, not of something inside it.
    ASSERT_EQ(paid, timeline.rows()[1]);
    // One tap on the row with an action and one on a row without: the count of 1 shows that the
    // second stays silent.
    QTest::mouseClick(paid, Qt::LeftButton);
    QTest::mouseClick(timeline.rows()[0], Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    AppStepTimeline single({step(QStringLiteral("Only"), QStringLiteral("10:00"))});
    // This pointer is kept across the append below. The test expects the same rail to gain its
    // line, so the existing row has to be updated in place and not rebuilt.
    auto* rail = single.findChild<AppStepRail*>();
    ASSERT_NE(rail, nullptr);
    EXPECT_FALSE(rail->hasLine());
    EXPECT_EQ(single.rows()[0]->layout()->itemAt(1)->layout()->contentsMargins().bottom(), 0);

    // Steps appended later: the one that was last now runs on to them.
    single.append({step(QStringLiteral("Then"), QString()), step(QStringLiteral("Last"), QString())});
    ASSERT_EQ(single.rows().size(), 3);
    EXPECT_TRUE(rail->hasLine());
    EXPECT_EQ(single.rows()[0]->layout()->itemAt(1)->layout()->contentsMargins().bottom(), 16);
    EXPECT_TRUE(single.rows()[1]->findChild<AppStepRail*>()->hasLine());
    EXPECT_FALSE(single.rows()[2]->findChild<AppStepRail*>()->hasLine());
    // Appending no steps must leave the rows as they are.
    single.append({});
    EXPECT_EQ(single.rows().size(), 3);
}

// ---- Record and action rows

TEST(AppRecordRowTest, ChevronFollowsTheTapUnlessToldAndTheValueKeepsToItsShare) {
    // The chevron has three settings: unset, it follows the tap action; set to true or false, it
    // wins over it. That allows a row that can be tapped without a chevron, and one with a chevron
    // that does nothing.
    struct Case {
        bool tap;
        std::optional<bool> chevron;
        bool shown;
    } cases[] = {{true, std::nullopt, true}, {true, false, false}, {false, true, true},
                 {false, std::nullopt, false}, {true, true, true}};
    for (const auto& c : cases) {
        int taps = 0;
        AppRecordRowArgs a;
        a.titleText = QStringLiteral("Order <b>");
        if (c.tap) a.onTap = [&] { ++taps; };
        a.chevron = c.chevron;
        AppRecordRow row(a);
        row.resize(300, 44);
        row.show();
        EXPECT_EQ(row.hasChevron(), c.shown) << c.tap;
        EXPECT_EQ(row.findChild<QWidget*>(QStringLiteral("app_row_chevron")) != nullptr, c.shown);
        QTest::mouseClick(&row, Qt::LeftButton);
        EXPECT_EQ(taps, c.tap ? 1 : 0) << "a chevron without an action does nothing";
        EXPECT_EQ(row.findChild<QLabel*>(QStringLiteral("app_record_title"))->textFormat(), Qt::PlainText);

        // The action row has a stricter rule: its chevron needs both the flag and an action. In
        // the case with the chevron on and no tap, the record row shows one and the action row
        // doesn't.
        AppActionRowArgs action;
        action.label = QStringLiteral("Settings");
        if (c.tap) action.onTap = [] {};
        action.chevron = c.chevron.value_or(false);
        AppActionRow actionRow(action);
        EXPECT_EQ(actionRow.hasChevron(), c.tap && c.chevron.value_or(false)) << "no action, no chevron";
    }

    // A value wider than half the row keeps to half the width left after the leading part.
    AppRecordRowArgs a;
    a.leading = new QLabel(QStringLiteral("L"));
    a.leading->setFixedWidth(40);
    a.titleText = QStringLiteral("Amount");
    // 200 digits ask for far more than the row has, so it is the cap that decides the width and
    // not the text.
    a.trailing = new QLabel(QString(200, QLatin1Char('9')));
    a.trailingKey = QStringLiteral("amount_value");
    AppRecordRow row(a);
    row.resize(400, 44);
    row.show();
    auto* value = row.findChild<QWidget*>(QStringLiteral("amount_value"));
    ASSERT_NE(value, nullptr);
    // 400 less the leading 40 and the gap of 12 leaves 348, half of which is 174. Without the cap
    // the digits would push the title out of the row.
    EXPECT_EQ(value->maximumWidth(), (400 - 40 - 12) / 2);
    EXPECT_LE(value->width(), (400 - 40 - 12) / 2);
}

// ---- Key fingerprint and icon label

TEST(AppKeyFingerprintTest, GroupsOfFourFromTheFirstThirtyTwo) {
    const QString hex64 = QStringLiteral("9f2c41d07be3a85c6e1f0d2a4b7c9e3f55aa01bc23de45f6789abcdef0123456");
    // Groups are cut from the left and anything past 32 characters is dropped, so 64 digits still
    // give 8 groups. A short last group is kept as it is: ten digits make 4, 4 and 2. An empty
    // fingerprint makes no groups and so no labels.
    struct Case {
        QString fingerprint;
        QStringList groups;
    } cases[] = {
        {hex64,
         {QStringLiteral("9f2c"), QStringLiteral("41d0"), QStringLiteral("7be3"), QStringLiteral("a85c"),
          QStringLiteral("6e1f"), QStringLiteral("0d2a"), QStringLiteral("4b7c"), QStringLiteral("9e3f")}},
        {QStringLiteral("0123456789"), {QStringLiteral("0123"), QStringLiteral("4567"), QStringLiteral("89")}},
        {QStringLiteral("abcd"), {QStringLiteral("abcd")}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppKeyFingerprint::groups(c.fingerprint), c.groups) << c.fingerprint.toStdString();
        AppKeyFingerprint view(c.fingerprint);
        const auto labels = view.findChildren<QLabel*>(QStringLiteral("app_fingerprint_group"));
        // An assertion and not a mere expectation, since the loop below indexes the expected
        // groups by label.
        ASSERT_EQ(labels.size(), c.groups.size());
        for (int i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i]->text(), c.groups[i]);
            EXPECT_EQ(labels[i]->textFormat(), Qt::PlainText);
        }
        // The spoken name holds the same groups in the same order as the labels, with blanks
        // between them, and is empty for an empty fingerprint.
        EXPECT_EQ(view.accessibleName(), c.groups.join(QLatin1Char(' ')));
    }

    // Wide: one line; narrow: one group a line, 4 points apart.
    AppKeyFingerprint view(hex64);
    // The labels get their geometry from the layout, so the view is shown before the first group
    // is measured.
    view.show();
    const auto labels = view.groupLabels();
    const int w = labels[0]->width();
    const int h = labels[0]->height();
    view.resize(view.sizeHint().width(), view.heightForWidth(view.sizeHint().width()));
    EXPECT_EQ(view.height(), h);
    // The eighth label stands after seven groups and seven gaps of 12. This holds only if all
    // groups are equally wide, which the wrapped layout depends on for its columns too.
    EXPECT_EQ(labels[7]->x(), 7 * (w + 12));
    // At the width of one group no second one fits beside it. Eight lines with seven gaps of 4
    // give the height, and the last label starts at the left edge.
    view.resize(w, view.heightForWidth(w));
    EXPECT_EQ(view.height(), 8 * h + 7 * 4);
    EXPECT_EQ(labels[7]->pos(), QPoint(0, 7 * (h + 4)));
}

TEST(IconLabelTest, TheLabelShrinksAndTheIconKeepsItsSize) {
    IconLabel wide(AppIcon::globe, QStringLiteral("Region <b>"));
    // At the width of its own hint the label must show in full; a hint a fraction too small would
    // already cut it.
    wide.resize(wide.sizeHint());
    wide.show();
    auto* text = wide.findChild<ElidedLabel*>(QStringLiteral("icon_label_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->shownText(), QStringLiteral("Region <b>"));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);

    IconLabel narrow(AppIcon::key, QStringLiteral("A label too long for its narrow place"));
    // Of the 80 points the icon takes 18 and the gap 6, which leaves 56 for the text. The shortage
    // has to fall on the text alone.
    narrow.resize(80, narrow.sizeHint().height());
    narrow.show();
    auto* icon = narrow.findChild<QLabel*>(QStringLiteral("icon_label_icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(18, 18));
    auto* cut = narrow.findChild<ElidedLabel*>(QStringLiteral("icon_label_text"));
    EXPECT_TRUE(cut->shownText().endsWith(QStringLiteral("…")));
    EXPECT_EQ(cut->x(), 18 + 6);
}

// A button faced with an icon label: as wide as its whole label plus the
// style's padding, drawn in the button's own text colour, and a tap on the face
// is the button's.
TEST(IconLabelTest, AButtonShowsItsWholeLabelInItsColourAndTakesTheTap) {
    QWidget window;
    // The 8 points of padding on both sides make the 16 expected below, and the unusual colour
    // can't be mistaken for a theme default.
    window.setStyleSheet(QStringLiteral("QPushButton[variant=\"text\"] { color: #123456; border: none; padding: 0 8px; }"));
    auto* box = new QVBoxLayout(&window);
    auto* button = new IconLabelButton(AppIcon::plus, QStringLiteral("Add"));
    // Set before the window is shown. Style sheet selectors on a property are matched when the
    // widget is polished, and a later change would need another polish to take effect.
    button->setProperty("variant", QStringLiteral("text"));
    box->addWidget(button, 0, Qt::AlignLeft);
    box->addStretch(1);
    window.resize(400, 200);
    window.show();
    // The click further down goes through the native window, which has to be on screen for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The label grows after the button was laid out for "Add", so the button has to tell its
    // layout about the new size.
    button->setLabel(QStringLiteral("Add a field to the root"));
    // A size change reaches the layout as a posted event. Sending those events and then activating
    // the layout settles the width now, without waiting for the event loop.
    QCoreApplication::sendPostedEvents();
    window.layout()->activate();
    auto* text = button->content()->label();
    EXPECT_EQ(button->text(), QStringLiteral("Add a field to the root"));
    EXPECT_EQ(text->shownText(), QStringLiteral("Add a field to the root"));
    EXPECT_GE(button->width(), button->content()->width() + 16);
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0x12, 0x34, 0x56));
    int taps = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(button, &QPushButton::clicked, &frame, [&] { ++taps; });
    // Aims at the middle of the text and sends the click to the window instead of the button. Qt
    // then finds the receiving widget by itself, so a label that kept the mouse to itself would
    // make the test fail; a click sent straight to the button would hide that.
    const QPoint face = text->mapTo(&window, text->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, face);
    EXPECT_EQ(taps, 1);
}

// ---- Divider caption

TEST(DividerWidgetTest, ShortCaptionsAreNeverCut) {
    // Fractional advances: a width rounded down would cut "or" to an ellipsis.
    for (const char* text : {"or", "OR", "or continue", "ou"}) {
        for (int px : {11, 12, 13, 14, 15}) {
            DividerWidget d(QString::fromLatin1(text), 40);
            QFont f = d.font();
            f.setPixelSize(px);
            d.setFont(f);
            // 600 points leave ample room, so a cut caption can only come from the width the
            // divider computes for it.
            d.resize(600, 40);
            EXPECT_EQ(d.shownText(), QString::fromLatin1(text)) << text << " at " << px;
        }
    }
}

// ---- Transaction summary card

TxSummary summaryOf(const char* op, const char* asset, const char* amount, int decimals, const char* payee,
                    const char* payeeSn) {
    // The text holds six fields parted by bars, and op, asset, amount and payee are repeated
    // beside it. Both are built from the same arguments, so a summary starts out consistent, and a
    // test spoils one side to make it invalid. The amount is in the smallest unit: 150 with 2
    // decimals is 1.50.
    Json map{{"text", std::string("tx2|") + op + "|" + asset + "|" + amount + "|" + payee + "|0123456789abcdef"},
             {"op", op}, {"asset", asset}, {"amount", amount}, {"decimals", decimals}, {"payee", payee},
             {"payee_sn", payeeSn}};
    return TxSummary::fromJson(map);
}

TEST(TxSummaryCardTest, ShowsTheSignedPaymentOrOnlyTheInvalidNotice) {
    EchoTranslator texts;
    // Gives a marker for a label that doesn't exist, so that the table can tell a missing line
    // from an empty one.
    auto labelText = [](const QWidget& card, const char* key) {
        const auto* l = card.findChild<QLabel*>(QString::fromLatin1(key));
        return l ? l->text() : QStringLiteral("<none>");
    };
    TxSummary transfer = summaryOf("transfer", "USDT", "150", 2, "12****78", "12345678");
    transfer.symbol = QStringLiteral("$");
    // No symbol is set, so the asset name goes in front of the amount. The nick takes the place of
    // the number in the payee line, while the sn line still shows the number; the real name gets a
    // line of its own.
    TxSummary noSymbol = summaryOf("transfer", "USDT", "150", 2, "12****78", "12345678");
    noSymbol.payeeNick = QStringLiteral("Bob");
    noSymbol.payeeName = QStringLiteral("Robert Roe");
    // Points read differently from money: the trailing zero is dropped, 150 becoming 1.5, and the
    // unit follows the number.
    TxSummary points = summaryOf("scanpay", "PTS", "150", 2, "12****78", "12345678");
    // A shop has no account number. With an empty payee_sn the sn line is left out, and the payee
    // line uses the shop wording.
    TxSummary shop = summaryOf("shoppay", "USDT", "150", 2, "shop", "");
    shop.payeeNick = QStringLiteral("Corner Shop");
    // The text lacks its sixth field although the other members are intact. That alone makes the
    // summary invalid.
    TxSummary fiveFields = transfer;
    fiveFields.text = QStringLiteral("tx2|transfer|USDT|150|12****78");
    // The text is complete but says 150 where the field says 151. The card must then show neither
    // amount.
    TxSummary disagrees = transfer;
    disagrees.amount = QStringLiteral("151");
    struct Case {
        const char* name;
        TxSummary tx;
        QString op, payee, sn, realname, amount;
    } cases[] = {
        {"transfer with a symbol", transfer, "approval_tx_op_transfer", "approval_tx_payee 12345678", "sn 12345678",
         "<none>", "$1.50"},
        {"no symbol: the asset and a blank", noSymbol, "approval_tx_op_transfer", "approval_tx_payee Bob",
         "sn 12345678", "approval_tx_realname name=Robert Roe", "USDT 1.50"},
        {"points", points, "approval_tx_op_scanpay", "approval_tx_payee 12345678", "sn 12345678", "<none>",
         "1.5 balance_points"},
        {"shop payment: no sn line", shop, "approval_tx_op_shoppay", "approval_tx_payee_shop name=Corner Shop",
         "<none>", "<none>", "USDT 1.50"},
        {"five fields", fiveFields, "<none>", "<none>", "<none>", "<none>", "<none>"},
        {"fields disagree with the text", disagrees, "<none>", "<none>", "<none>", "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card must show the same content whether it stands alone or is embedded in another
        // surface.
        for (bool embedded : {false, true}) {
            TxSummaryCard card(c.tx, embedded);
            EXPECT_EQ(card.objectName(), QStringLiteral("tx_summary_card"));
            EXPECT_EQ(labelText(card, "tx_summary_title"), QStringLiteral("approval_tx_title"));
            EXPECT_EQ(labelText(card, "tx_summary_op"), c.op);
            EXPECT_EQ(labelText(card, "tx_summary_payee"), c.payee);
            EXPECT_EQ(labelText(card, "tx_summary_sn"), c.sn);
            EXPECT_EQ(labelText(card, "tx_summary_realname"), c.realname);
            EXPECT_EQ(labelText(card, "tx_summary_amount"), c.amount);
            // The notice and the payment lines exclude each other. The title stays in both cases,
            // so it can't serve as a sign that the payment is valid.
            EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("tx_summary_invalid")) != nullptr, !c.tx.valid());
        }
    }
    // An operation unknown to the card is labelled as invalid, not with its raw name.
    EXPECT_EQ(TxSummaryCard::opLabel(QStringLiteral("refund")), QStringLiteral("approval_tx_invalid"));
}

// ---- Icon badges and app icons

TEST(IconBadgesTest, MarksSitOnTheCornersOutsideTheSquare) {
    struct Case {
        const char* what;
        bool verified, add, addable, added;
        QStringList marks;  // object names of the marks shown
    };
    const Case cases[] = {
        {"no marks: the square alone", false, false, false, false, {}},
        {"verified", true, false, false, false, {"icon-verified"}},
        {"add action", false, true, false, false, {"icon-add"}},
        {"addable", false, false, true, false, {"state_mark"}},
        {"added", false, false, false, true, {"state_mark"}},
        {"add action and added: both at the bottom right", false, true, false, true, {"icon-add", "state_mark"}},
        {"all", true, true, true, false, {"icon-add", "icon-verified", "state_mark"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int taps = 0;
        IconBadgesArgs a;
        a.size = 44;
        a.verified = c.verified;
        // The add mark depends on the presence of this callback; there is no separate flag for it.
        if (c.add) a.onAdd = [&taps] { ++taps; };
        a.addable = c.addable;
        a.added = c.added;
        a.badgeKey = QStringLiteral("state_mark");
        auto* child = new QWidget;
        IconBadges b(child, a);
        b.show();
        QStringList shown;
        // Looks at direct children alone, so that whatever a mark may contain isn't counted as a
        // mark. The wrapped child is one of them too and is skipped.
        for (QWidget* w : b.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != child && w->isVisibleTo(&b)) shown << w->objectName();
        // Children come in the order they were added. Sorting the names makes the comparison
        // independent of that, and the expected lists are written in sorted order.
        shown.sort();
        EXPECT_EQ(shown, c.marks);
        const QRect sq = b.square();
        EXPECT_EQ(child->geometry(), sq);
        EXPECT_EQ(sq.size(), QSize(44, 44));
        // Without marks there is no border for them: the widget is just the square, and the
        // geometry checks below don't apply.
        if (c.marks.isEmpty()) {
            EXPECT_EQ(b.size(), QSize(44, 44));
            continue;
        }
        // Every mark lies inside the widget, so none is cut off.
        EXPECT_EQ(b.size(), QSize(44 + 2 * IconBadges::kOverhang, 44 + 2 * IconBadges::kOverhang));
        if (auto* v = b.findChild<QWidget*>(QStringLiteral("icon-verified"))) {
            // The verified mark sits at the top left, one point out on both axes. 44 / 3 is 14.67,
            // rounded to 15, and the border makes it 17.
            EXPECT_EQ(v->pos(), sq.topLeft() - QPoint(1, 1));
            EXPECT_EQ(v->width(), int(std::lround(44 / 3.0)) + 2);  // the glyph and 1 point around it
        }
        for (const QString& name : {QStringLiteral("icon-add"), QStringLiteral("state_mark")}) {
            if (auto* m = b.findChild<QWidget*>(name)) {
                // The add and state marks share the bottom right corner and reach 3 points past
                // the square. 44 / 2.6 is 16.92, rounded to 17, and the border makes it 19.
                EXPECT_EQ(m->x() + m->width(), sq.left() + 44 + 3) << name.toStdString();
                EXPECT_EQ(m->y() + m->height(), sq.top() + 44 + 3) << name.toStdString();
                EXPECT_EQ(m->width(), int(std::lround(44 / 2.6)) + 2) << name.toStdString();
            }
        }
        // Only the add mark takes taps, over its whole plate.
        if (auto* add = b.findChild<QWidget*>(QStringLiteral("icon-add"))) {
            // Near the plate's bottom left corner, away from the glyph in its middle.
            QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(1, add->height() - 2));
            EXPECT_EQ(taps, 1);
        }
        // The state mark can lie right on top of the add mark. Unless it lets the mouse through,
        // it would swallow the taps meant for adding.
        if (auto* state = b.findChild<QWidget*>(QStringLiteral("state_mark")))
            EXPECT_TRUE(state->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Room kept without marks lines the square up with marked neighbours.
    IconBadgesArgs room;
    room.keepRoom = true;
    IconBadges kept(new QWidget, room);
    // The square is moved in by the overhang although nothing is drawn there, so icons with and
    // without marks line up in a row.
    EXPECT_EQ(kept.square().topLeft(), QPoint(IconBadges::kOverhang, IconBadges::kOverhang));
    // Taking the add action away takes its mark away.
    IconBadgesArgs adding;
    adding.onAdd = [] {};
    IconBadges b(new QWidget, adding);
    ASSERT_TRUE(b.findChild<QWidget*>(QStringLiteral("icon-add")));
    b.setOnAdd({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.findChild<QWidget*>(QStringLiteral("icon-add")));
    // Losing its last mark, the widget also gives back the border and returns to the bare square
    // of the default size.
    EXPECT_EQ(b.size(), QSize(44, 44));
}

// A picture source whose loads end when the test says so.
class FakeIconSource : public AppIconSource {
public:
    // The synchronous answer. An empty result means the picture isn't in memory; the counter lets
    // a test prove that nobody asked.
    std::optional<QByteArray> memory(const QString& url) override {
        ++memoryCalls;
        return held.contains(url) ? std::optional<QByteArray>(held.value(url)) : std::nullopt;
    }
    // The url and the token are taken by value, because the coroutine goes on after its caller has
    // returned and references could dangle by then.
    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) override {
        // Recorded before the first suspension, so a test sees the request while the load is still
        // waiting.
        loads << url;
        tokens << cancel;
        auto* waker = new Waker;
        // Kept by URL, so a second load of the same URL would replace the first one's waker. The
        // tests run one load a URL at a time.
        wakers.insert(url, waker);
        // Waits here until finish() notifies. This is what lets a test put other steps between the
        // start and the end of a load.
        co_await waker->next();
        // Deferred, because the coroutine may be resumed from within the waker's own notify(),
        // where deleting it at once would pull it away under the running call.
        waker->deleteLater();
        // Checked after the wait: a load cancelled meanwhile gives nothing, even if its bytes have
        // arrived.
        if (cancel.isCancelled() || !served.contains(url)) co_return std::nullopt;
        co_return served.value(url);
    }
    // Ends the load of url with the given bytes.
    void finish(const QString& url, const QByteArray& bytes) {
        // Stored before the wake-up, since the load reads it as soon as it goes on.
        served.insert(url, bytes);
        // Taken out of the map, so a waker is notified once and no pointer to it is left behind. A
        // URL without a waiting load is simply skipped.
        if (Waker* w = wakers.take(url)) w->notify();
        // A few turns of the event loop let the resumed load and whatever it posts run to their
        // end, so the caller can check the view right away.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    QHash<QString, QByteArray> held;
    QHash<QString, QByteArray> served;
    QHash<QString, Waker*> wakers;
    QStringList loads;
    QList<DownloadCancel> tokens;
    int memoryCalls = 0;
};

// Encodes a small picture of one colour, so that a test can name the pixel it expects and the view
// has real image data to decode.
QByteArray png(QColor color) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

TEST(AppIconViewTest, LetterOfTheName) {
    // The "letter" is the first whole character as a reader sees it, after leading blanks, and its
    // case is kept. An accent, a joined emoji and a flag take several code points, and cutting
    // after the first would show a different sign. In the accent case the string is split in two,
    // because the c of "clair" would otherwise be read as part of the hex escape.
    const std::pair<const char*, const char*> cases[] = {
        {"  maps", "m"},
        {"   ", "?"},
        {"", "?"},
        {"e\xCC\x81" "clair", "e\xCC\x81"},  // a letter with a combining mark
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 family", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"},
        {"\xF0\x9F\x87\xB2\xF0\x9F\x87\xBE flag", "\xF0\x9F\x87\xB2\xF0\x9F\x87\xBE"},
    };
    for (const auto& [name, letter] : cases)
        EXPECT_EQ(AppIconView::letterOf(QString::fromUtf8(name)), QString::fromUtf8(letter)) << name;
}

TEST(AppIconViewTest, MemoryFirstThenOnlyTheNewestLoadShows) {
    // The raw pointer is kept to steer the source from the test, while the registry takes
    // ownership in the next line.
    auto* source = new FakeIconSource;
    kitPorts().appIcons = Registry::instance().put<AppIconSource>(std::unique_ptr<AppIconSource>(source));
    const QString a = QStringLiteral("https://icons.example/a.png");
    const QString b = QStringLiteral("https://icons.example/b.png");
    const QString c = QStringLiteral("https://icons.example/c.png");
    source->held.insert(a, png(Qt::red));

    // Without a URL: the letter tile, and nothing is asked for.
    {
        // A view without a URL must not even ask the memory, which the call count proves.
        AppIconView none({QString(), QStringLiteral("Maps"), 44});
        EXPECT_FALSE(none.hasPicture());
        EXPECT_EQ(source->memoryCalls, 0);
        EXPECT_TRUE(source->loads.isEmpty());
        EXPECT_EQ(none.size(), QSize(44, 44));
    }
    // In memory: the picture in the first frame, without a load.
    AppIconView view({a, QStringLiteral("Maps"), 44});
    EXPECT_TRUE(view.hasPicture());
    EXPECT_TRUE(source->loads.isEmpty());
    // The same URL again changes nothing.
    view.setUrl(a);
    EXPECT_TRUE(view.hasPicture());
    EXPECT_TRUE(source->loads.isEmpty());
    // A URL not in memory: the letter tile until its load ends.
    view.setUrl(b);
    EXPECT_FALSE(view.hasPicture());
    ASSERT_EQ(source->loads, QStringList{b});
    // Moving on cancels it, and its late answer does not replace the picture.
    view.setUrl(c);
    // The token belongs to the load of b, the first one started. Changing the URL has to cancel it
    // right away, not when its answer comes in.
    EXPECT_TRUE(source->tokens[0].isCancelled());
    // The load of b now ends while c is the current URL. The view must still show the letter tile,
    // not green.
    source->finish(b, png(Qt::green));
    EXPECT_FALSE(view.hasPicture());
    source->finish(c, png(Qt::blue));
    EXPECT_TRUE(view.hasPicture());
    // Back to one in memory: at once.
    view.setUrl(a);
    EXPECT_TRUE(view.hasPicture());
    // A failed load keeps the letter tile.
    view.setUrl(QStringLiteral("not a url"));
    EXPECT_FALSE(view.hasPicture());
    // The URL is stored with empty bytes, so a load woken here answers with an empty array and not
    // with no value at all. Bytes that make no picture must leave the letter tile as well.
    source->finish(QStringLiteral("not a url"), QByteArray());
    source->served.remove(QStringLiteral("not a url"));
    EXPECT_FALSE(view.hasPicture());
    {
        // Removing the view cancels its running load.
        AppIconView gone({QStringLiteral("https://icons.example/d.png"), QStringLiteral("D"), 40, true});
        EXPECT_TRUE(gone.findChild<QWidget*>(QStringLiteral("icon-verified")));
    }
    EXPECT_TRUE(source->tokens.last().isCancelled());
    // Wakes the load after its view is gone. The test passes if the late answer doesn't reach for
    // the destroyed view.
    source->finish(QStringLiteral("https://icons.example/d.png"), png(Qt::black));  // nobody left to show it
}

TEST(AppIconViewTest, DrawsThePictureOrTheLetterInARoundedSquare) {
    auto* source = new FakeIconSource;
    kitPorts().appIcons = Registry::instance().put<AppIconSource>(std::unique_ptr<AppIconSource>(source));
    const QString a = QStringLiteral("https://icons.example/a.png");
    source->held.insert(a, png(Qt::red));
    // Drawn onto a clear image without any window background.
    const auto draw = [](QWidget& w) {
        QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        // DrawChildren without the flag for the window background leaves untouched pixels
        // transparent. Otherwise the rounded corners would be filled and couldn't be told from
        // square ones.
        w.render(&img, {}, {}, QWidget::DrawChildren);
        return img;
    };
    AppIconView picture({a, QStringLiteral("Maps"), 50});
    AppIconView letter({QString(), QStringLiteral("Maps"), 50});
    const QImage p = draw(picture);
    const QImage l = draw(letter);
    // Cover fit: the centre is the picture; the corners are cut round (radius 10).
    EXPECT_EQ(QColor(p.pixel(25, 25)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(p.pixel(0, 0)), 0);
    // The middle of the top edge, away from the corner curves: the picture has to reach the
    // border, not sit inside it with a margin.
    EXPECT_EQ(QColor(p.pixel(25, 1)), QColor(Qt::red));
    // The letter tile: the skin colour at 12 % behind the letter.
    const QColor bg = QColor::fromRgba(l.pixel(3, 25));
    EXPECT_NEAR(bg.alphaF(), 0.12, 0.02);
    EXPECT_EQ(qAlpha(l.pixel(0, 0)), 0);
}

// ---- Catalogue grid

// A dimmed tile inside a card (whose shadow is a graphics effect) still draws its
// icon, faded, and paints without a painter that is not active.
TEST(CatalogGridTest, ADimmedTileInACardDrawsItsIconFaded) {
    // Declared first so that it catches what is logged from the first paint on.
    test::LogCapture log;
    // A solid black square as icon: its middle has one exact colour, and any fading shows as a
    // lighter grey.
    auto iconOf = [] {
        auto* icon = new QWidget;
        icon->setFixedSize(44, 44);
        icon->setAutoFillBackground(true);
        QPalette pal = icon->palette();
        pal.setColor(QPalette::Window, Qt::black);
        icon->setPalette(pal);
        return icon;
    };
    auto tileOf = [&iconOf](bool dimmed) {
        CatalogTile::Args a;
        a.icon = iconOf();
        a.title = QStringLiteral("Top up");
        a.dimmed = dimmed;
        return a;
    };
    auto* grid = new CatalogGrid(2, [&](int i, QWidget* parent) -> QWidget* { return new CatalogTile(tileOf(i == 0), parent); },
                                 false, false);
    AppFormCard card({grid});
    card.resize(300, 140);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    card.repaint();
    const QImage shot = card.grab().toImage();
    auto inkAt = [&](int i) {
        QWidget* t = grid->items().at(i);
        // The icon starts 6 points below the top of the tile, and 22 is half of its 44. The point
        // is mapped to the card, because the picture was taken of the card.
        const QPoint centre = t->mapTo(&card, QPoint(t->width() / 2, 6 + 22));
        return QColor(shot.pixel(centre));
    };
    EXPECT_EQ(inkAt(1), QColor(Qt::black)) << "an active tile's icon as it is";
    const QColor faded = inkAt(0);
    // Fully drawn, the icon would have a lightness of 0; not drawn at all, the light surface would
    // shine through. At an opacity of 0.4, black on white comes to about 0.6 x 255 = 153, well
    // between the two limits.
    EXPECT_GT(faded.lightness(), 60) << "faded";
    EXPECT_LT(faded.lightness(), 230) << "but drawn";
    EXPECT_TRUE(log.containing(QStringLiteral("Painter not active")).isEmpty())
        << log.containing(QStringLiteral("Painter not active")).join('\n').toStdString();
}

// The form card's shadow and surface drawn from their sample pictures look as the
// antialiased paths do, at either pixel ratio, shifted by whole pixels, and at the
// smallest size the pieces take; off whole pixels and below that size the paths draw.
TEST(AppFormCardPaintTest, PiecesLookAsThePathsDo) {
    namespace d = app_form_card_detail;
    // pieces says whether the quick way should apply. It takes boxes from 30 points a side, 29
    // being too small, and it needs the box to land on whole pixels after the shift. Both x = 8.5
    // and a shift of 0.5 rule it out.
    struct Case {
        QRectF box;
        int scale;
        QPointF shift;
        bool pieces;
    };
    const Case cases[] = {
        {QRectF(8, 8, 420, 300), 1, {}, true},   {QRectF(8, 8, 420, 300), 2, {}, true},
        {QRectF(8, 8, 30, 30), 1, {}, true},     {QRectF(8, 8, 31, 200), 2, {}, true},
        {QRectF(8, 8, 200, 33), 1, {3, 5}, true}, {QRectF(8, 8, 29, 120), 1, {}, false},
        {QRectF(8, 8, 120, 29), 2, {}, false},   {QRectF(8.5, 8, 120, 90), 1, {}, false},
        {QRectF(8, 8, 120, 90), 1, {0.5, 0}, false},
    };
    // Pairs the function under test with the one drawing plain paths. The surface is tried opaque
    // and translucent, since pieces that overlapped would show as darker seams only in a
    // translucent colour.
    struct Look {
        QColor color;
        void (*pieces)(QPainter&, const QRectF&, const QColor&);
        void (*path)(QPainter&, const QRectF&, const QColor&);
    };
    const Look looks[] = {{QColor(20, 90, 200, 15), d::paintCardShadow, d::paintCardShadowPath},
                          {QColor(255, 255, 255), d::paintCardSurface, d::paintCardSurfacePath},
                          {QColor(40, 40, 40, 160), d::paintCardSurface, d::paintCardSurfacePath}};
    for (const Case& c : cases)
        for (const Look& look : looks) {
            // 16 points are left to the right and below for what the shadow draws outside the box,
            // all in device pixels.
            const QSize size((c.box.right() + 16) * c.scale, (c.box.bottom() + 16) * c.scale);
            auto draw = [&](bool pieces) {
                QImage image(size, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(c.scale);
                // An opaque ground with three different channels, so a difference in any of them
                // shows and alpha needs no comparison.
                image.fill(QColor(230, 200, 180));
                QPainter p(&image);
                p.translate(c.shift);
                if (pieces) {
                    // Asked after the translation, because the answer depends on where the painter
                    // puts the box and not on the box alone.
                    EXPECT_EQ(d::drawnInPieces(p, c.box), c.pieces) << c.box.width() << "x" << c.box.height();
                    look.pieces(p, c.box, look.color);
                } else {
                    look.path(p, c.box, look.color);
                }
                return image;
            };
            // In cases where the pieces don't apply, both pictures come from paths and must match
            // as well, so the fallback is tested along with the pieces.
            const QImage want = draw(false);
            const QImage got = draw(true);
            int worst = 0;
            QPoint at;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                    const int diff = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                               std::abs(qBlue(a) - qBlue(b))});
                    if (diff > worst) {
                        worst = diff;
                        at = QPoint(x, y);
                    }
                }
            // One step a channel is allowed, since blending a sampled picture may round
            // differently from blending a path. The place of the worst pixel tells whether a
            // corner, an edge or a seam is off.
            EXPECT_LE(worst, 1) << "box " << c.box.x() << "," << c.box.y() << " " << c.box.width() << "x"
                                << c.box.height() << " at " << c.scale << "x, colour " << qPrintable(look.color.name(QColor::HexArgb))
                                << ": off by " << worst << " at " << at.x() << "," << at.y();
        }
}

TEST(AppNoticePaintTest, BoxLooksAsTheWholePathDoes) {
    // Tall boxes are filled in bands of rows; short ones, scaled ones and every tone look the same as the path.
    struct Case {
        int height;
        int scale;
        bool warn, danger;
    };
    const Case cases[] = {{120, 1, false, false}, {333, 1, true, false}, {97, 1, false, true}, {400, 2, false, false}};
    for (const Case& c : cases) {
        AppNoticeArgs args;
        args.message = QStringLiteral("Pick a delivery address first");
        args.warn = c.warn;
        args.danger = c.danger;
        AppNotice notice(args);
        notice.resize(260, c.height);
        const QSize size = notice.size();
        // If the notice refused this height, the case would no longer test the box it was written
        // for.
        ASSERT_GE(size.height(), c.height) << "the notice keeps the height it is given";
        auto canvas = [&] {
            QImage image(size * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(QColor(230, 200, 180));
            return image;
        };
        QImage drawn = canvas();
        // Empty flags leave out the children, so the icon and the message don't cover the box that
        // is compared.
        notice.render(&drawn, {}, {}, QWidget::RenderFlags());
        QImage want = canvas();
        {
            QPainter p(&want);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath box;
            // The reference is the same rounded box filled in one go with a radius of 12.
            box.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 12, 12);
            p.fillPath(box, AppNotice::background(presentThemeColor(), c.warn, c.danger));
        }
        // Exact equality, with no tolerance: a visible seam between two bands, or a corner blended
        // twice, fails.
        EXPECT_TRUE(drawn == want) << size.height() << " tall at " << c.scale << "x";
    }
}

TEST(AppNoticeBuilderTest, TheToneSetsTheLookAndTheIconUnlessOneIsGiven) {
    struct Case {
        NoticeTone tone;
        std::optional<AppIcon> icon;
        AppIcon drawn;
        bool warn, danger;
    };
    const Case cases[] = {
        {NoticeTone::info, {}, AppIcon::info, false, false},
        {NoticeTone::warn, {}, AppIcon::warning, true, false},
        {NoticeTone::danger, {}, AppIcon::error, false, true},
        {NoticeTone::warn, AppIcon::pause, AppIcon::pause, true, false},
        {NoticeTone::info, AppIcon::lock, AppIcon::lock, false, false},
        {NoticeTone::danger, AppIcon::block, AppIcon::block, false, true},
    };
    for (const Case& c : cases) {
        // The index of the case for the failure messages. It works because c is a reference into
        // the array; a copy would have an unrelated address.
        const int at = static_cast<int>(&c - cases);
        AppNoticeBuilder builder = appNotice(QStringLiteral("stock_notice"), QStringLiteral("Stock runs low"), c.tone);
        // Called just for the cases that bring their own icon, so the others show the tone's
        // default. The own icon changes neither the tone nor the accent colour.
        if (c.icon) builder.icon(*c.icon);
        // Made without a parent, the notice belongs to the caller, hence the unique_ptr.
        const std::unique_ptr<AppNotice> notice(builder.make());
        EXPECT_EQ(notice->objectName(), QStringLiteral("stock_notice")) << at;
        EXPECT_EQ(notice->isWarn(), c.warn) << at;
        EXPECT_EQ(notice->isDanger(), c.danger) << at;
        auto* message = notice->findChild<QLabel*>(QStringLiteral("app_notice_message"));
        ASSERT_TRUE(message) << at;
        EXPECT_EQ(message->text(), QStringLiteral("Stock runs low")) << at;
        auto* icon = notice->findChild<QLabel*>(QStringLiteral("app_notice_icon"));
        ASSERT_TRUE(icon) << at;
        const QColor accent = AppNotice::accent(presentThemeColor(), c.warn, c.danger);
        // Rendered with the same colour, size and pixel ratio as the notice uses, so the
        // comparison catches a wrong icon as well as a wrong accent.
        const QImage want = AppIcons::pixmap(c.drawn, accent, 20, notice->devicePixelRatioF()).toImage();
        EXPECT_TRUE(icon->pixmap().toImage() == want) << at << ": another icon was drawn";
    }
}

TEST(AppNoticeBuilderTest, TitleActionAndParentReachTheBox) {
    QWidget host;
    int runs = 0;
    AppNotice* notice = appNotice(QStringLiteral("cart_undo_bar"), QStringLiteral("2 items removed"))
                            .icon(AppIcon::trash)
                            .title(QStringLiteral("Cart"))
                            .action(QStringLiteral("Undo"), QStringLiteral("cart_undo"), [&runs] { ++runs; })
                            .make(&host);
    // With a parent given to make(), the host owns the notice, so it is held here by a plain
    // pointer and must not be deleted by the test.
    EXPECT_EQ(notice->parent(), &host);
    EXPECT_EQ(host.findChild<AppNotice*>(QStringLiteral("cart_undo_bar")), notice);
    auto* title = notice->findChild<ElidedLabel*>(QStringLiteral("app_notice_title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->fullText(), QStringLiteral("Cart"));
    auto* undo = notice->findChild<QPushButton*>(QStringLiteral("cart_undo"));
    ASSERT_TRUE(undo);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    undo->click();
    EXPECT_EQ(runs, 1);

    // No key leaves the box its own name; no title or action adds neither.
    const std::unique_ptr<AppNotice> plain(appNotice({}, QStringLiteral("Saved on this device only")).make());
    EXPECT_EQ(plain->objectName(), QStringLiteral("app_notice"));
    EXPECT_FALSE(plain->findChild<ElidedLabel*>(QStringLiteral("app_notice_title")));
    EXPECT_TRUE(plain->findChildren<QPushButton*>().isEmpty());
}

TEST(CatalogGridTest, TwoLineTitlesWrapBeforeTheyCutAndTheRowsGrowByOneLine) {
    EXPECT_EQ(CatalogGrid::rowHeightFor(1, false, false, 2), 103);    // 2 x 13 x 1.5 + 64
    EXPECT_EQ(CatalogGrid::rowHeightFor(1.3, false, false, 2), 115);  // 114.7, rounded up
    EXPECT_EQ(CatalogGrid::rowHeightFor(1, false, false, 0), 84) << "never fewer than one line";

    QWidget host;
    host.resize(300, 200);
    host.show();
    // Measured with the font that a scaled label really uses, as a default font could have other
    // widths and move the line breaks.
    const QFontMetrics fm(ScaledLabel(QString(), 10, &host).font());
    // Wide enough for "Withdrawal" and a little more but not for the next word too, so the second
    // title must break after its first word and the third runs out of lines.
    const int width = fm.horizontalAdvance(QStringLiteral("Withdrawal")) + 4;
    struct Case {
        QString text;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {QStringLiteral("Orders"), 1, false},
        {QStringLiteral("Withdrawal review"), 2, false},
        {QStringLiteral("Withdrawal review queue and more"), 2, true},
    };
    for (const Case& c : cases) {
        ScaledLabel label(c.text, 10, &host);
        label.setMaxLines(2);
        label.resize(width, 60);
        label.show();
        // The label writes its own line breaks into its text, so the lines can be counted by
        // splitting at them.
        const QStringList shown = label.text().split(QLatin1Char('\n'));
        EXPECT_EQ(int(shown.size()), c.lines) << c.text.toStdString() << ": " << label.text().toStdString();
        for (const QString& line : shown) EXPECT_LE(fm.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_EQ(label.text().endsWith(QChar(0x2026)), c.cut) << c.text.toStdString();
        EXPECT_EQ(label.toolTip().isEmpty(), !c.cut) << "the whole name in the tooltip only when cut";
        // Wrapping may turn a blank into a line break but must not lose or change a word. Joined
        // again with blanks, the lines give the original title.
        if (!c.cut) EXPECT_EQ(shown.join(QLatin1Char(' ')), c.text);
    }

    // A grid asked for two lines gives its tiles rows that tall.
    auto grid = std::make_unique<CatalogGrid>(
        2,
        [](int i, QWidget* parent) -> QWidget* {
            CatalogTile::Args args;
            args.title = QStringLiteral("Withdrawal review queue %1").arg(i);
            args.titleLines = 2;
            return new CatalogTile(std::move(args), parent);
        },
        false, false);
    grid->resize(400, 300);
    // Both sides have to agree: the grid makes its rows tall enough for two lines, and titleLines
    // in the tile lets the title use them. With one of the two alone, the title would be cut or
    // the row left half empty.
    grid->setTitleLines(2);
    EXPECT_EQ(grid->items().at(0)->height(), CatalogGrid::rowHeightFor(KitTextScale::of(grid.get()), false, false, 2));
    EXPECT_EQ(grid->items().at(0)->findChild<ScaledLabel*>(QStringLiteral("catalog_title"))->maxLines(), 2);
}

TEST(CatalogGridTest, RowsAndColumnsFollowTheWidthAndYieldOnlyToLargeText) {
    EXPECT_EQ(CatalogGrid::rowHeightFor(1, false, false), 84);  // 13 x 1.5 + 64 = 83.5
    EXPECT_EQ(CatalogGrid::rowHeightFor(1, true, false), 102);  // + 11 x 1.5 + 2
    EXPECT_EQ(CatalogGrid::rowHeightFor(1, true, true), 125);   // + 11 x 1.5 + 2 + 4, rounded up
    struct Case {
        double scale;
        double width;
        int cols;
    };
    // At normal scale a tile is at most 100 points wide, so the width is divided by 100 and
    // rounded up: 100 gives one column and 101 two. Zero and negative widths still give one. Large
    // text demands wider tiles and lowers the number: for 1000 points, 8 columns would leave 121.5
    // each, below the 130 needed.
    const Case cases[] = {
        {1, 0, 1},   {1, -5, 1}, {1, 80, 1},  {1, 150, 2},  {1, 1000, 10}, {1, 100, 1}, {1, 101, 2},
        // 2.5 x 13 x 4 = 130 points a tile: 1000 points keep 7 columns of 139.4.
        {4, 1000, 7},
        // Very large text never goes below 2 where 2 fit by width, nor above 1 where 1 did.
        {10, 300, 2}, {10, 90, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CatalogGrid::colsFor(c.scale, c.width), c.cols) << c.scale << " x " << c.width;
}

TEST(CatalogGridTest, TilesFillTheColumnsAndOnlyActiveOnesAnswer) {
    QStringList taps;
    auto tileArgs = [&taps](int i) {
        CatalogTile::Args a;
        a.icon = new QWidget;
        a.icon->setFixedSize(44, 44);
        a.title = QStringLiteral("Tile %1").arg(i);
        // Tile 1 is dimmed and has no action; tile 2 looks normal but has none either. So an
        // inactive tile isn't necessarily a dimmed one.
        a.dimmed = i == 1;
        // 0 taps and long-presses; 1 (dimmed) and 2 are inactive.
        if (i == 0 || i > 2) a.onTap = [&taps, i] { taps << QStringLiteral("tap %1").arg(i); };
        if (i == 0) a.onLongPress = [&taps] { taps << QStringLiteral("hold 0"); };
        return a;
    };
    CatalogGrid grid(7, [&](int i, QWidget* parent) -> QWidget* { return new CatalogTile(tileArgs(i), parent); },
                     false, false);
    // The height of 10 is too small on purpose: the grid has to raise its own minimum to fit its
    // rows.
    grid.resize(420, 10);
    grid.show();
    // 412 points inside the padding: 5 columns of 79, 2 rows of 84, 4 apart.
    EXPECT_EQ(grid.columns(), 5);
    // 4 above the first row, two rows of 84 with 4 between them, and 8 below the last make 184.
    EXPECT_EQ(grid.heightForWidth(420), 4 + 84 + 4 + 84 + 8);
    // Five columns with four gaps of 4 leave 396 / 5 = 79.2, cut to 79. The second tile starts
    // after the padding, one tile and one gap; the sixth opens the second row.
    EXPECT_EQ(grid.items().at(1)->geometry(), QRect(4 + 79 + 4, 4, 79, 84));
    EXPECT_EQ(grid.items().at(5)->geometry(), QRect(4, 4 + 84 + 4, 79, 84));
    EXPECT_EQ(grid.minimumHeight(), 184);

    auto tile = [&grid](int i) { return static_cast<CatalogTile*>(grid.items().at(i)); };
    // Dimmed: the icon and the title drawn at 0.4, painted by the tile's own parts.
    auto titleAlpha = [&tile](int i) {
        return tile(i)->findChild<QLabel*>(QStringLiteral("catalog_title"))->palette().color(QPalette::WindowText).alphaF();
    };
    // Compared with an undimmed title and not with a fixed number, so it is the ratio of 0.4 that
    // counts.
    EXPECT_NEAR(titleAlpha(1), 0.4 * titleAlpha(2), 0.01);
    EXPECT_NEAR(titleAlpha(2), 1.0, 0.01);
    EXPECT_EQ(tile(2)->findChild<QLabel*>(QStringLiteral("catalog_title"))->text(), QStringLiteral("Tile 2"));
    EXPECT_TRUE(tile(0)->active());
    EXPECT_FALSE(tile(1)->active());
    EXPECT_FALSE(tile(2)->active());
    // A tile without an action must not take the focus, or the keyboard would stop at something
    // that can't be used.
    EXPECT_EQ(tile(2)->focusPolicy(), Qt::NoFocus);
    for (int i : {0, 1, 2}) QTest::mouseClick(tile(i), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(tile(0), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(tile(2), Qt::RightButton, {}, QPoint(20, 20));
    // Five clicks leave two entries. The right button stands in for a long press and calls
    // onLongPress, while tiles without that action ignore it.
    EXPECT_EQ(taps, (QStringList{QStringLiteral("tap 0"), QStringLiteral("hold 0")}));

    // Narrow: never fewer than 2 columns where 2 fit; the grid grows to its rows.
    grid.resize(160, 10);
    EXPECT_EQ(grid.columns(), 2);
    // Seven tiles in two columns need four rows, the last with a single tile: 4 + 336 + 12 + 8 =
    // 360.
    EXPECT_EQ(grid.minimumHeight(), 4 + 4 * 84 + 3 * 4 + 8);
}

}  // namespace
}  // namespace zk

namespace zk {

// The loading view's first frame is the logo alone: its words start the font
// system, so they come in the turn after that paint, and the logo stays put.
TEST(LoadingWidgetTest, TheWordsComeAfterTheLogosFirstPaintAndTheLogoStaysCentred) {
    LoadingWidget view;
    view.resize(600, 400);
    view.show();
    EXPECT_EQ(view.texts(), nullptr);
    const QRect logoBefore = view.logo()->geometry();
    // A small allowance, since halving odd sizes can shift the centre by a point on either axis.
    EXPECT_LE((logoBefore.center() - QRect(0, 0, 600, 400).center()).manhattanLength(), 2);
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Forces the first paint now instead of waiting for the window system. It is this paint that
    // asks for the words.
    view.render(&frame);
    EXPECT_EQ(view.texts(), nullptr);  // asked for by the paint, not made in it
    // The limit is generous because starting the font system can take long on a slow machine; the
    // wait ends as soon as the words are there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.texts() != nullptr; }, 30000));
    EXPECT_EQ(view.logo()->geometry(), logoBefore);
    auto* title = view.findChild<QLabel*>(QStringLiteral("loading_title"));
    ASSERT_NE(title, nullptr);
    // The words are placed below the logo and don't push it up, which would show as a jump on
    // screen.
    EXPECT_GT(view.texts()->geometry().top(), logoBefore.bottom());
    // The height of the words counts twice: with the logo kept in the centre, the room they take
    // below it has to be matched above.
    EXPECT_GE(view.sizeHint().height(), 48 + 2 * view.texts()->sizeHint().height());
}

}  // namespace zk
