// The store moderation's list and detail against the test server's moderation
// over the demo market: a "more" started before a reset never appends to the
// new rows, a sample never pages on, and a ban with its reason (none sent when
// the reason is left) shows on the detail and tells the list to reload.
#include "features/staff/shop_moderation/shop_store_mod_controller.h"
#include "features/staff/shop_moderation/ui/shop_store_mod_views.h"

#include "core/async_util.h"
#include "peer/admin_peer.h"
#include "peer/shop_moderation_peer.h"
#include "peer/shop_peer.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_logo_busy.h"

#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_store_mod_controller_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

// Answers from the moderation peer in process; a held call waits until its gate goes.
class LocalStoreApi : public ShopStoreAdminApi {
public:
    LocalStoreApi(peer::ShopModerationPeer* moderation, StepUp stepUp)
        : ShopStoreAdminApi(nullptr, std::move(stepUp)), m_moderation(moderation) {}

    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        const bool hold = holdNext, fail = failNext;
        holdNext = false;
        failNext = false;
        if (hold) {
            auto* gate = new FlightSignal;
            held = gate;
            co_await qCoro(gate, &FlightSignal::done);
            gate->deleteLater();
            ++heldAnswered;
        }
        if (fail) co_return Result::fromMap(peer::SealedReply::failure(ResponseCode::customError, QStringLiteral("system.busy"),
                                                                       QStringLiteral("Try again in a moment")).map);
        co_return Result::fromMap(m_moderation->answer(path, data.value_or(Json::object()), kStaff).map);
    }

    bool holdNext = false;
    bool failNext = false;  // the next call fails as a busy server answers
    int heldAnswered = 0;  // answers of held calls
    QPointer<FlightSignal> held;  // its done lets the held call answer

private:
    peer::ShopModerationPeer* m_moderation;
};

class ShopStoreModControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.setStaff(kStaff, {});
        moderation.seedDemo(kStaff);
        for (int i = 0; i < 60; ++i) {
            peer::ShopPeer::Store s;
            s.merchantid = QString::number(2000 + i);
            s.name = QStringLiteral("Pasar stall %1").arg(i);
            s.country = QStringLiteral("MY");
            market.addStore(s);
        }
        auto step = [this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            if (cancelStepUp) co_return WriteOutcome<Json>::left();
            const Result r = Result::fromMap(moderation.answer(path, body, kStaff).map);
            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        };
        api = std::make_shared<LocalStoreApi>(&moderation, step);
    }

    peer::ShopPeer market;
    peer::AdminPeer staff;
    peer::ShopModerationPeer moderation{&market, &staff, nullptr, [] { return qint64(1'800'000'000'000); }};
    std::shared_ptr<LocalStoreApi> api;
    bool cancelStepUp = false;

    // Posted work and the widgets a rebuild let go.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

TEST_F(ShopStoreModControllerTest, AMoreStartedBeforeAResetNeverAppends) {
    ShopStoreModListDeps deps;
    deps.api = api;
    ShopStoreModListController list(std::move(deps));
    list.onInit();
    ASSERT_TRUE(spinUntil([&] { return list.loadState().get() == LoadState::ready; }));
    ASSERT_EQ(list.rows().size(), 50);
    ASSERT_TRUE(list.hasMore());

    api->holdNext = true;
    list.launch(list.more());
    ASSERT_TRUE(api->held);
    list.search(QStringLiteral("kopi"));
    ASSERT_TRUE(spinUntil([&] { return !list.loading(); }));
    ASSERT_EQ(list.rows().size(), 1);
    Q_EMIT api->held->done();  // the old page's answer comes last
    ASSERT_TRUE(spinUntil([&] { return api->heldAnswered == 1; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows().front().merchantid, QStringLiteral("1001"));
    EXPECT_FALSE(list.hasMore());

    // A sample is one page, though the server names a next one.
    list.search({});
    list.setFilter(ShopStoreFilter{}.copy({}, {}, 10));
    ASSERT_TRUE(spinUntil([&] { return !list.loading() && list.rows().size() == 10; }));
    EXPECT_FALSE(list.hasMore());
    list.onClose();
}

TEST_F(ShopStoreModControllerTest, TheListKeepsItsRowsThroughAReloadAndAFailedPageWhoseRetryAsksForTheNextOne) {
    ShopStoreModListDeps deps;
    deps.api = api;
    ShopStoreModListController list(std::move(deps));
    list.onInit();
    ShopStoreModListView view(&list, [](const QString& name, const QString& merchantid, int size) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = name;
        a.merchantid = merchantid;
        a.size = size;
        return new ShopStoreLogo(std::move(a));
    });
    view.resize(480, 900);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return list.rows().size() == 50; }));
    settle();
    // A row carries no picture: its name's letter tile, and a chevron to its detail; staff
    // read the kind and the audience about the store, not in the merchant's words.
    QWidget* row = view.findChild<QWidget*>(QStringLiteral("shop_store_row_1001"));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->findChild<ShopStoreLogo*>(), nullptr);
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("app_row_chevron")), nullptr);
    for (const AppBadge* badge : view.findChildren<AppBadge*>()) {
        EXPECT_FALSE(badge->text().startsWith(QStringLiteral("shopm_kind_"))) << badge->text().toStdString();
        EXPECT_NE(badge->text(), QStringLiteral("shopm_vis_restricted"));
    }

    // The refresh key reads the first page again; the rows stay on screen until it answers.
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("shop_store_list"));
    ASSERT_NE(scroll, nullptr);
    api->holdNext = true;
    QTest::keyClick(scroll, Qt::Key_F5);
    ASSERT_TRUE(api->held);
    settle();
    EXPECT_TRUE(list.loading());
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shop_store_row_1001")), nullptr);
    EXPECT_EQ(view.findChild<AppLogoBusy*>(), nullptr);
    Q_EMIT api->held->done();
    ASSERT_TRUE(spinUntil([&] { return !list.loading(); }));
    EXPECT_EQ(moderation.bodies.value(QStringLiteral("/admin/shop/store/list")).last().value("after", std::string("?")), "");

    // A failed "more" and then a failed reload keep the rows, the failure below them; its retry asks for the next page.
    for (const char* failing : {"more", "reload"}) {
        SCOPED_TRACE(failing);
        api->failNext = true;
        if (QLatin1String(failing) == QLatin1String("more")) {
            auto* more = view.findChild<QPushButton*>(QStringLiteral("shop_store_more"));
            ASSERT_NE(more, nullptr);
            more->click();
        } else {
            QTest::keyClick(view.findChild<QScrollArea*>(QStringLiteral("shop_store_list")), Qt::Key_F5);
        }
        ASSERT_TRUE(spinUntil([&] { return !list.loading() && !list.errorText().isEmpty(); }));
        settle();
        EXPECT_EQ(list.rows().size(), 50);
        EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("shop_store_row_1001")), nullptr);
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shop_store_error")), nullptr) << "no full-page failure";
        EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("shop_store_more")), nullptr);
        ASSERT_NE(view.findChild<QWidget*>(QStringLiteral("shop_store_more_error")), nullptr);
    }
    auto* retry = view.findChild<QPushButton*>(QStringLiteral("shop_store_retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(spinUntil([&] { return !list.loading() && list.errorText().isEmpty(); }));
    EXPECT_NE(moderation.bodies.value(QStringLiteral("/admin/shop/store/list")).last().value("after", std::string()), "");
    EXPECT_EQ(list.rows().size(), std::min<qsizetype>(100, market.stores().size()));
    QSet<QString> ids;
    for (const ShopStoreRow& r : list.rows()) ids.insert(r.merchantid);
    EXPECT_EQ(ids.size(), list.rows().size()) << "the next page, not the first again";
    list.onClose();
}

TEST_F(ShopStoreModControllerTest, ABanWithItsReasonShowsAndTheListIsToldToReload) {
    ShopStoreModDetailDeps deps;
    deps.api = api;
    deps.merchantid = QStringLiteral("1001");
    ShopStoreModDetailController detail(std::move(deps));
    detail.onInit();
    ASSERT_TRUE(spinUntil([&] { return detail.loadState().get() == LoadState::ready; }));
    ASSERT_FALSE(detail.detail()->banned());

    await(detail.ban());  // no reason chosen yet
    detail.setReason(QStringLiteral("smuggling"));  // not one of the codes
    EXPECT_FALSE(detail.canBan());
    await(detail.ban());
    EXPECT_TRUE(moderation.bodies.value(QStringLiteral("/admin/shop/store/ban")).isEmpty());
    EXPECT_FALSE(detail.changed());

    detail.setReason(QStringLiteral("counterfeit"));
    EXPECT_TRUE(detail.canBan());
    await(detail.ban());
    EXPECT_EQ(detail.reason(), QStringLiteral("counterfeit"));  // kept after the ban
    EXPECT_TRUE(detail.changed());
    ASSERT_TRUE(detail.detail()->banned());
    EXPECT_EQ(detail.detail()->store.stateReason, QStringLiteral("counterfeit"));
    EXPECT_EQ(market.stores().front().state, 3);

    await(detail.unban());
    EXPECT_FALSE(detail.detail()->banned());
    EXPECT_EQ(market.stores().front().state, 1);
    detail.onClose();
}

TEST_F(ShopStoreModControllerTest, ACancelledBanLeavesTheStoreAndItsChosenReason) {
    ShopStoreModDetailDeps deps;
    deps.api = api;
    deps.merchantid = QStringLiteral("1001");
    ShopStoreModDetailController detail(std::move(deps));
    detail.onInit();
    ASSERT_TRUE(spinUntil([&] { return detail.loadState().get() == LoadState::ready; }));
    detail.setReason(QStringLiteral("fraud"));
    cancelStepUp = true;
    await(detail.ban());
    EXPECT_FALSE(detail.changed());
    EXPECT_FALSE(detail.busy().get());
    EXPECT_TRUE(detail.canBan());
    EXPECT_EQ(detail.reason(), QStringLiteral("fraud"));
    EXPECT_FALSE(detail.detail()->banned());
    EXPECT_EQ(market.stores().front().state, 1);
    detail.onClose();
}

}  // namespace shop_store_mod_controller_test_detail

}  // namespace zk::test
