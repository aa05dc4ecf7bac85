// The group card sent from the QR page: what is sent for each payload and
// each pick, and what the user is told.
#include "features/chat/groups/group_card_share.h"

#include "models/chat/im/chat_message.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs shareGroupCard() with every outside step replaced by a port that records or answers from
// the row, so no engine or page is needed. The order tested is payload check, pick, send, toast.
TEST(GroupCardShare, SendsTheCardOfTheQrTokenToThePickedChatOrTellsWhyNot) {
    struct Case {
        const char* name;
        QString payload;
        bool picked;
        // What sendText answers; it has no effect in rows where nothing is sent.
        SendResult result;
        // Empty when the user must be told nothing.
        QString toast;  // "key|failed"
        bool pageClosed;
        bool sent;
    };
    // The page stays open only when the payload is no group code. Once the picker has been shown
    // it closes, even if the pick is dismissed or the send fails; a dismissed pick is the one case
    // without a toast.
    const Case cases[] = {
        {"sent", QStringLiteral("im:group:g7:tk9"), true, SendResult::sent, QStringLiteral("qr_shared|0"), true, true},
        {"no token", QStringLiteral("im:group:g7"), true, SendResult::sent, QStringLiteral("qr_shared|0"), true, true},
        {"refused", QStringLiteral("im:group:g7:tk9"), true, SendResult::serverError, QStringLiteral("chat_send_failed|1"),
         true, true},
        {"not sealed", QStringLiteral("im:group:g7:tk9"), true, SendResult::notEncrypted,
         QStringLiteral("chat_send_failed|1"), true, true},
        {"dismissed", QStringLiteral("im:group:g7:tk9"), false, SendResult::sent, QString(), true, false},
        {"no group code", QStringLiteral("im:user:g7"), true, SendResult::sent, QStringLiteral("qr_capture_failed|1"),
         false, false},
        {"empty payload", QString(), true, SendResult::sent, QStringLiteral("qr_capture_failed|1"), false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QStringList toasts;
        QList<ImOutgoing> out;
        bool closed = false;
        // The ports capture this round's variables by reference and their coroutines run from the
        // lambdas stored here, so the share must be awaited to its end before the round is over.
        GroupCardSharePorts ports;
        ports.pickTarget = [&]() -> QCoro::Task<std::optional<Conversation>> {
            // No value is how the picker reports that it was dismissed.
            if (!k.picked) co_return std::nullopt;
            Conversation c;
            c.convtype = 1;
            c.id = QStringLiteral("1002");
            co_return std::optional<Conversation>(std::move(c));
        };
        ports.sendText = [&](ImOutgoing m) -> QCoro::Task<SendResult> {
            out << m;
            co_return SendResult(k.result);
        };
        ports.nextLocalId = [] { return QStringLiteral("local:x-1"); };
        ports.toast = [&](const QString& key, bool failed) { toasts << key + (failed ? QStringLiteral("|1") : QStringLiteral("|0")); };
        GroupInfo info;
        info.id = QStringLiteral("g7");
        // The row without a token also has no name, to test the fallback to the id. The others
        // carry quotation marks, which the card's JSON has to escape.
        info.name = k.payload == QLatin1String("im:group:g7") ? QString() : QStringLiteral("Hikers \"A\"");
        test::await(shareGroupCard(ports, info, k.payload, [&] { closed = true; }));
        EXPECT_EQ(closed, k.pageClosed);
        EXPECT_EQ(toasts, k.toast.isEmpty() ? QStringList() : QStringList{k.toast});
        // Must be fatal, since the checks below read out[0].
        ASSERT_EQ(out.size(), k.sent ? 1 : 0);
        if (!k.sent) continue;
        EXPECT_EQ(out[0].kind, MsgKind::card);
        EXPECT_EQ(out[0].convType, 1);
        EXPECT_EQ(out[0].id, QStringLiteral("1002"));
        EXPECT_EQ(out[0].cid, QStringLiteral("local:x-1"));
        // A group without a name is named by its id; the token is the QR code's.
        const QString expected = k.payload == QLatin1String("im:group:g7")
                                     ? QStringLiteral("{\"t\":\"group\",\"id\":\"g7\",\"token\":\"\",\"name\":\"g7\"}")
                                     : QStringLiteral("{\"t\":\"group\",\"id\":\"g7\",\"token\":\"tk9\",\"name\":\"Hikers \\\"A\\\"\"}");
        // Compared as text and not as parsed JSON, so the order t, id, token, name and the empty
        // token field are part of what is fixed here.
        EXPECT_EQ(out[0].content, expected);
    }
}

}  // namespace
}  // namespace zk
