// The records and list operations of sending: acks and refusals read from
// events, an ack applied to a message list, local copies dropped for their
// server copies, and outbox items read back leniently.
#include "core/keep_captures.h"
#include "services/chat/im/im_frame.h"
#include "core/async_util.h"
#include "services/chat/im/im_outbox.h"
#include "services/chat/im/im_sender.h"
#include "support/await.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace zk {
namespace im_send_records_test {

// Checks the record functions of sending on hand-made values, without a socket or a store: the
// bytes of a chat frame, acks and refusals parsed from JSON, message lists edited by an ack or by
// server copies, and outbox items written and read back. List operations are also held to
// returning the very list they were given when nothing matches. The last test drives an Outbox
// directly and destroys it while its send is still waiting.
ChatMessage msg(const QString& id, const QString& from = QStringLiteral("me"), const QString& content = QStringLiteral("x"),
                const QString& cid = {}, const QString& replyto = {}) {
    ChatMessage m;
    m.id = id;
    m.fromsn = from;
    m.content = content;
    m.cid = cid;
    m.replyto = replyto;
    // Derived from the id: "local:k-1" makes a pending copy, "10" a message the server already
    // knows.
    m.pending = id.startsWith(QLatin1String("local:"));
    return m;
}

// Big-endian, as the frame's lengths are: 5 becomes 00 00 00 05.
QByteArray u32(quint32 n) {
    QByteArray out(4, '\0');
    qToBigEndian(n, out.data());
    return out;
}

// A data frame as the server reads it: the 32-byte header, then the envelope
// (version 1, the JSON text and each blob, each after its length).
QByteArray goldenFrame(const QByteArray& json, const QByteArray& blob) {
    // For the two-byte JSON text {} this gives 01, 00 00 00 02, then the two bytes.
    QByteArray payload = QByteArray(1, '\x01') + u32(quint32(json.size())) + json;
    // An empty blob leaves no trace, not even a zero length.
    if (!blob.isEmpty()) payload += u32(quint32(blob.size())) + blob;
    // 3 + 22 + 4 + 3 = 32 bytes. The length stands at offset 25 and counts the envelope alone, not
    // the header.
    QByteArray header = QByteArray("QL\x01", 3) + QByteArray(22, '\0') + u32(quint32(payload.size())) + QByteArray(3, '\0');
    return header + payload;
}

TEST(ImSendRecordsTest, AChatFrameWritesItsKeysInTheServersOrder) {
    ImOutgoing full;
    full.convType = 1;
    full.id = QStringLiteral("1002");
    // The text is absent from the expected JSON; only the sealed blob stands for the content.
    full.content = QStringLiteral("hi");
    full.cid = QStringLiteral("local:x-1");
    full.kind = 1;
    full.at = {QStringLiteral("1003")};
    full.atAll = true;
    full.replyTo = QStringLiteral("77");
    ImOutgoing group;
    group.convType = 2;
    group.id = QStringLiteral("g9");
    group.kind = 2;
    const struct {
        const char* name;
        ImOutgoing message;
        // JSON text sent as a string and not as a nested object, hence the escaped quotes in the
        // expected frame.
        QString extra;
        QByteArray sealed;
        QByteArray json;
    } cases[] = {
        {"every key", full, QStringLiteral(R"({"burn":30})"), QByteArray("\x01\x02", 2),
         R"({"type":"chat","to":"1002","kind":1,"extra":"{\"burn\":30}","replyto":"77","at":["1003"],"atall":true,"cid":"local:x-1"})"},
        {"a group's, none optional", group, {}, {}, R"({"type":"group_chat","group_id":"g9","kind":2})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole frames are compared, so a moved key or an optional one written while unset fails
        // the test. Hex keeps the binary bytes readable in the failure message.
        EXPECT_EQ(ImFrame::data(ImSender::chatFrame(c.message, c.extra, c.sealed)).encode().toHex(),
                  goldenFrame(c.json, c.sealed).toHex());
    }
}

TEST(ImSendRecordsTest, AckAndRejectAreReadFromTheirEvents) {
    const struct {
        const char* frame;
        // Ids and cids are taken from "params" alone, and a numeric id becomes text. A fractional
        // seq is cut, 7.9 to 7, while a seq given as text or beyond the signed 64-bit range
        // becomes 0 instead of a wrapped number.
        ImAck ack;
    } acks[] = {
        {R"({"type":"ack","seq":7,"params":{"message_id":"501","cid":"local:a-1"}})", {"501", "local:a-1", 7}},
        {R"({"type":"ack","seq":7.9,"params":{"message_id":502,"cid":"c"}})", {"502", "c", 7}},
        {R"({"type":"ack","seq":"7","params":{"message_id":"503"}})", {"503", "", 0}},
        {R"({"type":"ack","seq":1e300,"params":{"message_id":"504"}})", {"504", "", 0}},
        {R"({"type":"ack","seq":18446744073709551615,"params":{"message_id":"505"}})", {"505", "", 0}},
        {R"({"type":"ack","message_id":"504","cid":"top","params":[]})", {"", "", 0}},
        {R"({"type":"ack"})", {"", "", 0}},
    };
    for (const auto& c : acks) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(ImAck::fromFrame(parseJsonOrThrow(c.frame)), c.ack);
    }
    const struct {
        const char* frame;
        // Without a cid in "params" there is no message to mark, so the event is no refusal; a
        // missing code still leaves one, with an empty code.
        std::optional<SendReject> reject;
    } rejects[] = {
        {R"({"type":"error","params":{"cid":"local:a-1","code":"im.blocked"}})", SendReject{"local:a-1", "im.blocked"}},
        {R"({"type":"error","params":{"cid":"local:a-1"}})", SendReject{"local:a-1", ""}},
        {R"({"type":"error","params":{"code":"im.blocked"}})", std::nullopt},
        {R"({"type":"error","cid":"local:a-1"})", std::nullopt},
    };
    for (const auto& c : rejects) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(SendReject::fromFrame(parseJsonOrThrow(c.frame)), c.reject);
    }
}

TEST(ImSendRecordsTest, ApplyAckReplacesTheLocalCopyOrSetsTheServerCopysSeq) {
    // The same local id stands twice, to show that an ack changes one entry and leaves the other
    // equal to what it was.
    const QList<ChatMessage> list{msg("10", "42"), msg("local:k-1"), msg("11", "1001"), msg("local:k-1")};
    // The local copy (the first match) takes the server id and seq.
    QList<ChatMessage> out = applyAck(list, ImAck{"12", "local:k-1", 9});
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[1].id, "12");
    EXPECT_EQ(out[1].seq, 9);
    EXPECT_FALSE(out[1].pending);
    EXPECT_EQ(out[3], list[3]);
    // The server copy arrived first: only its seq moves.
    out = applyAck(list, ImAck{"11", "local:gone", 4});
    EXPECT_EQ(out[2].seq, 4);
    EXPECT_EQ(out[1], list[1]);
    // Neither: the very list given.
    EXPECT_TRUE(applyAck(list, ImAck{"99", "local:gone", 4}).isSharedWith(list));
}

TEST(ImSendRecordsTest, DropLocalDuplicatesByCidOrByContentAndReplyTarget) {
    // Local copies carry "me" as their sender and server copies the account number, so authors are
    // compared only after authorKeyOf() has turned "me" into "1001".
    const QString me = QStringLiteral("1001");
    const QList<ChatMessage> list{msg("local:k-1", "me", "a"), msg("local:k-2", "me", "b", {}, "7"), msg("10", "42")};
    const struct {
        const char* name;
        QList<ChatMessage> server;
        // A matching cid is enough even when the content differs. Without one, content and reply
        // target must both agree: "b" replying to "7" is dropped, "b" replying to "8" is not. A
        // foreign sender matches neither way.
        QStringList left;  // empty: the very list
    } cases[] = {
        {"by cid", {msg("20", "1001", "other", "local:k-1")}, {"local:k-2", "10"}},
        {"by content and reply target", {msg("21", "1001", "b", {}, "7")}, {"local:k-1", "10"}},
        {"content alike, reply target not", {msg("21", "1001", "b", {}, "8")}, {}},
        {"from another sender", {msg("22", "42", "a", "local:k-1")}, {}},
        {"nothing from the server", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ChatMessage> out = dropLocalDuplicates(list, c.server, me);
        // isSharedWith() compares the underlying data and not the elements, so an equal but
        // rebuilt list would fail here.
        if (c.left.isEmpty()) {
            EXPECT_TRUE(out.isSharedWith(list));
            continue;
        }
        QStringList ids;
        for (const ChatMessage& m : out) ids << m.id;
        EXPECT_EQ(ids, c.left);
    }
    EXPECT_EQ(authorKeyOf(msg("1", "me"), me), me);
    EXPECT_EQ(authorKeyOf(msg("1", "42"), me), "42");
}

TEST(ImSendRecordsTest, OutboxItemsRoundTripAndReadLeniently) {
    const OutboxItem item{"local:k-1", 2, "77", "hi", 1, "{\"burn\":5}", "55", {"1002"}, true, 2};
    EXPECT_EQ(OutboxItem::fromJson(item.toJson()), item);
    // Ten fields, ten keys: the round trip alone would not notice a surplus key that reading
    // ignores.
    EXPECT_EQ(item.toJson().size(), 10u);

    // Numbers and numeric texts stand in for each other and 1.7 is cut to 1, but the text "true"
    // is not taken for a boolean.
    const OutboxItem read = OutboxItem::fromJson(parseJsonOrThrow(
        R"({"localId":5,"convType":"2","kind":1.7,"attempts":"2","at":[1002,"x"],"atAll":"true","id":"77"})"));
    EXPECT_EQ(read.localId, "5");
    EXPECT_EQ(read.convType, 2);
    EXPECT_EQ(read.kind, 1);
    EXPECT_EQ(read.attempts, 2);
    EXPECT_EQ(read.at, (QStringList{"1002", "x"}));
    EXPECT_FALSE(read.atAll);
    EXPECT_EQ(read.content, "");
    // A text that is no number counts as 0, and a lone string is not taken for a list of one.
    const OutboxItem junk = OutboxItem::fromJson(parseJsonOrThrow(R"({"attempts":"many","at":"1002"})"));
    EXPECT_EQ(junk.attempts, 0);
    EXPECT_TRUE(junk.at.isEmpty());
}

}  // namespace im_send_records_test
}  // namespace zk

namespace zk {

// The engine goes while a queued item is being sent, and another outbox takes
// its place in memory: the pass of the gone outbox stops there.
TEST(ImSendRecordsTest, APassOfAGoneOutboxStopsAfterItsSend) {
    FlightSignal sendDone;
    std::optional<Outbox> box;
    box.emplace();
    box->add(OutboxItem{"local:k-1", 2, "77", "hi", 1, "", "", {}, false, 0});
    // A coroutine lambda's captures belong to the lambda object and not to the coroutine's frame,
    // so they have to outlive the wait inside.
    Outbox::Send send = keepCaptures([&sendDone](OutboxItem) -> QCoro::Task<bool> {
        co_await qCoro(&sendDone, &FlightSignal::done);
        co_return true;
    });
    int settled = 0;
    // QCoro tasks start at once, so when flush() returns here the send is already waiting on
    // sendDone.
    auto passing = box->flush(send, [&settled](const OutboxItem&, bool) { ++settled; });
    box.reset();
    // std::optional builds its value in place, so the new box has the old one's address. A pass
    // relying on a bare pointer would go on in the wrong, empty box.
    box.emplace();
    int changes = 0;
    box->onChanged = [&changes](QList<OutboxItem>) -> QCoro::Task<> {
        ++changes;
        co_return;
    };
    Q_EMIT sendDone.done();
    test::await(std::move(passing));
    // The send itself succeeds, so a pass that went on would report the item as settled or
    // announce a change.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(settled, 0);
}

}  // namespace zk
