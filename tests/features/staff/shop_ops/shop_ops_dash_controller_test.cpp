// The dashboard's page controller over held replies: the local days each span
// asks for, only the last load's reply applied, a failure's text, and a
// permission refusal that stays for the page's life.
#include "features/staff/shop_ops/shop_ops_dash_controller.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/waker.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace shop_ops_dash_controller_test_detail {

// Runs several rounds, since handling one queued event may post the next. Without it a test would
// read the state from before the reply it has just released.
void settle() {
    for (int k = 0; k < 4; ++k) QCoreApplication::processEvents();
}

// One held request: what it answers, else the key and message it fails with.
struct Held {
    // The first and last day asked for, in that order.
    QStringList args;
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    // Left empty, the request fails with the key and message below.
    std::optional<ShopStats> answer;
    QString key = QStringLiteral("shop.failed");
    QString message;
    bool plain = false;  // fails with an error that is no console refusal
};

struct Fixture {
    // In the order the requests were made, so an index names a request whatever order the replies
    // are released in.
    QList<std::shared_ptr<Held>> calls;
    // Fixed, so the days asked for are known: seven days ending here begin on 2023-02-25, thirty
    // on 2023-02-02.
    QDateTime now = QDateTime(QDate(2023, 3, 3), QTime(23, 30));
    std::unique_ptr<ShopOpsDashController> c;

    Fixture() {
        ShopOpsDashDeps d;
        // Records the request before it waits, so a test can count it while the reply is held. The
        // outcome is read only after the gate opens, which lets a test still set the key, the
        // message or the plain failure once the request is out.
        d.dashboard = keepCaptures([this](QString from, QString to) -> QCoro::Task<ShopStats> {
            auto call = std::make_shared<Held>();
            call->args = {from, to};
            calls.append(call);
            co_await call->gate->next();
            if (call->plain) throw std::runtime_error("socket");
            if (!call->answer) throw AdminShopOpsError(call->key, call->message);
            co_return std::as_const(*call->answer);
        });
        d.now = [this] { return now; };
        c = std::make_unique<ShopOpsDashController>(std::move(d));
    }
    // The answer is set before the gate opens, because the waiting request reads it as it resumes.
    // Passing nullopt makes the request fail.
    void release(int i, std::optional<ShopStats> answer) {
        calls[i]->answer = std::move(answer);
        calls[i]->gate->notify();
        settle();
    }
};

// The time zone serves as a mark that tells which reply reached the state.
ShopStats withTz(const char* tz) {
    ShopStats s;
    s.tz = QString::fromLatin1(tz);
    return s;
}

}  // namespace shop_ops_dash_controller_test_detail

TEST(ShopOpsDashRange, EachSpanIsItsLocalDaysEndingToday) {
    // Both ends count, so a span starts days - 1 before today: seven days ending 2023-03-03 are
    // four in February and three in March. The last row keeps the year at four digits, 0998.
    struct Case {
        QDate today;
        int days;
        const char* from;
        const char* to;
    } cases[] = {
        {QDate(2023, 3, 3), 7, "2023-02-25", "2023-03-03"},  // a common year
        {QDate(2024, 3, 3), 7, "2024-02-26", "2024-03-03"},  // a leap year
        {QDate(2024, 1, 1), 30, "2023-12-03", "2024-01-01"},
        {QDate(2024, 3, 5), 90, "2023-12-07", "2024-03-05"},
        {QDate(999, 1, 2), 7, "0998-12-27", "0999-01-02"},
    };
    for (const Case& c : cases) {
        // Late in the evening: the local day, whatever the day in UTC.
        const auto [from, to] = ShopOpsDashController::range(QDateTime(c.today, QTime(23, 59)), c.days);
        EXPECT_EQ(from, c.from) << c.today.toString().toStdString() << " " << c.days;
        EXPECT_EQ(to, c.to) << c.today.toString().toStdString() << " " << c.days;
    }
}

TEST(ShopOpsDashController, OnlyTheLastSpansReplyShowsAndAFailureSaysWhy) {
    namespace d = shop_ops_dash_controller_test_detail;
    d::Fixture f;
    f.c->start();
    f.c->start();
    // The argument is the position of a span and not its days: 1 asks for thirty days, 0 for
    // seven.
    f.c->setSpan(1);
    f.c->setSpan(0);
    f.c->setSpan(0);  // the present span: nothing
    d::settle();
    ASSERT_EQ(f.calls.size(), 3);
    EXPECT_EQ(f.calls[0]->args, (QStringList{"2023-02-25", "2023-03-03"}));
    EXPECT_EQ(f.calls[1]->args, (QStringList{"2023-02-02", "2023-03-03"}));
    EXPECT_TRUE(f.c->state().get().loading);
    // The newest reply lands first and the two overtaken ones after it. The last of them is a
    // failure, which must not leave an error text either.
    f.release(2, d::withTz("Asia/Kuala_Lumpur"));
    f.release(1, d::withTz("UTC"));
    f.release(0, std::nullopt);
    EXPECT_FALSE(f.c->state().get().loading);
    EXPECT_FALSE(f.c->state().get().errorText);
    ASSERT_TRUE(f.c->state().get().stats);
    EXPECT_EQ(f.c->state().get().stats->tz, "Asia/Kuala_Lumpur");

    // An empty message falls back to the general text, and so does an error that did not come from
    // the console, whatever it says.
    struct Case {
        const char* message;
        bool plain;
        QString shown;
    } cases[] = {
        {"", false, zk::tr(QStringLiteral("msg_load_failed"))},
        {"The statistics are being rebuilt", false, QStringLiteral("The statistics are being rebuilt")},
        {"ignored", true, zk::tr(QStringLiteral("msg_load_failed"))},
    };
    for (const Case& c : cases) {
        f.c->reload();
        d::settle();
        f.calls.last()->message = QString::fromUtf8(c.message);
        f.calls.last()->plain = c.plain;
        f.release(int(f.calls.size()) - 1, std::nullopt);
        const ShopOpsDashState& s = f.c->state().get();
        EXPECT_EQ(s.errorText, std::optional<QString>(c.shown)) << c.message;
        EXPECT_FALSE(s.denied);
        // The statistics shown before are gone after a failed load.
        EXPECT_FALSE(s.stats);
        EXPECT_EQ(bool(s.error), !c.plain);
    }
}

TEST(ShopOpsDashController, APermissionRefusalStaysAndAClosedPageDropsItsReply) {
    namespace d = shop_ops_dash_controller_test_detail;
    d::Fixture f;
    f.c->start();
    d::settle();
    f.calls[0]->key = QStringLiteral("system.permission_denied");
    f.release(0, std::nullopt);
    EXPECT_TRUE(f.c->state().get().denied);
    EXPECT_FALSE(f.c->state().get().errorText);
    // The reload still sends a request, the second call released below, but its success does not
    // lift the refusal.
    f.c->reload();
    d::settle();
    f.release(1, d::withTz("UTC"));
    EXPECT_TRUE(f.c->state().get().denied);

    d::Fixture g;
    g.c->start();
    d::settle();
    g.c->onClose();
    g.release(0, d::withTz("UTC"));
    EXPECT_FALSE(g.c->state().get().stats);
    // The dropped reply writes nothing at all, so even the loading flag stays as it was when the
    // page closed.
    EXPECT_TRUE(g.c->state().get().loading);
}

}  // namespace zk
