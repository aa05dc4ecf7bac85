// The news hooks of user content: type 1 opens its article, a second run
// keeps one spec and the hooks already there.
#include "services/content/news/ui/news_ugc_hooks.h"
#include "services/content/ugc/ugc_services.h"
#include "support/await.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace news_ugc_hooks_test {

TEST(NewsUgcHooksTest, TypeOneOpensTheArticleAndASecondRunKeepsTheFirstHooks) {
    UgcServices ugc;
    bool ownReport = false;
    ugc.hooks.report = [&](QObject*) -> QCoro::Task<std::optional<UgcReportInput>> {
        ownReport = true;
        co_return std::nullopt;
    };
    QStringList opened;
    registerNewsUgcHooks(ugc, NewsUgcHookDeps{{}, [&](QString id) { opened << QStringLiteral("a:") + id; }});
    ASSERT_TRUE(ugc.hooks.ugcImagesHook);
    ASSERT_TRUE(ugc.hooks.ugcVideoHook);
    registerNewsUgcHooks(ugc, NewsUgcHookDeps{{}, [&](QString id) { opened << QStringLiteral("b:") + id; }});
    int specs = 0;
    for (const UgcTypeSpec& s : ugc.types.all()) specs += s.type == 1 ? 1 : 0;
    EXPECT_EQ(specs, 1);
    const auto spec = ugc.types.of(1);
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->key, QStringLiteral("news"));
    EXPECT_EQ(spec->ownerBadge, QStringLiteral("news_owner_badge"));
    spec->open(nullptr, QStringLiteral("42"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("b:42")});  // the newer spec replaced the older
    // A hook another feature filled first stays its own.
    test::await(ugc.hooks.report(nullptr));
    EXPECT_TRUE(ownReport);
}

}  // namespace news_ugc_hooks_test
}  // namespace zk::test
