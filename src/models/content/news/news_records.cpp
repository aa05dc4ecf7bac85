#include "models/content/news/news_records.h"
#include "core/json.h"
#include "core/util/int_range.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace zk {

namespace news_read {

namespace {
const Json* at(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

QString textOf(const Json& v) {
    if (v.is_string()) return toQString(v.get<std::string>());
    return toQString(v.dump());
}

qint64 integerOf(const Json& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return v.get<qint64>();
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // Beyond the 64-bit range (or not a number) reads as 0 rather than wrapping.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
        return qint64(d);
    }
    bool ok = false;
    const qint64 n = textOf(v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}
}  // namespace

QString text(const Json& map, const char* key) {
    const Json* v = at(map, key);
    return v ? textOf(*v) : QString();
}

qint64 integer(const Json& map, const char* key) {
    const Json* v = at(map, key);
    return v ? integerOf(*v) : 0;
}

bool flag(const Json& map, const char* key) {
    const Json* v = at(map, key);
    return v && v->is_boolean() && v->get<bool>();
}

Json object(const Json& map, const char* key) {
    const Json* v = at(map, key);
    return v && v->is_object() ? *v : Json::object();
}

std::optional<QDateTime> time(const Json& map, const char* key) {
    const Json* v = at(map, key);
    if (!v) return std::nullopt;
    const QString s = textOf(*v).trimmed();
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) return std::nullopt;
    return t.toLocalTime();
}

QStringList texts(const Json& map, const char* key) {
    QStringList out;
    const Json* v = at(map, key);
    if (!v || !v->is_array()) return out;
    for (const Json& e : *v) out << (e.is_null() ? QStringLiteral("null") : textOf(e));
    return out;
}

}  // namespace news_read

namespace news_records_detail {
using namespace news_read;

std::string s(const QString& t) {
    return t.toStdString();
}
}  // namespace news_records_detail

NewsAuthor NewsAuthor::fromMap(const Json& m) {
    using namespace news_read;
    NewsAuthor a;
    a.sn = text(m, "sn");
    a.name = text(m, "name");
    a.avatar = text(m, "avatar");
    a.official = flag(m, "official");
    a.badge = flag(m, "badge");
    a.unavailable = flag(m, "unavailable");
    return a;
}

NewsCard NewsCard::fromMap(const Json& m) {
    using namespace news_read;
    NewsCard c;
    c.newsid = text(m, "newsid");
    c.title = text(m, "title");
    c.cover = text(m, "cover");
    c.sortid = text(m, "sortid");
    c.source = text(m, "source");
    c.thumbs = texts(m, "thumbs");
    c.videosec = integer(m, "videosec");
    c.heat = integer(m, "heat");
    c.likes = integer(m, "likes");
    c.comments = integer(m, "comments");
    c.state = integer(m, "state");
    c.publishedat = time(m, "publishedat");
    c.author = NewsAuthor::fromMap(object(m, "author"));
    return c;
}

NewsCard NewsCard::copyWith(qint64 heat_, qint64 likes_) const {
    NewsCard c = *this;
    c.heat = heat_;
    c.likes = likes_;
    return c;
}

NewsBlock NewsBlock::fromMap(const Json& m) {
    NewsBlock b;
    b.t = news_read::text(m, "t");
    b.text = news_read::text(m, "text");
    b.key = news_read::text(m, "key");
    b.thumb = news_read::text(m, "thumb");
    b.cover = news_read::text(m, "cover");
    b.w = news_read::integer(m, "w");
    b.h = news_read::integer(m, "h");
    b.sec = news_read::integer(m, "sec");
    b.alt = news_read::text(m, "alt");
    b.kind = news_read::integer(m, "kind");
    b.merchantid = news_read::text(m, "merchantid");
    b.productid = news_read::text(m, "productid");
    return b;
}

Json NewsBlock::toMap() const {
    using news_records_detail::s;
    Json m = Json::object();
    if (isShop()) {
        m["t"] = "shop";
        m["kind"] = kind;
        m["merchantid"] = s(merchantid);
        m["productid"] = kind == 1 ? s(productid) : std::string();
        return m;
    }
    m["t"] = s(t);
    if (!text.isEmpty()) m["text"] = s(text);
    if (!key.isEmpty()) m["key"] = s(key);
    if (!thumb.isEmpty()) m["thumb"] = s(thumb);
    if (!cover.isEmpty()) m["cover"] = s(cover);
    if (w > 0) m["w"] = w;
    if (h > 0) m["h"] = h;
    if (sec > 0) m["sec"] = sec;
    if (!alt.isEmpty()) m["alt"] = s(alt);
    return m;
}

QMap<QString, QString> NewsBlock::shopData() const {
    return {{QStringLiteral("kind"), QString::number(kind)},
            {QStringLiteral("merchantid"), merchantid},
            {QStringLiteral("productid"), productid}};
}

NewsBlock NewsBlock::fromShopData(const QMap<QString, QString>& data) {
    NewsBlock b;
    b.t = QStringLiteral("shop");
    bool ok = false;
    const qint64 k = data.value(QStringLiteral("kind")).toLongLong(&ok);
    b.kind = ok ? k : 0;
    b.merchantid = data.value(QStringLiteral("merchantid"));
    b.productid = data.value(QStringLiteral("productid"));
    return b;
}

bool NewsBlock::isText() const {
    return t == QLatin1String("p") || t == QLatin1String("h") || t == QLatin1String("quote");
}

NewsDetail NewsDetail::fromMap(const Json& m) {
    using namespace news_read;
    NewsDetail d;
    d.card = NewsCard::fromMap(m);
    if (m.is_object()) {
        auto it = m.find("blocks");
        if (it != m.end() && it->is_array()) {
            for (const Json& e : *it) d.blocks << NewsBlock::fromMap(e.is_object() ? e : Json::object());
        }
    }
    d.lang = text(m, "lang");
    d.sourceurl = text(m, "sourceurl");
    d.officialnote = text(m, "officialnote");
    d.rejectreason = text(m, "rejectreason");
    d.views = integer(m, "views");
    d.rants = integer(m, "rants");
    d.liked = flag(m, "liked");
    d.mine = flag(m, "mine");
    d.translatable = flag(m, "translatable");
    return d;
}

NewsActed NewsActed::fromMap(const Json& m) {
    return {NewsCard::fromMap(m), news_read::integer(m, "reason")};
}

NewsMineItem NewsMineItem::fromMap(const Json& m) {
    using namespace news_read;
    return {NewsCard::fromMap(m), text(m, "rejectreason"), integer(m, "views"), time(m, "createtime")};
}

namespace news_records_detail {
// 60 unless the key holds a value.
qint64 scoreOf(const Json& m) {
    if (!m.is_object()) return 60;
    auto it = m.find("score");
    if (it == m.end() || it->is_null()) return 60;
    return integer(m, "score");
}
}  // namespace news_records_detail

AuthorStats AuthorStats::fromMap(const Json& m) {
    using namespace news_read;
    AuthorStats a;
    a.submitted = integer(m, "submitted");
    a.approved = integer(m, "approved");
    a.likes = integer(m, "likes");
    a.score = news_records_detail::scoreOf(m);
    a.badge = flag(m, "badge");
    return a;
}

ReviewItem ReviewItem::fromMap(const Json& m) {
    return {NewsDetail::fromMap(m), news_records_detail::scoreOf(m), news_read::text(m, "ver")};
}

ReportGroup ReportGroup::fromMap(const Json& m) {
    using namespace news_read;
    ReportGroup g;
    g.targettype = integer(m, "targettype");
    g.targetid = text(m, "targetid");
    g.count = integer(m, "count");
    if (m.is_object()) {
        auto it = m.find("reasons");
        if (it != m.end() && it->is_array()) {
            for (const Json& e : *it) g.reasons << integer(Json{{"v", e}}, "v");
        }
    }
    g.details = texts(m, "details");
    g.evidence = texts(m, "evidence");
    g.preview = text(m, "preview");
    g.form = integer(m, "form");
    g.formLabel = text(m, "form_label");
    g.type = integer(m, "type");
    g.typeName = text(m, "type_name");
    g.typeLabel = text(m, "type_label");
    g.target = text(m, "target");
    g.hostTitle = text(m, "host_title");
    if (m.is_object()) {
        auto it = m.find("can_handle");
        g.canHandle = !(it != m.end() && it->is_boolean() && !it->get<bool>());
    }
    return g;
}

ReportGroup ReportGroup::denied() const {
    ReportGroup g = *this;
    g.details.clear();
    g.evidence.clear();
    g.preview.clear();
    g.hostTitle.clear();
    g.canHandle = false;
    return g;
}

NewsConfig NewsConfig::fromMap(const Json& m) {
    using namespace news_read;
    NewsConfig c;
    c.mediabase = text(m, "mediabase");
    c.imagemaxsize = integer(m, "imagemaxsize");
    c.imagemaxcount = integer(m, "imagemaxcount");
    c.thumbmaxsize = integer(m, "thumbmaxsize");
    c.imagetypes = texts(m, "imagetypes");
    c.videomaxsize = integer(m, "videomaxsize");
    c.videomaxcount = integer(m, "videomaxcount");
    c.videotypes = texts(m, "videotypes");
    c.titlemin = integer(m, "titlemin");
    c.titlemax = integer(m, "titlemax");
    c.contentmax = integer(m, "contentmax");
    c.viewminseconds = integer(m, "viewminseconds");
    c.viewminscroll = 0.3;
    if (m.is_object()) {
        auto it = m.find("viewminscroll");
        if (it != m.end() && it->is_number()) c.viewminscroll = it->get<double>();
    }
    c.communityversion = integer(m, "communityversion");
    c.consented = flag(m, "consented");
    c.translate = flag(m, "translate");
    c.publishblock = text(m, "publishblock");
    c.publishrank = integer(m, "publishrank");
    return c;
}

int NewsConfig::contentLimit() const { return saturatedInt(std::max<qint64>(0, contentmax)); }
int NewsConfig::imageLimit() const { return saturatedInt(std::max<qint64>(0, imagemaxcount)); }
int NewsConfig::videoLimit() const { return saturatedInt(std::max<qint64>(0, videomaxcount)); }

QString NewsConfig::url(const QString& path) const {
    if (path.isEmpty() || mediabase.isEmpty()) return {};
    return mediabase + QLatin1Char('/') + path;
}

NewsConfig NewsConfig::withConsent() const {
    NewsConfig c = *this;
    c.consented = true;
    return c;
}

QString NewsChange::authorKey(const NewsAuthor& author) {
    return author.official ? QStringLiteral("official") : author.sn;
}

int yearsAgo(const std::optional<QDateTime>& at, const QDateTime& now) {
    if (!at || !at->isValid()) return 0;
    const qint64 days = at->msecsTo(now) / 86'400'000;
    if (days < 365) return 0;
    return int(days / 365);
}

}  // namespace zk
