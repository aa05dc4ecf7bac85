/*
 * These tests follow the text scale and content width levels from the stored value to the widgets.
 * Each service reads its level from the default KvBox in onInit, so a test must store first and
 * call onInit afterwards. Setting a level clamps it and writes it back, and static functions turn
 * it into a factor or a width. The two scopes then carry these to a child label, where the tests
 * read them back.
 */
#include "display_fixture.h"

#include "services/display/content_width_service.h"
#include "services/display/text_scale_service.h"
#include "services/display/ui/content_width_scope.h"
#include "services/display/ui/text_scale_scope.h"
#include "widgets/ui/app_content_width.h"

#include <QLabel>

#include <cmath>
#include <limits>

namespace zk::display_test {

using LevelsTest = DisplayFixture;

// One stored value is given to both services, and each has its own expected level because the
// defaults differ: 1 for text and 2 for width. An empty optional means that nothing is stored.
struct StoredCase {
    const char* name;
    std::optional<Json> stored;
    int textLevel;
    int widthLevel;
};

TEST_F(LevelsTest, StoredLevelsAreReadOrReplacedByTheDefault) {
    // Only a JSON integer within the range is taken. The text "3" and the real 2.0 are refused
    // although their values would fit, and 6 is above both tops, 5 and 4.
    const std::vector<StoredCase> cases{
        {"missing", std::nullopt, 1, 2},
        {"valid", Json(3), 3, 3},
        {"lowest", Json(0), 0, 0},
        {"text", Json("3"), 1, 2},
        {"real", Json(2.0), 1, 2},
        {"too high", Json(6), 1, 2},
        {"negative", Json(-1), 1, 2},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one box, so a value left by the row before would spoil the "missing"
        // case.
        KvBox::defaultBox().clear();
        if (c.stored) {
            KvBox::defaultBox().put(TextScaleService::storeKey(), *c.stored);
            KvBox::defaultBox().put(ContentWidthService::storeKey(), *c.stored);
        }
        TextScaleService text;
        text.onInit();
        ContentWidthService width;
        width.onInit();
        EXPECT_EQ(text.level().get(), c.textLevel);
        EXPECT_EQ(width.level().get(), c.widthLevel);
        // A bad stored value is not rewritten until a level is set.
        EXPECT_EQ(KvBox::defaultBox().get(TextScaleService::storeKey()), c.stored);
    }
}

TEST_F(LevelsTest, SetIndexClampsAndPersistsAcrossRestart) {
    {
        TextScaleService text;
        text.onInit();
        ContentWidthService width;
        width.onInit();
        // 9 is above both ranges and becomes the top level of each: 5 for text, a factor of 1.5,
        // and 4 for width, which means no limit.
        text.setIndex(9);
        width.setIndex(9);
        EXPECT_EQ(text.level().get(), 5);
        EXPECT_EQ(width.level().get(), 4);
        EXPECT_DOUBLE_EQ(text.scale(), 1.5);
        EXPECT_TRUE(std::isinf(width.maxWidth()));
    }
    // The first pair of services is already destroyed here, so the levels read below can only come
    // from what was stored.
    restart();
    TextScaleService text;
    text.onInit();
    ContentWidthService width;
    width.onInit();
    EXPECT_EQ(text.level().get(), 5);
    EXPECT_EQ(width.level().get(), 4);
    // -3 is clamped to 0, and the clamped level is what gets stored, not the number passed in.
    text.setIndex(-3);
    EXPECT_EQ(KvBox::defaultBox().value(TextScaleService::storeKey()), Json(0));
}

TEST_F(LevelsTest, FactorsWidthsAndTheScaler) {
    const double factors[] = {0.9, 1.0, 1.1, 1.2, 1.35, 1.5};
    for (int i = 0; i <= 5; ++i) EXPECT_DOUBLE_EQ(TextScaleService::factorOf(i), factors[i]);
    const double widths[] = {720, 840, 960, 1200};
    for (int i = 0; i <= 3; ++i) EXPECT_DOUBLE_EQ(ContentWidthService::widthOf(i), widths[i]);
    EXPECT_EQ(ContentWidthService::widthOf(4), std::numeric_limits<double>::infinity());

    // The two factors are multiplied: 14 × 1.0 × 1.5 = 21. In the capped case below, 14 × 2.5 ×
    // 1.5 would be 52.5, so the limit of 3 × 14 = 42 applies.
    EXPECT_DOUBLE_EQ(AppTextScaler(1.0, 1.5).scale(14), 21);
    EXPECT_DOUBLE_EQ(AppTextScaler(1.0, 1.5).textScaleFactor(), 1.5);
    // Never more than three times the requested size.
    EXPECT_DOUBLE_EQ(AppTextScaler(2.5, 1.5).scale(14), 42);
    EXPECT_EQ(AppTextScaler(1.0, 1.1), AppTextScaler(1.0, 1.1));
    EXPECT_FALSE(AppTextScaler(1.0, 1.1) == AppTextScaler(1.2, 1.1));
}

TEST_F(LevelsTest, ScopesWithoutServicesLeaveTheChildAlone) {
    QWidget parent;
    auto* label = new QLabel(QStringLiteral("x"));
    const qreal before = parent.font().pointSizeF();
    auto* content = new ContentWidthScope(nullptr, label);
    // Declared after parent so that it is destroyed first. The other way round, parent would try
    // to delete a child that lives on the stack.
    TextScaleScope scope(nullptr, content, &parent);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), before);
    EXPECT_DOUBLE_EQ(TextScaleScope::factorOf(label), 1.0);
    // No width at all is an empty optional, which differs from the unlimited level, where the
    // optional holds infinity.
    EXPECT_EQ(AppContentWidth::maybeOf(label), std::nullopt);
}

TEST_F(LevelsTest, ScopesFollowTheLevels) {
    auto* text = Registry::instance().put(std::make_unique<TextScaleService>(), {}, true);
    auto* width = Registry::instance().put(std::make_unique<ContentWidthService>(), {}, true);
    text->onInit();
    width->onInit();
    QWidget parent;
    const qreal base = parent.font().pointSizeF();
    auto* label = new QLabel(QStringLiteral("x"));
    auto* content = new ContentWidthScope(width, label);
    TextScaleScope scope(text, content, &parent);

    // Nothing is stored, so the defaults apply: text level 1 has factor 1.0 and keeps the font
    // size, and width level 2 gives 960.
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), base);
    EXPECT_EQ(AppContentWidth::maybeOf(label), std::optional<double>(960));
    int widthSignals = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(content->marker(), &AppContentWidth::widthChanged, &frame, [&](double) { widthSignals++; });

    text->setIndex(5);
    width->setIndex(4);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), base * 1.5);
    EXPECT_DOUBLE_EQ(TextScaleScope::factorOf(label), 1.5);
    EXPECT_TRUE(std::isinf(*AppContentWidth::maybeOf(label)));
    // One change of the width level gives one signal; the change of the text level just before
    // adds none.
    EXPECT_EQ(widthSignals, 1);

    width->setIndex(0);
    EXPECT_EQ(AppContentWidth::maybeOf(label), std::optional<double>(720));
    // The marker only carries the width: the page area itself is not narrowed.
    EXPECT_EQ(label->parentWidget()->maximumWidth(), QWIDGETSIZE_MAX);
}

}  // namespace zk::display_test
