// Reviewing an order's products and its store in one batch against the peer:
// when a card is complete, what the batch carries, a batch where one slot
// failed (the others saved, the failed one keeps its input and goes alone the
// next time), slots the server calls already posted, the anonymous switch per
// target, leaving with and without input, and any error ending a load or a
// send leaving the page free to close.
#include "page_parts/content/ugc/ugc_review_compose.h"

#include "repositories/content/ugc/ugc_failure.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_review/ugc_review_peer.h"

#include <gtest/gtest.h>

namespace zk::ugc_review_compose_test {

using test::UgcReviewPeer;
using Item = UgcReviewComposeFlow::Item;

// The order is part of the tests: two items of type 19 and one of type 17. Area requests go out by
// type in this order, and card indexes 0, 1 and 2 refer to it throughout.
QList<UgcComposeItem> orderItems() {
    return {{19, "p1", "l:11", "Mug", "Blue", {}},
            {19, "p2", "l:12", "Plate", "", {}},
            {17, "1001", "", "The shop", "", {}}};
}

// Drives the flow without a page: each callback only notes in a field that it was called. The
// callbacks hold this, so a Fixture must stay where it was made. flow is declared last and so is
// destroyed first, while repo and peer still exist.
struct Fixture {
    UgcReviewPeer peer;
    UgcRepository repo = peer.as(UgcReviewPeer::kAnn);
    QStringList fails, done;
    int failures = 0;
    int asked = 0;
    // The answer that the leave question gets; set it to false to stay on the page.
    bool confirm = true;
    // Empty while the page is open. After closing it holds true if the batch went through and
    // false if the user left without sending.
    std::optional<bool> closed;
    std::unique_ptr<UgcReviewComposeFlow> flow;

    explicit Fixture(QList<UgcComposeItem> items = orderItems()) {
        UgcReviewComposeDeps deps;
        deps.repo = &repo;
        deps.fail = [this](const QString& t) { fails << t; };
        deps.done = [this](const QString& t) { done << t; };
        deps.toastFailure = [this](const UgcFailure&) { ++failures; };
        // Answers at once, so no test needs a dialog; asked tells whether the question came up at
        // all.
        deps.confirmLeave = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return confirm;
        };
        deps.close = [this](bool ok) { closed = ok; };
        flow = std::make_unique<UgcReviewComposeFlow>(std::move(items), UgcReviewPeer::kOrder, std::move(deps));
    }
    // Gives a card everything it needs to be complete. The dimensions come from the caps of the
    // loaded area, so load() has to run first; before that there would be none to score.
    void fill(int i, const QString& text) {
        flow->setStars(i, 5);
        for (const QString& k : flow->items().at(i).caps().dims) flow->setDim(i, k, 4);
        flow->setText(i, text);
    }
    Json lastBatch() const {
        // Paths and bodies run in parallel, one entry per request, area loads included. Searching
        // from the end finds the newest batch; with none sent, the result is an empty Json.
        for (int i = int(peer.paths.size()) - 1; i >= 0; --i)
            if (peer.paths[i] == QLatin1String("/ugc/post/batch")) return peer.bodies[i];
        return {};
    }
};

TEST(UgcReviewComposeTest, TheAreasLoadOneTypeAfterTheOtherAndOpenTheCards) {
    Fixture f;
    test::await(f.flow->load());
    EXPECT_FALSE(f.flow->loading());
    // Three items make two requests, because targets of the same type share one: p1 and p2 go
    // together, then the store.
    EXPECT_EQ(f.peer.count("/ugc/area"), 2);
    EXPECT_EQ(f.peer.bodies.at(0)["type"], 19);
    EXPECT_EQ(QString::fromStdString(f.peer.bodies.at(0)["targets"].dump()), R"(["p1","p2"])");
    EXPECT_EQ(f.peer.bodies.at(1)["type"], 17);
    EXPECT_EQ(f.flow->openItems(), (QList<int>{0, 1, 2}));
    // Open cards without input are neither ready to send nor worth a question on leaving, so the
    // back gesture is free.
    EXPECT_FALSE(f.flow->ready());
    EXPECT_FALSE(f.flow->dirty());
    EXPECT_TRUE(f.flow->mayPop());
    // Type, target and order line together make the key, so one product bought on two lines still
    // gets two distinct cards.
    EXPECT_EQ(f.flow->items().at(0).key(), "ugc-compose-19-p1-l:11");
}

TEST(UgcReviewComposeTest, ACardIsCompleteWithStarsEveryDimensionAndEnoughText) {
    // An item judges itself from its area and input alone, so the table needs neither peer nor
    // flow.
    UgcAreaData area;
    UgcFormArea openForm;
    openForm.state = UgcAreaState::open;
    area.forms.insert("review", openForm);
    struct Case {
        const char* name;
        int textMin;
        bool required;
        int textMax;
        int stars;
        QMap<QString, int> dims;
        QString text;
        int minChars;
        bool complete;
    };
    const QMap<QString, int> both{{"quality", 3}, {"service", 5}};
    // The least length is textMin, or 1 if text is required and no minimum is set. Length is
    // counted after trimming and by character: ten blanks count as none, and nine letters with an
    // emoji count as 10, although the string holds 11 UTF-16 units.
    const QList<Case> cases = {
        {"stars alone", 0, false, 500, 4, both, "", 0, true},
        {"no stars", 0, false, 500, 0, both, "Nice", 0, false},
        {"a dimension unscored", 0, false, 500, 4, {{"quality", 3}}, "Nice", 0, false},
        {"required text, one character", 0, true, 500, 4, both, "a", 1, true},
        {"required text, blanks", 0, true, 500, 4, both, "          ", 1, false},
        {"ten at least, three typed", 10, false, 500, 4, both, "abc", 10, false},
        {"ten at least, an emoji counts once", 10, false, 500, 4, both, QString::fromUtf8("abcdefghi\xF0\x9F\x91\x8D"),
         10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UgcCaps caps;
        caps.textMin = c.textMin;
        caps.textRequired = c.required;
        caps.textMax = c.textMax;
        caps.dims = {"quality", "service"};
        // A fresh copy for each row, so that the caps of the previous row do not remain in the
        // shared area.
        UgcAreaData a = area;
        a.caps.insert("review", caps);
        Item i;
        i.area = a;
        i.stars = c.stars;
        i.dims = c.dims;
        i.text = c.text;
        EXPECT_EQ(i.minChars(), c.minChars);
        EXPECT_EQ(i.complete(), c.complete);
    }
    Item unlimited;
    UgcCaps zero;
    // A maximum of 0 in the caps is taken as not set, and the item falls back to 500.
    zero.textMax = 0;
    UgcAreaData a = area;
    a.caps.insert("review", zero);
    unlimited.area = a;
    EXPECT_EQ(unlimited.textMax(), 500);
    // An item whose area has not been loaded is not open, so it cannot be filled in too early.
    Item closed;
    EXPECT_FALSE(closed.open());
}

TEST(UgcReviewComposeTest, OneFailedSlotKeepsItsInputAndGoesAloneTheNextTime) {
    Fixture f;
    test::await(f.flow->load());
    f.fill(0, "Lovely mug");
    // This is the text the peer turns down with ugc.sensitive; the cards on both sides of it go
    // through, so a failure in the middle is shown not to stop the ones after it.
    f.fill(1, "A forbidden word here");
    f.fill(2, "Quick shop");
    f.flow->setTags(0, {"Fast delivery"});
    ASSERT_TRUE(f.flow->ready());
    test::await(f.flow->submit());

    // The first batch: every pending card in order, every dimension key, the trimmed text.
    const Json first = f.lastBatch();
    EXPECT_EQ(first["source_ref"], UgcReviewPeer::kOrder.toStdString());
    ASSERT_EQ(first["items"].size(), 3u);
    // Comparing the dumped text also pins the order of the fields and shows that an unused list
    // such as media is sent as an empty one.
    EXPECT_EQ(QString::fromStdString(first["items"][0].dump()),
              R"({"type":19,"target":"p1","source_sub":"l:11","stars":5,"dims":{"quality":4,"service":4},)"
              R"("content":"Lovely mug","media":[],"tags":["Fast delivery"],"anon":false})");
    const auto& items = f.flow->items();
    EXPECT_TRUE(items[0].saved());
    EXPECT_FALSE(items[1].saved());
    EXPECT_EQ(items[1].error, "ugc.sensitive");
    EXPECT_EQ(items[1].text, "A forbidden word here");
    EXPECT_EQ(items[1].stars, 5);
    EXPECT_TRUE(items[2].saved());
    EXPECT_FALSE(f.flow->submitting());
    EXPECT_FALSE(f.closed.has_value());
    // One message covers the whole batch, while the reason stays with the card it belongs to.
    EXPECT_EQ(f.fails, QStringList{"ugc_review_partial"});
    EXPECT_EQ(f.flow->pending(), QList<int>{1});
    // The page holds its back gesture: something was saved.
    EXPECT_FALSE(f.flow->mayPop());

    // Only the text changes. Stars and dimensions are still there from the first attempt, so the
    // card is complete again without another fill().
    f.flow->setText(1, "Fine plate after all");
    test::await(f.flow->submit());
    const Json second = f.lastBatch();
    // Saved cards are no longer pending, so they cannot be posted twice.
    ASSERT_EQ(second["items"].size(), 1u);
    EXPECT_EQ(second["items"][0]["target"], "p2");
    EXPECT_EQ(f.peer.count("/ugc/post/batch"), 2);
    EXPECT_EQ(f.done, QStringList{"ugc_review_sent"});
    ASSERT_TRUE(f.closed.has_value());
    // True tells the opener that something was sent, unlike leaving through back().
    EXPECT_TRUE(*f.closed);
    // Still busy while the page closes.
    EXPECT_TRUE(f.flow->submitting());
}

TEST(UgcReviewComposeTest, AlreadyPostedSlotsCountAsSaved) {
    Fixture first;
    test::await(first.flow->load());
    first.fill(0, "One");
    first.fill(1, "A forbidden one");
    first.fill(2, "");
    test::await(first.flow->submit());
    ASSERT_EQ(first.flow->pending(), QList<int>{1});

    // The same order again on a new page: the saved lines come back as already posted.
    Fixture again;
    // Each Fixture has its own peer, so the posts are copied over to give the second page the same
    // server state. This has to come before submit, which checks the new items against them.
    again.peer.ugc.posts = first.peer.ugc.posts;
    test::await(again.flow->load());
    again.fill(0, "One more");
    again.fill(1, "Now it is fine");
    again.fill(2, "");
    test::await(again.flow->submit());
    // Cards 0 and 2 were posted by the first page and come back marked; card 1 was refused there,
    // so it is posted now and gets an id.
    EXPECT_TRUE(again.flow->items()[0].already);
    EXPECT_TRUE(again.flow->items()[2].already);
    EXPECT_FALSE(again.flow->items()[1].postid.isEmpty());
    // A batch of new and already posted cards counts as a full success: the same message and the
    // same closing as when all are new.
    EXPECT_EQ(again.done, QStringList{"ugc_review_sent"});
    EXPECT_EQ(again.closed, std::optional<bool>(true));
}

TEST(UgcReviewComposeTest, AnonymityGoesOnlyToTargetsThatOfferIt) {
    Fixture f;
    // Changed on the peer before load(), since the flow takes its caps from the area answer.
    f.peer.ugc.area(17, UgcReviewPeer::kStore)->caps["review"]["anon"] = 0;
    test::await(f.flow->load());
    // One target that offers anonymity is enough for the switch to appear; the hint is there
    // because the store does not.
    EXPECT_TRUE(f.flow->anonAllowed());
    EXPECT_EQ(f.flow->anonHint(), "ugc_compose_anon_hint");
    for (int i = 0; i < 3; ++i) f.fill(i, "Good");
    // The page has a single switch. batchItems() applies it card by card, so the store's item goes
    // out with its name although the switch is on.
    f.flow->setAnon(true);
    const QList<UgcBatchItem> batch = f.flow->batchItems();
    ASSERT_EQ(batch.size(), 3);
    EXPECT_TRUE(batch[0].anon);
    EXPECT_TRUE(batch[1].anon);
    EXPECT_FALSE(batch[2].anon);

    // With the store as the only target nothing on the page offers anonymity, so the switch is not
    // allowed at all.
    Fixture none({{17, "1001", "", "The shop", "", {}}});
    none.peer.ugc.area(17, UgcReviewPeer::kStore)->caps["review"]["anon"] = 0;
    test::await(none.flow->load());
    EXPECT_FALSE(none.flow->anonAllowed());
}

TEST(UgcReviewComposeTest, AClosedTargetShowsUnavailableAndDoesNotHoldTheOthers) {
    Fixture f;
    f.peer.ugc.area(19, "p2")->states["review"] = "closed";
    test::await(f.flow->load());
    // The closed card keeps its index, so the store is still card 2 and is filled as such below.
    EXPECT_EQ(f.flow->openItems(), (QList<int>{0, 2}));
    f.fill(0, "Good");
    f.fill(2, "Good");
    // Readiness looks at open cards only; otherwise a closed target could never be filled in and
    // would block the batch for good.
    EXPECT_TRUE(f.flow->ready());
    EXPECT_EQ(f.flow->batchItems().size(), 2);
}

TEST(UgcReviewComposeTest, LeavingAsksOnlyWhenInputWouldBeLost) {
    struct Case {
        const char* name;
        bool typed;
        bool confirm;
        int asked;
        std::optional<bool> closed;
    };
    // In the last column false means closed with nothing sent, and an empty value means the page
    // stayed open.
    const QList<Case> cases = {
        {"untouched", false, true, 0, false},
        {"typed, confirmed", true, true, 1, false},
        {"typed, kept", true, false, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.confirm = c.confirm;
        test::await(f.flow->load());
        // A single star rating already counts as input, though the card is far from complete.
        if (c.typed) f.flow->setStars(0, 3);
        test::await(f.flow->back());
        EXPECT_EQ(f.asked, c.asked);
        EXPECT_EQ(f.closed, c.closed);
    }
}

TEST(UgcReviewComposeTest, AnyErrorEndingALoadOrASendLeavesThePageFreeToClose) {
    Fixture f;
    f.peer.throwNext = "transport broke";
    // The exception passes through to the caller, so the flow has to clear its loading state on
    // the way out; a flag left set would keep the page busy for ever.
    EXPECT_THROW(test::await(f.flow->load()), std::runtime_error);
    EXPECT_FALSE(f.flow->loading());
    EXPECT_TRUE(f.flow->failed());
    // throwNext hits one request only, so the same flow can load again and recover from the failed
    // state.
    test::await(f.flow->load());
    f.fill(0, "Good");
    f.fill(1, "Good");
    f.fill(2, "Good");
    f.peer.throwNext = "transport broke";
    EXPECT_THROW(test::await(f.flow->submit()), std::runtime_error);
    // Cleared here because the batch did not go through, whereas after a success the flow stays
    // busy while the page closes.
    EXPECT_FALSE(f.flow->submitting());
    // Nothing saved, input kept: the back request asks, then closes.
    EXPECT_EQ(f.flow->items()[0].stars, 5);
    // confirm is true by default, so the question is asked once and the page closes with false.
    test::await(f.flow->back());
    EXPECT_EQ(f.asked, 1);
    EXPECT_EQ(f.closed, std::optional<bool>(false));

    // A refused batch as a whole keeps every input and lets the user try again.
    Fixture refused;
    refused.peer.ugc.refusePaths.insert("/ugc/post/batch");
    test::await(refused.flow->load());
    for (int i = 0; i < 3; ++i) refused.fill(i, "Good");
    // Here the peer answers with a refusal, so submit() ends without an exception and the failure
    // reaches the user through toastFailure.
    test::await(refused.flow->submit());
    EXPECT_FALSE(refused.flow->submitting());
    EXPECT_EQ(refused.failures, 1);
    // Still ready means that no card lost its input, and the same batch can be sent again as it
    // is.
    EXPECT_TRUE(refused.flow->ready());
}

}  // namespace zk::ugc_review_compose_test
