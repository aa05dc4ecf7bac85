/*
 * Covers what the news editor needs around sending: reading what the page was opened with, judging
 * the input, turning editor blocks into article blocks, storing and restoring drafts, and finding
 * the block a server refusal points at. Text blocks are recognised by their textCtrl and the rest
 * by their upload state, a split that problemOf and blocksOf share. problemOf demands that uploads
 * are done, whereas blocksOf merely leaves unfinished ones out, so a draft can be taken in the
 * middle of an upload.
 */
#include "services/content/news/news_publish_rules.h"

#include "core/json.h"
#include "core/text/count_text.h"
#include "core/translator.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

namespace zk {

namespace news_publish_detail {

std::string s(const QString& t) {
    return t.toStdString();
}

QMap<QString, QString> textsOf(const QVariantMap& map) {
    QMap<QString, QString> out;
    for (auto it = map.begin(); it != map.end(); ++it) out.insert(it.key(), it.value().toString());
    return out;
}

QMap<QString, QString> textsOf(const Json& map) {
    QMap<QString, QString> out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Held in a local because c_str() must stay valid through the call below.
        const std::string key = it.key();
        out.insert(toQString(key), news_read::text(map, key.c_str()));
    }
    return out;
}

}  // namespace news_publish_detail

// A shop block is rebuilt from its data alone. A kind other than shop, img and video is taken as
// text, and without a textCtrl its text is empty.
NewsBlock NewsEditBlock::toBlock(const AppEditBlock& b) {
    NewsBlock out;
    if (b.kind == QLatin1String("shop")) return NewsBlock::fromShopData(b.data);
    out.t = b.kind;
    if (b.kind == QLatin1String("img")) {
        out.key = b.key;
        out.thumb = b.thumb;
        out.w = b.w;
        out.h = b.h;
    } else if (b.kind == QLatin1String("video")) {
        out.key = b.key;
        out.cover = b.cover;
        out.w = b.w;
        out.h = b.h;
        out.sec = b.sec;
    } else {
        out.text = b.textCtrl ? b.textCtrl->value().trimmed() : QString();
    }
    return out;
}

// Only the listed keys are translated; another key comes back as it is.
QString NewsPublishProblem::text() const {
    for (const char* k : {"news_title_len", "news_pick_sort", "news_pick_lang", "news_wait_upload", "news_empty",
                          "news_too_long", "news_shop_full", "news_bad_url"})
        if (key == QLatin1String(k)) {
            // A range's count is its upper end ("@min to @max characters").
            const QString count = params.contains(QStringLiteral("max")) ? QStringLiteral("max") : QStringLiteral("n");
            return zk::trCountOf(QString::fromLatin1(k), params, count);
        }
    return key;
}

namespace news_publish {

// Counts what a reader sees as characters, not UTF-16 units: an emoji made of two units is 1, and
// " ab " is 2 after trimming.
int graphemes(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
    int n = 0;
    while (finder.toNextBoundary() != -1) ++n;
    return n;
}

// Each block is trimmed by itself, so "ab " and " c" make 3.
int textLength(const QList<AppEditBlockPtr>& blocks) {
    int n = 0;
    for (const AppEditBlockPtr& b : blocks)
        if (b && b->textCtrl) n += graphemes(b->textCtrl->value());
    return n;
}

int shopCount(const QList<AppEditBlockPtr>& blocks) {
    int n = 0;
    for (const AppEditBlockPtr& b : blocks)
        if (b && b->kind == QLatin1String("shop")) ++n;
    return n;
}

// Reports the first problem only, in the order title, sort, language, uploads, emptiness, length,
// shops, source address. Both title limits are themselves allowed lengths.
std::optional<NewsPublishProblem> problemOf(const NewsPublishInput& in) {
    const NewsConfig& c = in.config;
    const int title = graphemes(in.title);
    if (title < c.titlemin || title > c.titlemax) {
        return NewsPublishProblem{QStringLiteral("news_title_len"),
                                  {{QStringLiteral("min"), QString::number(c.titlemin)},
                                   {QStringLiteral("max"), QString::number(c.titlemax)}}};
    }
    if (in.sortid.isEmpty()) return NewsPublishProblem{QStringLiteral("news_pick_sort"), {}};
    if (in.lang.isEmpty()) return NewsPublishProblem{QStringLiteral("news_pick_lang"), {}};
    bool content = false;
    for (const AppEditBlockPtr& b : in.blocks) {
        if (!b) continue;
        if (!b->textCtrl && b->state().get() != AppMediaState::done)
            return NewsPublishProblem{QStringLiteral("news_wait_upload"), {}};
        // One finished block without a textCtrl is content enough; text counts only when something
        // is left after trimming.
        if (!b->textCtrl || !b->textCtrl->value().trimmed().isEmpty()) content = true;
    }
    if (!content) return NewsPublishProblem{QStringLiteral("news_empty"), {}};
    // The counter's reading of the limit: none while "contentmax" is below 1.
    if (const int max = c.contentLimit(); max > 0 && textLength(in.blocks) > max) {
        return NewsPublishProblem{QStringLiteral("news_too_long"), {{QStringLiteral("n"), QString::number(max)}}};
    }
    if (shopCount(in.blocks) > kMaxShopBlocks) {
        return NewsPublishProblem{QStringLiteral("news_shop_full"),
                                  {{QStringLiteral("n"), QString::number(kMaxShopBlocks)}}};
    }
    const QString url = in.sourceUrl.trimmed();
    // The source address is optional, so a blank one passes; the prefix match is case-sensitive.
    if (!url.isEmpty() && !url.startsWith(QLatin1String("https://")))
        return NewsPublishProblem{QStringLiteral("news_bad_url"), {}};
    return std::nullopt;
}

std::optional<QString> keyOf(const QString& prefix, const QString& sn) {
    if (sn.isEmpty()) return std::nullopt;
    return prefix + sn;
}

}  // namespace news_publish

NewsPublishArg NewsPublishArg::of(const std::any& argument) {
    using news_publish_detail::textsOf;
    NewsPublishArg out;
    // The pointer form of any_cast answers null for another type instead of throwing, so the
    // shapes are tried in turn and an unknown one leaves the defaults.
    if (const NewsDetail* d = std::any_cast<NewsDetail>(&argument)) {
        out.editing = *d;
        return out;
    }
    if (const QVariantMap* m = std::any_cast<QVariantMap>(&argument)) {
        const QVariant official = m->value(QStringLiteral("official"));
        // Only a real bool counts, not a text "true" or a 1, and official wins over a shop given
        // with it.
        if (official.typeId() == QMetaType::Bool && official.toBool()) {
            out.official = true;
        } else if (m->value(QStringLiteral("shop")).typeId() == QMetaType::QVariantMap) {
            out.shop = textsOf(m->value(QStringLiteral("shop")).toMap());
        }
        return out;
    }
    if (const Json* j = std::any_cast<Json>(&argument); j && j->is_object()) {
        if (news_read::flag(*j, "official")) {
            out.official = true;
        } else if (auto it = j->find("shop"); it != j->end() && it->is_object()) {
            out.shop = textsOf(*it);
        }
    }
    return out;
}

QList<NewsBlock> NewsDraft::blocksOf(const QList<AppEditBlockPtr>& blocks) {
    QList<NewsBlock> out;
    for (const AppEditBlockPtr& b : blocks) {
        if (!b) continue;
        // A skipped upload shifts the blocks after it, so positions here can differ from the
        // editor's.
        if (b->textCtrl || b->state().get() == AppMediaState::done) out << NewsEditBlock::toBlock(*b);
    }
    return out;
}

Json NewsDraft::toMap() const {
    using news_publish_detail::s;
    Json list = Json::array();
    for (const NewsBlock& b : blocks) list.push_back(b.toMap());
    return Json{{"title", s(title)},   {"sortid", s(sortid)},       {"lang", s(lang)},
                {"source", s(source)}, {"sourceurl", s(sourceurl)}, {"blocks", list}};
}

// Reads the keys toMap writes. Anything but an object gives no draft, while list entries that are
// not objects are dropped one by one.
std::optional<NewsDraft> NewsDraft::fromValue(const std::optional<Json>& stored) {
    if (!stored || !stored->is_object()) return std::nullopt;
    const Json& m = *stored;
    NewsDraft d;
    d.title = news_read::text(m, "title");
    d.sortid = news_read::text(m, "sortid");
    d.lang = news_read::text(m, "lang");
    d.source = news_read::text(m, "source");
    d.sourceurl = news_read::text(m, "sourceurl");
    if (auto it = m.find("blocks"); it != m.end() && it->is_array()) {
        for (const Json& e : *it)
            if (e.is_object()) d.blocks << NewsBlock::fromMap(e);
    }
    return d;
}

// The index counts in the list as it was sent, so it is looked up there and the block then sought
// in the current one. With text, shop A, shop B sent, index 2 means B even if it has since moved;
// once B is removed the answer is null.
AppEditBlockPtr newsBadShopBlock(const Result& result, const QList<AppEditBlockPtr>& sent,
                                 const QList<AppEditBlockPtr>& current) {
    if (result.isSuccess() || result.key() != QLatin1String("news.bad_shop_block")) return nullptr;
    if (!result.value() || !result.value()->is_object()) return nullptr;
    const Json args = news_read::object(*result.value(), "args");
    auto it = args.find("index");
    if (it == args.end() || !it->is_number_integer()) return nullptr;
    const qint64 index = it->get<qint64>();
    if (index < 0 || index >= sent.size()) return nullptr;
    const AppEditBlockPtr& block = sent.at(index);
    if (!block || block->kind != QLatin1String("shop") || !current.contains(block)) return nullptr;
    return block;
}

}  // namespace zk
