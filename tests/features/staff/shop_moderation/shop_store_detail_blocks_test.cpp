// A store's moderation detail blocks: which sections and lines a store's reply
// brings (its audience only when restricted, a licence's lines only when they
// say something, a second picture only with a cover) and the badge tones.
#include "features/staff/shop_moderation/ui/shop_store_detail_blocks.h"

#include "core/registry.h"
#include "support/english_pack.h"
#include "widgets/badge_tone.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_store_detail_blocks_test_detail {

// Builds a store reply with exactly one licence. vis goes in as given, and without a cover the
// cover_media key is left out altogether, not sent as null.
Json storeReply(qint64 vis, bool cover, Json licence) {
    Json v{{"merchantid", "1001"}, {"kind", 1},  {"name", Json{{"en", "Kopi Kampung"}}}, {"lang", "en"},
           {"vis", vis},          {"state", 1}, {"licenses", Json::array({std::move(licence)})},
           {"logo_media", Json{{"k", "s/1001/logo.png"}}}};
    if (cover) v["cover_media"] = Json{{"k", "s/1001/cover.png"}};
    return v;
}

// Counts what the blocks name, in a host that owns them.
struct Built {
    // The widget lives on the heap, so returning or moving a Built keeps its address and the
    // blocks parented to it stay valid. It deletes them when the Built goes.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    int pictures = 0;
    bool has(const char* name) const { return host->findChild<QWidget*>(QString::fromLatin1(name)) != nullptr; }
};

// Runs the reply through fromJson and the block builder as one step. The picture callback holds a
// reference to the local b, so it may be called only while this function runs.
Built build(const Json& reply) {
    Built b;
    ShopStoreDetailParts parts;
    parts.picture = [&b](const ShopStoreDetail&, const QString&, const std::optional<ShopMedia>&) -> QWidget* {
        ++b.pictures;
        return new QWidget;
    };
    // findChild walks the host's children, so has() would find nothing if the blocks were not
    // parented here.
    for (QWidget* w : shopStoreDetailBlocks(ShopStoreDetail::fromJson(reply), QStringLiteral("en"), parts)) w->setParent(b.host.get());
    return b;
}

TEST(ShopStoreDetailBlocks, EachBlockShowsOnlyWhatTheStoreHas) {
    // Restricted, with a cover; a rejected licence without a code and no expiry.
    Built a = build(storeReply(1, true, Json{{"licid", "5"}, {"kind", "food"}, {"state", 3}, {"reject_code", 0}, {"expire_ms", 0}}));
    EXPECT_TRUE(a.has("shop_store_detail_vis"));
    // One call for the logo and one for the cover; the store without a cover below makes one.
    EXPECT_EQ(a.pictures, 2);
    EXPECT_TRUE(a.has("shop_store_detail_lic_5"));
    // State 3 alone brings no reject line: the code here is 0, while the same state with code 2
    // below does bring it.
    EXPECT_FALSE(a.has("shop_store_detail_lic_reject_5"));
    EXPECT_FALSE(a.has("shop_store_detail_lic_expire_5"));
    EXPECT_TRUE(a.has("shop_store_detail_pm_empty"));
    EXPECT_TRUE(a.has("shop_store_detail_clone_empty"));

    // Open to everyone, no cover; a rejected licence with its code and an expiry.
    Built b = build(storeReply(0, false, Json{{"licid", "6"}, {"kind", "food"}, {"state", 3}, {"reject_code", 2},
                                             {"expire_ms", 1'800'000'000'000}}));
    EXPECT_FALSE(b.has("shop_store_detail_vis"));
    EXPECT_EQ(b.pictures, 1);
    EXPECT_TRUE(b.has("shop_store_detail_lic_reject_6"));
    EXPECT_TRUE(b.has("shop_store_detail_lic_expire_6"));
}

TEST(ShopStoreDetailBlocks, StaffReadAboutTheStoreNotInTheMerchantsOwnWords) {
    EnglishPack english;
    // The registry holds a bare pointer to this local pack. The checks below are EXPECT and not
    // ASSERT, so a failure still reaches the unbinding at the end; an early return would leave the
    // pointer dangling.
    Registry::instance().bind<Translator>(&english);
    struct Case {
        qint64 kind;
        const char* shown;
    } cases[] = {{1, "A person"}, {2, "A chat group"}, {3, "A company"}};
    const QStringList merchantWords{QStringLiteral("Myself"), QStringLiteral("A group I run"), QStringLiteral("Only the audience below")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Json reply = storeReply(1, false, Json{{"licid", "5"}, {"kind", "food"}, {"state", 2}});
        // storeReply writes kind 1, so each case overwrites it before the blocks are built.
        reply["kind"] = c.kind;
        Built b = build(reply);
        QStringList texts;
        // Collects the text of every label at any depth, so a merchant phrase is caught wherever
        // it stands.
        for (const QLabel* l : b.host->findChildren<QLabel*>()) texts << l->text();
        for (const QString& said : merchantWords) EXPECT_FALSE(texts.contains(said)) << said.toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.shown))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("A chosen audience only")));
    }
    Registry::instance().bind<Translator>(nullptr);
}

TEST(ShopStoreDetailBlocks, BadgeTonesFollowTheStates) {
    // State 0 lies outside the numbered states 1 to 7 and gets the neutral tone, as state 6 does.
    const std::pair<qint64, BadgeTone> clone[] = {{1, BadgeTone::warn},    {2, BadgeTone::warn},     {3, BadgeTone::success},
                                                  {4, BadgeTone::warn},    {5, BadgeTone::critical}, {6, BadgeTone::neutral},
                                                  {7, BadgeTone::warn},    {0, BadgeTone::neutral}};
    // The tone function's result is compared as an int, hence the cast; the streamed state names
    // the failing row.
    for (const auto& [state, tone] : clone) EXPECT_EQ(shopModCloneTone(state), int(tone)) << state;
    const std::pair<qint64, BadgeTone> licence[] = {{1, BadgeTone::warn}, {2, BadgeTone::success}, {3, BadgeTone::critical},
                                                    {4, BadgeTone::critical}, {0, BadgeTone::neutral}};
    for (const auto& [state, tone] : licence) EXPECT_EQ(shopModLicenseTone(state), int(tone)) << state;
}

}  // namespace shop_store_detail_blocks_test_detail

}  // namespace zk::test
