// The pending payment's state machine as a table, the cleared-attempt rules
// and the transaction builder.
#include "services/wallet/ext/ext_state_machine.h"

#include "core/text/amount_format.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_state_machine_test {

// Feeds hand-built pending records and events to extTransition and compares the returned step with
// a table of outcomes, then with exact hashes and times. A step either drops the record, with or
// without a tombstone, or carries the next record. The current time is passed in as a plain
// number, so limits are tested to the millisecond without a clock. Tombstones made from a cleared
// record then go through extRevive and extSameRecent. The last test reads which argument
// buildExtTx refuses and compares the request it builds character by character.
const QString kFrom = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
const QString kTo = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
// The same hash in two letter cases: a wallet may answer in capitals, and the tests expect the
// lower-case form to be stored and compared.
const QString kHashUpper = QStringLiteral("0x") + QString(64, QLatin1Char('A'));
const QString kHash = QStringLiteral("0x") + QString(64, QLatin1Char('a'));

// Gives a complete record in the wanted state. Tests overwrite single fields afterwards, so a
// changed default here shifts the expected times and labels below.
ExtPendingTx record(ExtPendingState state) {
    ExtPendingTx r;
    r.net = QStringLiteral("mainnet");
    r.network = QStringLiteral("eth");
    r.from = kFrom;
    // The key is derived from the three fields set just above, so this must stay after them.
    r.key = ExtPendingTx::keyOf(r.net, r.network, r.from);
    r.chainId = 1;
    r.kind = 1;
    r.to = kTo;
    r.amount = QStringLiteral("100");
    r.symbol = QStringLiteral("ETH");
    r.decimals = 18;
    r.txTo = kTo;
    r.value = QStringLiteral("0x64");
    r.via = QStringLiteral("wc:topic:7");
    r.state = state;
    r.sentAt = 1000;
    // These two states follow a hash, so they carry one. hashAt = 10000 is the starting point for
    // the age limits: 70000 is 60 s after it and 610000 is ten minutes after it.
    if (state == ExtPendingState::submitted || state == ExtPendingState::mismatch) {
        r.txid = kHash;
        r.hashAt = 10000;
    }
    return r;
}

// One expected transition. For "illegal" rows the message column is not compared, because the loop
// moves on once the exception has been checked.
struct Row {
    ExtPendingState from;
    ExtEvent event;
    const char* outcome;  // "drop", "tomb", a state name, or "illegal"
    const char* message;
    // Decides whether a user may clear an unknown record: with looked false, ExtUserClear is
    // illegal; with looked true, the same event leaves a tombstone. ExtUserClearUnverifiable needs
    // no look.
    bool looked = false;
};

TEST(ExtStateMachineTest, TransitionTable) {
    using S = ExtPendingState;
    // The state decides what an event means: a hash is taken from requested and unknown, but is
    // illegal from created and submitted. A malformed hash never drops the record here; it ends in
    // unknown with a message. A refusal by the wallet drops it, with a message chosen by the error
    // code.
    const Row rows[] = {
        {S::created, ExtNotSent{}, "drop", ""},
        {S::created, ExtRequested{QStringLiteral("wc:t:1")}, "requested", ""},
        {S::created, ExtResumed{}, "requested", ""},
        {S::created, ExtHash{kHash}, "illegal", ""},
        {S::requested, ExtHash{kHashUpper}, "submitted", ""},
        {S::requested, ExtHash{QString()}, "unknown", "wallet_ext_bad_hash"},
        {S::requested, ExtWalletRejected{4001}, "drop", "wallet_ext_rejected"},
        {S::requested, ExtWalletRejected{4100}, "drop", "wallet_ext_unauthorized"},
        {S::requested, ExtWalletRejected{4200}, "drop", "wallet_ext_unsupported"},
        {S::requested, ExtWalletRejected{4900}, "drop", "wallet_ext_session_gone"},
        {S::requested, ExtWalletRejected{4902}, "drop", "wallet_ext_chain_missing"},
        {S::requested, ExtWalletRejected{-1}, "drop", "wallet_ext_wallet_error"},
        {S::requested, ExtNoAnswer{}, "unknown", ""},
        {S::requested, ExtNotSent{}, "illegal", ""},
        {S::unknown, ExtHash{kHash}, "submitted", "wallet_ext_late_hash"},
        {S::unknown, ExtHash{QStringLiteral("0x12")}, "unknown", "wallet_ext_bad_hash"},
        {S::unknown, ExtLookup{QStringLiteral("found"), kHash}, "submitted", ""},
        {S::unknown, ExtLookup{QStringLiteral("found"), QString()}, "unknown", "wallet_ext_lookup_uncertain"},
        {S::unknown, ExtLookup{QStringLiteral("none"), QString()}, "unknown", "wallet_ext_not_found_yet"},
        {S::unknown, ExtLookup{QStringLiteral("uncertain"), QString()}, "unknown", "wallet_ext_lookup_uncertain"},
        {S::unknown, ExtLookup{QStringLiteral("maybe"), QString()}, "illegal", ""},
        {S::unknown, ExtUserClear{}, "illegal", ""},
        {S::unknown, ExtUserClear{}, "tomb", "", true},
        {S::unknown, ExtUserClearUnverifiable{}, "tomb", ""},
        {S::submitted, ExtReceipt{QStringLiteral("pending")}, "submitted", ""},
        {S::submitted, ExtReceipt{QStringLiteral("confirmed")}, "drop", ""},
        {S::submitted, ExtReceipt{QStringLiteral("failed")}, "drop", "wallet_ext_tx_failed"},
        {S::submitted, ExtReceipt{QStringLiteral("mismatch")}, "mismatch", "wallet_ext_tx_mismatch"},
        {S::submitted, ExtReceipt{QStringLiteral("uncertain")}, "submitted", ""},
        {S::submitted, ExtReceipt{QStringLiteral("bogus")}, "illegal", ""},
        {S::submitted, ExtUserClearUnverifiable{}, "tomb", ""},
        {S::submitted, ExtHash{kHash}, "illegal", ""},
        {S::submitted, ExtNoAnswer{}, "illegal", ""},
        {S::mismatch, ExtUserClear{}, "tomb", ""},
        {S::mismatch, ExtWalletRejected{4001}, "illegal", ""},
    };
    for (const Row& row : rows) {
        ExtPendingTx r = record(row.from);
        r.looked = row.looked;
        // The label names a failing row and is also the expected exception text, for example
        // "ext_pending: " followed by the state name, " + " and the event name.
        const QString label = extStateName(row.from) + QStringLiteral(" + ") + extEventName(row.event);
        const QString outcome = QString::fromLatin1(row.outcome);
        if (outcome == QLatin1String("illegal")) {
            try {
                // Reaching the next line means nothing was thrown, which fails the row. An
                // exception of another type is not caught here and ends the whole test.
                extTransition(r, row.event, 20000);
                ADD_FAILURE() << label.toStdString();
            } catch (const ExtIllegalTransition& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("ext_pending: ") + label);
            }
            continue;
        }
        // At 20000 a submitted record's hash is 10 s old, well inside both the 60 s and the ten
        // minute limits, so age does not influence these rows.
        const ExtStep step = extTransition(r, row.event, 20000);
        EXPECT_EQ(step.message, QString::fromLatin1(row.message)) << label.toStdString();
        if (outcome == QLatin1String("drop") || outcome == QLatin1String("tomb")) {
            // Dropping and having a next record exclude each other; tomb tells a plain drop from
            // one that leaves a trace.
            EXPECT_TRUE(step.drop) << label.toStdString();
            EXPECT_EQ(step.tomb, outcome == QLatin1String("tomb")) << label.toStdString();
            EXPECT_FALSE(step.next);
        } else {
            // Asserted rather than expected, because the next line dereferences the optional.
            ASSERT_TRUE(step.next) << label.toStdString();
            EXPECT_EQ(extStateName(step.next->state), outcome) << label.toStdString();
        }
    }
}

TEST(ExtStateMachineTest, StepDetails) {
    // The hash arrives in capitals and is stored in lower case, and hashAt takes the time of the
    // event.
    const ExtStep hashed = extTransition(record(ExtPendingState::requested), ExtHash{kHashUpper}, 5000);
    EXPECT_EQ(hashed.next->txid, kHash);
    EXPECT_EQ(hashed.next->hashAt, 5000);
    EXPECT_FALSE(hashed.next->looked);
    ExtPendingTx created = record(ExtPendingState::created);
    // Resuming fills in sentAt when it is 0 and otherwise keeps it: 0 becomes 777, while 5 stays
    // 5.
    created.sentAt = 0;
    EXPECT_EQ(extTransition(created, ExtResumed{}, 777).next->sentAt, 777);
    created.sentAt = 5;
    EXPECT_EQ(extTransition(created, ExtResumed{}, 777).next->sentAt, 5);
    // A new request overwrites both fields: via changes from the record's "wc:topic:7" and sentAt
    // from 5 to 888.
    const ExtStep requested = extTransition(created, ExtRequested{QStringLiteral("wc:x:9")}, 888);
    EXPECT_EQ(requested.next->via, QStringLiteral("wc:x:9"));
    EXPECT_EQ(requested.next->sentAt, 888);

    // Sightings: fresh within 60 s of the hash (inclusive); the first sighting is marked however late.
    const ExtPendingTx sub = record(ExtPendingState::submitted);
    const ExtStep first = extTransition(sub, ExtReceipt{QStringLiteral("pending")}, 10000 + 60000);
    EXPECT_TRUE(first.fresh);
    EXPECT_TRUE(first.firstSighting);
    EXPECT_EQ(first.next->seenAt, 70000);
    // Continues from the step before, whose record already has seenAt. The first sighting's time
    // of 70000 is kept although this one comes at 71000.
    const ExtStep again = extTransition(*first.next, ExtReceipt{QStringLiteral("pending")}, 71000);
    EXPECT_FALSE(again.fresh);
    EXPECT_FALSE(again.firstSighting);
    EXPECT_EQ(again.next->seenAt, 70000);
    // Starts again from the unseen record, one millisecond past the window: no longer fresh, yet
    // still the first sighting.
    const ExtStep late = extTransition(sub, ExtReceipt{QStringLiteral("confirmed")}, 10000 + 60001);
    EXPECT_FALSE(late.fresh);
    EXPECT_TRUE(late.firstSighting);
    // A receipt of "unknown" is tolerated up to and including 600000 ms after the hash. One
    // millisecond later the record falls back to unknown but keeps its txid.
    EXPECT_EQ(extTransition(sub, ExtReceipt{QStringLiteral("unknown")}, 10000 + 600000).next->state, ExtPendingState::submitted);
    const ExtStep gone = extTransition(sub, ExtReceipt{QStringLiteral("unknown")}, 10000 + 600001);
    EXPECT_EQ(gone.next->state, ExtPendingState::unknown);
    EXPECT_EQ(gone.next->txid, kHash);
}

TEST(ExtStateMachineTest, ClearedAttemptRules) {
    ExtPendingTx cleared = record(ExtPendingState::unknown);
    // record() gives an unknown record no hash, so it is set here; the tombstone needs one for the
    // check against its own hash below.
    cleared.txid = kHash;
    ExtTombstone t = ExtTombstone::of(cleared, 1000);
    const QString other = QStringLiteral("0x") + QString(64, QLatin1Char('b'));
    // A late hash revives the attempt up to and including one day after clearedAt = 1000. The
    // result is an empty optional for a later hash, for one the tombstone already has, for a
    // tombstone already revived and for a malformed hash.
    EXPECT_EQ(extRevive(t, other, 1000 + kExtDayMs)->state, ExtPendingState::submitted);
    EXPECT_FALSE(extRevive(t, other, 1000 + kExtDayMs + 1));
    EXPECT_FALSE(extRevive(t, kHashUpper, 2000));  // its own hash in another case
    EXPECT_FALSE(extRevive(t.revivedCopy(), other, 2000));
    EXPECT_FALSE(extRevive(t, QStringLiteral("0x1"), 2000));

    // Same amount, symbol and recipient but cleared at 500. It stands first in the list, so
    // returning the first match would give 500 instead of the expected 1000.
    ExtTombstone older = ExtTombstone::of(cleared, 500);
    older.network = QStringLiteral("bsc");
    const QList<ExtTombstone> tombs = {older, t};
    // The recipient matches in any letter case, whereas the symbol must match exactly and so must
    // the amount.
    const auto same = extSameRecent(tombs, QStringLiteral("100"), QString(), 3000, QStringLiteral("ETH"), kTo.toLower());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->clearedAt, 1000);
    EXPECT_FALSE(extSameRecent(tombs, QStringLiteral("100"), QString(), 3000, QStringLiteral("eth"), kTo));
    EXPECT_FALSE(extSameRecent(tombs, QStringLiteral("101"), QString(), 3000, QStringLiteral("ETH"), kTo));
}

TEST(ExtStateMachineTest, BuildsTransactions) {
    // Gives the name of the refused argument, or an empty string when the transaction is built.
    const auto refusal = [](const QString& amount, qint64 chain, const QString& contract, const QString& from,
                            const QString& to) -> QString {
        try {
            buildExtTx(amount, chain, contract, from, to);
            return {};
        } catch (const ArgumentError& e) {
            return e.name();
        }
    };
    // The largest 256-bit number, 2^256 - 1, and the one after it: an amount must fit in 256 bits
    // and be above zero.
    const QString max256 = QStringLiteral(
        "115792089237316195423570985008687907853269984665640564039457584007913129639935");
    const QString over256 = QStringLiteral(
        "115792089237316195423570985008687907853269984665640564039457584007913129639936");
    // 9007199254740992 is 2^53, the last accepted chain id; the next number up is refused, as is
    // 0.
    EXPECT_EQ(refusal(QStringLiteral("1"), 9007199254740992LL, {}, kFrom, kTo), QString());
    EXPECT_EQ(refusal(QStringLiteral("1"), 9007199254740993LL, {}, kFrom, kTo), QStringLiteral("chainId"));
    EXPECT_EQ(refusal(QStringLiteral("1"), 0, {}, kFrom, kTo), QStringLiteral("chainId"));
    EXPECT_EQ(refusal(max256, 1, {}, kFrom, kTo), QString());
    EXPECT_EQ(refusal(over256, 1, {}, kFrom, kTo), QStringLiteral("amount"));
    EXPECT_EQ(refusal(QStringLiteral("0"), 1, {}, kFrom, kTo), QStringLiteral("amount"));
    EXPECT_EQ(refusal(QStringLiteral("1"), 1, {}, QStringLiteral("0x12"), kTo), QStringLiteral("from"));
    EXPECT_EQ(refusal(QStringLiteral("1"), 1, {}, kFrom, QStringLiteral("bob")), QStringLiteral("recipient"));
    EXPECT_EQ(refusal(QStringLiteral("1"), 1, QStringLiteral("0xzz"), kFrom, kTo), QStringLiteral("contract"));

    // Sender in lower case, recipient in capitals including its 0X prefix: both come out in the
    // checksummed spelling of kFrom and kTo.
    const ExtTx coin = buildExtTx(QStringLiteral("255"), 56, {}, kFrom.toLower(), kTo.toUpper().replace(0, 2, QStringLiteral("0X")));
    EXPECT_EQ(coin.to, kTo);
    EXPECT_EQ(coin.value, QStringLiteral("0xff"));
    // Comparing the whole text also fixes the order of the keys and the absence of a data key for
    // a coin. Chain 56 is written as 0x38.
    EXPECT_EQ(QString::fromStdString(coin.toRequest().dump()),
              QStringLiteral("{\"from\":\"%1\",\"to\":\"%2\",\"value\":\"0xff\",\"chainId\":\"0x38\"}").arg(kFrom, kTo));
    // For a token the transaction goes to the contract, here kTo, with a value of zero. The real
    // recipient and the amount move into the data.
    const ExtTx token = buildExtTx(QStringLiteral("1"), 1, kTo, kFrom, kFrom);
    EXPECT_EQ(token.to, kTo);
    EXPECT_EQ(token.value, QStringLiteral("0x0"));
    // After the selector come two words of 64 hex digits: the 40-digit address behind 24 zeros,
    // then the amount 1 behind 63 zeros.
    EXPECT_EQ(*token.data, QStringLiteral("0xa9059cbb") + QString(24, QLatin1Char('0')) + kFrom.mid(2).toLower() +
                               QString(63, QLatin1Char('0')) + QStringLiteral("1"));
    // 2 for the prefix, 8 for the selector and twice 64 for the words make 138.
    EXPECT_EQ(token.data->size(), 138);
    // Quantities have no padding, zero is a single digit, and decimal text is accepted as well as
    // an integer.
    EXPECT_EQ(hexQuantity(qint64(0)), QStringLiteral("0x0"));
    EXPECT_EQ(hexQuantity(QStringLiteral("255")), QStringLiteral("0xff"));
    EXPECT_THROW(hexQuantity(QStringLiteral("-1")), ArgumentError);
}

}  // namespace ext_state_machine_test
}  // namespace zk
