/*
 * Checks how an evidence bundle for one post is read from JSON and how its codes, times, authors
 * and media counts become text. The reading tests pass a literal through parse() to
 * AdminUgcEvidence::fromJson and inspect the result, with stress on entries of the wrong kind,
 * which are dropped or read as defaults instead of failing. The text tests call the formatting
 * functions directly and expect bare translation keys. The last test binds ParamEcho in the shared
 * Registry so that the parameters given to each key become visible too, and it has to unbind it
 * again before it ends.
 */
#include "models/staff/admin/admin_ugc_evidence.h"

#include "core/registry.h"
#include "core/translator.h"

#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {
namespace admin_ugc_evidence_test {

QString q(const char* s) { return QString::fromUtf8(s); }

Json parse(const char* text) { return Json::parse(text); }

// Numbers arrive both as JSON numbers and as numeric text here, and ids likewise, so each field
// pins one of the two spellings. Only the edits are sorted. Reports and logs stay in the order in
// which the bundle lists them.
TEST(AdminUgcEvidence, ReadsABundleWithEditsSortedAndListsInTheirOrder) {
    const AdminUgcEvidence ev = AdminUgcEvidence::fromJson(parse(R"({
        "postid": 123,
        "post": {"postid": "123", "type": 19, "target": "1001001", "form": 3, "state": 2, "content": "Nice",
                 "type_name": "product", "author": {"sn": "2002", "name": "Ana"}},
        "edits": [{"seq": 3, "content": "third"}, 7, {"seq": "1", "stars": 4, "edit_ms": 1700000000000},
                  null, {"seq": 2.9, "content": null}],
        "reports": [{"reason": 9, "state": "4", "at_ms": 5, "detail": "spam", "evidence_url": "https://x/e.png",
                     "reporter_sn": 3003}, "junk", {"reason": 1}],
        "logs": [{"action": 6, "evidence": {"content": "old"}}, {"action": 1, "evidence": null},
                 {"action": 3, "operator_sn": "10001", "reason": "advert"}]
    })"));
    EXPECT_EQ(ev.postId, q("123"));
    ASSERT_TRUE(ev.post.has_value());
    EXPECT_EQ(ev.post->post.postid, q("123"));
    EXPECT_EQ(ev.post->post.state, 2);
    EXPECT_EQ(ev.post->typeName, q("product"));

    // Five entries go in and three come out: 7 and null are not objects and are dropped. The seq
    // values 3, "1" and 2.9 read as 3, 1 and 2, so sorting puts the entry that came second first
    // and the one that came first last. The size is an ASSERT because the indexing below relies on
    // it.
    ASSERT_EQ(ev.edits.size(), 3);
    EXPECT_EQ(ev.edits[0].seq, 1);
    EXPECT_EQ(ev.edits[0].stars, 4);
    EXPECT_EQ(ev.edits[0].editMs, 1700000000000);
    EXPECT_EQ(ev.edits[1].seq, 2) << "a real seq is truncated";
    EXPECT_EQ(ev.edits[1].content, q("")) << "null text reads as empty";
    EXPECT_EQ(ev.edits[2].content, q("third"));

    // The text "junk" is skipped without leaving a gap, so the report with reason 1 moves up to
    // index 1. Its absent detail reads as empty text.
    ASSERT_EQ(ev.reports.size(), 2);
    EXPECT_EQ(ev.reports[0].reason, 9);
    EXPECT_EQ(ev.reports[0].state, 4);
    EXPECT_EQ(ev.reports[0].reporterSn, q("3003"));
    EXPECT_EQ(ev.reports[0].evidenceUrl, q("https://x/e.png"));
    EXPECT_EQ(ev.reports[1].reason, 1);
    EXPECT_EQ(ev.reports[1].detail, q(""));

    ASSERT_EQ(ev.logs.size(), 3);
    // hasEvidence tells a log that carries a snapshot from one that does not, and null counts the
    // same as a missing key.
    EXPECT_TRUE(ev.logs[0].hasEvidence);
    EXPECT_FALSE(ev.logs[1].hasEvidence) << "a null snapshot is none";
    EXPECT_FALSE(ev.logs[2].hasEvidence) << "a missing snapshot is none";
    EXPECT_EQ(ev.logs[2].operatorSn, q("10001"));
    EXPECT_EQ(ev.logs[2].reason, q("advert"));
}

// Each case must give a wholly empty bundle without throwing. The first five have no usable
// members, four of them not even an object at the root. The other two have members of the wrong
// kind, such as a lone object where the edits list belongs, which is not taken as a list of one. A
// "post" that is plain text does not supply the postId either.
TEST(AdminUgcEvidence, OddBundlesReadAsEmpty) {
    const char* cases[] = {
        "{}", "[]", "null", "7", R"("text")",
        R"({"postid": null, "post": [1], "edits": {"seq": 1}, "reports": "x", "logs": 3})",
        R"({"post": "123", "edits": [[1], "a"], "reports": [null], "logs": [false]})",
    };
    for (const char* text : cases) {
        const AdminUgcEvidence ev = AdminUgcEvidence::fromJson(parse(text));
        EXPECT_EQ(ev.postId, q("")) << text;
        EXPECT_FALSE(ev.post.has_value()) << text;
        EXPECT_TRUE(ev.edits.isEmpty()) << text;
        EXPECT_TRUE(ev.reports.isEmpty()) << text;
        EXPECT_TRUE(ev.logs.isEmpty()) << text;
    }
    // An entry that is an object is kept even when its fields are mistyped, unlike the entries
    // above. "nine", true and {} read as 0, while the number 12 in a text field becomes "12".
    const AdminUgcEvidence mistyped = AdminUgcEvidence::fromJson(
        parse(R"({"reports": [{"reason": "nine", "state": true, "at_ms": {}, "detail": 12}]})"));
    ASSERT_EQ(mistyped.reports.size(), 1);
    EXPECT_EQ(mistyped.reports[0].reason, 0);
    EXPECT_EQ(mistyped.reports[0].state, 0);
    EXPECT_EQ(mistyped.reports[0].atMs, 0);
    EXPECT_EQ(mistyped.reports[0].detail, q("12"));
}

// Every code must give some text, so that an unknown one stays visible to staff. Reasons 1 and 8
// have their own keys while 0, 9 and -2 show "#" and the number. Actions differ: 0, 6 and 11 fall
// back to a shared key that takes the number as a parameter, and 6 and 11 are gaps between codes
// that have texts.
TEST(AdminUgcEvidence, CodesWithoutTheirOwnTextShowTheirNumber) {
    struct Case {
        QString got;
        QString want;
    };
    const Case cases[] = {
        {adminUgcEvReason(0), q("#0")},
        {adminUgcEvReason(9), q("#9")},
        {adminUgcEvReason(-2), q("#-2")},
        {adminUgcEvReason(1), q("report_reason_1")},
        {adminUgcEvReason(8), q("report_reason_8")},
        {adminUgcEvReportState(0), q("#0")},
        {adminUgcEvReportState(4), q("#4")},
        {adminUgcEvReportState(1), q("admin_ugc_ev_rstate_1")},
        {adminUgcEvReportState(3), q("admin_ugc_ev_rstate_3")},
        {adminUgcEvAction(6), q("admin_ugc_ev_action_n")},  // with n = 6
        {adminUgcEvAction(0), q("admin_ugc_ev_action_n")},
        {adminUgcEvAction(11), q("admin_ugc_ev_action_n")},
        {adminUgcEvAction(1), q("admin_ugc_ev_action_1")},
        {adminUgcEvAction(10), q("admin_ugc_ev_action_10")},
        {adminUgcEvAction(12), q("admin_ugc_ev_action_12")},
        {adminUgcEvAction(16), q("admin_ugc_ev_action_16")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(AdminUgcEvidence, TimesBelowOneShowADash) {
    // The reference moment is noon of the same day as the time formatted below, and the full date
    // is still shown.
    const TimeBasis basis{QDateTime(QDate(2026, 12, 31), QTime(12, 0), QTimeZone::utc()), QTimeZone::utc()};
    EXPECT_EQ(adminUgcEvTime(0, basis), q("—"));
    EXPECT_EQ(adminUgcEvTime(-5, basis), q("—"));
    // 23:59:59.900 must be cut to 23:59. Rounding up would move it to the next day and, on this
    // date, the next year.
    const qint64 ms = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 900), QTimeZone::utc()).toMSecsSinceEpoch();
    EXPECT_EQ(adminUgcEvTime(ms, basis), q("2026-12-31 23:59"));
}

// The order of the checks matters. A gone author hides the name even though one is set, and an
// anonymous one shows no sn, only the account if there is one. Otherwise name and number are
// joined by a middle dot, which is left out when either is missing.
TEST(AdminUgcEvidence, AuthorLines) {
    struct Case {
        UgcAuthor author;
        QString want;
    };
    UgcAuthor gone;
    gone.gone = true;
    gone.name = q("Ana");
    UgcAuthor anon;
    anon.anon = true;
    anon.sn = q("2002");
    UgcAuthor anonAccount = anon;
    anonAccount.account = q("A-7");
    UgcAuthor named;
    named.name = q("Ana");
    named.sn = q("2002");
    UgcAuthor nameOnly;
    nameOnly.name = q("Ana");
    UgcAuthor snOnly;
    snOnly.sn = q("2002");
    const Case cases[] = {
        {gone, q("ugc_gone_user")},
        {anon, q("ugc_anon_name")},
        {anonAccount, q("ugc_anon_nameugc_anon_account")},  // no separator between them
        {named, q("Ana · ugc_account_n")},
        {nameOnly, q("Ana")},
        {snOnly, q("ugc_account_n")},
        {UgcAuthor{}, q("")},
    };
    for (const Case& c : cases) EXPECT_EQ(adminUgcEvAuthor(c.author), c.want);
}

// Shows a key with its parameters, so that what a text is given can be read.
class ParamEcho : public Translator {
public:
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // QMap iterates in key order, so the echoed parameters come out sorted whatever order the
    // caller added them in. That makes the expected strings below stable.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList out;
        for (auto it = params.begin(); it != params.end(); ++it) out << it.key() + QLatin1Char('=') + it.value();
        return params.isEmpty() ? key : key + QLatin1Char('(') + out.join(QLatin1Char(',')) + QLatin1Char(')');
    }
};

TEST(AdminUgcEvidence, ParametersOfTheCountedAndNumberedTexts) {
    ParamEcho echo;
    // The Registry is shared by the whole process and is handed a pointer to a local object. Keep
    // anything that can return early, such as an ASSERT, out of the stretch before the unbinding,
    // or the pointer would outlive echo.
    Registry::instance().bind<Translator>(&echo);
    QList<UgcMedia> media;
    // Three images, one video and one voice give i=3, v=1 and a=1. The "other" item is counted
    // nowhere, so the three numbers need not add up to the list's size.
    for (const char* kind : {"image", "video", "image", "voice", "other", "image"}) {
        UgcMedia m;
        m.kind = q(kind);
        media.append(m);
    }
    UgcAuthor anon;
    anon.anon = true;
    anon.account = q("A-7");
    UgcAuthor named;
    named.name = q("Ana");
    named.sn = q("2002");
    // The texts are built and stored while echo is bound. They can then be compared after it is
    // unbound.
    const QString got[] = {adminUgcEvMedia(media), adminUgcEvMedia({}), adminUgcEvAction(6), adminUgcEvAuthor(anon),
                           adminUgcEvAuthor(named)};
    Registry::instance().bind<Translator>(nullptr);
    EXPECT_EQ(got[0], q("admin_ugc_ev_media_n(a=1,i=3,v=1)"));
    EXPECT_EQ(got[1], q("admin_ugc_ev_media_n(a=0,i=0,v=0)"));
    EXPECT_EQ(got[2], q("admin_ugc_ev_action_n(n=6)"));
    EXPECT_EQ(got[3], q("ugc_anon_nameugc_anon_account(n=A-7)"));
    EXPECT_EQ(got[4], q("Ana · ugc_account_n(n=2002)"));
}

}  // namespace admin_ugc_evidence_test
}  // namespace zk
