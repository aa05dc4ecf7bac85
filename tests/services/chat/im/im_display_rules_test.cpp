// The IM screens' small rules: the list filter and badges, the forward
// targets, presence split of support titles, media labels, the image save rule
// under burn-after-reading and the file viewer's text preview boundary.
#include "core/registry.h"
#include "core/translator.h"
#include "services/chat/im/im_display_rules.h"

#include <gtest/gtest.h>

namespace zk::im_display_rules_test {

// The defaults describe an ordinary chat: no flags, nothing unread and no remark, so a case names
// only what it is about.
Conversation conv(int type, const QString& id, const QString& name, qint64 flags = 0, qint64 unread = 0,
                  const QString& remark = {}) {
    Conversation c;
    c.convtype = type;
    c.id = id;
    c.name = name;
    c.flags = flags;
    c.unread = unread;
    c.remark = remark;
    return c;
}

// A template, so that it takes whatever list type a rule returns. Comparing the "type:id" keys
// checks both which chats are there and their order.
template <typename List>
QStringList keys(const List& list) {
    QStringList out;
    for (const Conversation& c : list) out << c.key();
    return out;
}

TEST(ImDisplayRules, FilterKeepsOrderSplitsArchiveAndMatchesRemarkOrIdAsStored) {
    // Two open chats and two archived ones. Bob has the remark Boss, and only Team has unread
    // messages, so each query below can tell name, remark and id apart.
    const QList<Conversation> all{conv(1, "A77", "Alice", ConvFlag::pinned), conv(1, "b2", "Bob", 0, 0, "Boss"),
                                  conv(2, "g1", "Team", ConvFlag::archived, 3), conv(1, "c3", "Carol", ConvFlag::archived)};
    struct Case {
        const char* query;
        bool archived;
        QStringList want;
    } cases[] = {
        {"", false, {"1:A77", "1:b2"}},
        {"   ", false, {"1:A77", "1:b2"}},
        {"", true, {"2:g1", "1:c3"}},
        {"BOSS", false, {"1:b2"}},   // the remark, case-folded
        {"bob", false, {}},          // a remark hides the name
        {"a77", false, {}},          // ids compare as stored
        {"A", false, {"1:A77"}},     // lower-cased query "a" is in "alice"
        {"team", true, {"2:g1"}},
    };
    for (const Case& c : cases) {
        const ConvFilter f = filterConversations(all, QString::fromUtf8(c.query), c.archived);
        EXPECT_EQ(keys(f.visible), c.want) << c.query << " archived=" << c.archived;
        EXPECT_TRUE(f.hasArchived) << "counted whatever the view and query";
    }
    EXPECT_FALSE(filterConversations({all[0]}, {}, false).hasArchived);
    // Counts chats, not messages: Team has 3 unread and Carol none, which gives 1.
    EXPECT_EQ(archivedUnread(all), 1);
}

TEST(ImDisplayRules, BadgesAndMarks) {
    // Zero and negative counts show no badge, 99 is the last exact number, and from 100 on the
    // text stays "99+".
    const std::pair<qint64, const char*> badges[] = {{0, ""}, {-1, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {5000, "99+"}};
    for (const auto& [n, want] : badges) EXPECT_EQ(unreadBadgeText(n), QString::fromUtf8(want)) << n;
    Conversation c;
    // A mention at the read position has been seen; only one beyond it counts, so 5 against 5 is
    // false and 6 against 5 is true.
    c.readSeq = 5;
    c.mentionseq = 5;
    EXPECT_FALSE(mentionsMe(c));
    c.mentionseq = 6;
    EXPECT_TRUE(mentionsMe(c));
}

TEST(ImDisplayRules, ForwardTargetsSkipArchivedOfferFriendsOnceAndSearch) {
    Friend ann;
    ann.sn = "2001";
    ann.name = "Ann";
    // The friends are copies of Ann that differ in what the case needs: 2002 has state 2 and must
    // not be offered, 2003 has an archived chat and a remark, 2004 already has an open chat.
    Friend gone = ann;
    gone.sn = "2002";
    gone.state = 2;
    Friend archivedPeer = ann;
    archivedPeer.sn = "2003";
    archivedPeer.remark = "Zed";
    Friend chatting = ann;
    chatting.sn = "2004";
    const QList<Conversation> convs{conv(1, "2004", "Dan"), conv(1, "2003", "Old", ConvFlag::archived), conv(2, "G9", "Crew")};
    const QList<Conversation> all = forwardTargets(convs, {ann, gone, archivedPeer, chatting}, {});
    // Open chats come first, then friends without one. 2004 appears once, as a chat; 2003 loses
    // its archived chat "Old" but returns as a friend, under its remark.
    EXPECT_EQ(keys(all), (QStringList{"1:2004", "2:G9", "1:2001", "1:2003"}));
    EXPECT_EQ(all[3].name, "Zed") << "a friend target is named by remark, name or sn";
    // The query is trimmed and case-folded before it is compared with the remark, so " zED " finds
    // "Zed".
    EXPECT_EQ(keys(forwardTargets(convs, {ann, archivedPeer}, " zED ")), QStringList{"1:2003"});
    EXPECT_EQ(keys(forwardTargets(convs, {}, "g9")), QStringList{}) << "ids compare as stored";
}

// A translator of the presence forms only.
class PresenceTexts : public Translator {
public:
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        // The day form has no @n on purpose, so the split also meets a form without a place for a
        // count. Unknown keys come back unchanged.
        static const QMap<QString, QString> t{{"im_online", "Online"},
                                              {"im_last_seen_min", "Seen @n min ago"},
                                              {"im_last_seen_hour", "@n h"},
                                              {"im_last_seen_day", "no marker"}};
        return t.value(key, key);
    }
};

TEST(ImDisplayRules, SupportTitleSplitsOnlyAPresenceTail) {
    PresenceTexts texts;
    // The registry is given the address of a local object. The checks below use EXPECT, so a
    // mismatch does not skip the unbinding at the end.
    Registry::instance().bind<Translator>(&texts);
    struct Case {
        QString title;
        QString head;
        std::optional<QString> presence;
    } cases[] = {
        {"Help desk · Online", "Help desk", "Online"},
        {"A · B · Seen 12 min ago", "A · B", "Seen 12 min ago"},
        {"Help · 3 h", "Help", "3 h"},
        {"Help · Seen  min ago", "Help · Seen  min ago", std::nullopt},     // empty count
        {"Help · Seen 1x min ago", "Help · Seen 1x min ago", std::nullopt}, // not all digits
        {"Help · Away", "Help · Away", std::nullopt},
        {"Help - Online", "Help - Online", std::nullopt},
        {"", "", std::nullopt},
    };
    // Only the last " · " part is tried as presence: "A · B · Seen 12 min ago" keeps "A · B" as
    // its head. When the tail fits no form, the whole title stays in the head.
    for (const Case& c : cases) {
        const auto [head, presence] = imSplitPresence(c.title);
        EXPECT_EQ(head, c.head) << c.title.toStdString();
        EXPECT_EQ(presence, c.presence) << c.title.toStdString();
    }
    // Unbinds before texts goes out of scope; otherwise later tests would reach a destroyed
    // translator.
    Registry::instance().bind<Translator>(nullptr);
}

TEST(ImDisplayRules, SupportAccountsAndSupportOnlyPeers) {
    ImSupportSource source;
    source.isSupport = [](const QString& sn) { return sn == "9000"; };
    // Differs from the support number by one letter, so 9000 is support but no friend in the first
    // checks.
    auto friends = [](const QString& sn) { return sn == "9000b"; };
    EXPECT_FALSE(imIsSupportSn(nullptr, "9000"));
    EXPECT_FALSE(imIsSupportSn(&source, ""));
    EXPECT_TRUE(imIsSupportSn(&source, "9000"));
    EXPECT_TRUE(imSupportOnlyPeer(&source, "9000", "1001", friends));
    EXPECT_FALSE(imSupportOnlyPeer(&source, "1002", "1001", friends));
    EXPECT_TRUE(imSupportOnlyPeer(&source, "1002", "9000", friends)) << "the user is the support account";
    // Now the support account is also the friend. Friendship wins, so the peer is no longer
    // support-only.
    source.isSupport = [](const QString& sn) { return sn == "9000b"; };
    EXPECT_FALSE(imSupportOnlyPeer(&source, "9000b", "1001", friends)) << "a support account that is a friend";
    // An empty peer is refused even though the user, 9000b, is the support account here.
    EXPECT_FALSE(imSupportOnlyPeer(&source, "", "9000b", friends));
}

TEST(ImDisplayRules, MediaLabels) {
    // Minutes never roll over into hours: 3600 s is "60:00" and 6000 s is "100:00".
    const std::pair<qint64, const char*> clocks[] = {{0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {3600, "60:00"}, {6000, "100:00"}};
    for (const auto& [s, want] : clocks) EXPECT_EQ(mmss(s), QString::fromUtf8(want)) << s;
    // The percentage is cut, not rounded (0.999 gives 99%), and held within 0 to 100. A failed
    // send, missing progress or a false stage gives no text.
    struct Pct {
        bool failed;
        std::optional<double> progress;
        bool stage;
        std::optional<QString> want;
    } pcts[] = {
        {false, 0.999, true, "99%"}, {false, 0.5, true, "50%"}, {false, 1.7, true, "100%"}, {false, -1, true, "0%"},
        {true, 0.5, true, std::nullopt}, {false, std::nullopt, true, std::nullopt}, {false, 0.5, false, std::nullopt},
    };
    for (const Pct& p : pcts) EXPECT_EQ(videoSendPercentText(p.failed, p.progress, p.stage), p.want);
    // Takes milliseconds and leaves the minutes unpadded: 754000 ms is 754 s, 12 × 60 + 34, hence
    // "12:34".
    EXPECT_EQ(voiceClock(7000), "0:07");
    EXPECT_EQ(voiceClock(754000), "12:34");
    // The width grows with the length, 80 at 0 s, 89 at 3 s and 200 at 60 s. The current bubble at
    // 3 s and the expired one at 0 s are both 160.
    const std::tuple<qint64, bool, bool, int> widths[] = {{3, false, false, 89}, {3, true, false, 160}, {60, false, false, 200},
                                                           {0, false, true, 160}, {0, false, false, 80}};
    for (const auto& [secs, current, expired, want] : widths) EXPECT_EQ(voiceBubbleWidth(secs, current, expired), want) << secs;
    // Coordinates are rounded to five decimals, so 2.123456 becomes 2.12346; an accuracy of 0
    // leaves out the ± part.
    EXPECT_EQ(locationCoordsText(31.2, 121, 0), "31.20000, 121.00000");
    EXPECT_EQ(locationCoordsText(-1.5, 2.123456, 25), QString::fromUtf8("-1.50000, 2.12346  ±25m"));
}

TEST(ImDisplayRules, HistoryOfferNeedsSixMessagesAndFourFifthsLocked) {
    // Marks the first locked messages as undecryptable, so locked must not exceed total.
    auto messages = [](int total, int locked) {
        QList<ChatMessage> out(total);
        for (int i = 0; i < locked; ++i) out[i].undecryptable = true;
        return out;
    };
    // Five of five are locked, yet five messages are too few. With ten, 8 is exactly four fifths
    // and enough, while 7 is not.
    EXPECT_FALSE(historyShouldOffer(messages(5, 5)));
    EXPECT_TRUE(historyShouldOffer(messages(10, 8)));
    EXPECT_FALSE(historyShouldOffer(messages(10, 7)));
}

TEST(ImDisplayRules, ImagesBurningAfterReadingCannotBeSaved) {
    auto message = [](const QString& key, int burn, int state) {
        ChatMessage m;
        m.convkey = key;
        m.state = state;
        if (burn > 0) m.extra = QStringLiteral("{\"burn\":%1}").arg(burn);
        return m;
    };
    // Only direct chat 1:b burns after reading.
    const ConvFlagLookup lookup = [](int type, const QString& id, qint64 bit) {
        return type == 1 && id == "b" && bit == ConvFlag::burn;
    };
    auto convOn = [&](const ChatMessage& m) { return convBurnOnFrom(m, lookup); };
    // Either the chat's flag or the message's own seconds forbids saving. The recalled and burned
    // rows carry 30 seconds and are still allowed, since the rule applies to messages in normal
    // state.
    struct Case {
        ChatMessage m;
        bool allowed;
    } cases[] = {
        {message("1:a", 0, MsgState::normal), true},
        {message("1:b", 0, MsgState::normal), false},
        {message("2:b", 0, MsgState::normal), true},          // a group never burns by conversation
        {message("2:g", 30, MsgState::normal), false},        // its own burn seconds, in a group too
        {message("1:a", 30, MsgState::recalled), true},
        {message("1:a", 30, MsgState::burned), true},
        {message("1:b:x", 0, MsgState::normal), true},        // not exactly one ":"
        {message("b", 0, MsgState::normal), true},
        {message("x:b", 0, MsgState::normal), true},
    };
    for (const Case& c : cases) EXPECT_EQ(imageSaveAllowed(c.m, convOn), c.allowed) << c.m.convkey.toStdString();
}

TEST(ImDisplayRules, TextPreviewUpTo256KiBOfValidUtf8) {
    // Exactly the limit is accepted, and the next case adds one byte to cross it.
    const QByteArray exact(kTextPreviewMax, 'a');
    struct Case {
        QByteArray bytes;
        const char* name;
        const char* mime;
        bool text;
    } cases[] = {
        {exact, "x.log", "", true},
        {exact + "a", "x.log", "", false},
        {"{}", "payload", "application/json", true},
        {"ok", "a.YML", "application/octet-stream", true},
        {"ok", "a.bin", "TEXT/plain", true},
        {"ok", "a.bin", "image/svg+xml", true},
        {"ok", "a.bin", "application/pdf", false},
        {QByteArray("\xff\xfe bad"), "a.txt", "", false},
        {QByteArray("caf\xc3\xa9"), "a.md", "", true},
    };
    // Either the extension or the mime type is enough, both whatever their case: "a.YML" passes as
    // octet-stream, and "payload" passes by its json type. Size and valid UTF-8 are still
    // required, so bytes ff fe fail even in a .txt.
    for (const Case& c : cases) {
        const auto text = fileTextPreview(c.bytes, QString::fromUtf8(c.name), QString::fromUtf8(c.mime));
        EXPECT_EQ(text.has_value(), c.text) << c.name << " " << c.bytes.size();
    }
    EXPECT_EQ(fileTextPreview(QByteArray("caf\xc3\xa9"), "a.md", {}), QString::fromUtf8("café"));
}

TEST(ImDisplayRules, TileTimesParseServerTextsAndDropTheRest) {
    TimeBasis basis;
    basis.zone = QTimeZone::utc();
    // It is 20:00 UTC on 18 December, already 04:00 on the 19th at UTC+8, which the cases around
    // midnight rely on.
    basis.now = QDateTime(QDate(2026, 12, 18), QTime(20, 0), basis.zone);
    EXPECT_EQ(convTileTime("", basis), "");
    EXPECT_EQ(convTileTime("yesterday", basis), "");
    // Zone-less texts are the server's UTC+8: one written after its midnight
    // is still today on a device west of it, not tomorrow's date.
    EXPECT_EQ(convTileTime("2026-12-18 16:05:00.123", basis), "08:05");
    EXPECT_EQ(convTileTime("2026-12-18T16:05:00", basis), "08:05");
    // 01:30 on the 19th at UTC+8 is 17:30 UTC on the 18th, the same day as now, so the clock time
    // is shown.
    EXPECT_EQ(convTileTime("2026-12-19 01:30:00.000", basis), "17:30");
    // An offset in the text overrides the UTC+8 default: 08:05 at +02:00 is 06:05 UTC.
    EXPECT_EQ(convTileTime("2026-12-18T08:05:00+02:00", basis), "06:05");
    EXPECT_EQ(convTileTime("2026-12-18T08:05:00Z", basis), "08:05");
    // Only the display zone changes; now is still the same instant, 04:00 on the 19th here, so
    // 01:30 that day counts as today.
    basis.zone = QTimeZone(8 * 3600);
    EXPECT_EQ(convTileTime("2026-12-19 01:30:00.000", basis), "01:30");
}

}  // namespace zk::im_display_rules_test
