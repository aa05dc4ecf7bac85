// The server's verification badge: what reads as one, what it writes back,
// the tag it becomes (tone, icon, its own text), and the tone colours of the
// small tags in both kinds of skin.
#include "support/test_util.h"
#include "themes/theme_color.h"
#include "widgets/badge_tone.h"
#include "widgets/entity_badge.h"
#include "widgets/ui/app_badge.h"

#include "widgets/ui/app_badge_paint.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

namespace zk {
namespace {

TEST(EntityBadgeTest, ReadsOnlyAMapWithWordsToShow) {
    struct Case {
        const char* name;
        Json value;
        std::optional<Json> written;  // toJson of what was read; none: no badge
    };
    // Only the text is trimmed; text_key keeps its spaces. Numbers turn into text, and a missing
    // or null text_key or tone becomes an empty string. A text that is missing, null or blank
    // gives no badge, as does a value that is not a map.
    const Case cases[] = {
        {"full", Json{{"text", "  Verified  "}, {"text_key", " entity_ok "}, {"tone", "success"}},
         Json{{"text_key", " entity_ok "}, {"text", "Verified"}, {"tone", "success"}}},
        {"only text", Json{{"text", "Checked"}}, Json{{"text_key", ""}, {"text", "Checked"}, {"tone", ""}}},
        {"nulls", Json{{"text", "Checked"}, {"text_key", nullptr}, {"tone", nullptr}},
         Json{{"text_key", ""}, {"text", "Checked"}, {"tone", ""}}},
        {"numeric tone", Json{{"text", "Checked"}, {"tone", 2}}, Json{{"text_key", ""}, {"text", "Checked"}, {"tone", "2"}}},
        {"numeric text", Json{{"text", 42}}, Json{{"text_key", ""}, {"text", "42"}, {"tone", ""}}},
        {"blank text", Json{{"text", "   "}, {"tone", "success"}}, std::nullopt},
        {"no text", Json{{"tone", "success"}}, std::nullopt},
        {"null text", Json{{"text", nullptr}}, std::nullopt},
        {"a list", Json::array({"Verified"}), std::nullopt},
        {"a text", Json("Verified"), std::nullopt},
        {"null", Json(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EntityBadge> badge = EntityBadge::fromJson(c.value);
        // A mismatch ends the test here, which protects the dereferences of badge and written
        // below.
        ASSERT_EQ(badge.has_value(), c.written.has_value());
        if (!badge) continue;
        EXPECT_EQ(badge->toJson(), *c.written);
        // Reading must be stable on its own output: the text is already trimmed and the tone
        // already a string, so a second pass may change nothing.
        EXPECT_EQ(EntityBadge::fromJson(badge->toJson()), badge) << "what it writes reads back the same";
    }
}

TEST(EntityBadgeTest, TheTagShowsTheBadgesOwnTextInTheToneItsToneNames) {
    struct Case {
        const char* tone;
        BadgeTone tagTone;
        AppIcon icon;
    };
    // Only "success" and "warn" are recognised. Other names fall back to neutral with the question
    // shield, even "critical", which exists as a tag tone but is not taken from the server's
    // badge.
    const Case cases[] = {
        {"success", BadgeTone::success, AppIcon::verifiedUser},
        {"warn", BadgeTone::warn, AppIcon::shieldQuestion},
        {"", BadgeTone::neutral, AppIcon::shieldQuestion},
        {"critical", BadgeTone::neutral, AppIcon::shieldQuestion},
        {"2", BadgeTone::neutral, AppIcon::shieldQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        const auto badge = EntityBadge::fromJson(Json{{"text", " Acme Ltd "}, {"text_key", "entity_company"}, {"tone", c.tone}});
        ASSERT_TRUE(badge);
        // No parent is passed, so the test owns the returned tag and has to delete it.
        std::unique_ptr<AppBadge> tag(appEntityBadge(*badge, QStringLiteral("shop_store_entity")));
        EXPECT_EQ(tag->text(), QStringLiteral("Acme Ltd"));  // the words, not a translation of the key
        EXPECT_EQ(tag->tone(), c.tagTone);
        EXPECT_EQ(tag->icon(), std::optional<AppIcon>(c.icon));
        EXPECT_EQ(tag->objectName(), QStringLiteral("shop_store_entity"));
    }
    const auto badge = EntityBadge::fromJson(Json{{"text", "Acme"}});
    std::unique_ptr<AppBadge> unnamed(appEntityBadge(*badge));
    EXPECT_TRUE(unnamed->objectName().isEmpty());
}

TEST(BadgeToneTest, ColoursFollowTheSkinAndItsDarkness) {
    // The two skins share name and colour and differ only in the dark flag, so a difference
    // between their badge colours comes from darkness alone.
    const ThemeColor light(QStringLiteral("blue"), 0xFF2060C0, false);
    const ThemeColor dark(QStringLiteral("blue"), 0xFF2060C0, true);
    struct Case {
        BadgeTone tone;
        QRgb lightFg, darkFg;
    };
    // Neutral is the skin's colour made translucent, with alpha 160 in a light skin and 200 in a
    // dark one. Primary is that colour unchanged in both. Success and warn have fixed colours per
    // darkness, and critical follows the skin's danger colour.
    const Case cases[] = {
        {BadgeTone::neutral, qRgba(0x20, 0x60, 0xC0, 160), qRgba(0x20, 0x60, 0xC0, 200)},
        {BadgeTone::primary, 0xFF2060C0, 0xFF2060C0},
        {BadgeTone::success, 0xFF1E7A34, 0xFF6FD08C},
        {BadgeTone::warn, 0xFFA34A00, 0xFFFFB454},
        {BadgeTone::critical, light.dangerAction().rgba(), dark.dangerAction().rgba()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tone));
        const BadgeColors l = badgeColors(light, c.tone);
        const BadgeColors d = badgeColors(dark, c.tone);
        EXPECT_EQ(l.foreground.rgba(), c.lightFg);
        EXPECT_EQ(d.foreground.rgba(), c.darkFg);
        if (c.tone != BadgeTone::primary) EXPECT_NE(l.background, d.background) << "a dark skin has its own background";
    }
    // The neutral tag sits on the field fill; success and warn on their own colour, fainter in a light skin.
    EXPECT_EQ(badgeColors(light, BadgeTone::neutral).background, light.fieldFill());
    // Rounded to whole alpha steps: 255 × 0.05 = 12.75 becomes 13, and 255 × 0.2 is 51 in the dark
    // skin.
    EXPECT_EQ(badgeColors(light, BadgeTone::success).background.alpha(), qRound(255 * 0.05));
    EXPECT_EQ(badgeColors(dark, BadgeTone::success).background.alpha(), qRound(255 * 0.2));
    EXPECT_EQ(badgeColors(dark, BadgeTone::critical).background, dark.dangerBg());
}

// The tag keeps its measures per text and font: after any change it measures and
// elides as a tag made that way, and tags of one text share the measure.
TEST(AppBadgeTest, AChangedTagMeasuresAsOneMadeThatWay) {
    const QString shortText = QStringLiteral("Open");
    const QString longText = QStringLiteral("Waiting for the second reviewer");
    // The tag sets the label's size and weight itself; the widget's font gives the rest.
    QFont spaced;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    // Each case reaches the same state by two routes: change alters a tag that has already been
    // measured, made builds a new one that the caller owns.
    struct Case {
        const char* name;
        std::function<void(AppBadge&)> change;
        std::function<AppBadge*()> made;
    };
    const std::vector<Case> cases{
        {"text", [&](AppBadge& b) { b.setText(longText); }, [&] { return new AppBadge(longText); }},
        {"font", [&](AppBadge& b) { b.setFont(spaced); },
         [&] {
             auto* b = new AppBadge(shortText);
             b->setFont(spaced);
             return b;
         }},
        {"points", [&](AppBadge& b) { b.setLabelPoints(16); },
         [&] {
             auto* b = new AppBadge(shortText);
             b->setLabelPoints(16);
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppBadge badge(shortText);
        // Measuring before the change matters: it gives the tag a measure that could go stale.
        // Without this call, a change that failed to drop the old measure would pass unnoticed.
        const QSize before = badge.sizeHint();
        c.change(badge);
        const std::unique_ptr<AppBadge> fresh(c.made());
        // Shows that the change really affects the size; otherwise the comparison with the fresh
        // tag would also hold for a tag that ignored it.
        EXPECT_NE(badge.sizeHint(), before);
        EXPECT_EQ(badge.sizeHint(), fresh->sizeHint());
        EXPECT_EQ(badge.minimumSizeHint(), fresh->minimumSizeHint());
    }
    AppBadge tag(longText, BadgeTone::warn, AppIcon::info);
    const AppBadge twin(longText);
    // The twin has the same text but no icon and the default tone, so the icon with its gap must
    // explain the whole difference in width.
    EXPECT_EQ(tag.sizeHint().width(), twin.sizeHint().width() + 12 + 3);  // the icon and its gap
    tag.resize(tag.sizeHint());
    EXPECT_EQ(tag.shownText(), longText);
    tag.resize(tag.minimumSizeHint().width() + 30, tag.height());
    EXPECT_TRUE(tag.shownText().endsWith(QChar(0x2026))) << tag.shownText().toStdString();
    // Widening must bring back the full text, so eliding may not overwrite the text it started
    // from.
    tag.resize(tag.sizeHint());
    EXPECT_EQ(tag.shownText(), longText);
    tag.setText(shortText);
    EXPECT_EQ(tag.shownText(), shortText);
}

// The tag keeps its text shaped between paints: at every text, font, size and
// width it draws the pixels drawText gives for the same label in the same box
// (the drawn badge of a card), never the shaping of an earlier state.
TEST(AppBadgeTest, AKeptShapingDrawsAsDrawTextAfterEveryChange) {
    // The empty render flags leave out the window background and child widgets, so the image holds
    // only what the tag paints over white.
    const auto drawn = [](AppBadge& badge) {
        QImage img(badge.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        badge.render(&img, QPoint(), QRegion(), {});
        return img;
    };
    // Paints from the tag's current state through the stateless route, on an image of the same
    // size, format and fill, so that the two images can be compared pixel by pixel. No icon is
    // passed, as the tag under test has none.
    const auto expected = [](const AppBadge& badge) {
        QImage img(badge.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        paintAppBadge(p, badge.rect(), badge.text(), badge.tone(), badge.font(), badge.labelPoints());
        return img;
    };
    QFont spaced;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    struct Step {
        const char* name;
        std::function<void(AppBadge&)> change;
    };
    // The steps run in order on one tag, each starting from the state and the kept shaping the
    // previous one left. "painted again" changes nothing, so it covers plain reuse; the widths go
    // from elided to narrower, back to whole and then wider, and "empty" keeps the old box.
    const std::vector<Step> steps{
        {"first paint", [](AppBadge&) {}},
        {"painted again", [](AppBadge&) {}},
        {"longer text", [](AppBadge& b) { b.setText(QStringLiteral("Waiting for the second reviewer")); }},
        {"elided", [](AppBadge& b) { b.resize(b.minimumSizeHint().width() + 40, b.height()); }},
        {"elided shorter", [](AppBadge& b) { b.resize(b.width() - 17, b.height()); }},
        {"whole again", [](AppBadge& b) { b.resize(b.sizeHint()); }},
        {"wider, same text", [](AppBadge& b) { b.resize(b.width() + 30, b.height()); }},
        {"font", [&](AppBadge& b) {
             b.setFont(spaced);
             // A new font changes the size hint but not the widget's size, and no layout is there
             // to follow it, so the step resizes the tag itself.
             b.resize(b.sizeHint());
         }},
        {"points", [](AppBadge& b) {
             b.setLabelPoints(15);
             b.resize(b.sizeHint());
         }},
        {"other script", [](AppBadge& b) {
             b.setText(QStringLiteral("审核中 · Dalam semakan"));
             b.resize(b.sizeHint());
         }},
        {"taller box", [](AppBadge& b) { b.resize(b.width(), b.height() + 9); }},
        {"empty", [](AppBadge& b) { b.setText(QString()); }},
    };
    AppBadge badge(QStringLiteral("Open"), BadgeTone::warn);
    // Without a layout the tag has to be given its size by hand, and both images take their
    // dimensions from it.
    badge.resize(badge.sizeHint());
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change(badge);
        // Besides comparing, this paints the tag at every step, which is what leaves a shaping
        // behind for the next change to invalidate.
        EXPECT_EQ(drawn(badge), expected(badge)) << badge.shownText().toStdString() << " at " << badge.width();
    }
}

}  // namespace
}  // namespace zk
