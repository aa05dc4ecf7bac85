// The evidence sheet's and the chat picker's state: a bundle signed before any
// upload (none without an identity key), the fixed order sign, upload, post,
// the reasons of a refused submission, each party's side of the bundle; the
// picker's pages, its 50-message limit and late answers dropped.
#include "services/shop/refund/shop_refund_evidence_forms.h"

#include "core/keep_captures.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace zk::test {

namespace shop_refund_evidence_forms_test_detail {

// This user's own number. It differs from the `ChatMessage::kMe` marker that local messages carry
// as sender, and an export has to replace the marker with this number.
const QString kMe = QStringLiteral("61000002");
const QString kPeer = QStringLiteral("61000009");

// Ids rise with `n`, so a higher number means a later message; chat(1) gets the id 2097152.
ChatMessage chat(qint64 n, const QString& from, const QString& text = QStringLiteral("hi")) {
    ChatMessage m;
    m.id = QString::number(n << 21);
    m.fromsn = from;
    m.content = text;
    return m;
}

// Stands in for everything the form calls and logs the order in `steps`. Its lambdas hold `this`,
// so an instance must stay in place and outlive the form or picker built on it; the tests declare
// it first for that reason.
struct Evidence {
    ShopImEvidence ev;
    QStringList steps;  // what ran, in order
    bool identity = true;
    bool uploadOk = true;
    int pictures = 0;
    // No value means the user backed out of the chat picker, which is not the same as choosing an
    // empty list.
    std::optional<QList<ShopImMsg>> picked;
    std::optional<ShopImBundle> posted;
    QString postedText;
    std::optional<ShopOrderFailure> refuse;
    QStringList warned;
    int wiped = 0;

    Evidence() {
        // An empty signature is how a missing identity key shows itself. The step is logged first,
        // so a failed attempt is visible too.
        ev.signer = [this](QString sn, QString) -> QCoro::Task<QString> {
            steps << "sign " + sn;
            co_return identity ? QStringLiteral("c2ln") : QString();
        };
        ev.identityReady = [this](QString) -> QCoro::Task<bool> { co_return identity; };
    }
    // The lambdas read the switches when they run, so a test can change `uploadOk` or `refuse`
    // between two calls of `go()` on the same form.
    ShopDisputeEvidenceForm::Deps deps() {
        ShopDisputeEvidenceForm::Deps d;
        d.evidence = &ev;
        d.pictures = [this] { return pictures; };
        d.upload = [this]() -> QCoro::Task<std::optional<QStringList>> {
            steps << "upload";
            if (!uploadOk) co_return std::nullopt;
            co_return QStringList{"k1"};
        };
        d.post = [this](QString, QString disputeid, QStringList files, std::optional<ShopImBundle> bundle, bool,
                        QString text) -> QCoro::Task<> {
            // Logged and stored before the refusal is thrown, so a refused post still counts as
            // having been made.
            steps << "post " + disputeid + " " + files.join(u',');
            posted = bundle;
            postedText = text;
            if (refuse) throw *refuse;
            co_return;
        };
        d.pick = [this](QString, QString, QString) -> QCoro::Task<std::optional<QList<ShopImMsg>>> { co_return picked; };
        d.warn = [this](QString key) { warned << key; };
        d.wipe = [this] { ++wiped; };
        d.badText = [](QString why) { return "bad " + why; };
        return d;
    }
};

// The flag changes only which side this user stands on; the two numbers stay the same for buyer
// and merchant.
ShopDisputeEvidenceForm::Params params(bool merchant = false) {
    return {QStringLiteral("9001"), QStringLiteral("880001"), merchant, 2, kMe, kPeer, QStringLiteral("Kopi")};
}

}  // namespace shop_refund_evidence_forms_test_detail

using namespace shop_refund_evidence_forms_test_detail;

TEST(ShopDisputeEvidenceFormTest, WithoutAnIdentityKeyNothingIsUploadedOrPosted) {
    Evidence e;
    e.identity = false;
    e.pictures = 2;
    ShopDisputeEvidenceForm form(params(), e.deps());
    // After the probe there are two separate facts: the question was answered, and the answer was
    // no. Without `imProbed`, a "no" could not be told from "not asked yet".
    await(form.probe());
    EXPECT_TRUE(form.imProbed()());
    EXPECT_FALSE(form.imReady()());
    e.picked = QList<ShopImMsg>{ShopImEvidence::exportOf(chat(1, kPeer), kMe)};
    await(form.pickIm());
    // `go()` still tries to sign although the probe said no. The empty signature ends the run
    // there, so the two waiting pictures never leave the device.
    await(form.go());
    EXPECT_EQ(form.error()(), zk::tr(QStringLiteral("shopd_im_sign_failed")));
    EXPECT_EQ(e.steps, (QStringList{"sign " + kMe}));
    EXPECT_FALSE(form.busy()());
    EXPECT_EQ(form.messages()().size(), 1);  // every input is kept
}

TEST(ShopDisputeEvidenceFormTest, SignsThenUploadsThenPostsWithEachPartysSide) {
    for (const bool merchant : {false, true}) {
        Evidence e;
        e.pictures = 1;
        ShopDisputeEvidenceForm form(params(merchant), e.deps());
        int done = 0;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QObject::connect(&form, &ShopDisputeEvidenceForm::done, &frame, [&] { ++done; });
        QList<ShopImMsg> many;
        // Sixty messages, ten over the limit. Odd ones come from the peer and even ones carry the
        // local marker, so both senders pass through the export.
        for (int i = 1; i <= 60; ++i) many << ShopImEvidence::exportOf(chat(i, i % 2 ? kPeer : ChatMessage::kMe), kMe);
        e.picked = many;
        await(form.pickIm());
        EXPECT_EQ(form.messages()().size(), 50);  // the first 50 of the answer
        e.picked.reset();
        await(form.pickIm());  // going back keeps the choice
        EXPECT_EQ(form.messages()().size(), 50);
        form.text().setText("  see the chat ");
        await(form.go());
        // Signing comes first, so a signature that fails leaves no uploaded picture behind; the
        // post comes last because it needs the upload's keys.
        EXPECT_EQ(e.steps, (QStringList{"sign " + kMe, "upload", "post 880001 k1"}));
        ASSERT_TRUE(e.posted);
        // a_sn is always the buyer's, b_sn the store side's; the exporter is this user.
        EXPECT_EQ(e.posted->aSn, merchant ? kPeer : kMe);
        EXPECT_EQ(e.posted->bSn, merchant ? kMe : kPeer);
        EXPECT_EQ(e.posted->exporterSn, kMe);
        EXPECT_EQ(e.postedText, "  see the chat ");  // the client trims
        EXPECT_EQ(done, 1);
    }
}

TEST(ShopDisputeEvidenceFormTest, EmptyUploadFailuresAndRefusalsKeepTheInput) {
    Evidence e;
    ShopDisputeEvidenceForm form(params(), e.deps());
    // Blanks count as no text. With no picture and no chat the form is empty, so `go()` only marks
    // the attempt and calls nothing.
    form.text().setText("   ");
    await(form.go());
    EXPECT_TRUE(form.tried()());
    EXPECT_TRUE(form.empty());
    EXPECT_TRUE(e.steps.isEmpty());

    e.pictures = 1;  // a picture alone is enough
    e.uploadOk = false;
    // There is no "sign" step here because no chat was picked. The upload failure is reported
    // through `warn`, and the post is never reached.
    await(form.go());
    EXPECT_EQ(e.warned, QStringList{zk::tr(QStringLiteral("shopr_upload_failed"))});
    EXPECT_EQ(e.steps, QStringList{"upload"});

    e.uploadOk = true;
    // The form takes `why` from the failure's arguments and turns it into text with `badText`:
    // "sig" becomes "bad sig".
    e.refuse = ShopOrderFailure("shop.evidence_bad", "m", Json{{"why", "sig"}});
    await(form.go());
    EXPECT_EQ(form.error()(), "bad sig");
    // The form must leave its busy state even when the post throws, or the user could not try
    // again.
    EXPECT_FALSE(form.busy()());
    form.close();
    // Closing twice must be harmless: the pictures are wiped by the first call only.
    form.close();
    EXPECT_EQ(e.wiped, 1);
}

TEST(ShopImEvidencePickerTest, PagesOlderMessagesAndHoldsFiftyTicks) {
    Evidence e;
    QList<QStringList> asked;
    QList<QList<ChatMessage>> pages;
    // Each request takes the next prepared page, and its arguments are kept so the anchors can be
    // checked afterwards.
    e.ev.loader = [&](QString conv, QString anchor) -> QCoro::Task<QList<ChatMessage>> {
        asked << QStringList{conv, anchor};
        co_return pages.isEmpty() ? QList<ChatMessage>{} : pages.takeFirst();
    };
    QList<ChatMessage> newest;
    for (int i = 100; i < 160; ++i) newest << chat(i, i % 2 ? kPeer : ChatMessage::kMe);
    newest << chat(160, "61000077");  // a third person's line is never shown
    QList<ChatMessage> older{chat(90, kPeer)};
    // Three answers in order: a full page, a page of one message, and an empty page that marks the
    // end of the history.
    pages = {newest, older, {}};
    ShopImEvidencePickerState picker(&e.ev, kMe, kPeer, "Kopi");
    await(picker.load());
    EXPECT_FALSE(picker.loading()());
    // 61 messages were loaded and 60 are usable, as the third person's line is filtered out.
    EXPECT_EQ(picker.usable().size(), 60);
    // Passing true asks for messages before the oldest one held and puts them in front, so message
    // 90 becomes the first.
    await(picker.load(true));
    EXPECT_TRUE(picker.showOlder());  // a short but non-empty page keeps the button
    EXPECT_EQ(picker.messages()().first().id, older.first().id);
    await(picker.load(true));
    EXPECT_FALSE(picker.showOlder());  // an empty one hides it
    // The anchors trace the paging: none at first, then message 100, then message 90.
    EXPECT_EQ(asked, (QList<QStringList>{{"1:" + kPeer, ""}, {"1:" + kPeer, newest.first().id}, {"1:" + kPeer, older.first().id}}));

    // 61 messages are usable by now, message 90 and 100 to 159. Ticking them in order fills the
    // limit at message 148 and the remaining eleven have no effect.
    for (const ChatMessage& m : picker.usable()) picker.toggle(m.id);
    EXPECT_EQ(picker.selected()().size(), 50);  // the 51st does nothing
    const QString last = picker.usable().last().id;
    EXPECT_FALSE(picker.selected()().contains(last));
    // Unticking has to work at the limit: 50 drops to 49, and the last message then brings it back
    // to 50.
    picker.toggle(picker.usable().first().id);  // unticking frees a place
    picker.toggle(last);
    EXPECT_TRUE(picker.selected()().contains(last));
    const QList<ShopImMsg> out = picker.done();
    ASSERT_EQ(out.size(), 50);
    EXPECT_EQ(out.last().msgid, last);
    // Half the chat carries the local marker as its sender, so this fails if the picker hands out
    // messages without converting them.
    for (const ShopImMsg& m : out) EXPECT_TRUE(m.fromSn == kMe || m.fromSn == kPeer);  // never "me"
}

TEST(ShopImEvidencePickerTest, AnswersOfASupersededLoadOrAfterClosingChangeNothing) {
    Evidence e;
    // One unanswered request per load, in the order the loads were started, which lets the test
    // choose when each answer arrives.
    QList<std::shared_ptr<QPromise<QList<ChatMessage>>>> held;
    e.ev.loader = keepCaptures([&](QString, QString) -> QCoro::Task<QList<ChatMessage>> {
        auto p = std::make_shared<QPromise<QList<ChatMessage>>>();
        p->start();
        held << p;
        const QFuture<QList<ChatMessage>> f = p->future();
        // Here the loader really suspends, so a load stays open until `answer` finishes its
        // promise.
        co_return co_await f;
    });
    // The index is the load's position. A QCoro task runs at once up to its first suspension, so
    // the entry exists as soon as `load()` or `retry()` returns.
    const auto answer = [&](int i, QList<ChatMessage> page) {
        held[i]->addResult(page);
        held[i]->finish();
    };
    ShopImEvidencePickerState picker(&e.ev, kMe, kPeer, "");
    auto first = picker.load();
    auto second = picker.retry();  // a newer load supersedes the first
    // Both loads are answered, with one and two messages. Only the newer may count: a merge would
    // give three and a wrong winner one.
    answer(0, {chat(1, kPeer)});
    answer(1, {chat(2, kPeer), chat(3, kPeer)});
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(picker.messages()().size(), 2);

    // The page is still on its way when the picker closes. Closing empties the two messages held,
    // and the late one must not bring the list back.
    auto late = picker.load(true);
    picker.close();
    answer(2, {chat(0, kPeer)});
    await(std::move(late));
    EXPECT_TRUE(picker.messages()().isEmpty());
}

}  // namespace zk::test
