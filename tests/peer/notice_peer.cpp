/*
 * Answers the notice and inbox calls of the demo server from lists held in memory. install()
 * routes each path to answer(), which logs the call, has followClock() bring the list versions up
 * to date and only then reads or changes notices, read marks and inboxes. Kind 1 sits at index 0
 * and kind 2 at index 1 in the notice, version and mark arrays, while one id counter serves both
 * lists. A client that sends back the current version gets its marks but no items, so a change to
 * a list has to move its version. Inboxes are separate: they are made when an account is first
 * seen and have no version.
 */
#include "peer/notice_peer.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace notice_peer_detail {

std::string s(const QString& t) {
    return t.toStdString();
}

// "en_US" → "en"; anything unknown reads English.
QString langOf(const QString& header) {
    // Only the part before the underscore counts: "ZH_CN" gives "zh", while an empty header,
    // "fr_FR" or the hyphenated "zh-CN" all end up as "en".
    const QString code = header.section(QLatin1Char('_'), 0, 0).toLower();
    if (code == QLatin1String("zh") || code == QLatin1String("ms")) return code;
    return QStringLiteral("en");
}

// The reverse of langOf() for the three known codes; any other code, an empty one too, gives
// "en_US".
QString fullLang(const QString& code) {
    if (code == QLatin1String("zh")) return QStringLiteral("zh_CN");
    if (code == QLatin1String("ms")) return QStringLiteral("ms_MY");
    return QStringLiteral("en_US");
}

QHash<QString, NoticePeer::Text> texts(const QString& en, const QString& enBody, const QString& zh,
                                       const QString& zhBody, const QString& ms, const QString& msBody) {
    return {{QStringLiteral("en"), {en, enBody}},
            {QStringLiteral("zh"), {zh, zhBody}},
            {QStringLiteral("ms"), {ms, msBody}}};
}

// An entry that is not a string becomes an empty string instead of being dropped. That keeps the
// list non-empty, which matters to "/inbox/read": {"ids": [5]} marks nothing there, whereas a
// missing or empty list marks everything.
QStringList idsAt(const Json& body) {
    QStringList out;
    if (!body.is_object()) return out;
    const auto it = body.find("ids");
    if (it == body.end() || !it->is_array()) return out;
    for (const Json& e : *it) out << (e.is_string() ? QString::fromStdString(e.get<std::string>()) : QString());
    return out;
}

// A missing or non-numeric value gives 0, which callers treat as "not given": it is no valid kind,
// and as "before" it means the first page. The number passes through a double, so a fraction is
// cut off (2.9 gives 2) and whole numbers are exact up to 2^53.
qint64 intAt(const Json& body, const char* key) {
    if (!body.is_object()) return 0;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return 0;
    return qint64(it->get<double>());
}

}  // namespace notice_peer_detail

NoticePeer::NoticePeer(std::function<qint64()> now) : m_now(std::move(now)) {}

int NoticePeer::count(const QString& path) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.path == path; }));
}

// Both ends are compared in whole seconds: a notice shows from the second it is due and is gone in
// the very second it expires. With at 100 and exp 160 it shows from 100 to 159.
bool NoticePeer::shown(const Notice& n, qint64 nowSec) const {
    return n.on && n.at <= nowSec && !(n.exp > 0 && n.exp <= nowSec);
}

// Compares the ids visible now with those recorded at the last request. It has to run before a
// version is compared or sent, because time alone changes what a list shows without any call that
// touches it.
void NoticePeer::followClock() {
    const qint64 now = m_now() / 1000;
    for (int k = 0; k < 2; ++k) {
        // Only ids are compared, so an edit to the text of a visible notice goes unnoticed here;
        // whoever makes one has to call changed().
        QSet<qint64> ids;
        for (const Notice& n : m_notices[k]) {
            if (shown(n, now)) ids.insert(n.id);
        }
        // A change that already moved the version needs no second move.
        if (m_shownRev[k] == m_rev[k] && ids != m_shown[k]) ++m_rev[k];
        // The set and the version it belongs to are stored together. On the first request the
        // stored version is 0 and the list's at least 1, so the set is just recorded and no
        // version moves.
        m_shown[k] = std::move(ids);
        m_shownRev[k] = m_rev[k];
    }
}

// The id alone is enough, since ids are unique across both lists. The pointer leads into the list
// itself: adding or removing a notice may invalidate it, so finish the edit first and then call
// changed() with the kind given back.
NoticePeer::Notice* NoticePeer::findNotice(qint64 id, int* kind) {
    for (int k = 0; k < 2; ++k) {
        for (Notice& n : m_notices[k]) {
            if (n.id != id) continue;
            if (kind) *kind = k == 1 ? 2 : 1;
            return &n;
        }
    }
    return nullptr;
}

// Moves the version only of the list that held the notice; an unknown id changes nothing and gives
// false. Read marks and stored translations for the id stay behind, which is harmless to later
// notices because ids are not reused.
bool NoticePeer::removeNotice(qint64 id) {
    for (int k = 0; k < 2; ++k) {
        if (m_notices[k].removeIf([id](const Notice& n) { return n.id == id; }) > 0) {
            ++m_rev[k];
            return true;
        }
    }
    return false;
}

QString NoticePeer::version(int kind) const {
    return QStringLiteral("v%1").arg(m_rev[kind == 2 ? 1 : 0]);
}

// The notice is due at once, and exp is an absolute time in seconds, not a duration. The first id
// given out is 101. Appending keeps ids ascending within a list, and seedDemo() relies on the new
// notice being the last one.
qint64 NoticePeer::addNotice(int kind, qint64 level, const QHash<QString, Text>& texts, qint64 exp) {
    Notice n;
    n.id = ++m_nextId;
    n.level = level;
    n.at = m_now() / 1000;
    n.exp = exp;
    n.texts = texts;
    const int k = kind == 2 ? 1 : 0;
    m_notices[k] << n;
    ++m_rev[k];
    return n.id;
}

void NoticePeer::seedDemo() {
    using notice_peer_detail::texts;
    const qint64 day = 24 * 3600;
    const qint64 now = m_now() / 1000;
    // Backdates the system notice just added, so it must follow its own addNotice() call directly;
    // after another one it would change the wrong notice.
    const auto back = [&](qint64 secs) { m_notices[0].last().at = now - secs; };
    addNotice(1, 1,
              texts(QStringLiteral("Welcome to Zemko"),
                    QStringLiteral("Your account is ready. Chats, the wallet and the shop are one tap away."),
                    QStringLiteral("欢迎使用 Zemko"), QStringLiteral("您的账户已就绪。聊天、钱包和商店触手可及。"),
                    QStringLiteral("Selamat datang ke Zemko"),
                    QStringLiteral("Akaun anda sedia. Sembang, dompet dan kedai hanya satu ketikan.")));
    back(3 * day);
    addNotice(1, 1,
              texts(QStringLiteral("Scheduled maintenance tonight"),
                    QStringLiteral("Transfers may be slow between 01:00 and 02:00."), QStringLiteral("今晚例行维护"),
                    QStringLiteral("01:00 至 02:00 期间转账可能较慢。"), QStringLiteral("Penyelenggaraan malam ini"),
                    QStringLiteral("Pemindahan mungkin perlahan antara 01:00 dan 02:00.")),
              now + 2 * day);
    back(day);
    addNotice(1, 1,
              texts(QStringLiteral("New sign-in protection"),
                    QStringLiteral("Sign-ins on new devices now ask your trusted device first."),
                    QStringLiteral("新的登录保护"), QStringLiteral("在新设备上登录时会先询问您的受信任设备。"),
                    QStringLiteral("Perlindungan log masuk baharu"),
                    QStringLiteral("Log masuk pada peranti baharu kini bertanya peranti dipercayai dahulu.")));
    back(3600);
    // The same for announcements. These are added newest first (2, 5, then 9 days old), the system
    // notices oldest first; listOf() sends them in stored order without sorting by time.
    const auto backA = [&](qint64 secs) { m_notices[1].last().at = now - secs; };
    addNotice(2, 2,
              texts(QStringLiteral("Fees change on the 1st"),
                    QStringLiteral("Card top-ups cost 0.5 % from next month. Wallet transfers stay free."),
                    QStringLiteral("下月 1 日起费用调整"),
                    QStringLiteral("下月起银行卡充值收取 0.5% 手续费，钱包转账仍免费。"),
                    QStringLiteral("Yuran berubah pada 1 haribulan"),
                    QStringLiteral("Tambah nilai kad dikenakan 0.5 % mulai bulan depan.")));
    backA(2 * day);
    addNotice(2, 1,
              texts(QStringLiteral("The news feed is here"),
                    QStringLiteral("Follow authors, like articles and publish your own from the dashboard."),
                    QStringLiteral("资讯上线了"), QStringLiteral("在首页关注作者、点赞文章并发布您自己的文章。"),
                    QStringLiteral("Suapan berita kini ada"),
                    QStringLiteral("Ikuti penulis, suka artikel dan terbitkan artikel anda dari papan pemuka.")));
    backA(5 * day);
    addNotice(2, 1,
              texts(QStringLiteral("Holiday opening hours"),
                    QStringLiteral("Support answers from 09:00 to 18:00 during the holidays."),
                    QStringLiteral("假期服务时间"), QStringLiteral("假期期间客服服务时间为 09:00 至 18:00。"),
                    QStringLiteral("Waktu operasi cuti"),
                    QStringLiteral("Sokongan menjawab dari 09:00 hingga 18:00 sepanjang cuti.")));
    backA(9 * day);
}

// The notice itself holds just the one text, so listOf() sends that text to readers of every
// language. The translations are kept apart under the notice's id and reach the data peer only
// through putTranslations().
qint64 NoticePeer::addUntranslated(const QString& lang, const Text& text, const QHash<QString, Text>& translations) {
    const qint64 id = addNotice(1, 1, {{lang, text}});
    m_translations.insert(id, translations);
    return id;
}

void NoticePeer::putTranslations(DataPeer& data) const {
    using namespace notice_peer_detail;
    for (const QList<Notice>& list : m_notices) {
        for (const Notice& n : list) {
            QHash<QString, Text> all = m_translations.value(n.id);
            // The notice's own texts go in last and so replace a stored translation for the same
            // language.
            for (auto it = n.texts.begin(); it != n.texts.end(); ++it) all.insert(it.key(), it.value());
            for (auto it = all.begin(); it != all.end(); ++it) {
                const Json texts{{"title", s(it->title)}, {"content", s(it->content)}};
                // The app asks in its language with or without the territory ("en_US", "en").
                data.putTexts(7, QString::number(n.id), it.key(), texts);
                data.putTexts(7, QString::number(n.id), fullLang(it.key()), texts);
            }
        }
    }
}

// The first access creates an empty mark for the account, so callers need no check for a new one.
NoticePeer::Mark& NoticePeer::markOf(int kind, const QString& sn) {
    return m_marks[kind == 2 ? 1 : 0][sn];
}

Json NoticePeer::markJson(int kind, const QString& sn) {
    const Mark& m = markOf(kind, sn);
    // A QSet has no fixed order, so the ids are sorted to make equal marks give equal replies.
    QList<qint64> ids(m.readids.begin(), m.readids.end());
    std::sort(ids.begin(), ids.end());
    Json list = Json::array();
    for (qint64 id : ids) list.push_back(id);
    return Json{{"readmax", m.readmax}, {"readids", std::move(list)}};
}

Json NoticePeer::listOf(int kind, const QString& sn, const QString& lang, const QString& version) {
    using namespace notice_peer_detail;
    const QString code = langOf(lang);
    Json out = Json::object();
    out["translate"] = translate;
    out["mark"] = markJson(kind, sn);
    // The mark and the translate flag are already in the reply at this point: reading a notice
    // does not move the version, so a client holding the current list still has to learn of new
    // marks.
    if (version == this->version(kind)) {
        out["unchanged"] = true;
        return out;
    }
    out["unchanged"] = false;
    out["version"] = s(this->version(kind));
    Json items = Json::array();
    const qint64 now = m_now() / 1000;
    for (const Notice& n : notices(kind)) {
        if (!shown(n, now)) continue;
        // A notice without a text in the language comes in English, marked so.
        // One written in a single other language comes in that one.
        QString in = n.texts.contains(code) ? code : QStringLiteral("en");
        // Reached when neither the wanted language nor English exists. A notice held only in "ms"
        // and asked for in "zh" first tries "en", then takes "ms" and is sent with lang "ms_MY".
        // Sorting the keys makes the choice stable when there are several, as QHash order is not.
        if (!n.texts.contains(in) && !n.texts.isEmpty()) {
            QStringList langs = n.texts.keys();
            langs.sort();
            in = langs.first();
        }
        const Text t = n.texts.value(in);
        items.push_back(Json{{"id", n.id},
                             {"level", n.level},
                             {"title", s(t.title)},
                             {"content", s(t.content)},
                             {"at", n.at},
                             {"exp", n.exp},
                             {"lang", s(fullLang(in))}});
    }
    out["items"] = std::move(items);
    return out;
}

// The reference points into a hash, so use it before the inbox of another new account is made:
// that insertion can move the entries.
QList<NoticePeer::InboxMsg>& NoticePeer::inboxOf(const QString& sn) {
    auto it = m_inbox.find(sn);
    if (it != m_inbox.end()) return *it;
    QList<InboxMsg>& box = m_inbox[sn];
    const qint64 now = m_now();
    const auto actor = [](const char* sn, const char* name) {
        return Json{{"sn", sn}, {"name", name}, {"avatar", ""}};
    };
    // Messages are appended, so the calls below have to run from the newest to the oldest (20
    // minutes, then 3, 26 and 50 hours) to keep the box newest first.
    const auto add = [&](InboxMsg m, qint64 agoMs) {
        m.msgid = QString::number(++m_nextMsg);
        m.updateMs = now - agoMs;
        box << m;
    };
    InboxMsg like;
    like.kind = 2;
    // The count may exceed the actors listed: three people liked the article, and two are named.
    like.actorcount = 3;
    like.actorinfo = {actor("2001", "Mira Okafor"), actor("2002", "Tomas Lind")};
    like.preview = QStringLiteral("Night markets worth the trip");
    add(like, 20 * 60 * 1000);
    InboxMsg reply;
    reply.kind = 1;
    reply.actorinfo = {actor("2003", "Lena Park")};
    reply.preview = QStringLiteral("Great tips — the noodle stall was perfect!");
    add(reply, 3 * 3600 * 1000);
    InboxMsg review;
    review.kind = 3;
    review.actorcount = 0;
    review.refid = QStringLiteral("2");
    review.preview = QStringLiteral("Your article passed review");
    review.unread = false;
    add(review, 26 * 3600 * 1000);
    InboxMsg tip;
    tip.kind = 6;
    tip.actorinfo = {actor("2004", "Ari Nugroho")};
    tip.preview = QStringLiteral("Thanks for the guide");
    tip.unread = false;
    add(tip, 50 * 3600 * 1000);
    return box;
}

QString NoticePeer::addInbox(const QString& sn, InboxMsg msg) {
    QList<InboxMsg>& box = inboxOf(sn);
    msg.msgid = QString::number(++m_nextMsg);
    // Times stay distinct, so paging before a time never skips a message.
    if (msg.updateMs == 0) msg.updateMs = box.isEmpty() ? m_now() : std::max(m_now(), box.first().updateMs + 1);
    box.prepend(msg);
    return msg.msgid;
}

qint64 NoticePeer::tick() {
    using notice_peer_detail::texts;
    ++m_ticks;
    // Calls 1 and 2 give 0 and call 3 adds "Weekly update 1". The level alternates, because the
    // count is odd at 3 and 9 (level 1) and even at 6 and 12 (level 2).
    if (m_ticks % 3 != 0) return 0;
    const QString n = QString::number(m_ticks / 3);
    return addNotice(2, m_ticks % 2 == 0 ? 2 : 1,
                     texts(QStringLiteral("Weekly update %1").arg(n),
                           QStringLiteral("What is new this week in chats, the wallet and the shop."),
                           QStringLiteral("每周更新 %1").arg(n), QStringLiteral("本周聊天、钱包和商店的新变化。"),
                           QStringLiteral("Kemas kini mingguan %1").arg(n),
                           QStringLiteral("Apa yang baharu minggu ini dalam sembang, dompet dan kedai.")));
}

Json NoticePeer::answer(const QString& path, const QString& sn, const QString& lang, const Json& body,
                        SealedReply& failure, bool& failed) {
    using namespace notice_peer_detail;
    // Logged before any check, so count() includes refused calls as well.
    calls << Call{path, sn, body};
    failed = false;
    followClock();
    const int kind = int(intAt(body, "kind"));
    if (path.startsWith(QLatin1String("/notice/")) && kind != 1 && kind != 2) {
        failed = true;
        failure = SealedReply::failure(ResponseCode::customError, QStringLiteral("system.bad_param"),
                                       QStringLiteral("Unknown notice kind."));
        return Json();
    }
    if (path == QLatin1String("/notice/list")) {
        const QString version = body.contains("version") && body["version"].is_string()
                                    ? QString::fromStdString(body["version"])
                                    : QString();
        return listOf(kind, sn, lang, version);
    }
    if (path == QLatin1String("/notice/read")) {
        markOf(kind, sn).readids.insert(intAt(body, "id"));
        return Json{{"mark", markJson(kind, sn)}};
    }
    if (path == QLatin1String("/notice/read-all")) {
        Mark& m = markOf(kind, sn);
        // Ids grow, so one number can stand for all notices up to it, and the single marks can
        // then be dropped. After 102 was read on its own, reading all of 101 to 103 leaves readmax
        // 103 and no readids. The maximum keeps readmax from falling when the newest notice has
        // been removed.
        for (const Notice& n : notices(kind)) m.readmax = std::max(m.readmax, n.id);
        m.readids.clear();
        return Json{{"mark", markJson(kind, sn)}};
    }
    QList<InboxMsg>& box = inboxOf(sn);
    if (path == QLatin1String("/inbox/list")) {
        const qint64 before = intAt(body, "before");
        Json out = Json::array();
        for (const InboxMsg& m : box) {
            // The bound is exclusive: a client passes the time of the last message it holds and
            // gets the ones strictly older. With 0 or no "before" the page starts at the newest.
            if (before > 0 && m.updateMs >= before) continue;
            if (int(out.size()) >= kInboxPage) break;
            Json actors = Json::array();
            Json names = Json::array();
            for (const Json& a : m.actorinfo) {
                actors.push_back(a);
                names.push_back(a.value("sn", ""));
            }
            out.push_back(
                Json{{"msgid", s(m.msgid)},
                     {"kind", m.kind},
                     {"actorcount", m.actorcount},
                     {"actors", std::move(names)},
                     {"targettype", m.targettype},
                     {"targetid", s(m.targetid)},
                     {"refid", s(m.refid)},
                     {"preview", s(m.preview)},
                     {"unread", m.unread},
                     {"updatetime",
                      s(QDateTime::fromMSecsSinceEpoch(m.updateMs, QTimeZone::utc()).toString(Qt::ISODateWithMs))},
                     {"actorinfo", std::move(actors)}});
        }
        return out;
    }
    if (path == QLatin1String("/inbox/read")) {
        const QStringList ids = idsAt(body);
        for (InboxMsg& m : box) {
            if (ids.isEmpty() || ids.contains(m.msgid)) m.unread = false;
        }
        return Json::object();
    }
    if (path == QLatin1String("/inbox/delete")) {
        const QStringList ids = idsAt(body);
        // Unlike reading, an empty list here deletes nothing.
        box.removeIf([&](const InboxMsg& m) { return ids.contains(m.msgid); });
        return Json::object();
    }
    if (path == QLatin1String("/inbox/unread")) {
        const qint64 n = std::count_if(box.begin(), box.end(), [](const InboxMsg& m) { return m.unread; });
        return Json{{"unread", n}};
    }
    failed = true;
    failure = SealedReply::failure(ResponseCode::customError, QStringLiteral("system.not_found"),
                                   QStringLiteral("Unknown call."));
    return Json();
}

void NoticePeer::install(TestPeer& api) {
    for (const char* p : {"/notice/list", "/notice/read", "/notice/read-all", "/inbox/list", "/inbox/read",
                          "/inbox/unread", "/inbox/delete"}) {
        const QString path = QString::fromLatin1(p);
        // The path is captured by value because the loop's variable is gone when a call comes in.
        // The handler also keeps this pointer, so the peer has to live as long as api serves
        // calls.
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            SealedReply failure;
            bool failed = false;
            Json value = answer(path, call.session.sn, QString::fromUtf8(call.request.header("lang")), call.body,
                                failure, failed);
            if (failed) return failure;
            return SealedReply::success(value);
        });
    }
}

}  // namespace zk::peer
