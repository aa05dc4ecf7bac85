/*
 * Checks the rules that decide which verification steps remain, which channels can carry a code,
 * what the button says, how a later plan merges into an earlier one, when a step is locked, and
 * which exact texts are posted or signed. The tests share no state: they build plans, summaries
 * and locks from literals or JSON, call the rule functions directly and compare the results. Most
 * rules are driven by a local table whose rows carry a name or key for SCOPED_TRACE, so a failure
 * names its row. The current time is passed in as a number, so no result depends on the clock, and
 * one test reads its cases from a data file.
 */
#include "services/account/step_up/step_up_rules.h"

#include "support/test_util.h"

#include <QFile>

#include <limits>

#include <gtest/gtest.h>

namespace zk {
namespace step_up_rules_test_detail {

using namespace step_up;

// A summary that passes every check: 1.5 USDT to the masked sn 12****78.
Json goodTx(const char* amount = "1500000") {
    // The amount goes into both the pipe-joined text and the amount field, so goodTx("1500001") is
    // still a consistent summary. A test that wants an invalid one overwrites a single field
    // afterwards, which leaves the text and the field disagreeing.
    return Json{{"text", std::string("tx2|transfer|USDT|") + amount + "|12****78|0123456789abcdef"},
                {"op", "transfer"},
                {"asset", "USDT"},
                {"amount", amount},
                {"decimals", 6},
                {"payee", "12****78"},
                {"payee_sn", "12345678"},
                {"symbol", "USDT"}};
}

// The map goes from step name to whether that step is already satisfied: true removes the step
// from the expected order, false leaves it to be done.
SbsvStep stepsFrom(const Json& map) { return SbsvStep::fromJson(map); }

// Reduces channels to their ids in list order, so comparing the result checks the order of the
// offers as well as their presence.
QStringList ids(const QList<SendChannel>& channels) {
    QStringList out;
    for (const auto& c : channels) out << c.id;
    return out;
}

TEST(StepUpRulesTest, ValidateTypesAndPurposeWords) {
    EXPECT_EQ(purposeWord(ValidateType::verifyLogin), QStringLiteral("login"));
    EXPECT_EQ(purposeWord(ValidateType::verifyForgetPwd), QStringLiteral("forgotpwd"));
    EXPECT_EQ(purposeWord(ValidateType::updateTradingPwd), QStringLiteral("resettradepwd"));
    EXPECT_EQ(purposeWord(ValidateType::updateUsername), QStringLiteral("updusername"));
    EXPECT_EQ(purposeWord(ValidateType::verifyBalanceSetting), QStringLiteral("balance_setting"));
    EXPECT_EQ(purposeWord(ValidateType::verifyAppLock), QStringLiteral("applock"));
    // A set drops duplicates, so its size reaches kValidateTypeCount only if no two types share a
    // purpose word. The word goes into the signed approval message, where a shared one would make
    // two operations read alike.
    QSet<QString> words;
    for (int i = 0; i < kValidateTypeCount; ++i) {
        // The cast relies on the enum values running without gaps from 0 to kValidateTypeCount -
        // 1.
        const auto t = ValidateType(i);
        words << purposeWord(t);
        EXPECT_EQ(validateTypeFromName(validateTypeName(t)), t);
    }
    EXPECT_EQ(words.size(), kValidateTypeCount);
    EXPECT_FALSE(validateTypeFromName(QStringLiteral("verifyNothing")));
    // Pins the numeric value, so inserting or removing a type ahead of this one fails here even
    // when the names still round-trip.
    EXPECT_EQ(int(ValidateType::verifyAppLock), 24);
}

TEST(StepUpRulesTest, StepOrder) {
    struct Case {
        const char* name;
        Json steps;
        bool binding;
        ValidateType type;
        QStringList expected;
    };
    // A step missing from the map counts as still to do, except walletsign, which is listed only
    // where the map names it with false. Captcha is left out of the order even when unsatisfied.
    // In the second row devicesign, emailcode and loginpwd are the missing ones, and they come out
    // in the fixed order, not in map order. The authenticator entry precedes totpcode when one is
    // being set up: updateTotp with binding true gives both, with binding false totpcode alone.
    const Case cases[] = {
        {"all satisfied but captcha", {{"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
          {"emailcode", true}, {"mobilecode", true}, {"totpcode", true}}, true, ValidateType::verifyUserSafe, {}},
        {"device, email, password", {{"captcha", true}, {"tradingpwd", true}, {"mobilecode", true}, {"totpcode", true}},
         true, ValidateType::verifyLogin, {"devicesign", "emailcode", "loginpwd"}},
        {"everything in order", {{"walletsign", false}}, true, ValidateType::verifyUserSafe,
         {"devicesign", "walletsign", "emailcode", "mobilecode", "totpcode", "loginpwd", "tradingpwd"}},
        {"registration: no device step, authenticator first",
         {{"loginpwd", true}, {"tradingpwd", true}, {"emailcode", true}, {"mobilecode", true}}, true,
         ValidateType::verifyRegistrar, {"authenticator", "totpcode"}},
        {"oauth registration: no device step", {{"loginpwd", true}, {"tradingpwd", true}, {"emailcode", true},
          {"mobilecode", true}, {"totpcode", true}}, true, ValidateType::oauthRegister, {}},
        {"binding an authenticator", {{"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
          {"emailcode", true}, {"mobilecode", true}}, true, ValidateType::updateTotp, {"authenticator", "totpcode"}},
        {"removing an authenticator", {{"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
          {"emailcode", true}, {"mobilecode", true}}, false, ValidateType::updateTotp, {"totpcode"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stepOrderOf(stepsFrom(c.steps), c.binding, c.type), c.expected);
    }
}

TEST(StepUpRulesTest, ChannelsOfCodeSteps) {
    const QString email = verify_name::emailcode;
    const QString sms = verify_name::mobilecode;
    EXPECT_EQ(ids(emailChannels()), (QStringList{"device", "email"}));
    EXPECT_EQ(ids(smsChannels()), (QStringList{"device", "sms", "whatsapp", "telegram"}));
    struct Case {
        const char* name;
        bool email;  // else the SMS step
        // binding tells adding a contact or authenticator from removing it, deviceChannel is
        // whether the plan allows the device channel, and fallbackUsed is set once the person has
        // skipped that channel.
        bool binding, deviceChannel, fallbackUsed, signedIn;
        ValidateType type;
        bool totpInPlan;
        QStringList expected;
    };
    // Two independent filters are covered. The device entry goes when nobody is signed in, after a
    // skip, when the plan lacks it, for types outside the account operations, and when the code
    // must reach the very contact being bound: updateMobile with binding drops it from the SMS
    // step but keeps it for the e-mail step. The chat apps go for verifyTrading even with totp in
    // the plan, and for verifyBalanceRisky only without totp.
    const Case cases[] = {
        {"signed in, device channel", false, true, true, false, true, ValidateType::verifyUserSafe, false,
         {"device", "sms", "whatsapp", "telegram"}},
        {"trading: no chat apps", false, true, true, false, true, ValidateType::verifyTrading, true,
         {"device", "sms"}},
        {"risky balance without totp: no chat apps", false, true, true, false, true, ValidateType::verifyBalanceRisky,
         false, {"device", "sms"}},
        {"risky balance with totp", false, true, true, false, true, ValidateType::verifyBalanceRisky, true,
         {"device", "sms", "whatsapp", "telegram"}},
        {"not signed in", false, true, true, false, false, ValidateType::verifyUserSafe, false,
         {"sms", "whatsapp", "telegram"}},
        {"after a skip", true, true, true, true, true, ValidateType::verifyUserSafe, false, {"email"}},
        {"no device channel in the plan", true, true, false, false, true, ValidateType::verifyUserSafe, false,
         {"email"}},
        {"login is no account operation", true, true, true, false, true, ValidateType::verifyLogin, false, {"email"}},
        {"oauth login neither", true, true, true, false, true, ValidateType::oauthLogin, false, {"email"}},
        {"binding a new e-mail", true, true, true, false, true, ValidateType::updateEmail, false, {"email"}},
        {"removing the e-mail", true, false, true, false, true, ValidateType::updateEmail, false, {"device", "email"}},
        {"e-mail code while binding a phone", true, true, true, false, true, ValidateType::updateMobile, false,
         {"device", "email"}},
        {"binding a new phone", false, true, true, false, true, ValidateType::updateMobile, false,
         {"sms", "whatsapp", "telegram"}},
        {"trust claim", true, true, true, false, true, ValidateType::trustClaim, false, {"email"}},
        {"app lock", true, true, true, false, true, ValidateType::verifyAppLock, false, {"email"}},
        {"wallet link", true, true, true, false, true, ValidateType::walletLink, false, {"device", "email"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = c.email ? emailChannels() : smsChannels();
        EXPECT_EQ(ids(channelsFor(list, c.binding, c.deviceChannel, c.fallbackUsed, c.signedIn, c.email ? email : sms,
                                  c.type, c.totpInPlan)),
                  c.expected);
    }
    // The device channel is offered for exactly these operations.
    QList<ValidateType> offered;
    // Every other condition is set in favour of the device channel, so the type alone decides.
    // binding is false because updateEmail with binding true would lose the channel on the e-mail
    // step and drop out of the list.
    for (int i = 0; i < kValidateTypeCount; ++i) {
        const auto t = ValidateType(i);
        // The emptiness check has to come first, because calling first() on an empty QList is not
        // allowed.
        if (!channelsFor(emailChannels(), false, true, false, true, email, t).isEmpty() &&
            channelsFor(emailChannels(), false, true, false, true, email, t).first().id == QLatin1String("device"))
            offered << t;
    }
    using V = ValidateType;
    // The loop appends in ascending enum value, so this list must follow the order of the enum.
    // Reordering the enum breaks the comparison even if the same types are offered.
    EXPECT_EQ(offered, (QList<V>{V::updateLoginPwd, V::updateTradingPwd, V::updateEmail, V::updateMobile, V::updateTotp,
                                 V::verifyTrading, V::verifyUserSafe, V::trustRevoke, V::updateUsername,
                                 V::deleteAccount, V::walletLink, V::walletUnlink, V::verifyBalanceSetting,
                                 V::verifyBalanceRisky}));
}

TEST(StepUpRulesTest, ButtonText) {
    struct Case {
        bool done, last;
        QString name;
        bool trusted, waiting;
        const char* expected;
    };
    // The rows fix the precedence. A finished step reads next even while approval is pending, and
    // an unfinished captcha reads refresh even as the last step. For devicesign, waiting wins over
    // trusted, and an untrusted device asks for approval. The waiting flag has no effect on other
    // steps, so loginpwd with it set still reads validate when last and unfinished.
    const Case cases[] = {
        {false, true, verify_name::captcha, true, false, "refresh"},
        {true, false, verify_name::captcha, true, false, "next"},
        {false, false, verify_name::devicesign, true, false, "next"},
        {false, true, verify_name::devicesign, true, false, "validate"},
        {false, false, verify_name::devicesign, false, false, "approval_request"},
        {false, false, verify_name::devicesign, false, true, "approval_waiting"},
        {false, false, verify_name::devicesign, true, true, "approval_waiting"},
        {true, false, verify_name::devicesign, false, true, "next"},
        {false, true, verify_name::loginpwd, false, true, "validate"},
        {false, false, verify_name::emailcode, false, false, "next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(operateLabelKey(c.done, c.last, c.name, c.trusted, c.waiting), QLatin1String(c.expected));
    }
    // The countdown suffix appears for 42 seconds left and disappears at 0, leaving the bare
    // label.
    EXPECT_EQ(withSeconds(QStringLiteral("Waiting"), 42), QStringLiteral("Waiting (42s)"));
    EXPECT_EQ(withSeconds(QStringLiteral("Waiting"), 0), QStringLiteral("Waiting"));
}

TEST(StepUpRulesTest, MergingPlansAndSummaries) {
    const SbsvInfo first = SbsvInfo::fromJson(Json{{"sn", "sn-1"}, {"challenge", "c1"}, {"walletmode", "m"},
                                                   {"walletchallenge", {{"nonce", "n"}}}, {"trusted", true},
                                                   {"pwdnonce", "p1"}, {"tx", goodTx()}});
    // Carries no sn, challenge, wallet fields or tx, so the checks below show which values survive
    // from the first plan and which are replaced.
    const SbsvInfo later = SbsvInfo::fromJson(Json{{"pwdnonce", "p2"}, {"steps", {{"captcha", true}}}});
    const SbsvInfo m = mergedPlan(first, later);
    EXPECT_EQ(m.sn, QStringLiteral("sn-1"));
    EXPECT_EQ(m.challenge, QStringLiteral("c1"));
    EXPECT_EQ(m.walletmode, QStringLiteral("m"));
    EXPECT_EQ(m.walletchallenge, (Json{{"nonce", "n"}}));
    EXPECT_FALSE(m.trusted);  // absent in the later plan reads false
    EXPECT_EQ(m.pwdnonce, QStringLiteral("p2"));
    EXPECT_TRUE(m.steps.captcha);
    // A later plan without a summary leaves the first one standing and does not count as a
    // difference.
    EXPECT_EQ(m.tx(), first.tx());
    EXPECT_FALSE(txRejected(m, {}));

    const SbsvInfo renamed = mergedPlan(first, SbsvInfo::fromJson(Json{{"sn", "sn-2"}, {"challenge", "c2"}}));
    EXPECT_EQ(renamed.sn, QStringLiteral("sn-2"));
    EXPECT_EQ(renamed.challenge, QStringLiteral("c2"));

    // The same summary again keeps it; any difference empties it for good.
    const SbsvInfo same = mergedPlan(first, SbsvInfo::fromJson(Json{{"tx", goodTx()}}));
    EXPECT_FALSE(txRejected(same, {}));
    EXPECT_EQ(shownTx(same, {})->text, first.tx()->text);
    // This summary is valid by itself; it is rejected only because its amount is one unit more
    // than the 1500000 of the first plan.
    const SbsvInfo differs = mergedPlan(first, SbsvInfo::fromJson(Json{{"tx", goodTx("1500001")}}));
    EXPECT_TRUE(txRejected(differs, {}));
    // Neither of the two conflicting summaries is shown. The empty one takes their place, so the
    // merged plan still has a summary, but one that fails the check.
    EXPECT_EQ(shownTx(differs, {})->toJson(), emptyTxSummary().toJson());
    EXPECT_EQ(emptyTxSummary().decimals, 0);
    // Merging the original valid summary onto the emptied one does not bring it back, so a
    // conflict cannot be undone by a further plan.
    EXPECT_TRUE(txRejected(mergedPlan(differs, SbsvInfo::fromJson(Json{{"tx", goodTx()}})), {}));
    // With no earlier summary there is nothing to differ from, so the first one to arrive is
    // accepted.
    EXPECT_FALSE(txRejected(mergedPlan(SbsvInfo{}, SbsvInfo::fromJson(Json{{"tx", goodTx()}})), {}));

    // An invalid summary, or the caller's guard, rejects.
    Json broken = goodTx();
    // Only the field changes; the text still says 1500000, and that mismatch makes the summary
    // invalid.
    broken["amount"] = "1";
    EXPECT_TRUE(txRejected(SbsvInfo::fromJson(Json{{"tx", broken}}), {}));
    // A guard returns true to accept. This one wants an amount of 7, so it returns false both for
    // the 1500000 summary and for a missing one, and both are rejected.
    const TxGuard refuse = [](const std::optional<TxSummary>& tx) { return tx && tx->amount == "7"; };
    EXPECT_TRUE(txRejected(first, refuse));
    EXPECT_TRUE(txRejected(SbsvInfo{}, refuse));  // asked without a summary too
    // Without a summary and without a guard nothing is shown, unlike the conflict above, which
    // shows the empty summary.
    EXPECT_FALSE(shownTx(SbsvInfo{}, {}));
}

TEST(StepUpRulesTest, Locks) {
    // The current time is in milliseconds while lock moments are in seconds, hence the division by
    // 1000: future is 1700000060, one minute ahead.
    const qint64 now = 1'700'000'000'000;
    const qint64 future = now / 1000 + 60;
    const qint64 past = now / 1000 - 60;
    // The loop below collects steps in this order, so the expected lists in the table have to keep
    // it.
    const QStringList all{"captcha", "devicesign", "loginpwd", "tradingpwd", "emailcode", "walletsign"};
    struct Case {
        const char* name;
        StepUpLock lock;
        QStringList notice;
        QStringList locked;
    };
    // Notice and lock differ for a lock that is not tied to one step: captcha and devicesign show
    // the notice but stay usable. The overflow rows guard the conversion to milliseconds: the
    // largest 64-bit value divided by 1000, plus 1, is 9223372036854776, and a thousand times that
    // exceeds 9223372036854775807. Such a moment must still read as locked, and the smallest value
    // as long past.
    const Case cases[] = {
        {"login password lock", StepUpLock::applied(future, "verify.pwd_locked"), {"loginpwd"}, {"loginpwd"}},
        {"moment with an empty key locks all but captcha and device",
         StepUpLock::applied(future, ""), all, {"loginpwd", "tradingpwd", "emailcode", "walletsign"}},
        {"trading lock by message", StepUpLock::applied(0, "verify.tradingpwd_locked", "locked 1h"), {"tradingpwd"},
         {"tradingpwd"}},
        {"wallet lock by message", StepUpLock::applied(0, "verify.wallet_locked", "w"), {"walletsign"},
         {"walletsign"}},
        {"set-up lock by message", StepUpLock::applied(0, "account.setup_locked", "s"), all,
         {"loginpwd", "tradingpwd", "emailcode", "walletsign"}},
        {"lock key without a message", StepUpLock::applied(0, "verify.tradingpwd_locked", ""), {}, {}},
        {"message of another key", StepUpLock::applied(0, "verify.other", "m"), {}, {}},
        {"moment in the past", StepUpLock::applied(past, "verify.pwd_locked"), {}, {}},
        // Moments whose milliseconds do not fit 64 bits: far off, still locked.
        {"far-future moment of a plan",
         StepUpLock::applied(SbsvInfo::fromJson(Json{{"lockuntil", std::numeric_limits<qint64>::max()}}).lockuntil,
                             "verify.pwd_locked"),
         {"loginpwd"}, {"loginpwd"}},
        {"first moment past the milliseconds", StepUpLock::applied(std::numeric_limits<qint64>::max() / 1000 + 1, ""),
         all, {"loginpwd", "tradingpwd", "emailcode", "walletsign"}},
        {"far-past moment", StepUpLock::applied(std::numeric_limits<qint64>::min(), "verify.pwd_locked"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList notice, locked;
        for (const auto& s : all) {
            if (lockNoticeFor(c.lock, s, now)) notice << s;
            if (lockedFor(c.lock, s, now)) locked << s;
        }
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(locked, c.locked);
    }
    // The message survives only without a moment; the key only with one of them.
    EXPECT_EQ(StepUpLock::applied(future, "verify.pwd_locked", "m").message, QString());
    // A moment drops the message but keeps the key, since the key still says which step the lock
    // belongs to.
    EXPECT_EQ(StepUpLock::applied(future, "verify.pwd_locked", "m").key, QStringLiteral("verify.pwd_locked"));
    // With no moment, a key that is not a known lock key clears everything, so an ordinary error
    // message does not lock a step.
    EXPECT_EQ(StepUpLock::applied(0, "verify.other", "m"), (StepUpLock{0, {}, {}}));
    EXPECT_EQ(StepUpLock::applied(0, "verify.pwd_locked", "m"), (StepUpLock{0, "verify.pwd_locked", "m"}));
}

TEST(StepUpRulesTest, StepPostsMatchTheGoldenBodies) {
    QFile f(test::dataPath(QStringLiteral("step_up/step_posts.json")));
    // ASSERT stops the test here, since the parsing below needs the content of the opened file.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json cases = parseJsonOrThrow(f.readAll());
    // Guards against a truncated data file: with an empty array the loop would check nothing and
    // the test would pass.
    ASSERT_GE(cases.size(), 6u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        Json body;
        if (c.value("restart", false)) {
            body = restartBody(c.at("base"));
        } else {
            // Stays empty when the case has no final entry, so the body is built without one.
            std::optional<Json> fin;
            if (c.contains("final")) fin = c.at("final");
            body = stepPostBody(toQString(c.at("password").get<std::string>()), toQString(c.at("stepname").get<std::string>()),
                                toQString(c.at("stepvalue").get<std::string>()), c.at("base"), fin);
        }
        // Comparing the dumped strings also tells 1 from 1.0, which plain JSON equality treats as
        // the same number.
        EXPECT_EQ(body.dump(), c.at("expected").dump());  // keys in order, types exact
    }
}

TEST(StepUpRulesTest, ApprovalMessage) {
    // The message joins sn, purpose word, challenge and the summary's own text with pipes; the
    // summary text brings its further pipes along.
    const auto tx = TxSummary::maybeFromJson(goodTx());
    EXPECT_EQ(approvalMessage("sn-1", ValidateType::verifyTrading, "ch", tx).text,
              QStringLiteral("sn-1|trading|ch|tx2|transfer|USDT|1500000|12****78|0123456789abcdef"));
    // An inconsistent summary adds nothing to the message, which then has the same three-part form
    // as one built with no summary at all.
    Json broken = goodTx();
    broken["amount"] = "1";
    EXPECT_EQ(approvalMessage("sn-1", ValidateType::verifyAppLock, "ch", TxSummary::maybeFromJson(broken)).text,
              QStringLiteral("sn-1|applock|ch"));
    EXPECT_EQ(approvalMessage("sn-1", ValidateType::verifyLogin, "ch", std::nullopt).text,
              QStringLiteral("sn-1|login|ch"));

    // A separator in the sn or the challenge would let one text read as another operation's.
    struct Refused {
        // In the first row the challenge itself holds a whole summary text. Joined unchecked, it
        // would give the same string as the challenge abc followed by a real summary for 150.
        const char* sn;
        const char* challenge;
        const char* why;
    } refused[] = {
        {"10001", "abc|tx2|transfer|USDT|150|12****78|0123456789abcdef", "pipe"},
        {"10001", "|", "pipe"},
        {"100|01", "abc", "pipe"},
        {"", "abc", "no_sn"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.challenge);
        // The summary passed here is valid, so each refusal comes from the sn or the challenge. A
        // refused message has no text, only the reason.
        const CheckedSignText text = approvalMessage(r.sn, ValidateType::oauthLogin, r.challenge, tx);
        EXPECT_FALSE(text.text);
        EXPECT_EQ(text.refusal, QString::fromLatin1(r.why));
    }
}

TEST(StepUpRulesTest, DeviceLabel) {
    // Each part is trimmed and blank parts are skipped together with their separator, so a version
    // of two spaces leaves no double dot, and three empty parts give an empty label.
    EXPECT_EQ(deviceLabelOf(" my box ", "6.1", "Model A"), QStringLiteral("my box · 6.1 · Model A"));
    EXPECT_EQ(deviceLabelOf("my box", "  ", "Model A"), QStringLiteral("my box · Model A"));
    EXPECT_EQ(deviceLabelOf("", "", ""), QString());
}

}  // namespace step_up_rules_test_detail
}  // namespace zk
