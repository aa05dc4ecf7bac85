// What a post's menu and the note writer do to an area against the test
// peer: a mute hides the author and loads again, a block does not load, a
// pin loads again, deleting one's own comment loads again and tells the host; a note goes up
// as form 4 with its source and is toasted, a refused one toasts the failure,
// and the busy state ends either way.
#include "page_parts/content/ugc/ugc_area_controller.h"

#include "repositories/content/ugc/ugc_failure.h"
#include "services/content/ugc/ugc_shape_diag.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_area/ugc_area_peer.h"

#include <gtest/gtest.h>

namespace zk::ugc_area_menu_test {

const QString kReview = QStringLiteral("review");

// Reader and owner are two accounts on one peer, so each sees what the other's actions leave
// there. The lists record what the controller passes to its ports: the menu rows offered and the
// toasts shown.
class UgcAreaMenuTest : public ::testing::Test {
protected:
    // Builds an area's dependencies with the user's part scripted: signed in, choosing the given
    // action from the menu and confirming a delete. The callbacks write into the fixture, so it
    // must outlive the controllers using them.
    UgcAreaDeps deps(UgcRepository* repo, UgcPostAction action) {
        auto ports = std::make_shared<UgcActionPorts>();
        ports->repo = repo;
        ports->signedIn = [] { return true; };
        ports->pick = [this, action](QObject*, QList<UgcPostAction> rows,
                                     UgcPost) -> QCoro::Task<std::optional<UgcPostAction>> {
            offered = rows;
            // An action that isn't offered is not forced through; the menu then closes without a
            // choice, and the test's check of the offered rows fails.
            if (!rows.contains(action)) co_return std::nullopt;
            co_return action;
        };
        ports->confirmDelete = []() -> QCoro::Task<bool> { co_return true; };
        UgcAreaDeps d;
        d.repo = repo;
        d.shapeDiag = &diag;
        d.actionPorts = ports;
        d.toastDone = [this](const QString& t) { done << t; };
        // Kept by key, so the tests don't depend on the wording shown to the user.
        d.toastFailure = [this](const UgcFailure& f) { failed << f.key(); };
        return d;
    }

    test::UgcAreaPeer peer;
    UgcRepository reader = peer.as(test::kAreaReader);
    UgcRepository owner = peer.as(test::kAreaOwner);
    UgcShapeDiag diag;
    QList<UgcPostAction> offered;
    QStringList done, failed;
};

TEST_F(UgcAreaMenuTest, WhatEachActionDoesToTheArea) {
    struct Case {
        const char* name;
        bool asOwner;
        UgcPostAction action;
        bool reloads, changed, authorGone;
    };
    // None of the three tells the host of a change, not even the pin, which does load again. A
    // block leaves the author's posts in the area; a mute takes them out.
    const std::vector<Case> cases = {
        {"mute", false, UgcPostAction::mute, true, false, true},
        {"block", true, UgcPostAction::block, false, false, false},
        {"pin", true, UgcPostAction::pin, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcAreaController area(17, test::kAreaStore, kReview, deps(c.asOwner ? &owner : &reader, c.action));
        int changed = 0;
        area.onChanged = [&] { ++changed; };
        test::await(area.load());
        ASSERT_EQ(area.view().get().items.size(), 3);
        // A copy, since a reload replaces the items while the author is still needed for the
        // comparison below.
        const UgcPost target = area.view().get().items[1];
        const int before = peer.answered;
        test::await(area.runMenu(nullptr, target));
        ASSERT_TRUE(offered.contains(c.action)) << "offered";
        // The reload may still be running when runMenu ends, so wait for its answer: with 1
        // answered before, the action makes 2 and the load 3.
        if (c.reloads) ASSERT_TRUE(test::spinUntil([&] { return peer.answered == before + 2; }, 30000));
        EXPECT_EQ(peer.answered, before + (c.reloads ? 2 : 1)) << "the action, then a load when it reloads";
        EXPECT_EQ(changed, c.changed ? 1 : 0);
        bool shown = false;
        // Goes through the whole list, so a muted author must be gone with each post, not just the
        // one whose menu was used.
        for (const UgcPost& p : area.view().get().items) shown = shown || p.author.userid == target.author.userid;
        EXPECT_EQ(!shown, c.authorGone);
        // The cases share the peer, and a mute or block left behind could change what the next one
        // loads.
        peer.ugc.mutes.clear();
        peer.ugc.blocks.clear();
    }

    // The reader's own comment, deleted from its line's menu.
    UgcPostInput mine;
    mine.content = QStringLiteral("Mine, for a moment.");
    mine.target = QStringLiteral("1");
    mine.type = 1;
    // Posted through the repository, not the controller, so onChanged has not been called when the
    // delete starts. As the newest comment it comes first in the list.
    const UgcPost posted = test::await(reader.post(mine));
    UgcAreaController comments(1, QStringLiteral("1"), QStringLiteral("comment"), deps(&reader, UgcPostAction::remove));
    int changed = 0;
    comments.onChanged = [&] { ++changed; };
    test::await(comments.load());
    ASSERT_EQ(comments.view().get().items[0].postid, posted.postid);
    test::await(comments.runMenu(nullptr, comments.view().get().items[0]));
    // value(0) gives a default post when the list is empty, so the wait also copes with an area
    // that has no comment left.
    ASSERT_TRUE(test::spinUntil([&] { return comments.view().get().items.value(0).postid != posted.postid; }, 30000))
        << "loaded again without it";
    // Unlike mute, block and pin above, a delete does tell the host, and just once.
    EXPECT_EQ(changed, 1);
}

TEST_F(UgcAreaMenuTest, ANoteGoesUpWithItsSourceAndTheBusyStateEndsEitherWay) {
    struct Case {
        const char* name;
        QString text;
        QString toast, failure;
    };
    const std::vector<Case> cases = {
        {"taken", QStringLiteral("The chart's scale starts at 40, not 0."), QStringLiteral("ugc_note_sent"), {}},
        {"refused", QStringLiteral("This is forbidden talk."), {}, QStringLiteral("ugc.sensitive")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast lists belong to the fixture and would otherwise carry the first case's toast
        // into the second.
        done.clear();
        failed.clear();
        // The action is only a filler; no menu is opened in this test.
        UgcAreaDeps d = deps(&reader, UgcPostAction::copy);
        // Takes the place of the note writer and returns the case's text with a source. It refers
        // to the case, which outlives the area.
        d.pickNote = [&c](UgcCaps) -> QCoro::Task<std::optional<UgcNoteInput>> {
            co_return UgcNoteInput{c.text, QStringLiteral("https://example.org/chart")};
        };
        UgcAreaController area(1, QStringLiteral("1"), QStringLiteral("note"), d);
        test::await(area.load());
        ASSERT_TRUE(area.shows().writeNote);
        const qsizetype posts = peer.ugc.posts.size();
        test::await(area.sendNote());
        EXPECT_FALSE(area.view().get().noteBusy);
        // Each outcome gives exactly one toast of its own kind and none of the other.
        EXPECT_EQ(done, c.toast.isEmpty() ? QStringList{} : QStringList{c.toast});
        EXPECT_EQ(failed, c.failure.isEmpty() ? QStringList{} : QStringList{c.failure});
        if (c.failure.isEmpty()) {
            ASSERT_EQ(peer.ugc.posts.size(), posts + 1);
            const auto& stored = peer.ugc.posts.last();
            EXPECT_EQ(stored.form, 4);
            EXPECT_EQ(stored.content, c.text);
            // The source travels in the post's attributes, apart from the content, which must
            // arrive unchanged.
            EXPECT_EQ(jsonText(stored.attrs["source_url"]), QStringLiteral("https://example.org/chart"));
        }
    }
}

}  // namespace zk::ugc_area_menu_test
