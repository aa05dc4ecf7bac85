// The editor against the broadcasts' test server on manual time: a new
// broadcast in two languages refused while incomplete, saved, estimated
// through two pending polls, an audience changed while counting dropping the
// old answer, and submitted; a sensitive text marked on its card's body;
// another staff member's save refused with the input kept; a save answered
// without an id counting as failed, and a create whose answer was lost or
// unconfirmed looked for before it goes again.
#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_edit_view.h"

#include "core/keep_captures.h"
#include "core/net/net_test_doubles.h"
#include "core/ready_task.h"
#include "peer/admin_peer.h"
#include "peer/shop_bcast_peer.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "support/kit_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "services/staff/shop_bcast/ui/bcast_param_widgets.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_text_field.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace zk::test {

namespace shop_bcast_edit_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");
// Where the manual clock starts, in milliseconds. Times in the tests are offsets from it, and it
// moves only when a test advances it.
const qint64 kStart = 1'767'261'600'000;
const qint64 kHour = 3'600'000;

// Runs the editor over the real api and sealed transport while its timers follow `time`, so a poll
// leaves only after a test advances the clock. Answers still travel through the event loop, which
// is why tests alternate between advancing time and spinning. `lost` and `reshape` spoil a single
// answer on its way back; the ports log into `asked`, `wheels`, `toastKeys`, `closed` and `picks`.
class ShopBcastEditTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // Three buyers, which is the number the finished estimate reports in the first test.
        bcast.buyers = {QStringLiteral("100000000000000042"), QStringLiteral("100000000000000043"),
                        QStringLiteral("100000000000000044")};
        bcast.seedDemo(QStringLiteral("Aina"));
        for (const char* p : {"meta", "get", "list", "estimate", "estimate_poll", "save", "submit"}) {
            const QString path = QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(p);
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                if (lost.contains(path)) {
                    // take() removes the entry, so one answer is lost and the next request to the
                    // same path is served normally.
                    const bool made = lost.take(path);
                    // The peer is not asked in this case, so the body is logged by hand; otherwise
                    // posts() would miss a request the editor did send.
                    if (!made) bcast.bodies[path].append(body);  // sent, though never stored
                    peer::PeerReply cut = sealedJsonReply((made ? bcast.answer(path, body, kStaff) : peer::SealedReply::success(Json::object())).map);
                    cut.cutAfter = 4;  // the connection closes inside the answer
                    return cut;
                }
                peer::SealedReply reply = bcast.answer(path, body, kStaff);
                // Changed after the peer has answered, so its stored record stays as it was and
                // only the editor sees the odd reply. Also used up by one answer.
                if (reshape.contains(path)) reshape.take(path)(reply.map["value"]);
                return sealedJsonReply(reply.map);
            });
        }
        api = std::make_shared<AdminShopBcastApi>(provider.get());
        // Kept in a member that make() hands to each controller, so a test can alter the limits
        // first and then build the editor.
        meta = await(api->metadata());
    }
    // Without a detail the editor starts a new broadcast, with one it edits that broadcast, and
    // with `copy` set it starts a new one from its content.
    std::unique_ptr<ShopBcastEditController> make(std::optional<BcastDetail> detail = std::nullopt, bool copy = false) {
        ShopBcastEditPorts ports;
        ports.api = api;
        ports.time = &timeSource;
        ports.uiLocale = QStringLiteral("en_US");
        // This coroutine can stop halfway, at the gate, and reads `discard` only after it. A test
        // may therefore open the question first and decide the answer while it is open.
        ports.confirm = keepCaptures([this](ShopBcastQuestion q) -> QCoro::Task<bool> {
            asked << q.titleKey;
            co_await question.pass();
            co_return discard;
        });
        // Only records what the wheel was opened with. Nothing is confirmed until a test calls the
        // recorded onConfirm itself.
        ports.wheel = [this](WheelSheetArgs args) -> QCoro::Task<> {
            wheels << args;
            co_return;
        };
        ports.toast = [this](QString key) { toastKeys << key; };
        // True is logged after a submission, false when the page is left without one.
        ports.close = [this](bool submitted) { closed << submitted; };
        // Logs the request and answers at once with `nextPick` as it stands at that moment; empty
        // means the picker was closed without a choice.
        ports.pickStores = [this](QString title, bool multiple, int max, QList<BcastPickedStore> values) {
            picks.append({title, multiple, max, values});
            return readyTask(nextPick);
        };
        auto c = std::make_unique<ShopBcastEditController>(std::move(ports), meta, std::move(detail), copy);
        c->onInit();
        return c;
    }
    // Two languages, a landing, every buyer, an hour from now for an hour.
    void fill(ShopBcastEditController& c) {
        // Meant for a fresh controller, whose single card is at 0; addLang() then makes the card
        // at 1. The double space is deliberate, as the server stores "Tea week" and the first test
        // checks that the editor takes that over.
        c.setTitle(0, QStringLiteral("Tea  week"));
        c.setBody(0, QStringLiteral("Three new teas."));
        c.addLang();
        c.setTitle(1, QStringLiteral("茶周"));
        c.setBody(1, QStringLiteral("三款新茶。"));
        c.setLandKind(QStringLiteral("shop_home"));
        c.setSource(QStringLiteral("all"));
        // Both times count from the manual clock, so the draft stays valid while a test advances
        // it by seconds.
        c.setSendAt(time.clock.nowMs() + kHour);
        c.setExpireAt(time.clock.nowMs() + 2 * kHour);
    }
    // The page shown in a window short enough to scroll: its list, none when it never came up.
    static QScrollArea* showTall(ShopBcastEditView& view) {
        view.resize(480, 420);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view)) return nullptr;
        auto* list = view.findChild<QScrollArea*>(QStringLiteral("bcast_edit_list"));
        // The content is laid out through the event loop, so the scroll range is awaited. Less
        // than 300 pixels of it would leave too little room to tell a kept place from a lost one.
        if (!list || !spinUntil([&] { return list->verticalScrollBar()->maximum() > 300; })) return nullptr;
        return list;
    }
    // Counts requests that reached the server, those whose answer was lost included.
    int posts(const char* path) const {
        return int(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(path)).size());
    }
    // The latest body as compact JSON text, compared as a string, so the order of the keys matters
    // too. At least one post to the path must have been made.
    QString last(const char* path) const {
        return QString::fromStdString(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(path)).last().dump());
    }

    // Paths whose next answer is lost on the way back: true after the server did the work.
    QMap<QString, bool> lost;
    // Paths whose next answer's value is changed so after the server did the work.
    QMap<QString, std::function<void(Json&)>> reshape;
    // Declared before the time source and the broadcast peer, which both draw on it: the editor's
    // timers and the server's clock then move together.
    ManualTime time{kStart};
    TimeSource timeSource = time.source();
    peer::AdminPeer staff;
    // No plan peer is passed, as none of the calls in this file goes through a step-up.
    peer::ShopBcastPeer bcast{&staff, nullptr, [this] { return time.clock.nowMs(); }};
    std::shared_ptr<AdminShopBcastApi> api;
    BcastMeta meta;
    QStringList toastKeys;
    QList<bool> closed;
    QStringList asked;
    ReplyGate question;  // held: the question stays open
    bool discard = true;
    QList<WheelSheetArgs> wheels;
    struct Pick {
        QString title;
        bool multiple = false;
        int max = 0;
        QList<BcastPickedStore> values;
    };
    QList<Pick> picks;
    // Read at the time of the call and not cleared by it, so a test resets it to play a picker
    // that is closed.
    std::optional<QList<BcastPickedStore>> nextPick;  // what the picker answers
};

// Follows one broadcast through its whole life in the editor: refused while empty, saved as
// version 1, counted over three polls, and submitted with the id and version the save returned.
TEST_F(ShopBcastEditTest, ANewBroadcastIsSavedEstimatedAndSubmitted) {
    auto c = make();
    ASSERT_EQ(c->draft().cards.size(), 1);
    EXPECT_EQ(c->draft().cards[0].lang, QStringLiteral("en_US"));
    EXPECT_EQ(c->titleKey(), QStringLiteral("shop_bcast_new"));
    EXPECT_FALSE(await(c->save()));
    // Messages are keyed by field and card position: "t.0" is the title of the first card, "b.1"
    // the body of the second.
    EXPECT_EQ(c->errors().value(QStringLiteral("t.0")), QStringLiteral("shop_bcast_err_title"));
    EXPECT_EQ(c->errors().value(QStringLiteral("src")), QStringLiteral("shop_bcast_err_pick_src"));
    // The incomplete draft is stopped in the editor, before anything is sent.
    EXPECT_EQ(posts("save"), 0);

    fill(*c);
    EXPECT_TRUE(c->dirty());
    ASSERT_TRUE(await(c->save()));
    // The server changed the title's spacing, yet the draft counts as clean, because the
    // comparison is with what was stored and not with what was typed.
    EXPECT_FALSE(c->dirty());
    EXPECT_EQ(c->titleKey(), QStringLiteral("shop_bcast_edit"));
    EXPECT_EQ(c->draft().cards[0].title, QStringLiteral("Tea week"));  // as the server keeps it
    EXPECT_EQ(c->savedTexts().keys(), (QStringList{QStringLiteral("en_US"), QStringLiteral("zh_CN")}));
    EXPECT_EQ(toastKeys, QStringList{QStringLiteral("shop_bcast_saved")});
    const QString id = c->draft().bcastId;
    ASSERT_FALSE(id.isEmpty());

    // Counted through two pending polls, 3 s apart.
    await(c->estimateTask());
    ASSERT_TRUE(c->estimate() && c->estimate()->pending);
    EXPECT_TRUE(c->estimateBlocks());
    // Each round stops one millisecond short of the interval and then completes it: at 2999 ms the
    // count is still poll - 1, at 3000 ms the request leaves. Rounds 1 and 2 come back pending,
    // round 3 with the count.
    for (int poll = 1; poll <= 3; ++poll) {
        time.advance(2999);
        EXPECT_EQ(posts("estimate_poll"), poll - 1);
        time.advance(1);
        if (poll < 3) {
            // Still pending: the next poll is set once the answer is in.
            ASSERT_TRUE(spinUntil([&] { return posts("estimate_poll") == poll && time.live() == 1; })) << poll;
            EXPECT_TRUE(c->estimate()->pending);
        } else {
            ASSERT_TRUE(spinUntil([&] { return c->estimate() && !c->estimate()->pending; }));
        }
    }
    EXPECT_EQ(c->estimate()->count, 3);
    EXPECT_FALSE(c->estimateBlocks());
    // With the answer in, no timer is left behind.
    EXPECT_EQ(time.live(), 0);
    EXPECT_FALSE(c->dirty());  // estimating changes nothing to save

    await(c->submit());
    EXPECT_EQ(posts("save"), 1);  // clean and saved: only the submit
    // Version 1 is the one the save returned, so the submission names exactly the stored text.
    EXPECT_EQ(last("submit"), QStringLiteral(R"({"bcastid":"%1","ver":1})").arg(id));
    EXPECT_EQ(closed, QList<bool>{true});
    EXPECT_EQ(toastKeys.last(), QStringLiteral("shop_bcast_submitted"));
}

// An answer already on its way cannot be called back, so the editor has to ignore it on arrival.
// The test changes the audience between the poll's departure and its answer.
TEST_F(ShopBcastEditTest, AnAudienceChangedWhileCountingDropsTheOldAnswer) {
    auto c = make();
    fill(*c);
    await(c->estimateTask());
    ASSERT_TRUE(c->estimate() && c->estimate()->pending);
    time.advance(3000);  // the poll leaves
    c->setSource(QStringLiteral("buyers"));
    EXPECT_FALSE(c->estimate());
    // Taken after the change of source, which redraws the page itself; from here on only the stale
    // answer could raise it.
    const int revision = c->revision().get();
    // The poll's answer comes back and changes nothing; no poll follows it.
    ASSERT_TRUE(spinUntil([&] { return bcast.bodies.value(QStringLiteral("/admin/shop/bcast/estimate_poll")).size() == 1; }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(c->revision().get(), revision);
    EXPECT_FALSE(c->estimate());
    EXPECT_EQ(time.live(), 0);
    // More than three poll intervals, so a poll set by mistake would have left by now.
    time.advance(10'000);
    EXPECT_EQ(posts("estimate_poll"), 1);
    // Choosing a source fills in its parameters' defaults, here 90 days.
    EXPECT_TRUE(c->draft().src && c->draft().src->params.dump() == R"({"days":90})");
}

TEST_F(ShopBcastEditTest, RefusedTextsAndAnotherStaffMembersSaveKeepTheInput) {
    auto c = make();
    fill(*c);
    // The number sits in the second card, so its message must land on "b.1" while the general one
    // goes to the action error.
    c->setBody(1, QStringLiteral("致电 012 345 6789"));
    EXPECT_FALSE(await(c->save()));
    EXPECT_EQ(c->errors().value(QStringLiteral("b.1")), QStringLiteral("shop_bcast_rule_phone"));
    EXPECT_EQ(c->actionError().value_or(QString()), QStringLiteral("shop_bcast_err_sensitive"));
    EXPECT_TRUE(c->dirty());
    EXPECT_EQ(c->draft().cards[1].body, QStringLiteral("致电 012 345 6789"));

    // The draft of another staff member, saved by a colleague meanwhile.
    const BcastDetail draft = await(api->detail(QStringLiteral("9002")));
    auto e = make(draft);
    // The page edits the version it loaded, and the refused request must still name that one,
    // version 2, as the last check shows.
    e->setTitle(0, QStringLiteral("Teas of the week"));
    e->setSendAt(time.clock.nowMs() + kHour);
    e->setExpireAt(time.clock.nowMs() + 3 * kHour);
    // Makes the peer refuse the next save as though the record had changed since it was loaded.
    bcast.conflictNext = true;
    // These are the transport's own toasts, a different list from the `toastKeys` the editor's
    // port fills. Emptied so that the one counted below belongs to the conflict.
    toasts.clear();
    EXPECT_FALSE(await(e->save()));
    EXPECT_TRUE(e->dirty());
    EXPECT_EQ(e->draft().cards[0].title, QStringLiteral("Teas of the week"));
    EXPECT_EQ(toasts.size(), 1);  // the transport showed the server's conflict
    EXPECT_TRUE(toasts.join(QLatin1Char(';')).contains(QStringLiteral("Someone else changed"))) << toasts.join(';').toStdString();
    EXPECT_TRUE(last("save").startsWith(QStringLiteral(R"({"bcastid":"9002","ver":2,)")));
}

// Submitting an unsaved draft saves it first. When that save brings back no id the chain has to
// stop there, with the draft still dirty and the page still open.
TEST_F(ShopBcastEditTest, ASaveAnsweredWithoutAnIdCountsAsFailed) {
    auto c = make();
    fill(*c);
    bcast.saveWithoutId = true;
    await(c->submit());
    EXPECT_EQ(posts("save"), 1);
    EXPECT_EQ(posts("submit"), 0);  // never with an empty id
    EXPECT_TRUE(c->dirty());
    EXPECT_TRUE(c->draft().bcastId.isEmpty());
    EXPECT_EQ(c->actionError().value_or(QString()), QStringLiteral("shop_bcast_err_save_no_id"));
    EXPECT_TRUE(closed.isEmpty());
}

// After an unclear save the editor cannot know whether the broadcast exists, and posting again
// blindly could make it twice. The next save therefore reads the drafts first: one it finds is
// taken over, none means a second post, and an unreadable list means nothing is sent.
TEST_F(ShopBcastEditTest, ANewBroadcastWhoseSaveWentUnconfirmedIsLookedForBeforeItGoesAgain) {
    // The peer has stored the broadcast by the time these run, so the record exists although the
    // editor cannot tell its id or version.
    const auto dropVer = [](Json& v) { v.erase("ver"); };
    const auto dropId = [](Json& v) { v.erase("bcastid"); };
    // One way for the first save to go wrong, and what the second is to make of it. With `lost`
    // unset the answer arrives, but changed by `reply`.
    struct Case {
        const char* name;
        std::optional<bool> lost;               // the answer is lost; true: after the server made it
        std::function<void(Json&)> reply;       // else the answer as it comes back
        bool changedSince = false;              // the title is edited before the next save
        bool listFails = false;                 // the look-up cannot read the drafts
        const char* notice;                     // the toast or, when nothing is sent, the action error
        bool saved;                             // the second save's result
        int saves;                              // saves posted in all
    };
    // The last number tells the paths apart. A found draft needs no second post (1), unless the
    // title was edited since and must be stored on it (2). A draft that was never made is posted
    // again (2). When the look-up fails, the first post stays the only one (1).
    const Case cases[] = {
        {"lost after it was made", true, {}, false, false, "shop_create_found", true, 1},
        {"lost after it was made, changed since", true, {}, true, false, "shop_create_found", true, 2},
        {"lost before it was made", false, {}, false, false, "shop_create_absent", true, 2},
        {"answered without an id", std::nullopt, dropId, false, false, "shop_create_found", true, 1},
        {"answered without a version", std::nullopt, dropVer, false, false, "shop_create_found", true, 1},
        {"lost, and the drafts cannot be read", true, {}, false, true, "shop_create_unknown", false, 1},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        bcast.bodies.clear();
        toastKeys.clear();
        // Broadcasts from earlier rounds stay on the server, so the growth is measured per round.
        const qsizetype before = bcast.bcasts.size();
        auto c = make();
        fill(*c);
        // The number keeps drafts left by earlier rounds from matching this one. The double space
        // is stored as a single one, so the look-up has to recognise the draft although its title
        // differs from the typed text.
        const QString title = QStringLiteral("Tea  week ") + QString::number(++round);
        c->setTitle(0, title);
        if (k.lost) lost[QStringLiteral("/admin/shop/bcast/save")] = *k.lost;
        if (k.reply) reshape[QStringLiteral("/admin/shop/bcast/save")] = k.reply;
        // However the answer was spoiled, the first save reports failure and leaves id and version
        // unset, as the next checks show.
        EXPECT_FALSE(await(c->save()));
        ASSERT_EQ(posts("save"), 1);
        EXPECT_TRUE(c->dirty());
        EXPECT_TRUE(c->draft().bcastId.isEmpty());
        EXPECT_EQ(c->draft().ver, 0);

        if (k.changedSince) c->setTitle(0, title + QStringLiteral("!"));
        // The list request is cut off as well, so whether the draft exists stays open.
        if (k.listFails) lost[QStringLiteral("/admin/shop/bcast/list")] = false;
        toastKeys.clear();
        EXPECT_EQ(await(c->save()), k.saved);
        EXPECT_EQ(posts("save"), k.saves);
        EXPECT_EQ(c->dirty(), !k.saved);
        if (k.saved) {
            EXPECT_EQ(toastKeys.value(0), QLatin1String(k.notice)) << toastKeys.join(';').toStdString();
            // The real point of the look-up: one broadcast more than before, however many saves
            // were posted.
            EXPECT_EQ(bcast.bcasts.size(), before + 1) << "made once";
            ASSERT_TRUE(bcast.bcasts.contains(c->draft().bcastId));
            const Json& made = bcast.bcasts[c->draft().bcastId];
            // The version must match the stored one, or the editor's next save would be refused as
            // a conflict.
            EXPECT_EQ(c->draft().ver, made.value("ver", qint64(0)));
            EXPECT_EQ(QString::fromStdString(made["texts"]["en_US"].value("t", std::string())), c->draft().cards[0].title);
        } else {
            // Here the notice is an action error instead of a toast, because the save itself is
            // refused.
            EXPECT_EQ(c->actionError().value_or(QString()), QLatin1String(k.notice));
            EXPECT_TRUE(c->draft().bcastId.isEmpty());
        }
    }
}

// The server has stored the edit but does not name a usable version. Taking the save as done would
// leave the editor with a wrong version for its next one, so it keeps the old version and id,
// stays dirty and shows an error.
TEST_F(ShopBcastEditTest, AnEditAnsweredWithoutAStoredVersionStaysUnsaved) {
    // A version of 0 is treated like a missing one, since stored broadcasts count from 1.
    for (const auto& [name, reply] : std::initializer_list<std::pair<const char*, std::function<void(Json&)>>>{
             {"without a version", [](Json& v) { v.erase("ver"); }},
             {"at version 0", [](Json& v) { v["ver"] = 0; }},
             {"without an id or a version", [](Json& v) { v = Json::object(); }}}) {
        SCOPED_TRACE(name);
        const BcastDetail draft = await(api->detail(QStringLiteral("9002")));  // each round stored one more version
        ASSERT_GE(draft.ver, 1);
        auto e = make(draft);
        e->setTitle(0, QStringLiteral("Teas of the week"));
        e->setSendAt(time.clock.nowMs() + kHour);
        e->setExpireAt(time.clock.nowMs() + 3 * kHour);
        reshape[QStringLiteral("/admin/shop/bcast/save")] = reply;
        toastKeys.clear();
        EXPECT_FALSE(await(e->save()));
        EXPECT_TRUE(e->dirty());
        EXPECT_EQ(e->draft().ver, draft.ver);
        EXPECT_EQ(e->draft().bcastId, QStringLiteral("9002"));
        EXPECT_EQ(e->actionError().value_or(QString()), QStringLiteral("shop_bcast_err_save_no_id"));
        EXPECT_TRUE(toastKeys.isEmpty());
    }
}

// Checks the rules between cards: a language has at most one card, the default language is one
// that has a card, and messages keyed by position do not outlive a shift of the positions.
TEST_F(ShopBcastEditTest, LanguageCardsKeepTheDefaultOnAHeldLanguage) {
    auto c = make();
    c->addLang();
    c->addLang();
    ASSERT_EQ(c->draft().cards.size(), 3);
    EXPECT_EQ(c->draft().cards[1].lang, QStringLiteral("zh_CN"));  // the offered order, skipping the held
    EXPECT_EQ(c->draft().cards[2].lang, QStringLiteral("ms_MY"));
    c->addLang();  // every offered language has its card
    EXPECT_EQ(c->draft().cards.size(), 3);
    EXPECT_TRUE(c->dirty());

    // The default follows its card to another language; another card's change leaves it.
    c->setDefLang(QStringLiteral("zh_CN"));
    // Taking away the third card frees ms_MY, so the second card can move to it in the next step.
    c->removeLangNow(2);  // blank: goes without a question
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(c->draft().cards.size(), 2);
    // The card changes from zh_CN to ms_MY and held the default, so the default changes with it.
    // That in turn frees zh_CN for the first card.
    c->setLang(1, QStringLiteral("ms_MY"));
    EXPECT_EQ(c->draft().defLang, QStringLiteral("ms_MY"));
    c->setLang(0, QStringLiteral("zh_CN"));
    EXPECT_EQ(c->draft().defLang, QStringLiteral("ms_MY"));
    c->setLang(0, QStringLiteral("fr_FR"));  // not offered
    EXPECT_EQ(c->draft().cards[0].lang, QStringLiteral("zh_CN"));

    // A card with text asks first; removing the default's card moves the default to the first
    // card left, and the positions' messages go with the shift.
    EXPECT_FALSE(await(c->save()));
    EXPECT_TRUE(c->errors().contains(QStringLiteral("t.0")));
    EXPECT_TRUE(c->errors().contains(QStringLiteral("b.1")));
    c->setTitle(1, QStringLiteral("Minggu teh"));
    discard = false;
    // The second card now has a title, so its removal waits for the answer; with `discard` false
    // it must stay.
    c->removeLangNow(1);
    question.release();
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(c->draft().cards.size(), 2) << "declined: the card stays";
    discard = true;
    c->removeLangNow(1);
    ASSERT_TRUE(spinUntil([&] { return c->draft().cards.size() == 1; }));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("shop_bcast_lang_del_title"), QStringLiteral("shop_bcast_lang_del_title")}));
    // The removed card held the default ms_MY; zh_CN is the language of the card that is left.
    EXPECT_EQ(c->draft().defLang, QStringLiteral("zh_CN"));
    // Had they been kept, a message for card 1 would point at no card, or at another one after the
    // shift.
    for (const QString& key : c->errors().keys()) {
        EXPECT_FALSE(key.startsWith(QLatin1String("t.")) || key.startsWith(QLatin1String("b.")) ||
                     key.startsWith(QLatin1String("lang.")))
            << key.toStdString();
    }
}

// The job id from the first answer is what ties the polls together. The test covers the ends a
// count can come to besides its answer: a failed poll, a pending answer without a job, and a
// closed page.
TEST_F(ShopBcastEditTest, PendingEstimatesPollTheirOwnJobUntilAnAnswerOrAFailure) {
    auto c = make();
    fill(*c);
    await(c->estimateTask());
    ASSERT_TRUE(c->estimate() && c->estimate()->pending);
    const QString job = c->estimate()->jobId;
    ASSERT_FALSE(job.isEmpty());
    // The job named in the latest poll as the server received it, which is stronger evidence than
    // the controller's own field.
    const auto polledJob = [&] {
        return QString::fromStdString(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/estimate_poll")).last().value("jobid", std::string()));
    };
    // A pending answer naming another job is polled on with this one.
    reshape[QStringLiteral("/admin/shop/bcast/estimate_poll")] = [](Json& v) { v["jobid"] = "elsewhere"; };
    time.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return posts("estimate_poll") == 1 && time.live() == 1; }));
    EXPECT_EQ(c->estimate()->jobId, job);
    time.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return posts("estimate_poll") == 2 && time.live() == 1; }));
    EXPECT_EQ(polledJob(), job);
    // A failed poll ends the polling with its message; the submission is no longer held.
    lost[QStringLiteral("/admin/shop/bcast/estimate_poll")] = false;
    time.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return c->estimateError().has_value(); }));
    EXPECT_FALSE(c->estimate());
    EXPECT_FALSE(c->estimateBlocks());
    EXPECT_EQ(time.live(), 0);
    // A failure is not retried by itself: 10 s later the count of polls is still 3.
    time.advance(10'000);
    EXPECT_EQ(posts("estimate_poll"), 3);

    // A pending answer without a job sets no poll, and holds the submission back.
    reshape[QStringLiteral("/admin/shop/bcast/estimate")] = [](Json& v) { v.erase("jobid"); };
    await(c->estimateTask());
    ASSERT_TRUE(c->estimate() && c->estimate()->pending);
    EXPECT_EQ(time.live(), 0);
    // Without a job there is nothing to poll, so this estimate would stay pending; the submission
    // is held until a new one is asked for.
    EXPECT_TRUE(c->estimateBlocks());
    EXPECT_FALSE(c->maySubmit());

    // Closing the page stops the poll under way.
    await(c->estimateTask());
    ASSERT_EQ(time.live(), 1);
    c->onClose();
    EXPECT_EQ(time.live(), 0);
    time.advance(10'000);
    EXPECT_EQ(posts("estimate_poll"), 3);
}

// A copy has content that is stored nowhere yet, so it is dirty before the first keystroke and
// leaving it is not free.
TEST_F(ShopBcastEditTest, ACopyStartsDirtyAndSavesAsANewBroadcast) {
    const BcastDetail done = await(api->detail(QStringLiteral("9004")));
    auto c = make(done, true);
    EXPECT_TRUE(c->dirty());
    EXPECT_FALSE(c->mayLeaveNow());
    EXPECT_EQ(c->titleKey(), QStringLiteral("shop_bcast_new"));
    EXPECT_TRUE(c->savedTexts().isEmpty());
    // New times are set for the copy, as those of the broadcast it came from belong to an earlier
    // sending.
    c->setSendAt(time.clock.nowMs() + kHour);
    c->setExpireAt(time.clock.nowMs() + 2 * kHour);
    ASSERT_TRUE(await(c->save()));
    // The body opens with copy_of and has no bcastid, which makes the server create a broadcast
    // instead of changing 9004.
    EXPECT_TRUE(last("save").startsWith(QStringLiteral(R"({"copy_of":"9004","texts")"))) << last("save").toStdString();
    EXPECT_NE(c->draft().bcastId, QStringLiteral("9004"));
    // Cleared by the save, so a later one edits the new broadcast and does not copy 9004 again.
    EXPECT_TRUE(c->draft().copyOf.isEmpty());
    EXPECT_TRUE(c->mayLeaveNow());
}

// A clean page closes at once, without a question. A dirty one asks, and a second request made
// while the question is open must not stack another on top.
TEST_F(ShopBcastEditTest, LeavingWhileDirtyAsksOnceAndNeverWhileBusy) {
    auto clean = make();
    clean->back();
    EXPECT_EQ(closed, QList<bool>{false});
    EXPECT_TRUE(asked.isEmpty());

    closed.clear();
    auto c = make();
    c->setTitle(0, QStringLiteral("x"));
    // Holds the answer back, which leaves the first request pending while the second is made.
    question.held = true;
    c->back();
    c->back();  // a second request while the question is open
    EXPECT_EQ(asked, QStringList{QStringLiteral("sys_discard_title")});
    // Set while the question is already open; the port reads it once the gate lets it pass.
    discard = false;
    question.release();
    EXPECT_TRUE(spinUntil([&] { return !question.held; }));
    // Lets the declined request run to its end, so that the empty `closed` below is meaningful.
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed.isEmpty());  // kept
    discard = true;
    c->back();
    EXPECT_TRUE(spinUntil([&] { return closed == QList<bool>{false}; }));
    EXPECT_EQ(asked.size(), 2);
}

// The send wheel proposes half an hour from now. The expiry wheel starts from the send time, or
// from now when none is set, and adds the longest life allowed, up to 7 days.
TEST_F(ShopBcastEditTest, TheWheelsOpenAtTheirProposals) {
    const qint64 day = 86'400'000;
    struct Case {
        qint64 liveDays;
        bool sendSet;
        bool send;
        qint64 offset;  // from now
    };
    // Worked through: a limit of 3 days with sending in an hour gives 1 h + 3 days; 10 days is cut
    // to 7; 0 gives 7 as well; without a send time the 3 days count from now. The first row is the
    // send wheel, 1,800,000 ms ahead.
    const Case cases[] = {
        {3, false, true, 1'800'000},   {3, true, false, kHour + 3 * day}, {0, true, false, kHour + 7 * day},
        {10, true, false, kHour + 7 * day}, {3, false, false, 3 * day},
    };
    for (const Case& k : cases) {
        // Set before make(), which hands the limits to the new controller.
        meta.limits.maxLiveDays = k.liveDays;
        auto c = make();
        if (k.sendSet) c->setSendAt(time.clock.nowMs() + kHour);
        wheels.clear();
        c->pickTime(k.send);
        ASSERT_EQ(wheels.size(), 1);
        EXPECT_EQ(wheels[0].initial->toMSecsSinceEpoch(), time.clock.nowMs() + k.offset) << k.liveDays << k.send;
        // Both wheels span 730 days from their earliest to their latest time, whichever limit is
        // in force.
        EXPECT_EQ(wheels[0].maximum->toMSecsSinceEpoch() - wheels[0].minimum->toMSecsSinceEpoch(), 730 * day);
        // Confirming sets the time.
        auto done = wheels[0].onConfirm(WheelValue{QDateTime::fromMSecsSinceEpoch(kStart + 5 * kHour), std::nullopt});
        EXPECT_TRUE(await(std::move(done)));
        EXPECT_EQ(k.send ? c->draft().sendAtMs : c->draft().expireAtMs, kStart + 5 * kHour);
    }
}

// Before the first save an unfinished field is left in peace. After one, each change checks the
// field being typed into, while the others keep the message they had.
TEST_F(ShopBcastEditTest, TypedFieldsCheckThemselvesOnceValidated) {
    auto c = make();
    ShopBcastEditView view(*c, nullptr);
    const auto message = [&](const char* key) { return c->errors().value(QString::fromLatin1(key)); };
    // Before any validation a keystroke shows nothing.
    c->setTitle(0, QStringLiteral(" "));
    EXPECT_TRUE(message("t.0").isEmpty());
    EXPECT_FALSE(await(c->save()));
    EXPECT_EQ(message("t.0"), QStringLiteral("shop_bcast_err_title"));
    EXPECT_EQ(message("b.0"), QStringLiteral("shop_bcast_err_body"));
    // One character more than the title may have; the steps below show that 40 pass.
    const QString tooLong = QString(41, QLatin1Char('x'));
    struct Step {
        QString text;
        const char* error;  // "" for none
    };
    // The third text has 44 characters but passes, because the spaces at both ends do not count
    // and 40 remain.
    const Step steps[] = {{QStringLiteral("T"), ""},
                          {tooLong, "shop_bcast_err_too_long"},
                          {QStringLiteral("  ") + QString(40, QLatin1Char('x')) + QStringLiteral("  "), ""},
                          {QString(), "shop_bcast_err_title"}};
    for (const Step& step : steps) {
        c->setTitle(0, step.text);
        EXPECT_EQ(message("t.0"), QString::fromLatin1(step.error)) << step.text.size();
        // The page shows it at the title as it is typed.
        auto* title = view.findChild<AppTextField*>(QStringLiteral("bcast_title_0"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->args().errorText.isEmpty(), !*step.error) << step.text.size();
    }
    EXPECT_EQ(message("b.0"), QStringLiteral("shop_bcast_err_body"));  // untouched fields keep theirs
    c->setBody(0, QStringLiteral("Three new teas."));
    EXPECT_TRUE(message("b.0").isEmpty());

    // A typed landing reference: "0" is refused as it is typed, "00" passes.
    c->setLandKind(QStringLiteral("shop_product"));
    // The checks below mean something only for a landing that needs a reference, so that is made
    // sure of first.
    ASSERT_TRUE(c->meta().land(QStringLiteral("shop_product")) && c->meta().land(QStringLiteral("shop_product"))->needRef);
    c->setLandRefText(QStringLiteral("0"));
    EXPECT_EQ(message("land_ref"), QStringLiteral("shop_bcast_err_pick_land_ref"));
    c->setLandRefText(QStringLiteral("00"));
    EXPECT_TRUE(message("land_ref").isEmpty());
}

// The server's limits are 64-bit counts: one past int allows as much as int does, never wraps to a few.
TEST_F(ShopBcastEditTest, LimitsBeyondIntStayWide) {
    // The widgets and the picker take an int while the limits are 64-bit, so the conversion has to
    // stop at the largest int.
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // Cut to 32 bits, 4,294,967,297 would become 1 and 4,294,967,296 would become 0: a title of
    // one letter, or no store at all.
    meta.limits.titleMax = 4'294'967'297;
    meta.limits.bodyMax = 4'294'967'296;
    meta.limits.merchantsMax = 4'294'967'296;
    for (BcastCondDef& def : meta.sources)
        for (BcastParamSpec& p : def.params) p.max = 4'294'967'296;
    auto c = make();
    ShopBcastEditView view(*c, &bcastParamWidgets);
    for (const char* key : {"bcast_title_0", "bcast_body_0"}) {
        auto* field = view.findChild<AppTextField*>(QString::fromLatin1(key));
        ASSERT_TRUE(field) << key;
        EXPECT_EQ(field->args().maxLength, kIntMax) << key;
    }
    c->setSource(QStringLiteral("store_buyers"));
    // The index -1 stands for the audience's source itself; the picked stores test finds its
    // result in the source's parameters.
    await(c->pickParamStoresTask(-1, QStringLiteral("stores")));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks[0].max, kIntMax);
}

// A typed landing target is an id on a digit keyboard, kept as typed, past its counter of 20 too: the
// check refuses what is not one ("1,2" never lands on product 12).
TEST_F(ShopBcastEditTest, ATypedLandingReferenceStaysAsTypedAndIsRefused) {
    auto c = make();
    fill(*c);
    // Built before the landing kind is chosen, so the field looked up below also shows that the
    // page follows the change.
    ShopBcastEditView view(*c, nullptr);
    c->setLandKind(QStringLiteral("shop_product"));
    auto* field = view.findChild<AppTextField*>(QStringLiteral("bcast_land_ref"));
    ASSERT_TRUE(field && field->lineEdit());
    EXPECT_TRUE(field->lineEdit()->inputMethodHints() & Qt::ImhDigitsOnly);
    // The number is what the counter shows, not a stop: the last sample has 21 digits and must
    // still arrive whole.
    EXPECT_EQ(field->args().maxLength, 20);
    // Letters and spaces, a comma, and one digit too many: three ways in which dropping characters
    // would turn the text into a different, valid id.
    for (const QString& typed : {QStringLiteral("12a 3-4"), QStringLiteral("1,2"), QStringLiteral("123456789012345678901")}) {
        c->setLandRefText(QString());
        // Each keystroke redraws the page: type into the field shown now.
        for (const QChar ch : typed) {
            field = view.findChild<AppTextField*>(QStringLiteral("bcast_land_ref"));
            ASSERT_TRUE(field && field->lineEdit());
            // A field that was just rebuilt need not have its cursor at the end, and the next
            // character has to go after the ones before.
            field->lineEdit()->setCursorPosition(int(field->text().size()));
            QTest::keyClicks(field->lineEdit(), QString(ch));
        }
        EXPECT_EQ(c->draft().landRefText, typed);
        field = view.findChild<AppTextField*>(QStringLiteral("bcast_land_ref"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), typed);
        // The wrong reference is the one thing spoiled in a draft that fill() completed, so the
        // refusal is due to it.
        EXPECT_FALSE(await(c->save())) << typed.toStdString();
        EXPECT_EQ(c->errors().value(QStringLiteral("land_ref")), QStringLiteral("shop_bcast_err_pick_land_ref")) << typed.toStdString();
    }
    EXPECT_EQ(posts("save"), 0);
}

// This kind of landing is chosen from a dictionary, so the typed field gives way to a tree field
// and the id comes from a tree the test supplies.
TEST_F(ShopBcastEditTest, ACategoryLandingPicksFromTheCategoryDictionary) {
    FakeDictService dicts;
    DictTree tree;
    tree.name = QStringLiteral("shop_category");
    // A parent with one child, so that picking the parent "10" can be told apart from picking a
    // leaf.
    tree.items = {DictItem{QStringLiteral("10"), QStringLiteral("Tea"), {}, {},
                           {DictItem{QStringLiteral("1001"), QStringLiteral("Green tea"), {}, {}, {}}}}};
    dicts.put(tree);
    // The kit's ports are shared beyond this test while `dicts` is a local, so the pointer is set
    // before the view is built and taken back at the end, after the view is gone.
    kitPorts().dicts = &dicts;
    auto c = make();
    fill(*c);
    auto view = std::make_unique<ShopBcastEditView>(*c, nullptr);
    c->setLandKind(QStringLiteral("shop_category"));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("bcast_land_ref")));  // no typed id
    auto* field = view->findChild<AppDictField*>(QStringLiteral("bcast_land_category"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->dictArgs().dictName, QStringLiteral("shop_category"));
    EXPECT_TRUE(field->dictArgs().pickParent);  // a parent category may be the target
    EXPECT_FALSE(await(c->save()));
    EXPECT_EQ(c->errors().value(QStringLiteral("land_ref")), QStringLiteral("shop_bcast_err_pick_land_ref"));

    // The refused save redrew the page, so the earlier pointer is not used again.
    field = view->findChild<AppDictField*>(QStringLiteral("bcast_land_category"));
    ASSERT_TRUE(field && field->dictArgs().onChanged);
    // Calls what the picker would call on a choice. The message must go at once, without another
    // save.
    field->dictArgs().onChanged(QStringLiteral("10"));
    EXPECT_FALSE(c->errors().contains(QStringLiteral("land_ref")));
    field = view->findChild<AppDictField*>(QStringLiteral("bcast_land_category"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->dictArgs().value, QStringLiteral("10"));
    ASSERT_TRUE(await(c->save()));
    EXPECT_TRUE(last("save").contains(QStringLiteral(R"("land":{"kind":"shop_category","ref":"10"})"))) << last("save").toStdString();
    view.reset();
    kitPorts().dicts = nullptr;
}

// Both uses of the store picker: a landing takes one store, a list parameter takes several up to
// its cap. The draft keeps ids for the server, while the names are kept beside them for display.
TEST_F(ShopBcastEditTest, PickedStoresFillTheLandingAndAStoreListParameter) {
    auto c = make();
    fill(*c);
    ShopBcastEditView view(*c, &bcastParamWidgets);
    c->setLandKind(QStringLiteral("shop_store"));
    auto* field = view.findChild<AppSelectField<QString>*>(QStringLiteral("bcast_land_store"));
    ASSERT_TRUE(field && field->args().pickOne);
    // Nothing is picked yet, so the field has no option to show.
    EXPECT_TRUE(field->args().options.empty());

    nextPick = QList<BcastPickedStore>{{QStringLiteral("88"), QStringLiteral("Aina Bakery")}};
    await(c->pickLandStoreTask());
    ASSERT_EQ(picks.size(), 1);
    EXPECT_FALSE(picks[0].multiple);
    EXPECT_TRUE(picks[0].values.isEmpty());
    EXPECT_EQ(c->draft().landRef, QStringLiteral("88"));
    field = view.findChild<AppSelectField<QString>*>(QStringLiteral("bcast_land_store"));
    // The single option is the picked store, which gives the field a name to show for the id 88.
    ASSERT_TRUE(field && field->args().options.size() == 1);
    EXPECT_EQ(field->args().options.front().label, QStringLiteral("Aina Bakery"));
    nextPick.reset();  // closed without a store: nothing changes
    await(c->pickLandStoreTask());
    EXPECT_EQ(c->draft().landRef, QStringLiteral("88"));

    // A store list parameter: up to its cap, the stores held handed in again.
    c->setSource(QStringLiteral("store_buyers"));
    // The second store comes without a name, which must not keep its id out of the list.
    nextPick = QList<BcastPickedStore>{{QStringLiteral("12"), QStringLiteral("Kopi House")}, {QStringLiteral("5"), QString()}};
    await(c->pickParamStoresTask(-1, QStringLiteral("stores")));
    ASSERT_EQ(picks.size(), 3);
    EXPECT_TRUE(picks[2].multiple);
    // The cap of 5 comes from the parameter's definition in the metadata.
    EXPECT_EQ(picks[2].max, 5);
    EXPECT_EQ(c->draft().src->params.dump(), R"({"stores":["12","5"]})");
    nextPick.reset();
    await(c->pickParamStoresTask(-1, QStringLiteral("stores")));
    // The parameter itself holds "12" and "5" only, so getting "Kopi House" back shows that the
    // editor remembered the names.
    EXPECT_EQ(picks[3].values, (QList<BcastPickedStore>{{QStringLiteral("12"), QStringLiteral("Kopi House")}, {QStringLiteral("5"), QString()}}));
    EXPECT_EQ(c->draft().src->params.dump(), R"({"stores":["12","5"]})");
    ASSERT_TRUE(await(c->save()));
    EXPECT_TRUE(last("save").contains(QStringLiteral(R"("land":{"kind":"shop_store","ref":"88"})"))) << last("save").toStdString();
}

// The estimate started from the foot of a long form: the page stays where the
// user was while it counts and when the count comes.
TEST_F(ShopBcastEditTest, ARefusedSaveBringsTheFirstErrorIntoView) {
    // `field` is the one nearest the top among those in error, the place the page has to scroll
    // to.
    struct Case {
        const char* name;
        std::function<void(ShopBcastEditController&)> spoil;
        const char* field;  // the field in error shown first
    };
    const Case cases[] = {
        {"the first card's title", [](ShopBcastEditController& c) { c.setTitle(0, QString()); }, "bcast_title_0"},
        {"the second card's body and the expiry",
         [](ShopBcastEditController& c) {
             c.setBody(1, QStringLiteral("  "));
             // An expiry equal to the send time is refused too. It gives the second case two
             // errors, of which the body's comes first on the page.
             c.setExpireAt(*c.draft().sendAtMs);
         },
         "bcast_body_1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = make();
        fill(*c);
        k.spoil(*c);
        ShopBcastEditView view(*c, &bcastParamWidgets);
        QScrollArea* list = showTall(view);
        ASSERT_NE(list, nullptr);
        auto* save = view.findChild<QPushButton*>(QStringLiteral("bcast_save"));
        ASSERT_NE(save, nullptr);
        // Scrolls down to the button, as a user would, which moves the field in error out of view.
        list->ensureWidgetVisible(save);
        // Maps the field into the viewport and accepts any overlap. The field is looked up on each
        // call, because a refusal may rebuild it.
        const auto inView = [&] {
            QWidget* field = view.findChild<QWidget*>(QString::fromLatin1(k.field));
            if (!field) return false;
            const QRect shown(field->mapTo(list->viewport(), QPoint(0, 0)), field->size());
            return list->viewport()->rect().intersects(shown);
        };
        // If the field were visible already, the check after the click would prove nothing.
        ASSERT_FALSE(inView());
        QTest::mouseClick(save, Qt::LeftButton);
        // The refusal is counted first and the scrolling may follow later through the event loop,
        // so both are awaited together.
        ASSERT_TRUE(spinUntil([&] { return c->refusals() == 1 && inView(); }));
        EXPECT_EQ(posts("save"), 0);
        // Typing after it leaves the page where the user is.
        const int place = list->verticalScrollBar()->value();
        // Changes a card that is on the page, which redraws it; the scroll must be tied to the
        // refusal and not to each redraw.
        c->setTitle(1, QStringLiteral("茶周!"));
        QCoreApplication::processEvents();
        EXPECT_EQ(list->verticalScrollBar()->value(), place);
    }
}

// Counting swaps the content around the button several times: on starting, on the pending answer
// and on the result. The scroll position must be the same after each.
TEST_F(ShopBcastEditTest, AnEstimateStartedAtTheFootKeepsThePagesPlace) {
    auto c = make();
    fill(*c);
    ShopBcastEditView view(*c, &bcastParamWidgets);
    QScrollArea* list = showTall(view);
    ASSERT_NE(list, nullptr);
    auto* button = view.findChild<QPushButton*>(QStringLiteral("bcast_estimate"));
    ASSERT_NE(button, nullptr);
    list->ensureWidgetVisible(button);
    const int place = list->verticalScrollBar()->value();
    // The page has to be well scrolled, since a jump to the top would go unnoticed from a place
    // near it.
    ASSERT_GT(place, 200);
    QTest::mouseClick(button, Qt::LeftButton);
    // A layout pass before anything else the loop holds, as a busy loop may run it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Checked before other events run, so a jump that a later event would put right again is
    // caught as well.
    EXPECT_EQ(list->verticalScrollBar()->value(), place);
    ASSERT_TRUE(spinUntil([&] { return c->estimate().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), place);
    // At most three polls, the number the server needs before it gives the count. Each wait ends
    // when the request under way is answered, so time is not advanced into an open one.
    for (int poll = 0; poll < 3 && c->estimate()->pending; ++poll) {
        time.advance(3000);
        ASSERT_TRUE(spinUntil([&] { return !c->estimating(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), place);
}

}  // namespace shop_bcast_edit_test_detail

}  // namespace zk::test
