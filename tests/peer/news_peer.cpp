/*
 * Plays the news service for tests from articles held in memory. install() registers the sealed
 * calls and passes each to answer(), which logs it, gives a new account its starting data and then
 * reads or changes the shared article list. Feeds and author pages go through published(), which
 * filters and sorts, and pageOf(), which cuts a page by cursor; the other lists page by index.
 * Pictures and clips are drawn from their number, so every route that serves a key yields the same
 * image. Run seedDemo() before installSorts() and before the first call, because the translations,
 * the starting follows and the starting likes all depend on what it creates.
 */
#include "peer/news_peer.h"

#include "peer/data_peer.h"
#include "peer/object_store.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>

namespace zk::peer {

namespace news_peer_detail {

// Json strings are UTF-8 std::string, so each QString is converted here on its way into a reply.
std::string s(const QString& t) {
    return t.toStdString();
}

// A value that is not a string comes back as its JSON text, so an id sent as the number 42 reads
// as "42" and matches the same id sent as a string. A missing key, a null or a body that is not an
// object gives an empty string.
QString textAt(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// Numbers in string form are not parsed: "5" gives the fallback, as a missing key does. A fraction
// is cut toward zero, so 2.9 reads as 2.
qint64 numberAt(const Json& body, const char* key, qint64 fallback = 0) {
    if (!body.is_object()) return fallback;
    auto it = body.find(key);
    if (it == body.end() || !it->is_number()) return fallback;
    return it->is_number_float() ? qint64(it->get<double>()) : it->get<qint64>();
}

// A JSON true is required; 1 or "true" counts as false, the same as a missing key.
bool flagAt(const Json& body, const char* key) {
    if (!body.is_object()) return false;
    auto it = body.find(key);
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

// Written in UTC with whole seconds, so the milliseconds are dropped from what clients see.
QString iso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

// Bounds the picture numbers 0 to 11. The demo articles, mediaBytes() and both media installers
// share it, so a key made from a number below it has a picture behind it.
constexpr int kPictures = 12;

// Draws from the number and size alone, so repeated calls give the same picture. The colours and
// the circle positions repeat after six numbers: 0 and 6 differ just in the label, "News 1"
// against "News 7".
QByteArray picture(int n, int w, int h) {
    static const QColor colors[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0xef, 0x6c, 0x00),
                                    QColor(0x6a, 0x1b, 0x9a), QColor(0xc6, 0x28, 0x28), QColor(0x00, 0x83, 0x8f)};
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, colors[n % 6]);
    g.setColorAt(1, colors[(n + 2) % 6].darker(140));
    // The fill covers the whole image, which matters because a new QImage starts with undefined
    // pixels.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    for (int i = 0; i < 4; ++i) {
        // The radius shrinks with each circle: at a height of 540 the four are 180, 135, 108 and
        // 90.
        const int r = h / (3 + i);
        p.drawEllipse(QPoint((w * (i + 1 + n % 3)) / 6, (h * (1 + (i + n) % 3)) / 4), r, r);
    }
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(h / 6);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("News %1").arg(n + 1));
    // The painter has to let go of the image before it is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to tell it from.
    img.save(&buf, "PNG");
    return bytes;
}

// A short clip the player can decode: a QuickTime movie of JPEG frames
// (a moving bar over the picture), moov ahead of mdat.
QByteArray be32(quint32 v) {
    // Most significant byte first, as QuickTime stores its numbers: 600 becomes 00 00 02 58.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return b;
}
QByteArray be16(quint16 v) {
    return QByteArray(1, char(v >> 8)) + char(v & 0xFF);
}
// The size field counts its own four bytes and the four of the type, so a 12-byte body gives a
// size of 20. The type has to be exactly four characters or the stated size is wrong.
QByteArray box(const char* type, const QByteArray& body) {
    return be32(quint32(8 + body.size())) + type + body;
}
// The identity matrix, row by row. The first two ones are 16.16 fixed point (0x10000), while the
// last is 2.30 (0x40000000), as the format lays down.
QByteArray matrix() {
    return be32(0x10000) + be32(0) + be32(0) + be32(0) + be32(0x10000) + be32(0) + be32(0) + be32(0) + be32(0x40000000);
}

// Builds the frames first, then the boxes from the inside out, because a box needs its finished
// body to know its size. 12 frames of 100 units at 600 units a second make 1200 units, or 2
// seconds, which is the "sec" the demo video blocks state.
QByteArray clip(int n) {
    constexpr int kW = 160, kH = 96, kFrames = 12, kScale = 600, kDelta = 100;  // 6 frames a second
    QList<QByteArray> frames;
    for (int i = 0; i < kFrames; ++i) {
        // picture() returns PNG bytes, so they are decoded again here to paint the bar on them.
        QImage img = QImage::fromData(picture(n, kW, kH)).convertToFormat(QImage::Format_RGB32);
        QPainter p(&img);
        // The bar moves one twelfth of the width each frame: it is 13 pixels wide and starts at 0
        // in the first frame and at 146 in the last.
        p.fillRect(QRect(i * kW / kFrames, kH - 12, kW / kFrames, 12), Qt::white);
        p.end();
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 70);
        frames << jpeg;
    }
    const quint32 duration = kFrames * kDelta;
    // The closing 2 is the next free track id, since the one track below has id 1.
    const QByteArray mvhd =
        box("mvhd", be32(0) + be32(0) + be32(0) + be32(kScale) + be32(duration) + be32(0x10000) + be16(0x100) +
                        QByteArray(10, '\0') + matrix() + QByteArray(24, '\0') + be32(2));
    // Flags of 3 mark the track as enabled and used in the movie. Width and height are 16.16 fixed
    // point, hence the shift by 16.
    const QByteArray tkhd =
        box("tkhd", be32(3) + be32(0) + be32(0) + be32(1) + be32(0) + be32(duration) + QByteArray(8, '\0') + be16(0) +
                        be16(0) + be16(0) + be16(0) + matrix() + be32(quint32(kW) << 16) + be32(quint32(kH) << 16));
    const QByteArray mdhd =
        box("mdhd", be32(0) + be32(0) + be32(0) + be32(kScale) + be32(duration) + be16(0) + be16(0));
    const QByteArray hdlr =
        box("hdlr", be32(0) + QByteArray("mhlr") + "vide" + QByteArray(12, '\0') + QByteArray(1, '\0'));
    // The name field is a fixed 32 bytes: a length byte, then the text, then zeros. Replacing
    // exactly 12 bytes with 12 characters keeps it at 32, so the fields after it stay in place.
    QByteArray compressor(32, '\0');
    compressor[0] = 12;
    compressor.replace(1, 12, "Photo - JPEG");
    // The type "jpeg" tells the player how to decode the samples. 0x00480000 is 72 dpi in 16.16,
    // and the closing 24 and 0xFFFF give the colour depth and say that there is no colour table.
    const QByteArray entry =
        box("jpeg", QByteArray(6, '\0') + be16(1) + be16(0) + be16(0) + QByteArray("appl") + be32(0) + be32(512) +
                        be16(kW) + be16(kH) + be32(0x00480000) + be32(0x00480000) + be32(0) + be16(1) + compressor +
                        be16(24) + be16(0xFFFF));
    // One entry a frame, in the order the frames are later joined in mdat; a player finds frame k
    // by adding up the sizes before it.
    QByteArray sizes;
    for (const QByteArray& f : frames) sizes += be32(quint32(f.size()));
    // All 12 samples sit in a single chunk, so stsc has one row and stco one offset. The leading
    // zero size in stsz says that the sizes differ and a table follows.
    const auto stbl = [&](quint32 offset) {
        return box("stbl", box("stsd", be32(0) + be32(1) + entry) +
                               box("stts", be32(0) + be32(1) + be32(kFrames) + be32(kDelta)) +
                               box("stsc", be32(0) + be32(1) + be32(1) + be32(kFrames) + be32(1)) +
                               box("stsz", be32(0) + be32(0) + be32(kFrames) + sizes) +
                               box("stco", be32(0) + be32(1) + be32(offset)));
    };
    const QByteArray vmhd = box("vmhd", be32(1) + QByteArray(8, '\0'));
    // Flag 1 on the "url " entry says that the media data is in this same file, so no address
    // follows it.
    const QByteArray dinf = box("dinf", box("dref", be32(0) + be32(1) + box("url ", be32(1))));
    // Takes the offset as a parameter because it has to be built twice: once to measure it and
    // once with the real value.
    const auto moov = [&](quint32 offset) {
        return box("moov",
                   mvhd + box("trak", tkhd + box("mdia", mdhd + hdlr + box("minf", vmhd + dinf + stbl(offset)))));
    };
    const QByteArray ftyp = box("ftyp", QByteArray("qt  ") + be32(0x200) + "qt  ");
    // The offset of the first frame depends on the length of moov, which itself holds the offset.
    // A trial moov with offset 0 breaks the circle, since the field takes four bytes whatever its
    // value. The added 8 skips the header of mdat.
    const quint32 offset = quint32(ftyp.size() + moov(0).size() + 8);
    QByteArray mdat;
    for (const QByteArray& f : frames) mdat += f;
    return ftyp + moov(offset) + box("mdat", mdat);
}

// Bounds the clip numbers 0 and 1, in the demo articles as well as in the media routes.
constexpr int kClips = 2;

// Gives the refusals one form: the custom error code, with the key telling one refusal from
// another.
SealedReply fail(const QString& key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, key, message);
}

}  // namespace news_peer_detail

// Time comes from the passed function alone, so a test can fix or move the clock. It is called
// without a check and therefore must not be empty.
NewsPeer::NewsPeer(std::function<qint64()> now) : m_now(std::move(now)) {}

// Paths are compared whole and without the "/api/v1" prefix, as install() strips nothing but
// simply passes the short form on. Refused calls are counted too, because answer() logs before it
// checks.
int NewsPeer::count(const QString& path) const {
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.path == path; }));
}

// Replaces the authors but appends the articles, so a second run would add another 120. Everything
// except the times follows from the index i, which keeps likes, topics and pictures the same from
// run to run.
void NewsPeer::seedDemo() {
    authors = {{QStringLiteral("official"), QStringLiteral("Zemko News"), true, true},
               {QStringLiteral("70001"), QStringLiteral("Aisha Rahman"), false, true},
               {QStringLiteral("70002"), QStringLiteral("Daniel Tan"), false, false},
               {QStringLiteral("70003"), QStringLiteral("Mei Lin"), false, true},
               {QStringLiteral("70004"), QStringLiteral("Omar Yusuf"), false, false},
               {QStringLiteral("70005"), QStringLiteral("Sofia Marques"), false, false},
               {QStringLiteral("70006"), QStringLiteral("Ken Watanabe"), false, true}};
    // Runs in step with the topics below: both are picked by i % 6, so an article titled "Markets"
    // is filed under "21".
    static const char* const sorts[] = {"11", "12", "21", "22", "3", "4"};
    static const char* const topics[] = {"Chips", "Phones", "Markets", "Tokens", "Cafés", "Derbies"};
    static const char* const words[] = {"What changed this week in", "A quiet shift in",   "Five things to know about",
                                        "Why everyone talks about",  "The numbers behind", "A closer look at"};
    const qint64 now = m_now();
    for (int i = 0; i < 120; ++i) {
        const Author& au = authors[i % authors.size()];
        Article a;
        a.newsid = QString::number(m_nextId++);
        a.sortid = QString::fromLatin1(sorts[i % 6]);
        // The opening words change every six articles while the topic changes with each one, so
        // the pairs vary. For i = 7 the title is "A quiet shift in Phones #8".
        a.title = QStringLiteral("%1 %2 #%3")
                      .arg(QString::fromLatin1(words[(i / 6) % 6]), QString::fromUtf8(topics[i % 6]),
                           QString::number(i + 1));
        a.authorKey = au.key();
        // Spread over the last 30 days, oldest first.
        a.publishedMs = now - qint64(120 - i) * 6 * 3600 * 1000;
        // Created ten minutes before it was published.
        a.createMs = a.publishedMs - 600'000;
        a.likes = (i * 37) % 500;
        a.comments = (i * 13) % 90;
        // For i = 10 this gives 370 likes, 40 comments, a heat of 370 * 3 + 40 * 5 = 1310 and 4070
        // views.
        a.heat = a.likes * 3 + a.comments * 5;
        a.views = a.likes * 11;
        // Every third article has no picture, so clients also get cards with an empty thumbs list
        // and articles of plain text.
        if (i % 3 != 2) {
            const int pic = i % news_peer_detail::kPictures;
            a.thumbs << QStringLiteral("thumb/%1.png").arg(pic);
            a.blocks.push_back(
                Json{{"t", "p"}, {"text", news_peer_detail::s(a.title + QStringLiteral(": the short story."))}});
            a.blocks.push_back(Json{{"t", "img"},
                                    {"key", news_peer_detail::s(QStringLiteral("pic/%1.png").arg(pic))},
                                    {"thumb", news_peer_detail::s(QStringLiteral("thumb/%1.png").arg(pic))},
                                    {"w", 960},
                                    {"h", 540}});
        }
        a.blocks.push_back(Json{{"t", "p"}, {"text", "More on this as it develops."}});
        // Has to come after the paragraphs and the picture are in place, since it rewrites the
        // blocks it finds and keys their translations by index.
        if (i % 8 == 5) writeInMalay(a, QString::fromUtf8(topics[i % 6]), QString::number(i + 1));
        // Every tenth article ends with a video, taking clip 0 and clip 1 in turn: article 0 has
        // clip 0, article 10 has clip 1, article 20 clip 0 again.
        if (i % 10 == 0) {
            const int c = (i / 10) % news_peer_detail::kClips;
            a.blocks.push_back(Json{{"t", "video"},
                                    {"key", news_peer_detail::s(QStringLiteral("video/%1.mp4").arg(c))},
                                    {"cover", news_peer_detail::s(QStringLiteral("pic/%1.png").arg(c))},
                                    {"w", 160},
                                    {"h", 96},
                                    {"sec", 2}});
        }
        articles << a;
    }
}

// Some authors write in Malay: the article's texts by their field keys
// ("title", "b" and the block's index, ".alt" for a caption) in the two other languages.
void NewsPeer::writeInMalay(Article& a, const QString& topic, const QString& n) {
    using news_peer_detail::s;
    a.lang = QStringLiteral("ms_MY");
    // One text in its three languages, kept together so that the article and its translations
    // cannot drift apart.
    struct Text {
        QString ms, en, zh;
    };
    QList<std::pair<QString, Text>> texts{{QStringLiteral("title"),
                                           {QStringLiteral("Kisah minggu ini: %1 #%2").arg(topic, n),
                                            QStringLiteral("This week's story: %1 #%2").arg(topic, n),
                                            QStringLiteral("本周故事：%1 #%2").arg(topic, n)}}};
    const Text story{QStringLiteral("Cerita pendek tentang %1.").arg(topic),
                     QStringLiteral("A short story about %1.").arg(topic),
                     QStringLiteral("关于%1的短故事。").arg(topic)};
    const Text alt{QStringLiteral("Gambar hiasan"), QStringLiteral("An illustration"), QStringLiteral("插图")};
    const Text more{QStringLiteral("Berita lanjut akan menyusul."), QStringLiteral("More news will follow."),
                    QStringLiteral("更多消息稍后发布。")};
    a.title = texts[0].second.ms;
    for (std::size_t i = 0; i < a.blocks.size(); ++i) {
        Json& b = a.blocks[i];
        const QString key = QStringLiteral("b%1").arg(i);
        if (b["t"] == "img") {
            b["alt"] = s(alt.ms);
            texts.append({key + QStringLiteral(".alt"), alt});
        } else if (b["t"] == "p") {
            // The first block tells the story and later paragraphs get the closing line. In an
            // article without a picture the single paragraph is block 0 and so becomes the story.
            const Text& t = i == 0 ? story : more;
            b["text"] = s(t.ms);
            texts.append({key, t});
        }
    }
    // Inserts by operator[], which creates the levels for the article and the language on first
    // use.
    for (const auto& [field, t] : texts) {
        m_texts[a.newsid][QStringLiteral("en_US")][s(field)] = s(t.en);
        m_texts[a.newsid][QStringLiteral("zh_CN")][s(field)] = s(t.zh);
    }
}

// Takes a key as the article blocks hold it, without the media base: "thumb/3.png" gives picture 3
// at 320 by 180. The extension is not checked. A key with more or fewer than two parts, a name
// that is not a number, or a number out of range gives empty bytes.
QByteArray NewsPeer::mediaBytes(const QString& key) {
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() != 2) return {};
    bool ok = false;
    const int n = parts[1].section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok || n < 0) return {};
    if (parts[0] == QLatin1String("pic") && n < news_peer_detail::kPictures)
        return news_peer_detail::picture(n, 960, 540);
    if (parts[0] == QLatin1String("thumb") && n < news_peer_detail::kPictures)
        return news_peer_detail::picture(n, 320, 180);
    if (parts[0] == QLatin1String("video") && n < news_peer_detail::kClips) return news_peer_detail::clip(n);
    return {};
}

// Gives an empty object for an unknown article or language. Malay is such a language here, because
// it is the original and sits in the article itself.
Json NewsPeer::translationOf(const QString& newsid, const QString& lang) const {
    return m_texts.value(newsid).value(lang, Json::object());
}

// Hands over the translations that exist at this moment, then the section tree and the rant
// reasons once per language. Articles translated later need another call.
void NewsPeer::installSorts(DataPeer& data) const {
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        for (auto lang = it->cbegin(); lang != it->cend(); ++lang) data.putTexts(1, it.key(), lang.key(), *lang);
    }
    // A row of a dictionary with its names side by side. An empty parent marks a root.
    struct Sort {
        const char* id;
        const char* parent;
        const char* en;
        const char* zh;
        const char* ms;
    };
    static const Sort all[] = {{"1", "", "Tech", "科技", "Teknologi"},    {"11", "1", "Chips", "芯片", "Cip"},
                               {"12", "1", "Phones", "手机", "Telefon"},  {"2", "", "Finance", "财经", "Kewangan"},
                               {"21", "2", "Markets", "市场", "Pasaran"}, {"22", "2", "Tokens", "代币", "Token"},
                               {"3", "", "Life", "生活", "Gaya hidup"},   {"4", "", "Sports", "体育", "Sukan"}};
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) {
        const QByteArray l(lang);
        // Picks the name by the start of the language code, with English for whatever is neither
        // Chinese nor Malay.
        const auto nameOf = [&](const Sort& c) { return l.startsWith("zh") ? c.zh : l.startsWith("ms") ? c.ms : c.en; };
        Json items = Json::array();
        for (const Sort& root : all) {
            if (*root.parent) continue;
            Json children = Json::array();
            for (const Sort& c : all) {
                // Wrapping one side in a QByteArray makes this compare the text; two plain char
                // pointers would compare addresses. The tree has two levels, so "1" gets "11" and
                // "12", while "3" and "4" stay without children. sortsUnder() relies on these same
                // codes.
                if (QByteArray(c.parent) == root.id) {
                    children.push_back(Json{{"id", c.id}, {"name", nameOf(c)}, {"children", Json::array()}});
                }
            }
            items.push_back(Json{{"id", root.id}, {"name", nameOf(root)}, {"children", children}});
        }
        data.putDict(QStringLiteral("news_sort"), QString::fromLatin1(lang),
                     Json{{"name", "news_sort"}, {"version", "1"}, {"maxdepth", 2}, {"items", items}});
        // The reasons of a rant.
        static const Sort rants[] = {{"1", "", "Misleading", "误导", "Mengelirukan"},
                                     {"2", "", "Low quality", "质量差", "Kualiti rendah"},
                                     {"3", "", "Advertising", "广告", "Iklan"}};
        Json reasons = Json::array();
        for (const Sort& r : rants) reasons.push_back(Json{{"id", r.id}, {"name", nameOf(r)}, {"children", Json::array()}});
        data.putDict(QStringLiteral("news_rant"), QString::fromLatin1(lang),
                     Json{{"name", "news_rant"}, {"version", "1"}, {"maxdepth", 1}, {"items", reasons}});
    }
}

// Serves the media from the object store and points mediabase there. Block keys such as
// "pic/3.png" are relative to that base, so the paths here must be "/news/" plus the key.
void NewsPeer::installMedia(ObjectStore& store) {
    for (int i = 0; i < news_peer_detail::kPictures; ++i) {
        const QByteArray tag = "\"news-" + QByteArray::number(i) + '"';
        store.servePlain(QStringLiteral("/news/pic/%1.png").arg(i), news_peer_detail::picture(i, 960, 540), tag,
                         "image/png");
        store.servePlain(QStringLiteral("/news/thumb/%1.png").arg(i), news_peer_detail::picture(i, 320, 180), tag + "t",
                         "image/png");
    }
    for (int i = 0; i < news_peer_detail::kClips; ++i) {
        store.servePlain(QStringLiteral("/news/video/%1.mp4").arg(i), news_peer_detail::clip(i),
                         "\"news-video-" + QByteArray::number(i) + '"', "video/mp4");
    }
    // Copied once and reported by "/news/config", so the store needs its final address by now.
    // servePictures() sets the same field, and the later of the two calls wins.
    mediabase = store.baseUrl().toString() + QStringLiteral("/news");
}

// Serves the same keys with the same bytes as installMedia(), but from the API peer itself, for a
// test that runs without an object store.
void NewsPeer::servePictures(TestPeer& api) {
    for (int i = 0; i < news_peer_detail::kPictures; ++i) {
        api.on(QStringLiteral("/news/pic/%1.png").arg(i),
               PeerReply::bytes(news_peer_detail::picture(i, 960, 540), "image/png"));
        api.on(QStringLiteral("/news/thumb/%1.png").arg(i),
               PeerReply::bytes(news_peer_detail::picture(i, 320, 180), "image/png"));
    }
    for (int i = 0; i < news_peer_detail::kClips; ++i)
        api.on(QStringLiteral("/news/video/%1.mp4").arg(i), PeerReply::bytes(news_peer_detail::clip(i), "video/mp4"));
    mediabase = api.baseUrl().toString() + QStringLiteral("/news");
}

// Creates the starting follows on first use and stores them, so an account asked for before the
// authors exist keeps an empty set. Returns a copy: to change the follows, write to m_follows. An
// empty sn, meaning nobody is signed in, gets an empty set and no entry.
QSet<QString> NewsPeer::followsOf(const QString& sn) {
    if (sn.isEmpty()) return {};
    auto it = m_follows.find(sn);
    if (it == m_follows.end()) {
        // A new account follows two authors.
        QSet<QString> start;
        if (authors.size() > 2) start = {authors[1].key(), authors[2].key()};
        it = m_follows.insert(sn, start);
    }
    return *it;
}

// The code itself comes first, so articles filed directly under a root are found as well: "1"
// gives "1", "11" and "12", while "3" and "11" give just themselves.
QStringList NewsPeer::sortsUnder(const QString& sortid) const {
    // The demo tree: a code's children are the two-digit codes it starts.
    QStringList out{sortid};
    if (sortid.size() == 1) {
        for (const char* c : {"11", "12", "21", "22"}) {
            if (QString::fromLatin1(c).startsWith(sortid)) out << QString::fromLatin1(c);
        }
    }
    return out;
}

// An empty sortid means all sections and a null authorKeys means all authors, but an empty author
// set matches nothing. The result points into the article list, so it must be used up before an
// article is added or removed.
QList<const NewsPeer::Article*> NewsPeer::published(const QString& sortid, const QSet<QString>* authorKeys) const {
    const QStringList sorts = sortid.isEmpty() ? QStringList() : sortsUnder(sortid);
    QList<const Article*> out;
    for (const Article& a : articles) {
        if (a.state != 2) continue;
        if (!sorts.isEmpty() && !sorts.contains(a.sortid)) continue;
        if (authorKeys && !authorKeys->contains(a.authorKey)) continue;
        out << &a;
    }
    // Newest first, with equal times ordered by newsid as text. pageOf() compares the cursor by
    // this same rule; change one without the other and pages would skip or repeat cards.
    std::sort(out.begin(), out.end(), [](const Article* x, const Article* y) {
        if (x->publishedMs != y->publishedMs) return x->publishedMs > y->publishedMs;
        return x->newsid > y->newsid;
    });
    return out;
}

// Looks among the seeded authors first; a key not found there is treated as an ordinary account
// and named by the displayName hook, or "User " and the key without one. Official authors are sent
// with an empty sn, and clients name them by the "official" flag instead.
Json NewsPeer::authorOf(const QString& key) const {
    for (const Author& a : authors) {
        if (a.key() == key) {
            return Json{{"sn", news_peer_detail::s(a.official ? QString() : a.sn)},
                        {"name", news_peer_detail::s(a.name)},
                        {"avatar", ""},
                        {"official", a.official},
                        {"badge", a.badge}};
        }
    }
    return Json{{"sn", news_peer_detail::s(key)},
                {"name", news_peer_detail::s(displayName ? displayName(key) : QStringLiteral("User ") + key)},
                {"avatar", ""},
                {"official", false},
                {"badge", false}};
}

// The short form of an article, which detailOf() and the lists extend. The sn is the reader, not
// the author.
Json NewsPeer::cardOf(const Article& a, const QString& sn) const {
    using news_peer_detail::s;
    Json thumbs = Json::array();
    for (const QString& t : a.thumbs) thumbs.push_back(s(t));
    Json card{{"newsid", s(a.newsid)}, {"title", s(a.title)},    {"cover", ""},      {"sortid", s(a.sortid)},
              {"source", s(a.source)}, {"thumbs", thumbs},       {"videosec", 0},    {"heat", a.heat},
              {"likes", a.likes},      {"comments", a.comments}, {"state", a.state}, {"author", authorOf(a.authorKey)}};
    // When a test connects a comment source, its count replaces the stored number, and it may
    // depend on who is reading.
    if (commentCount) card["comments"] = commentCount(a.newsid, sn);
    // The time is null in any other state, even if the article was published once and still holds
    // its old time.
    if (a.state == 2)
        card["publishedat"] = s(news_peer_detail::iso(a.publishedMs));
    else
        card["publishedat"] = nullptr;
    // Left out when nobody is signed in, so a missing "liked" differs from false.
    if (!sn.isEmpty()) card["liked"] = a.likedBy.contains(sn);
    return card;
}

// Expects the list newest first, as published() returns it.
Json NewsPeer::pageOf(const QList<const Article*>& list, const QString& cursor, const QString& sn) const {
    // The cursor names the last card sent ("ms|newsid"), so cards added on top never shift a page.
    int start = 0;
    if (!cursor.isEmpty()) {
        const QStringList parts = cursor.split(QLatin1Char('|'));
        const qint64 ms = parts.value(0).toLongLong();
        const QString id = parts.value(1);
        // Assumes the end until an older card is found, so a cursor past the last card, or one
        // that cannot be read, gives an empty page and not the first one again.
        start = int(list.size());
        for (int i = 0; i < list.size(); ++i) {
            const Article* a = list[i];
            // Looks for the first card that sorts after the cursor and not for the named card
            // itself, so paging goes on even if that card was deleted. With the cursor "1000|7", a
            // card at 1000 with id 6 is next, and one with id 8 was already sent.
            if (a->publishedMs < ms || (a->publishedMs == ms && a->newsid < id)) {
                start = i;
                break;
            }
        }
    }
    Json items = Json::array();
    const int end = std::min<int>(int(list.size()), start + kPageSize);
    for (int i = start; i < end; ++i) items.push_back(cardOf(*list[i], sn));
    Json page{{"items", items}};
    // An empty "next" tells the client to stop. It is also empty when the last page is exactly
    // full, which spares a request for an empty page.
    if (end < list.size() && end > start) {
        const Article* last = list[end - 1];
        page["next"] = news_peer_detail::s(QString::number(last->publishedMs) + QLatin1Char('|') + last->newsid);
    } else {
        page["next"] = "";
    }
    return page;
}

// The pointer leads into the article list and holds until an article is added or removed. Returns
// null for an unknown id.
NewsPeer::Article* NewsPeer::find(const QString& newsid) {
    for (Article& a : articles) {
        if (a.newsid == newsid) return &a;
    }
    return nullptr;
}

Json NewsPeer::detailOf(const Article& a, const QString& sn) const {
    using news_peer_detail::s;
    Json d = cardOf(a, sn);
    d["blocks"] = a.blocks;
    d["lang"] = s(a.lang);
    d["sourceurl"] = s(a.sourceurl);
    d["officialnote"] = s(a.officialnote);
    d["rejectreason"] = s(a.rejectreason);
    d["views"] = a.views;
    d["rants"] = a.rants;
    // Set again because cardOf() leaves it out for a reader who is not signed in, while the detail
    // has it in each reply.
    d["liked"] = a.likedBy.contains(sn);
    // The check for an empty sn is needed because demo articles have no owner; without it a
    // signed-out reader would own them all.
    d["mine"] = !sn.isEmpty() && a.owner == sn;
    d["translatable"] = true;
    return d;
}

// Adds an article stamped with the current time, which puts it at the top of the feed. It gets no
// owner, so it appears in nobody's "/news/mine".
QString NewsPeer::addArticle(const QString& authorKey, const QString& sortid, const QString& title) {
    Article a;
    a.newsid = QString::number(m_nextId++);
    a.authorKey = authorKey;
    a.sortid = sortid;
    a.title = title;
    a.publishedMs = m_now();
    a.createMs = a.publishedMs;
    // Reads m_nextId after the step above, so the picture follows the id plus one: article 24 gets
    // picture 1.
    const int pic = int(m_nextId % news_peer_detail::kPictures);
    a.thumbs << QStringLiteral("thumb/%1.png").arg(pic);
    a.blocks.push_back(Json{{"t", "p"}, {"text", news_peer_detail::s(title)}});
    a.blocks.push_back(Json{{"t", "img"},
                            {"key", news_peer_detail::s(QStringLiteral("pic/%1.png").arg(pic))},
                            {"thumb", news_peer_detail::s(QStringLiteral("thumb/%1.png").arg(pic))},
                            {"w", 960},
                            {"h", 540}});
    articles << a;
    return a.newsid;
}

// Adds one article by an author somebody follows, so that a "following" feed gets news too.
// Returns the new id, or an empty string when there are neither follows nor authors.
QString NewsPeer::tick() {
    ++m_ticks;
    QStringList keys;
    for (const QSet<QString>& f : std::as_const(m_follows)) {
        for (const QString& k : f) {
            if (!keys.contains(k)) keys << k;
        }
    }
    // Sets have no fixed order, so the keys are sorted to make the rotation the same in each run.
    std::sort(keys.begin(), keys.end());
    // With no follows at all the author is picked here, and the one-entry list makes the index
    // below 0.
    if (keys.isEmpty() && !authors.isEmpty()) keys << authors[m_ticks % authors.size()].key();
    if (keys.isEmpty()) return {};
    // With the keys "70001" and "70002", tick 1 takes the second and section "12", tick 2 the
    // first and section "21".
    const QString key = keys[m_ticks % keys.size()];
    static const char* const sorts[] = {"11", "12", "21", "22", "3", "4"};
    return addArticle(key, QString::fromLatin1(sorts[m_ticks % 6]),
                      QStringLiteral("Breaking: update %1 from the newsroom").arg(m_ticks));
}

namespace news_peer_detail {

// A page of a plain list: the cursor is the index of the first item.
Json offsetPage(const Json& all, const QString& cursor) {
    const int start = std::max(0, cursor.toInt());
    Json items = Json::array();
    const int end = std::min<int>(int(all.size()), start + NewsPeer::kPageSize);
    for (int i = start; i < end; ++i) items.push_back(all[size_t(i)]);
    return Json{{"items", items}, {"next", end < int(all.size()) ? QString::number(end).toStdString() : std::string()}};
}

}  // namespace news_peer_detail

// Runs once for each account, on its first call, and does nothing for an empty sn. The mark stays,
// so articles the account deletes do not come back.
void NewsPeer::seedAccount(const QString& sn) {
    if (sn.isEmpty() || m_seeded.contains(sn)) return;
    m_seeded.insert(sn);
    followsOf(sn);  // counted among the followers from the first call on
    // A new account has liked two articles, ranted one and written one in each review state.
    const QList<const Article*> shown = published({}, nullptr);
    // Needs at least seven published articles, as index 6 is used below. On a smaller list the
    // likes and the rant are left out but the four articles are still written.
    if (shown.size() > 6) {
        for (int i : {1, 4}) {
            // The list holds pointers to const, so find() fetches the one that may be changed.
            // Sets and counters are raised together to keep them in agreement.
            Article* a = find(shown[i]->newsid);
            a->likedBy.insert(sn);
            ++a->likes;
        }
        Article* ranted = find(shown[6]->newsid);
        ranted->rantedBy.insert(sn, 2);
        ++ranted->rants;
    }
    static const char* const kTitles[4] = {"My first look at the new chip fabs", "Markets after the holiday week",
                                           "Ten tokens to watch (draft)", "Weekend match notes"};
    for (int state = 1; state <= 4; ++state) {
        // Appending may move the list, so the reference is taken anew in each round and the
        // pointers in shown are not used from here on.
        articles << Article{};
        Article& a = articles.last();
        a.newsid = QString::number(m_nextId++);
        a.owner = sn;
        a.authorKey = sn;
        a.title = QString::fromLatin1(kTitles[state - 1]);
        a.sortid = QString::number(state);
        // State 1 was made four hours ago and state 4 one hour ago, so the order by age is fixed
        // for "/news/mine".
        a.createMs = m_now() - qint64(5 - state) * 3'600'000;
        // The one in state 2 is truly published: it enters the common feed, so each new account
        // adds one article that everyone sees.
        a.publishedMs = state == 2 ? a.createMs : 0;
        a.state = state;
        a.views = state == 2 ? 1280 : 0;
        a.heat = state == 2 ? 342 : 0;
        if (state == 2) a.thumbs = QStringList{QStringLiteral("thumb/2.png")};
        // A body as the editor writes one: text, and the picture of the published one.
        a.blocks.push_back(Json{{"t", "p"}, {"text", news_peer_detail::s(a.title + QStringLiteral(": my notes."))}});
        if (state == 2)
            a.blocks.push_back(Json{{"t", "img"}, {"key", "pic/2.png"}, {"thumb", "thumb/2.png"}, {"w", 960}, {"h", 540}});
        if (state == 3) a.rejectreason = QStringLiteral("The title does not match the article.");
    }
}

// Returns the value of a successful reply. On a refusal it sets failed and fills failure, and the
// returned Json carries nothing. Order matters: calls without an article come first, then the
// staff calls, then the check that the article is visible, which the remaining calls rely on.
Json NewsPeer::answer(const QString& path, const QString& sn, const Json& body, SealedReply& failure, bool& failed) {
    using namespace news_peer_detail;
    calls << Call{path, sn, body};
    seedAccount(sn);
    failed = false;
    // Ends a branch in one statement by setting both out parameters and returning an empty value.
    const auto refuse = [&](const QString& key, const QString& message) {
        failed = true;
        failure = fail(key, message);
        return Json();
    };
    // Read once for all branches. It is empty for calls that name no article, and find() then
    // returns null unless an article has an empty id.
    const QString newsid = textAt(body, "newsid");
    if (path == QLatin1String("/news/config")) {
        Json config{{"mediabase", s(mediabase)},
                    {"imagemaxsize", 5242880},
                    {"imagemaxcount", 9},
                    {"thumbmaxsize", 204800},
                    {"imagetypes", {"jpg", "jpeg", "png", "webp", "gif"}},
                    {"videomaxsize", 104857600},
                    {"videomaxcount", 1},
                    {"videotypes", {"mp4", "mov"}},
                    {"titlemin", 5},
                    {"titlemax", 80},
                    {"contentmax", 20000},
                    {"viewminseconds", 3},
                    {"viewminscroll", 0.3},
                    {"communityversion", 1},
                    {"consented", m_consented.value(sn) >= 1},
                    {"translate", true},
                    {"publishblock", s(publishblock)},
                    {"publishrank", publishrank}};
        // Applied last, so a test can replace any entry above or add one of its own.
        for (auto it = configOver.begin(); it != configOver.end(); ++it) config[it.key()] = it.value();
        return config;
    }
    if (path == QLatin1String("/news/feed")) {
        const QString tab = textAt(body, "tab");
        // This tab ignores the section. A signed-out reader follows nobody and gets an empty page.
        if (tab == QLatin1String("following")) {
            const QSet<QString> follows = followsOf(sn);
            return pageOf(published({}, &follows), textAt(body, "cursor"), sn);
        }
        return pageOf(published(textAt(body, "sortid"), nullptr), textAt(body, "cursor"), sn);
    }
    if (path == QLatin1String("/news/consent")) {
        // A body without a version counts as version 1, and "/news/config" reports consent from 1
        // upward.
        m_consented.insert(sn, numberAt(body, "version", 1));
        return Json::object();
    }
    if (path == QLatin1String("/news/following")) {
        Json items = Json::array();
        QStringList keys = followsOf(sn).values();
        // The cursor here is an index, so the order has to be the same on each call, which a set
        // does not promise.
        std::sort(keys.begin(), keys.end());
        for (const QString& k : keys) items.push_back(authorOf(k));
        return offsetPage(items, textAt(body, "cursor"));
    }
    if (path == QLatin1String("/news/follow")) {
        // The official author is sent to clients without an sn, so the flag stands in for it and
        // wins over any sn in the body.
        const QString key = flagAt(body, "official") ? QStringLiteral("official") : textAt(body, "sn");
        if (key == sn) return refuse(QStringLiteral("news.follow_self"), QStringLiteral("You cannot follow yourself."));
        // Stores the starting follows before the set is changed. Otherwise the operator[] below
        // could create an empty entry, and the two starting authors would be lost.
        followsOf(sn);
        if (flagAt(body, "on"))
            m_follows[sn].insert(key);
        else
            m_follows[sn].remove(key);
        return Json::object();
    }
    if (path == QLatin1String("/news/author")) {
        const QString key = flagAt(body, "official") ? QStringLiteral("official") : textAt(body, "sn");
        const QSet<QString> one{key};
        int followers = 0;
        // Counts over every stored account, including those that have just their starting follows.
        for (const QSet<QString>& f : std::as_const(m_follows)) followers += f.contains(key) ? 1 : 0;
        Json page = pageOf(published({}, &one), textAt(body, "cursor"), sn);
        page["author"] = authorOf(key);
        page["followers"] = followers;
        page["following"] = followsOf(sn).contains(key);
        return page;
    }
    if (path == QLatin1String("/news/liked") || path == QLatin1String("/news/ranted")) {
        const bool likes = path == QLatin1String("/news/liked");
        Json items = Json::array();
        // Goes from the latest added article back, not by the time of the like. State is not
        // checked, so an article taken down still shows here.
        for (auto it = articles.crbegin(); it != articles.crend(); ++it) {
            if (likes ? !it->likedBy.contains(sn) : !it->rantedBy.contains(sn)) continue;
            Json card = cardOf(*it, sn);
            if (!likes) card["reason"] = it->rantedBy.value(sn);
            items.push_back(card);
        }
        Json page = offsetPage(items, textAt(body, "cursor"));
        if (!likes) page["reason_dict"] = "news_rant";
        return page;
    }
    if (path == QLatin1String("/news/mine")) {
        Json items = Json::array();
        const qint64 before = numberAt(body, "before", 0);
        qint64 submitted = 0, approved = 0, likes = 0;
        for (auto it = articles.crbegin(); it != articles.crend(); ++it) {
            // Demo articles have an empty owner, so a signed-out caller has to be turned away
            // explicitly.
            if (it->owner != sn || sn.isEmpty()) continue;
            // The totals are counted before the page limits apply, so they cover all the account's
            // articles whatever "before" says. For the same reason the limits below use continue
            // and not break.
            ++submitted;
            if (it->state == 2) ++approved;
            likes += it->likes;
            // "before": only articles made earlier than that time, newest first, 20 a page.
            if (before > 0 && it->createMs >= before) continue;
            if (items.size() >= size_t(kPageSize)) continue;
            Json card = cardOf(*it, sn);
            card["cover"] = s(it->thumbs.value(0));
            card["rejectreason"] = s(it->rejectreason);
            card["views"] = it->views;
            card["createtime"] = s(iso(it->createMs));
            items.push_back(card);
        }
        // The score starts at 60 and gains 5 per approved article up to 100: three approved give
        // 75 and the badge, eight give 100.
        return Json{{"items", items},
                    {"author", Json{{"submitted", submitted}, {"approved", approved}, {"likes", likes},
                                    {"score", std::min<qint64>(100, 60 + approved * 5)}, {"badge", approved >= 3}}}};
    }
    if (path == QLatin1String("/news/publish") || path == QLatin1String("/news/update") ||
        path == QLatin1String("/admin/news/review/publish")) {
        // Staff publishing shares this branch and is told apart by its path. It needs its own
        // staff check, because the general one further down comes after this branch has returned.
        const bool official = path.startsWith(QLatin1String("/admin/"));
        if (official && !staff.contains(sn)) {
            return refuse(QStringLiteral("system.permission_denied"), QStringLiteral("Permission denied."));
        }
        // Holds back updates as well as new articles, but not staff.
        if (!publishblock.isEmpty() && !official) {
            return refuse(QStringLiteral("news.publish_blocked"), QStringLiteral("You may not publish yet."));
        }
        const Json blocks = body.value("blocks", Json::array());
        if (blocks.is_array()) {
            for (size_t i = 0; i < blocks.size(); ++i) {
                const Json& b = blocks[i];
                if (textAt(b, "t") != QLatin1String("shop")) continue;
                // The products set holds "merchantid:productid". The productExists hook, when set,
                // is asked instead of the set.
                const QString id = textAt(b, "merchantid") + QLatin1Char(':') + textAt(b, "productid");
                const bool exists = productExists ? productExists(textAt(b, "merchantid"), textAt(b, "productid"))
                                                  : products.contains(id);
                // A missing product matters for blocks of kind 1; other kinds pass unchecked.
                if (numberAt(b, "kind") == 1 && !exists) {
                    failed = true;
                    failure = fail(QStringLiteral("news.bad_shop_block"), QStringLiteral("A product is gone."));
                    // Sends the index of the block, counted from 0 over all blocks, so the client
                    // can point at the right one.
                    failure.map["value"] = Json{{"args", Json{{"index", i}}}};
                    return Json();
                }
            }
        }
        int level = 0;
        if (sensitiveLevel) {
            QStringList texts{textAt(body, "title")};
            if (blocks.is_array()) {
                for (const Json& b : blocks) texts << textAt(b, "text");
            }
            // The pieces are joined by line breaks so that the end of one and the start of the
            // next do not form a word. Without the hook the level stays 0.
            level = sensitiveLevel(texts.join(QLatin1Char('\n')));
        }
        // Level 1 refuses the article. Level 3 lets it through, but sends even a staff article to
        // review below. All checks stand before the first change, so a refused call leaves the
        // articles as they were.
        if (level == 1) {
            return refuse(QStringLiteral("news.sensitive_word"), QStringLiteral("The article holds a blocked word."));
        }
        Article* a = nullptr;
        if (path == QLatin1String("/news/update")) {
            a = find(newsid);
            // Someone else's article gets the same answer as a missing one.
            if (!a || a->owner != sn)
                return refuse(QStringLiteral("news.not_found"), QStringLiteral("No such article."));
            ++a->revision;
        } else {
            articles << Article{};
            a = &articles.last();
            a->newsid = QString::number(m_nextId++);
            a->owner = sn;
            a->authorKey = official ? QStringLiteral("official") : sn;
            a->createMs = m_now();
        }
        a->title = textAt(body, "title");
        a->sortid = textAt(body, "sortid");
        a->lang = textAt(body, "lang");
        a->source = textAt(body, "source");
        a->sourceurl = textAt(body, "sourceurl");
        a->blocks = blocks.is_array() ? blocks : Json::array();
        // Rebuilt from the picture blocks, so an update that drops a picture drops its thumbnail
        // as well.
        a->thumbs.clear();
        for (const Json& b : a->blocks) {
            if (textAt(b, "t") == QLatin1String("img") && !textAt(b, "thumb").isEmpty())
                a->thumbs << textAt(b, "thumb");
        }
        // Staff articles go out at once; others wait for review.
        a->state = official && level != 3 ? 2 : 1;
        if (a->state == 2) a->publishedMs = m_now();
        return Json{{"newsid", s(a->newsid)}};
    }
    if (path == QLatin1String("/report")) {
        // Reasons run from 1 to 7. A missing one reads as 0 and is refused.
        if (numberAt(body, "reason") < 1 || numberAt(body, "reason") > 7) {
            return refuse(QStringLiteral("report.bad_reason"), QStringLiteral("Choose a reason."));
        }
        return Json::object();
    }
    // Stands ahead of the article lookup, so other callers get the same refusal whether or not the
    // article exists.
    if (path.startsWith(QLatin1String("/admin/news/review/")) && !staff.contains(sn)) {
        return refuse(QStringLiteral("system.permission_denied"), QStringLiteral("Staff only."));
    }
    Article* a = find(newsid);
    // The two staff calls come before the visibility check because staff also handle articles that
    // are unpublished and belong to others.
    if (a && path == QLatin1String("/admin/news/review/moderate")) {
        const qint64 action = numberAt(body, "action");
        if ((action == 3 || action == 5) && textAt(body, "reason").trimmed().isEmpty()) {
            return refuse(QStringLiteral("news.reason_required"), QStringLiteral("Give a reason."));
        }
        // Action 3 takes the article down to state 4, where its owner can still see it; action 5
        // removes it. Other actions succeed and change nothing. After the removal the pointer a is
        // no longer valid, so nothing may use it before the return.
        if (action == 3) a->state = 4;
        if (action == 5) articles.removeIf([&](const Article& x) { return x.newsid == newsid; });
        return Json::object();
    }
    if (a && path == QLatin1String("/admin/news/review/official-note")) {
        // Keeps the text of the first entry in the note object and ignores further ones. An empty
        // or missing note, or a first value that is not a string, clears the stored note.
        const Json note = body.contains("note") && body["note"].is_object() ? body["note"] : Json::object();
        a->officialnote = note.empty() || !note.begin().value().is_string()
                              ? QString()
                              : toQString(note.begin().value().get<std::string>());
        return Json::object();
    }
    // Owners see their articles in any state, others just the published ones. From here on a is
    // not null.
    if (!a || (a->state != 2 && a->owner != sn)) {
        return refuse(QStringLiteral("news.not_found"), QStringLiteral("This article is gone."));
    }
    if (path == QLatin1String("/news/detail")) return detailOf(*a, sn);
    if (path == QLatin1String("/news/view")) {
        // Each call counts, even when the same account views the article again.
        ++a->views;
        return Json::object();
    }
    if (path == QLatin1String("/news/share")) return Json::object();
    if (path == QLatin1String("/news/like")) {
        const bool on = flagAt(body, "on");
        const bool was = a->likedBy.contains(sn);
        // The counters move only when the like really changes, so sending "on" twice adds one
        // like. Heat follows by one in either direction, and neither falls below 0.
        if (on && !was) {
            a->likedBy.insert(sn);
            ++a->likes;
            ++a->heat;
        } else if (!on && was) {
            a->likedBy.remove(sn);
            a->likes = std::max<qint64>(0, a->likes - 1);
            a->heat = std::max<qint64>(0, a->heat - 1);
        }
        return Json{{"likes", a->likes}};
    }
    if (path == QLatin1String("/news/delete")) {
        // The check above lets anyone reach a published article, so ownership has to be tested
        // again here.
        if (a->owner != sn) return refuse(QStringLiteral("system.permission_denied"), QStringLiteral("Not yours."));
        articles.removeIf([&](const Article& x) { return x.newsid == newsid; });
        return Json::object();
    }
    // An unknown path gets here only if the body names an article the caller may see; otherwise
    // the check above has already answered that the article is gone.
    return refuse(QStringLiteral("system.not_found"), QStringLiteral("Unknown call."));
}

// A new call needs its path in this list as well as a branch in answer(). The handlers keep a
// pointer to this object, so it has to outlive the calls that api receives.
void NewsPeer::install(TestPeer& api) {
    for (const char* p :
         {"/news/feed", "/news/detail", "/news/view", "/news/share", "/news/like", "/news/liked", "/news/ranted",
          "/news/following", "/news/follow", "/news/author", "/news/mine", "/news/delete", "/news/config",
          "/news/consent", "/news/publish", "/news/update", "/admin/news/review/publish", "/report",
          "/admin/news/review/moderate", "/admin/news/review/official-note"}) {
        const QString path = QString::fromLatin1(p);
        // The path is captured by value, since the loop variable is gone by the time a call
        // arrives. It goes to answer() without the prefix, which is also the form that count()
        // expects.
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            SealedReply failure;
            bool failed = false;
            Json value = answer(path, call.session.sn, call.body, failure, failed);
            if (failed) return failure;
            return SealedReply::success(value);
        });
    }
}

}  // namespace zk::peer
