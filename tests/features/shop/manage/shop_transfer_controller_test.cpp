// The transfer sheet's rules: an invalid number never reaches the server and
// shows its error only after the first press, a press while the start runs
// does nothing, a start closes the sheet with the right message, an unknown
// outcome closes it too, a failure keeps it open.
#include "features/shop/manage/shop_transfer_controller.h"

#include "core/keep_captures.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/waker.h"
#include "support/test_util.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk::shop_transfer_controller_test {

// Holds what the scripted start records and answers. A test sets hold and answer, opens a sheet
// and reads sent and toasts. The sheet's calls point back to the fixture, so a sheet must not
// outlive the test body that opened it.
class ShopTransferControllerTest : public ::testing::Test {
protected:
    std::unique_ptr<ShopTransferController> open() {
        ShopTransferDeps d;
        // The body uses the fixture again after its co_await. A coroutine lambda's captures live
        // in the lambda object and not in the coroutine's frame, so that object has to stay alive
        // while the call is suspended.
        d.start = keepCaptures([this](QString id, QString sn, bool keep) -> QCoro::Task<std::optional<Result>> {
            // Recorded before the wait, so a held call already counts as sent.
            sent << QStringLiteral("%1 %2 %3").arg(id, sn, keep ? QStringLiteral("keep") : QStringLiteral("go"));
            if (hold) co_await gate->next();
            // Read after the wait, so the answer is the one set when the gate opens. An empty
            // optional stands for a cancelled verification.
            co_return std::optional<Result>(answer);
        });
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        ShopManage s;
        s.merchantid = QStringLiteral("7");
        return std::make_unique<ShopTransferController>(std::move(d), s);
    }
    // Runs several rounds of the event loop because one resumed step may post the next. It waits
    // for no timer.
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    QStringList sent, toasts;
    bool hold = false;
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    std::optional<Result> answer = Result::fromMap(Json{{"state", 1}});
};

TEST_F(ShopTransferControllerTest, OnlyAValidSerialNumberIsSent) {
    struct Case {
        const char* sn;
        bool ok;
    };
    // The upper bound is the largest signed 64-bit value: 9223372036854775807 passes and one more
    // is refused. A leading zero and a comma are refused too, while blanks around the number are
    // allowed.
    const Case cases[] = {{"", false},
                          {"0123", false},
                          {"9223372036854775807", true},
                          {"9223372036854775808", false},
                          {"12345678901234567890", false},
                          {"1001,2", false},
                          {" 42 ", true}};
    for (const Case& k : cases) {
        // Cleared for each case, so after the loop the list holds just the last one, " 42 " sent
        // as "7 42 go".
        sent.clear();
        auto c = open();
        c->setSn(QString::fromLatin1(k.sn));
        // A blank number waits for the first press; what is no number shows its error as it is typed.
        EXPECT_EQ(c->snError().isEmpty(), k.ok || !*k.sn) << k.sn;
        test::await(c->start());
        EXPECT_EQ(sent.size(), k.ok ? 1 : 0) << k.sn;
        // After the press a blank number shows its error as well, so the exception made above for
        // blank input no longer applies.
        EXPECT_EQ(c->snError().isEmpty(), k.ok) << k.sn;
    }
    EXPECT_EQ(sent, QStringList{QStringLiteral("7 42 go")}) << "trimmed";
}

TEST_F(ShopTransferControllerTest, ASecondPressWhileTheStartRunsDoesNothing) {
    // Keeps the first start waiting at the gate, so that the second press surely falls while it
    // runs.
    hold = true;
    auto c = open();
    c->setSn(QStringLiteral("42"));
    c->setKeepMe(true);
    c->startNow();
    settle();
    EXPECT_TRUE(c->state().get().busy);
    c->startNow();
    settle();
    EXPECT_EQ(sent, QStringList{QStringLiteral("7 42 keep")});
    // Lets the held call finish; busy must fall only now.
    gate->notify();
    settle();
    EXPECT_FALSE(c->state().get().busy);
}

TEST_F(ShopTransferControllerTest, TheAnswerDecidesWhetherTheSheetClosesAndWhatItSays) {
    struct Case {
        const char* name;
        std::optional<Result> answer;
        bool closes;
        QString toast;
    };
    // The answer carries this as a string, and the expected toast formats the same number with the
    // same function, so the test does not depend on the machine's time zone.
    const qint64 until = 1893456000000;
    const Case cases[] = {
        {"started", Result::fromMap(Json{{"state", 1}}), true, zk::tr(QStringLiteral("shopm_transfer_sent"))},
        {"started with an expiry",
         Result::fromMap(Json{{"state", 1}, {"value", {{"expire_ms", std::to_string(until)}}}}), true,
         zk::tr(QStringLiteral("shopm_transfer_sent_until"), {{QStringLiteral("t"), localTimeText(until)}})},
        {"unknown outcome", Result::fromMap(Json{{"state", -1}, {"key", "shop.uncertain"}}), true,
         zk::tr(QStringLiteral("shopm_uncertain"))},
        {"refused", Result::fromMap(Json{{"state", -1}, {"key", "shop.sn_unknown"}}), false, QString()},
        {"verification cancelled", std::nullopt, false, QString()},
    };
    for (const Case& k : cases) {
        toasts.clear();
        answer = k.answer;
        // A new sheet for each case, since some answers close it.
        auto c = open();
        QSignalSpy closed(c.get(), &ShopTransferController::closeWith);
        c->setSn(QStringLiteral("42"));
        test::await(c->start());
        EXPECT_EQ(closed.size(), k.closes ? 1 : 0) << k.name;
        // value(0) gives an empty string when the list is empty, so the cases that expect no toast
        // need no separate check.
        EXPECT_EQ(toasts.value(0), k.toast) << k.name;
        EXPECT_EQ(c->state().get().sn, QStringLiteral("42")) << k.name;
    }
}

}  // namespace zk::shop_transfer_controller_test
