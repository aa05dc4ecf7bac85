// The message menu's entries per message: order, burn-after-reading locks,
// own-only recall, read statistics, forward only with a picker and never for
// transfers, copy and forward of an owned kind only as its owner says; no menu for recalled, burned and system
// messages.
#include "features/chat/room/chat_room_actions.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using A = MessageAction;

// A burn above zero goes into extra as JSON, so 10 gives {"burn":10}. With zero, extra stays unset
// and the message is an ordinary one.
ChatMessage message(int kind, int state = MsgState::normal, int burn = 0) {
    ChatMessage m;
    m.id = QStringLiteral("9");
    m.kind = kind;
    m.state = state;
    m.content = QStringLiteral("hi");
    if (burn > 0) m.extra = QStringLiteral(R"({"burn":%1})").arg(burn);
    return m;
}

// The facts are filled by position: own message, group room, forward picker present, then whether
// the kind's owner lets it be copied and forwarded. Fields left out keep their defaults, so peer
// stands for someone else's message in a room without a picker.
TEST(ChatRoomActionsTest, MenuEntriesPerMessage) {
    MessageMenuFacts peer;
    MessageMenuFacts own{true, false, false};
    MessageMenuFacts ownGroup{true, true, false};
    MessageMenuFacts forwarding{false, false, true};
    ChatMessage failed = message(MsgKind::text);
    failed.failed = true;
    // The wanted list is in display order. The two burn rows have a picker, and the shop card also
    // has its owner's consent, so it is the live burn that takes copy and forward away.
    struct Case {
        const char* name;
        ChatMessage m;
        MessageMenuFacts facts;
        QList<A> want;
    } cases[] = {
        {"peer text", message(MsgKind::text), peer, {A::reply, A::copy, A::remove}},
        {"own text", message(MsgKind::text), own, {A::reply, A::copy, A::recall, A::remove}},
        {"own failed text: same menu", failed, own, {A::reply, A::copy, A::recall, A::remove}},
        {"own group text", message(MsgKind::text), ownGroup, {A::reply, A::copy, A::readStat, A::recall, A::remove}},
        {"image: no copy", message(MsgKind::image), peer, {A::reply, A::remove}},
        {"forward with a picker", message(MsgKind::image), forwarding, {A::reply, A::forward, A::remove}},
        {"transfer never forwarded", message(MsgKind::walletTransfer), forwarding, {A::reply, A::remove}},
        {"shop card: only as its owner says", message(MsgKind::shopCard), forwarding, {A::reply, A::remove}},
        {"shop card the owner copies and forwards",
         message(MsgKind::shopCard),
         MessageMenuFacts{false, false, true, true, true},
         {A::reply, A::copy, A::forward, A::remove}},
        {"live burn shop card",
         message(MsgKind::shopCard, MsgState::normal, 10),
         MessageMenuFacts{false, false, true, true, true},
         {A::reply, A::remove}},
        {"live burn text",
         message(MsgKind::text, MsgState::normal, 10),
         MessageMenuFacts{true, false, true},
         {A::reply, A::recall, A::remove}},
        {"recalled", message(MsgKind::text, MsgState::recalled), own, {}},
        {"burned", message(MsgKind::text, MsgState::burned, 10), own, {}},
        {"system line", message(MsgKind::system), own, {}},
    };
    // List equality checks the order as well as the entries, and the name tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(messageMenu(c.m, c.facts), c.want) << c.name;
    EXPECT_TRUE(burnLocked(message(MsgKind::text, MsgState::normal, 1)));
    // The burn value is the same as above; the recalled state alone lifts the lock.
    EXPECT_FALSE(burnLocked(message(MsgKind::text, MsgState::recalled, 1)));
}

}  // namespace
}  // namespace zk
