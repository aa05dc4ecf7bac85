// The conversation list's model turns each new list into row moves, inserts,
// removals and data changes by key (never a reset), checked by Qt's model
// tester; a push lifting one conversation is one move.
#include "services/chat/im/conv_list_model.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk::conv_list_model_test {

// One conversation per letter, with the letter as its id, so a string such as "dabce" describes a
// complete list order.
QList<ChatListRow> rowsOf(const QString& keys, const QString& tag = {}) {
    QList<ChatListRow> out;
    for (const QChar k : keys) {
        Conversation c;
        c.id = QString(k);
        c.preview = tag;
        out << ChatListRow::ofConv(c);
    }
    return out;
}

// The reverse of rowsOf: reads the order back through the model's own accessors.
QString keysOf(const ConvListModel& m) {
    QString out;
    for (int i = 0; i < m.rowCount(); ++i) out += m.at(i).conv.id;
    return out;
}

// Counts signals and not rows: going from "abc" to an empty list allows one removal, which has to
// cover all three rows.
struct Counts {
    int moves, inserts, removes, changes;
};

TEST(ConvListModel, ReachesEveryNewOrderByRowOperations) {
    // The limits state how economical the model must be. Reversing five rows may take four moves,
    // since one row can stay where it is, and "aXcYe" may take two removals for b and d and two
    // inserts for X and Y.
    struct Case {
        const char* before;
        const char* after;
        Counts most;  // at most this many of each
    } cases[] = {
        {"", "abc", {0, 3, 0, 0}},
        {"abc", "", {0, 0, 1, 0}},
        {"abcde", "dabce", {1, 0, 0, 0}},  // a push lifts d
        {"abcde", "bcdae", {1, 0, 0, 0}},  // a is unpinned and drops below d
        {"abcde", "xabde", {0, 1, 1, 0}},
        {"abcde", "edcba", {4, 0, 0, 0}},
        {"abcde", "aXcYe", {0, 2, 2, 0}},
        {"abc", "abc", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ConvListModel model;
        // Attached before the first fill so that this is checked too. In fatal mode a signal that
        // does not fit the model's rows aborts the run.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rowsOf(QString::fromLatin1(c.before)));
        // The spies start after the first fill, so they see only the step from before to after.
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(rowsOf(QString::fromLatin1(c.after)));
        EXPECT_EQ(keysOf(model), QString::fromLatin1(c.after)) << c.before << " -> " << c.after;
        // An upper limit, because fewer signals are fine. Only the final order and the absence of
        // a reset are exact.
        EXPECT_LE(moves.size(), c.most.moves) << c.before << " -> " << c.after;
        EXPECT_LE(inserts.size(), c.most.inserts) << c.before << " -> " << c.after;
        EXPECT_LE(removes.size(), c.most.removes) << c.before << " -> " << c.after;
        EXPECT_EQ(resets.size(), 0);
    }
}

TEST(ConvListModel, ChangedRowsReportDataChangedInPlace) {
    ConvListModel model;
    model.setRows(rowsOf("abc"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QList<ChatListRow> next = rowsOf("abc");
    // The key stays the same and only the content differs, which must give one dataChanged for row
    // 1 and no removal with insert.
    next[1].conv.unread = 4;
    model.setRows(next);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(model.at(1).conv.unread, 4);
}

TEST(ConvListModel, RandomReordersStayConsistent) {
    // The fixed seed makes a failing round repeat on the next run.
    QRandomGenerator rng(7);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    // One model lives through all rounds, so each new list is reached from the previous random one
    // and not from an empty model.
    ConvListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int round = 0; round < 200; ++round) {
        QString next;
        // Keeps a letter with a chance of two in three, so rows appear and vanish between rounds.
        for (const QChar ch : alphabet)
            if (rng.bounded(3) != 0) next += ch;
        // Shuffles the kept letters from the end. The bound i + 1 lets a letter stay in its place.
        for (int i = next.size() - 1; i > 0; --i) std::swap(next[i], next[int(rng.bounded(i + 1))]);
        model.setRows(rowsOf(next));
        ASSERT_EQ(keysOf(model), next) << round;
    }
}

}  // namespace zk::conv_list_model_test
