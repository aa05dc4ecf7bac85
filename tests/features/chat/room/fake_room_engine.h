// An IM engine for one chat room in memory: stored messages by conversation,
// scripted server replies, recorded calls, and gates that hold a send or a
// history reply until the test opens them.
#pragma once

#include "features/chat/room/chat_room_engine.h"
#include "features/chat/room/chat_room_rules.h"
#include "models/chat/im/conv_key.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <deque>

namespace zk::test {

// Holds an awaited step while closed.
class RoomGate : public QObject {
    Q_OBJECT
public:
    bool closed = false;
    int waiting = 0;
    QCoro::Task<> pass() {
        ++waiting;
        while (closed) co_await qCoro(this, &RoomGate::opened);
        --waiting;
    }
    void open() {
        closed = false;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

inline ChatMessage msg(const QString& id, const QString& from, qint64 seq = 0, const QString& content = {}) {
    ChatMessage m;
    m.id = id;
    m.fromsn = from;
    m.seq = seq;
    m.content = content.isEmpty() ? QStringLiteral("text ") + id : content;
    m.createtime = QStringLiteral("2026-12-18 10:00:00.000");
    return m;
}

// A history reply: the messages as maps, blobs given per element.
inline Result page(const QList<ChatMessage>& list, const QString& next = {}, ByteSlices blobs = {}) {
    Json items = Json::array();
    for (const ChatMessage& m : list) {
        items.push_back(Json{{"id", m.id.toStdString()},     {"fromsn", m.fromsn.toStdString()},
                             {"kind", m.kind},               {"content", m.content.toStdString()},
                             {"extra", ""},                  {"replyto", m.replyto.toStdString()},
                             {"state", m.state},             {"createtime", m.createtime.toStdString()},
                             {"cid", m.cid.toStdString()}});
    }
    return Result::fromMap(Json{{"state", 1}, {"value", {{"list", items}, {"next", next.toStdString()}}}}, blobs);
}

inline QList<ChatMessage> serverRange(int from, int to, const QString& sender) {
    QList<ChatMessage> out;
    for (int i = from; i <= to; ++i) out << msg(QString::number(i), sender, i);
    return out;
}

class FakeRoomEngine : public ChatRoomEngine {
    Q_OBJECT
public:
    QString me = QStringLiteral("1001");
    Rx<ConvList> convs;
    Rx<QMap<QString, Presence>> presenceMap;
    Rx<QList<Friend>> friendList;
    Rx<QSet<QString>> keyChanged;
    QHash<QString, QList<ChatMessage>> stored;  // by conversation key, oldest first
    QHash<QString, QSet<QString>> deleted;
    // Server history by "before" cursor; unanswered cursors get an empty page.
    std::function<Result(QString before)> historyReply = [](const QString&) { return page({}); };
    std::function<Result(QString after)> pullReply = [](const QString&) { return page({}); };
    std::deque<Result> memberReplies;
    Result recallReply = Result::fromMap(Json{{"state", 1}});
    SendOutcome outcome = SendOutcome::sent;
    SendResult result = SendResult::sent;
    RoomGate sendGate;
    RoomGate historyGate;
    RoomGate mergeGate;  // a server page's merge into the store
    RoomGate putGate;
    int localCounter = 0;

    struct Sent {
        QString localId;
        QString content;
        QStringList at;
        bool atAll = false;
        QString replyTo;
    };
    QList<Sent> sent;
    QList<ImOutgoing> direct;
    QStringList historyCursors;
    QStringList deliveredReports;
    QList<qint64> reads;
    QStringList drafts;
    QList<QPair<QString, qint64>> memberEpochs;  // cursor, epoch asked
    QStringList recalls;
    int presenceLeases = 0;
    Rx<ImConnState> conn{ImConnState::online};
    int reconnects = 0;
    const Rx<ImConnState>& connState() const override { return conn; }
    void reconnect() override { ++reconnects; }

    QString mySn() const override { return me; }
    QString nextLocalId() override { return QStringLiteral("local:t-") + QString::number(++localCounter); }
    const Rx<ConvList>& conversations() const override { return convs; }
    const Rx<QMap<QString, Presence>>& presence() const override { return presenceMap; }
    const Rx<QList<Friend>>& friends() const override { return friendList; }
    std::optional<Friend> contactBySN(const QString& sn) const override { return friendBySN(sn); }
    std::optional<Friend> friendBySN(const QString& sn) const override {
        for (const Friend& f : friendList.get())
            if (f.sn == sn) return f;
        return std::nullopt;
    }
    QSet<QString> burning;  // conversation ids with burn after reading on
    bool convFlag(int, const QString& id, qint64 bit) const override { return bit == ConvFlag::burn && burning.contains(id); }
    QString stampBurn(int, const QString&, const QString& extra) const override { return extra; }
    bool isVerifiedSender(const QString&, const QString& key) override { return key == QLatin1String("good"); }
    const Rx<QSet<QString>>& keyChangedPeers() const override { return keyChanged; }

    QCoro::Task<QList<ChatMessage>> loadMessages(QString key) override {
        const QList<ChatMessage> all = stored.value(key);
        co_return all.mid(std::max<qsizetype>(0, all.size() - MessagePaging::kStorePage));
    }
    QCoro::Task<QList<ChatMessage>> loadBefore(QString key, QString before) override {
        QList<ChatMessage> older;
        for (const ChatMessage& m : stored.value(key))
            if (!MessagePaging::isLocal(m.id) && compareMsgId(m.id, before) < 0) older << m;
        co_return older.mid(std::max<qsizetype>(0, older.size() - MessagePaging::kStorePage));
    }
    QCoro::Task<QString> lastMessageId(QString key) override {
        const QList<ChatMessage> all = stored.value(key);
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (!all[i].pending && !all[i].failed && !MessagePaging::isLocal(all[i].id)) co_return all[i].id;
        co_return QString();
    }
    QCoro::Task<> putMessage(QString key, ChatMessage m) override {
        co_await putGate.pass();
        QList<ChatMessage>& list = stored[key];
        list.removeIf([&](const ChatMessage& x) { return x.id == m.id; });
        list << m;
        list = MessagePaging::merge({}, list);
    }
    QCoro::Task<> removeMessage(QString key, QString id) override {
        stored[key].removeIf([&](const ChatMessage& x) { return x.id == id; });
        co_return;
    }
    QCoro::Task<ImStore::ServerMergeResult> mergeServerMessages(QString key, QList<ChatMessage> pageList) override {
        co_await mergeGate.pass();
        stored[key] = MessagePaging::merge(stored.value(key), pageList);
        co_return ImStore::ServerMergeResult{0, pageList};
    }
    QCoro::Task<QSet<QString>> deletedIds(QString key) override { co_return deleted.value(key); }
    QCoro::Task<> noteDeleted(QString key, QString id) override {
        deleted[key].insert(id);
        co_return;
    }
    QCoro::Task<ImRows::Members> loadMembers(QString) override { co_return storedMembers; }
    QCoro::Task<> saveMembers(QString, qint64 epoch, QList<GroupMember> list) override {
        storedMembers = ImRows::Members{epoch, list};
        co_return;
    }
    ImRows::Members storedMembers;

    QCoro::Task<Result> history(int, QString, QString before) override {
        historyCursors << before;
        co_await historyGate.pass();
        co_return historyReply(before);
    }
    QCoro::Task<Result> pullMissed(int, QString, QString after) override { co_return pullReply(after); }
    QCoro::Task<Result> recall(int, QString, QString msgId) override {
        recalls << msgId;
        co_return recallReply;
    }
    QCoro::Task<Result> groupMembers(QString, QString after, qint64 epoch) override {
        memberEpochs << qMakePair(after, epoch);
        if (memberReplies.empty()) co_return Result();
        Result r = memberReplies.front();
        memberReplies.pop_front();
        co_return r;
    }
    QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString, QString, qint64) override {
        co_return GroupReadStat{1, 3, {}, {}};
    }
    QCoro::Task<ChatMessage> decrypt(ChatMessage m) override { co_return m; }

    QCoro::Task<SendOutcome> sendOrQueue(QString localId, int, QString, QString content, QStringList at, bool atAll,
                                         QString replyTo) override {
        sent << Sent{localId, content, at, atAll, replyTo};
        co_await sendGate.pass();
        co_return outcome;
    }
    QCoro::Task<SendResult> sendText(ImOutgoing m) override {
        direct << m;
        co_await sendGate.pass();
        co_return result;
    }
    void sendTyping(const QString&) override {}

    QCoro::Task<> markRead(int, QString, qint64 seq) override {
        reads << seq;
        co_return;
    }
    void noteBurnableIn(const QString&, const QList<ChatMessage>&) override {}
    void armBurn(const QString&, const QString&, qint64) override {}
    void reportDelivered(const QString&, const QString& id) override { deliveredReports << id; }
    void touchPreview(const QString&, const std::optional<ChatMessage>&) override {}
    void saveDraft(int, const QString&, const QString& draft) override { drafts << draft; }
    QCoro::Task<bool> clearHistory(int, QString, int) override { co_return true; }
    std::function<void()> watchPresenceOf(const QString&) override {
        ++presenceLeases;
        return [this] { --presenceLeases; };
    }
    void refreshPresence(const QString&) override {}
};

}  // namespace zk::test
