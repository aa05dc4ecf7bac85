// A broadcast's page against the broadcasts' test server: the buttons each
// state shows for a staff member with every permission and one without
// "recall"; resume, recall and the send over the cap through the step-up with
// the printed code, pause and void without it; every action followed by a
// reload, a refusal's text kept; an edit reloads when the editor closes, a copy
// does not.
#include "features/staff/shop_bcast/shop_bcast_detail_controller.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_bcast_peer.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/account/step_up/step_up_verifier.h"
#include "core/translator.h"
#include "features/staff/shop_bcast/ui/shop_bcast_detail_view.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_bcast_detail_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");
// Both peers' clocks return this one value in milliseconds, so no time passes on the server side
// while a test waits for answers.
const qint64 kNow = 1'767'261'600'000;

// Answers each plan with the code the peer printed.
class CodeStepUp : public StepUpVerifier {
public:
    // The repository is borrowed and must outlive this object, which is why TearDown resets the
    // verifier before the repository.
    explicit CodeStepUp(SysadminRepository* repository) : m_repository(repository) {}
    bool dialogOpen() const override { return false; }
    // Stands in for the dialog: it logs the path, adds the step's name and code to a copy of the
    // request's data and posts that to the same path. A success goes to onSuccess, which is
    // awaited, so the guarded action's follow-up has run before this returns. A failure goes to
    // onBusinessError when one is set and otherwise ends here.
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        paths << request.path;
        Json body = request.data;
        body["stepname"] = "totpcode";
        body["stepvalue"] = peer::AuthPeer::kDemoCode;
        auto post = m_repository->post(request.path, body, true);
        const Result r = co_await post;
        if (r.isSuccess()) {
            // A success that carries no value reaches the callback as an empty object.
            auto done = onSuccess(r.value().value_or(Json::object()));
            co_await done;
        } else if (request.onBusinessError) {
            request.onBusinessError(r);
        }
    }
    // The paths that went through the step-up, in order. Tests compare its size as well, to show
    // that an action such as pause was posted without it.
    QStringList paths;

private:
    SysadminRepository* m_repository;
};

// Runs the controller over the real repositories and the sealed transport, with the peer answering
// from records in memory. Tests reach into `bcast` to change what the server holds or denies, and
// read `asked` and `toastKeys` to see which ports the controller called and in what order.
class ShopBcastDetailTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        // A request left unanswered fails within the test's own wait instead of the provider's
        // usual one.
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        staff.setStaff(kStaff, {});
        bcast.seedDemo(QStringLiteral("Aina"));
        // A broadcast that is sending now.
        bcast.bcasts.insert(QStringLiteral("9005"), bcast.bcasts.value(QStringLiteral("9004")));
        // The record was copied whole from 9004, so its id must be replaced as well as its state,
        // or the answer for 9005 would name 9004.
        bcast.bcasts[QStringLiteral("9005")]["bcastid"] = "9005";
        bcast.bcasts[QStringLiteral("9005")]["state"] = 4;
        for (const char* p : {"meta", "get", "pause", "void", "resume", "recall", "retry", "confirm_over"}) {
            const QString path = QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(p);
            // The route carries the /api/v1 prefix, but the broadcast peer gets the path without
            // it, and its `bodies` log is looked up by that shorter path too.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(bcast.answer(path, body, kStaff).map);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        verifier = std::make_unique<CodeStepUp>(sysadmin.get());
        // The api is given a step-up writer built on both raw pointers, so it is created last and,
        // in TearDown, released first.
        api = std::make_shared<AdminShopBcastApi>(provider.get(), staffStepUpWriteOver(sysadmin.get(), verifier.get()));
    }
    void TearDown() override {
        api.reset();
        verifier.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // Returns a controller whose detail is already loaded. The metadata is fetched anew for each
    // controller, so a change to `bcast.meta` or `bcast.denied` shows in the next one opened, as
    // the buttons test needs.
    std::unique_ptr<ShopBcastDetailController> open(const QString& id) {
        ShopBcastDetailPorts ports;
        ports.api = api;
        ports.confirm = [this](ShopBcastQuestion q) -> QCoro::Task<bool> {
            asked << q.titleKey;
            co_return confirmAnswer;
        };
        // Logs the cap and maximum the sheet would show, then answers with `newCap`; an empty
        // optional is the sheet closed without a number.
        ports.overCap = [this](BcastDetail d, qint64 max) -> QCoro::Task<std::optional<qint64>> {
            asked << QStringLiteral("cap %1 max %2").arg(d.cap).arg(max);
            co_return newCap;
        };
        // The editor closes at once here, so whatever the controller does after an edit follows
        // without further help from the test.
        ports.openEditor = [this](BcastMeta, BcastDetail d, bool copy) -> QCoro::Task<> {
            asked << (copy ? QStringLiteral("copy ") : QStringLiteral("edit ")) + d.bcastId;
            co_return;
        };
        ports.openFlow = [this](QString inst) { asked << QStringLiteral("flow ") + inst; };
        ports.toast = [this](QString key) { toastKeys << key; };
        const BcastMeta meta = await(api->metadata());
        auto c = std::make_unique<ShopBcastDetailController>(std::move(ports), id, meta);
        c->onInit();
        await(c->load());
        return c;
    }
    // Counts the detail requests the peer received. Opening a controller adds to it too, so tests
    // compare it with a value taken just before the action.
    int gets() const { return bcast.bodies.value(QStringLiteral("/admin/shop/bcast/get")).size(); }
    // Runs a button and waits for the reload that follows it to be shown: the
    // action's start and end, the reload's start and end.
    void press(ShopBcastDetailController& c, const QString& key) {
        // Both counters are taken before the action starts; read later, they could already include
        // part of it.
        const int before = gets();
        const int revision = c.revision().get();
        c.run(key);
        // A new get request alone is not enough, as its answer may still be on the way. The four
        // revisions close that gap: starting from 7, the wait ends at 11 or later, once the page
        // is idle again.
        EXPECT_TRUE(spinUntil([&] { return !c.busy() && gets() > before && c.revision().get() >= revision + 4; }))
            << qPrintable(key);
    }
    // Reads the server's record, not the controller's copy, so it shows what was really stored.
    QString state(const QString& id) const { return QString::number(bcast.bcasts.value(id).value("state", 0)); }

    peer::AdminPeer staff;
    peer::AuthPeer plans{[] { return kNow; }};
    // It takes pointers to `staff` and `plans`, so it is declared after them: members are built in
    // this order and destroyed in reverse.
    peer::ShopBcastPeer bcast{&staff, &plans, [] { return kNow; }};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<CodeStepUp> verifier;
    std::shared_ptr<AdminShopBcastApi> api;
    QStringList asked;
    QStringList toastKeys;
    bool confirmAnswer = true;
    // Lies between the cap of 5000 and the maximum of 100000 that the sheet is handed for 9003.
    std::optional<qint64> newCap = 6000;
};

TEST_F(ShopBcastDetailTest, EachStateShowsItsButtonsForAllPermissionsAndFewerWithoutRecall) {
    // Expected buttons in display order, without their "bcast_" prefix. The comparison is on the
    // joined text, so a changed order fails as well.
    struct Case {
        const char* id;
        const char* all;
        const char* noRecall;
    };
    const Case cases[] = {
        {"9002", "edit copy void", "edit copy void"},
        {"9001", "copy withdraw", "copy withdraw"},
        {"9005", "pause flow retry copy recall", "pause flow retry copy"},
        {"9003", "confirm_over flow retry copy recall", "confirm_over flow retry copy"},
        {"9004", "flow retry copy recall", "flow retry copy"},
    };
    for (const Case& c : cases) {
        bcast.denied.clear();
        EXPECT_EQ(open(QString::fromLatin1(c.id))->actions().join(QLatin1Char(' ')).remove(QStringLiteral("bcast_")),
                  QString::fromLatin1(c.all))
            << c.id;
        // The rows that lose a button are the three that offered recall; the draft's void and the
        // waiting broadcast's withdraw stay without that permission.
        bcast.denied.insert(kStaff, {QStringLiteral("recall")});
        EXPECT_EQ(open(QString::fromLatin1(c.id))->actions().join(QLatin1Char(' ')).remove(QStringLiteral("bcast_")),
                  QString::fromLatin1(c.noRecall))
            << c.id;
    }
    // The permission is given back first, so that the two buttons missing below, confirm_over and
    // retry, are due to the switch.
    bcast.denied.clear();
    bcast.meta["enabled"] = false;  // resume, over the cap and retry wait for the switch
    EXPECT_EQ(open(QStringLiteral("9003"))->actions().join(QLatin1Char(' ')), QStringLiteral("bcast_flow bcast_copy bcast_recall"));
}

// One step-up log runs through three broadcasts. It ends with four paths, for confirm_over,
// resume, retry and recall; pause and withdraw add none.
TEST_F(ShopBcastDetailTest, GuardedActionsGoThroughTheStepUpAndEveryActionReloads) {
    auto over = open(QStringLiteral("9003"));
    press(*over, QStringLiteral("bcast_confirm_over"));
    EXPECT_EQ(asked.last(), QStringLiteral("cap 5000 max 100000"));
    EXPECT_EQ(verifier->paths, QStringList{QStringLiteral("/admin/shop/bcast/confirm_over")});
    // The number came from the sheet's port and had to survive the step-up, which posts a copy of
    // the request with the code added.
    EXPECT_EQ(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/confirm_over")).last().value("cap", 0), 6000);
    EXPECT_EQ(toastKeys, QStringList{QStringLiteral("shop_bcast_resumed")});
    EXPECT_EQ(over->detail()->state, 6);  // the reload shows it sent

    auto sending = open(QStringLiteral("9005"));
    press(*sending, QStringLiteral("bcast_pause"));
    EXPECT_EQ(verifier->paths.size(), 1);  // posted as it is
    EXPECT_EQ(sending->detail()->state, 5);
    EXPECT_EQ(sending->detail()->pauseReason, 1);
    press(*sending, QStringLiteral("bcast_resume"));
    EXPECT_EQ(verifier->paths.last(), QStringLiteral("/admin/shop/bcast/resume"));
    EXPECT_EQ(sending->detail()->state, 6);
    press(*sending, QStringLiteral("bcast_retry"));
    EXPECT_EQ(verifier->paths.last(), QStringLiteral("/admin/shop/bcast/retry"));
    EXPECT_EQ(sending->detail()->units.failed, 0);
    press(*sending, QStringLiteral("bcast_recall"));
    EXPECT_EQ(asked.last(), QStringLiteral("shop_bcast_recall_title"));
    EXPECT_EQ(verifier->paths.last(), QStringLiteral("/admin/shop/bcast/recall"));
    EXPECT_EQ(sending->detail()->state, 7);
    EXPECT_EQ(sending->actions(), (QStringList{QStringLiteral("bcast_flow"), QStringLiteral("bcast_copy")}));
    // The first toast belongs to the broadcast over its cap, so the comparison starts at the
    // second.
    EXPECT_EQ(toastKeys.mid(1), (QStringList{QStringLiteral("shop_bcast_paused"), QStringLiteral("shop_bcast_resumed"),
                                             QStringLiteral("shop_bcast_retried"), QStringLiteral("shop_bcast_recalled")}));

    // The button is called withdraw, but it posts to the void path and leaves the record in state
    // 8.
    auto waiting = open(QString::fromLatin1(peer::ShopBcastPeer::kDeskId));
    press(*waiting, QStringLiteral("bcast_withdraw"));
    EXPECT_EQ(asked.last(), QStringLiteral("shop_bcast_withdraw_title"));
    EXPECT_EQ(verifier->paths.size(), 4);  // void needs none
    EXPECT_EQ(state(QString::fromLatin1(peer::ShopBcastPeer::kDeskId)), QStringLiteral("8"));
}

TEST_F(ShopBcastDetailTest, ARefusalStaysShownAndTheBroadcastIsReloaded) {
    auto done = open(QStringLiteral("9004"));
    // Changed behind the open page: the controller still holds the old state and offers retry, so
    // the refusal has to come from the server.
    bcast.bcasts[QStringLiteral("9004")]["state"] = 7;  // another staff member recalled it meanwhile
    press(*done, QStringLiteral("bcast_retry"));
    ASSERT_TRUE(done->actionError());
    // press() returns after the reload is shown, so finding the text here proves the reload did
    // not wipe it.
    EXPECT_EQ(*done->actionError(), QStringLiteral("shop_bcast_err_bad_state"));
    EXPECT_EQ(done->detail()->state, 7);
    EXPECT_EQ(done->actions(), (QStringList{QStringLiteral("bcast_flow"), QStringLiteral("bcast_copy")}));

    // A question or sheet left alone posts nothing.
    auto paused = open(QStringLiteral("9003"));
    confirmAnswer = false;
    newCap.reset();
    const int posts = bcast.bodies.value(QStringLiteral("/admin/shop/bcast/recall")).size();
    // press() cannot be used here, since it waits for a reload and a declined action causes none.
    paused->run(QStringLiteral("bcast_recall"));
    paused->run(QStringLiteral("bcast_confirm_over"));
    EXPECT_TRUE(spinUntil([&] { return asked.size() >= 2 && !paused->busy(); }));
    EXPECT_EQ(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/recall")).size(), posts);
    EXPECT_EQ(state(QStringLiteral("9003")), QStringLiteral("5"));
}

TEST_F(ShopBcastDetailTest, AnEditReloadsWhenTheEditorClosesACopyDoesNot) {
    auto draft = open(QStringLiteral("9002"));
    const int before = gets();
    // Awaiting the copy to its end makes the unchanged count below conclusive without a wait.
    await(draft->edit(true));
    EXPECT_EQ(asked.last(), QStringLiteral("copy 9002"));
    EXPECT_EQ(gets(), before);
    draft->run(QStringLiteral("bcast_edit"));
    EXPECT_TRUE(spinUntil([&] { return gets() > before; }));
    EXPECT_EQ(asked.last(), QStringLiteral("edit 9002"));

    auto paused = open(QStringLiteral("9003"));
    paused->run(QStringLiteral("bcast_flow"));
    EXPECT_EQ(asked.last(), QStringLiteral("flow 7990"));
    ASSERT_EQ(paused->langs(), QStringList{QStringLiteral("en_US")});
    // With a single language there is no fifth tab, so the first stays shown.
    paused->selectTab(4);
    EXPECT_EQ(paused->shownTab(), 0);
}

// A new reach cap typed into the sheet stays as typed, a tenth digit too: its check refuses "1,000"
// with its error instead of the field reading 1000.
TEST(ShopBcastOverSheet, ATypedCapStaysAsTypedAndIsRefused) {
    BcastDetail detail;
    detail.cap = 100;
    detail.reachN = 150;
    detail.estimate = 150;
    ShopBcastOverSheet sheet(detail, 0);
    AppTextField* field = sheet.field();
    ASSERT_TRUE(field && field->lineEdit());
    // Read leniently these would be 1000, 500 and 5000, all above the present cap of 100. The "too
    // low" error can therefore come only from the text itself being refused.
    for (const char* typed : {"1,000", "+500", "5e3"}) {
        field->controller().setText(QString());
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        sheet.ok();
        EXPECT_EQ(field->shownError(), zk::tr(QStringLiteral("shop_bcast_cap_err_low"), {{QStringLiteral("cap"), QStringLiteral("100")}}))
            << typed;
    }
    field->controller().setText(QString());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("1234567890"));
    EXPECT_EQ(field->text(), QStringLiteral("1234567890"));
}

}  // namespace shop_bcast_detail_test_detail

}  // namespace zk::test
