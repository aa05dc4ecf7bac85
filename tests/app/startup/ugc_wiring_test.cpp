// User content as start-up builds it, through the app's sealed transport to the
// test peer: the one client posts a comment as the signed-in account, reads it
// back with the area of the article, and a refused silent call reaches the
// caller as a keyed failure without a toast.
#include "app/startup/app_extensions.h"
#include "peer/ugc_peer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class UgcWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QStringLiteral("710001"));
        ugc.install(peer);
    }
    peer::UgcPeer ugc;
};

TEST_F(UgcWiringTest, TheClientPostsAndReadsAsTheSignedInAccount) {
    composeSignedIn(QStringLiteral("710001"));
    if (HasFatalFailure()) return;
    UgcServices& services = find<AppExtensions>().ugc;
    ASSERT_TRUE(services.repository);
    EXPECT_NE(services.resident, nullptr);
    UgcPostInput in;
    in.content = QStringLiteral("First!");
    in.target = QStringLiteral("88");
    in.type = 1;
    const UgcPost posted = test::await(services.repository->post(in));
    EXPECT_TRUE(posted.mine);
    ASSERT_EQ(ugc.posts.size(), 1);
    EXPECT_EQ(ugc.posts[0].authorSn, QStringLiteral("710001"));

    UgcListQuery q;
    q.form = QStringLiteral("comment");
    q.target = QStringLiteral("88");
    q.type = 1;
    const UgcPage page = test::await(services.repository->list(q));
    ASSERT_EQ(page.items.size(), 1);
    ASSERT_TRUE(page.area);
    EXPECT_EQ(page.area->form(QStringLiteral("comment")).state, UgcAreaState::open);

    ugc.refusePaths.insert(QStringLiteral("/ugc/like"));
    try {
        test::await(services.repository->like(true, UgcPostRef{posted.postid, in.target, 1}));
        ADD_FAILURE() << "no failure";
    } catch (const UgcFailure& f) {
        EXPECT_EQ(f.key(), QStringLiteral("ugc.not_allowed"));
        EXPECT_TRUE(f.silent());
    }
}

}  // namespace
}  // namespace zk
