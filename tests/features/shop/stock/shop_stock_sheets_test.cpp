// The adjust and bind sheets over injected replies: what an adjustment sends
// by operation, the note and zero checks, a conflict closing the sheet; the
// bind sheet's SKU choice, its factor check, and the question before a write
// replaces a target's other pools.
#include "features/shop/stock/shop_stock_sheets_controller.h"

#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_stock_sheets_test {

// Turns a finished value into a task without ever suspending, so the callbacks below can stay
// plain lambdas that record their arguments and return.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

ShopStockItem pool() {
    ShopStockItem p;
    p.stockid = QStringLiteral("7");
    p.locationid = QStringLiteral("5");
    p.version = QStringLiteral("3");
    p.qty = QStringLiteral("10");
    ShopStockBind b;
    b.productid = QStringLiteral("p1");
    // Two binds of the same product, so that a list of product ids built from them has to drop the
    // repeat and come out as just "p1".
    p.binds = {b, b};
    return p;
}

struct Sent {
    QString op, qty, note;
    QStringList productids;
};

TEST(ShopStockAdjustTest, WhatEachOperationSends) {
    struct Case {
        const char* op;
        const char* qty;
        const char* sentOp;  // "" when nothing goes
        const char* sentQty;
    };
    // A subtraction goes out as an addition of the negated amount: "sub" 3 becomes "add" -3.
    // Digits stay as typed, so 2.500 keeps its zeros. Zero is a proper count for "set" but changes
    // nothing for "add", and "x" is no number; these last two send nothing and share one error.
    for (const Case& k : {Case{"sub", "3", "add", "-3"}, Case{"add", "2.500", "add", "2.500"}, Case{"set", "0", "set", "0"},
                          Case{"add", "0", "", ""}, Case{"sub", "x", "", ""}}) {
        SCOPED_TRACE(std::string(k.op) + " " + k.qty);
        // The callbacks hold this list and the finished flag by reference, so both are declared
        // ahead of the controller and outlive it.
        QList<Sent> sent;
        ShopStockAdjustDeps d;
        d.adjust = [&](QString, QString, QString, QString op, QString qty, QString note, QStringList p) {
            sent << Sent{op, qty, note, p};
            return ready(Result::fromSuccess({}));
        };
        std::optional<bool> finished;
        ShopStockAdjustController c(std::move(d), QStringLiteral("1001"), pool());
        QObject::connect(&c, &ShopStockAdjustController::finished, &c, [&](bool v) { finished = v; });
        c.setOp(QString::fromLatin1(k.op));
        c.setQty(QString::fromLatin1(k.qty));
        c.note().setText(QStringLiteral("  count  "));
        test::await(c.submit());
        if (!*k.sentOp) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(c.state().get().error, zk::tr(QStringLiteral("shopstk_err_adjust_zero")));
            // A new operation clears the line.
            c.setOp(QStringLiteral("set"));
            EXPECT_FALSE(c.state().get().error);
            continue;
        }
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().op, QString::fromLatin1(k.sentOp));
        EXPECT_EQ(sent.first().qty, QString::fromLatin1(k.sentQty));
        // The blanks around the note are gone, though those inside a text are not tested here.
        EXPECT_EQ(sent.first().note, QStringLiteral("count"));
        EXPECT_EQ(sent.first().productids, QStringList{QStringLiteral("p1")});
        EXPECT_EQ(finished, true);
    }
}

TEST(ShopStockAdjustTest, TheNoteIsCheckedFromTheFirstTryAndAConflictClosesWithFalse) {
    int sent = 0;
    ShopStockAdjustDeps d;
    d.adjust = [&](QString, QString, QString, QString, QString, QString, QStringList) {
        ++sent;
        // The pool was changed elsewhere, so an adjustment worked out from the old quantity is not
        // sent again; the sheet closes with false and the toast says why.
        return ready(Result::fromMap(Json{{"state", -1}, {"key", "shop.conflict"}}));
    };
    QStringList toasts;
    d.toast = [&](const QString& t, MessageType) { toasts << t; };
    std::optional<bool> finished;
    ShopStockAdjustController c(std::move(d), QStringLiteral("1001"), pool());
    QObject::connect(&c, &ShopStockAdjustController::finished, &c, [&](bool v) { finished = v; });
    // Blanks alone count as no note.
    c.note().setText(QStringLiteral("   "));
    EXPECT_FALSE(c.state().get().tried);
    test::await(c.submit());
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(c.noteError(), QStringLiteral("shopstk_err_note"));
    // 65 user-perceived characters, each of two code points.
    QString longNote;
    for (int i = 0; i < 65; ++i) longNote += QStringLiteral("e\u0301");
    c.note().setText(longNote);
    // No second submit is needed: after the first try the error follows the text.
    EXPECT_EQ(c.noteError(), QStringLiteral("shopstk_err_note_long"));
    // Takes off one visible character, the letter with its accent, and leaves 64. These are 128
    // code units and still pass, so the limit counts characters as people see them.
    longNote.chop(2);
    c.note().setText(longNote);
    EXPECT_FALSE(c.noteError());
    test::await(c.submit());
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(finished, false);
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopstk_adjust_conflict"))});
}

// The callbacks record into the members below, which start afresh for each test. A test that runs
// several rounds has to clear them itself.
class ShopStockBindTest : public ::testing::Test {
protected:
    ShopStockBindDeps deps() {
        ShopStockBindDeps d;
        d.bind = [this](QString, QString loc, qint64 src, QString id, QList<ShopStockBindItem> items, QString product) {
            // Keeps the location, source, target id and product of each write in this order. The
            // items go to a separate member that holds those of the latest write.
            writes << QStringList{loc, QString::number(src), id, product};
            written = items;
            return ready(Result::fromSuccess({}));
        };
        d.bindGroup = [this](QString, QString, qint64, QString) { return ready(group); };
        // Pool 9 alone has a title. For the others the text is empty, which makes the sheet fall
        // back to the number, as in "#12".
        d.poolTitle = [](QString, QString id) { return ready(id == QLatin1String("9") ? QStringLiteral("Shared beans") : QString()); };
        d.optGroups = [](QString) { return ready(QList<ShopOptGroup>{}); };
        d.productSkus = [this](QString, QString) { return ready(skus); };
        d.pickProduct = [](QString) {
            return ready(std::optional<QPair<QString, QString>>(QPair<QString, QString>{QStringLiteral("p1"), QStringLiteral("Kopi")}));
        };
        d.confirmReplace = [this](QStringList others) {
            asked << others;
            return ready(answer);
        };
        return d;
    }
    QList<QStringList> writes;
    QList<ShopStockBindItem> written;
    QList<ShopStockBindItem> group;
    // A single SKU without a label, so there is nothing to choose between unless a test sets more.
    QList<QPair<QString, QString>> skus{{QStringLiteral("s1"), QString()}};
    QList<QStringList> asked;
    bool answer = true;
};

TEST_F(ShopStockBindTest, ASingleSkuWithoutOptionsLabelIsChosenAndBoundAlone) {
    ShopStockBindController c(deps(), QStringLiteral("1001"), pool(), QStringLiteral("Stall"));
    test::await(c.pickProduct());
    // One unlabelled SKU leaves no real choice, so the field stays hidden and the SKU is taken by
    // itself. Without that, the submit below would stop with a pick error the staff member could
    // not resolve.
    EXPECT_FALSE(c.showSkuField());
    EXPECT_EQ(c.state().get().skuid, QStringLiteral("s1"));
    c.setFactor(QStringLiteral(" 2.50 "));
    test::await(c.submit());
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first(), (QStringList{QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("s1"), QStringLiteral("p1")}));
    // The factor passes the check despite its blanks and is sent just as typed.
    EXPECT_EQ(written, (QList<ShopStockBindItem>{{QStringLiteral("7"), QStringLiteral(" 2.50 ")}}));
    EXPECT_TRUE(asked.isEmpty());
}

// Each submit gets one check further: first no SKU, then, after the switch of source, no option,
// and last a factor of zero. The error has to name what is missing for the current source.
TEST_F(ShopStockBindTest, NothingPickedOrAZeroFactorSendsNothing) {
    ShopStockBindController c(deps(), QStringLiteral("1001"), pool(), QStringLiteral("Stall"));
    test::await(c.submit());
    EXPECT_EQ(c.state().get().error, zk::tr(QStringLiteral("shopstk_err_pick_sku")));
    c.setSrc(2);
    test::await(c.submit());
    EXPECT_EQ(c.state().get().error, zk::tr(QStringLiteral("shopstk_err_pick_opt")));
    c.setOpt(QStringLiteral("o1"));
    c.setFactor(QStringLiteral("0"));
    test::await(c.submit());
    EXPECT_EQ(c.state().get().error, zk::tr(QStringLiteral("shopstk_err_factor")));
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(ShopStockBindTest, OtherPoolsOfTheTargetAreNamedAndAskedAboutBeforeTheyAreReplaced) {
    // Pools 9 and 12 would be replaced by the write. Pool 7 is the one the sheet was opened for,
    // so it must not appear in the question.
    group = {{QStringLiteral("9"), QStringLiteral("1")}, {QStringLiteral("12"), QStringLiteral("1")}, {QStringLiteral("7"), QStringLiteral("1")}};
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "confirmed" : "declined");
        writes.clear();
        asked.clear();
        answer = yes;
        ShopStockBindController c(deps(), QStringLiteral("1001"), pool(), QStringLiteral("Stall"));
        c.setSrc(2);
        c.setOpt(QStringLiteral("o1"));
        test::await(c.submit());
        // One question names both pools together, by title where there is one and by number
        // otherwise.
        EXPECT_EQ(asked, (QList<QStringList>{{QStringLiteral("Shared beans"), QStringLiteral("#12")}}));
        EXPECT_EQ(writes.size(), yes ? 1 : 0);
        // Declining has to release the sheet as well, so that it can be used again.
        EXPECT_FALSE(c.state().get().busy);
    }
    // The records were cleared at the start of each round, so this is the write of the confirmed
    // one.
    EXPECT_EQ(writes.first().last(), QStringLiteral("0"));  // an option carries no product
}

}  // namespace shop_stock_sheets_test
}  // namespace zk
