// The broadcast list against the broadcasts' test server: tabs from the
// metadata and the states each sends, cursor paging, a push's broadcast opened
// after the first frame, reloads after a detail or the editor closes, and the
// denied page for a non-staff account, which forgets the push; many rows
// drawn a part per turn, a redraw dropping the parts still to come.
#include "features/staff/shop_bcast/shop_bcast_list_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_list_view.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_bcast_peer.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "services/staff/shop_bcast/admin_shop_bcast_link.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_bcast_list_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");
const qint64 kNow = 1'767'261'600'000;

class ShopBcastListTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        bcast.seedDemo(QStringLiteral("Aina"));
        for (const char* p : {"meta", "list", "get"}) {
            const QString path = QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(p);
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(bcast.answer(path, body, caller).map);
            });
        }
    }
    std::unique_ptr<ShopBcastListController> make() {
        ShopBcastListPorts ports;
        ports.api = std::make_shared<AdminShopBcastApi>(provider.get());
        ports.link = &link;
        ports.afterFrame = [this](std::function<void()> run) { frames.append(std::move(run)); };
        ports.openDetail = [this](QString id, BcastMeta) -> QCoro::Task<> {
            opened << id;
            co_return;
        };
        ports.openEditor = [this](BcastMeta) -> QCoro::Task<> {
            opened << QStringLiteral("new");
            co_return;
        };
        auto c = std::make_unique<ShopBcastListController>(std::move(ports));
        c->onInit();
        return c;
    }
    QStringList listBodies() const {
        QStringList out;
        for (const Json& b : bcast.bodies.value(QStringLiteral("/admin/shop/bcast/list"))) out << QString::fromStdString(b.dump());
        return out;
    }
    QStringList ids(const ShopBcastListController& c) const {
        QStringList out;
        for (const BcastListItem& r : c.rows()) out << r.bcastId;
        return out;
    }

    QString caller = kStaff;
    ManualClock clock{kNow};
    AdminShopBcastLink link{&clock};
    QList<std::function<void()>> frames;
    QStringList opened;
    peer::AdminPeer staff;
    peer::ShopBcastPeer bcast{&staff, nullptr, [] { return kNow; }};
};

TEST_F(ShopBcastListTest, TabsSendTheirStatesAndPagesFollowTheCursor) {
    for (int i = 0; i < 62; ++i) {
        bcast.bcasts.insert(QString::number(8000 + i), Json{{"bcastid", std::to_string(8000 + i)}, {"state", 6},
                                                            {"texts", Json::object()}, {"def_lang", ""}});
    }
    auto c = make();
    await(c->startTask());
    ASSERT_TRUE(c->meta());
    QStringList labels;
    for (const BcastTab& t : c->tabs()) labels << t.label;
    EXPECT_EQ(labels.join(QLatin1Char('|')),
              QStringLiteral("shop_bcast_tab_all|Draft|Waiting for approval|Approved|Sending|Paused|shop_bcast_tab_ended"));
    EXPECT_EQ(c->rows().size(), 30);
    EXPECT_EQ(c->rows().front().bcastId, QStringLiteral("9004"));
    EXPECT_TRUE(c->mayCreate());
    await(c->load(true));
    await(c->load(true));
    EXPECT_EQ(c->rows().size(), 66);
    EXPECT_TRUE(c->cursor().isEmpty());
    EXPECT_EQ(listBodies(), (QStringList{QStringLiteral(R"({"limit":30})"), QStringLiteral(R"({"before":"8036","limit":30})"),
                                         QStringLiteral(R"({"before":"8006","limit":30})")}));
    const QStringList all = ids(*c);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 66);

    c->selectTab(5);  // paused
    await(c->load(false));
    EXPECT_EQ(ids(*c), QStringList{QStringLiteral("9003")});
    EXPECT_EQ(listBodies().last(), QStringLiteral(R"({"states":[5],"limit":30})"));
    c->selectTab(6);
    await(c->load(false));
    EXPECT_EQ(listBodies().last(), QStringLiteral(R"({"states":[6,7,8],"limit":30})"));
    EXPECT_EQ(c->rows().size(), 30);
}

TEST_F(ShopBcastListTest, ManyRowsJoinAPartPerTurnAndARedrawDropsTheRest) {
    for (int i = 0; i < 62; ++i) {
        bcast.bcasts.insert(QString::number(8000 + i), Json{{"bcastid", std::to_string(8000 + i)}, {"state", 6},
                                                            {"texts", Json::object()}, {"def_lang", ""}});
    }
    auto c = make();
    await(c->startTask());
    await(c->load(true));
    ASSERT_EQ(c->rows().size(), 60);
    const auto drawn = [](QWidget& v) { return int(v.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^bcast_row_\\d+$"))).size()); };
    ShopBcastListView view(*c);
    // The rows that fill a screen come with the page, the rest a part per turn.
    EXPECT_GT(drawn(view), 1);
    EXPECT_LT(drawn(view), 30);
    ASSERT_TRUE(spinUntil([&] { return drawn(view) == 60; }));
    EXPECT_NE(view.findChild<QWidget*>(QStringLiteral("bcast_row_") + c->rows().last().bcastId), nullptr);

    // A redraw before the parts joined: the old parts never come, the new ones do, each row once.
    ShopBcastListView again(*c);
    c->selectTab(0);
    await(c->load(false));
    ASSERT_TRUE(spinUntil([&] { return drawn(again) == 30; }));
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(drawn(again), 30);
}

TEST_F(ShopBcastListTest, APushedBroadcastOpensAfterTheFirstFrameAndTheListReloads) {
    link.request(QStringLiteral("9003"));
    auto c = make();
    await(c->startTask());
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(frames.size(), 1);
    const int before = listBodies().size();
    frames.takeFirst()();
    EXPECT_EQ(opened, QStringList{QStringLiteral("9003")});
    EXPECT_TRUE(spinUntil([&] { return listBodies().size() > before; }));  // the reload after the detail closed
    EXPECT_FALSE(link.take());  // handed out once

    // Opened by hand more than a minute after the push: nothing opens.
    link.request(QStringLiteral("9002"));
    clock.advance(60'001);
    auto later = make();
    await(later->startTask());
    EXPECT_TRUE(frames.isEmpty());

    c->create();
    EXPECT_EQ(opened.last(), QStringLiteral("new"));
}

TEST_F(ShopBcastListTest, ANonStaffAccountSeesTheDeniedPageAndThePushIsForgotten) {
    caller = QStringLiteral("100000000000000099");
    link.request(QStringLiteral("9003"));
    auto c = make();
    await(c->startTask());
    EXPECT_TRUE(c->denied());
    EXPECT_TRUE(c->metaFailed());
    EXPECT_FALSE(c->meta());
    EXPECT_TRUE(listBodies().isEmpty());
    EXPECT_FALSE(link.take());
    EXPECT_TRUE(frames.isEmpty());

    // A staff member without "save" has no add button; the list still loads.
    caller = kStaff;
    bcast.denied.insert(kStaff, {QStringLiteral("save")});
    auto d = make();
    await(d->startTask());
    EXPECT_FALSE(d->mayCreate());
    EXPECT_EQ(d->rows().size(), 4);
}

}  // namespace shop_bcast_list_test_detail

}  // namespace zk::test
