/*
 * Translates between chat messages and the media values the client works with. attachmentOf reads
 * the JSON that buildContent and buildExtra write, and readers fall back to empty values on
 * malformed input. Other helpers normalise file names, match messages against deletion marks and
 * stored key rows, and make the small JPEG poster and the blur grid. The functions keep no state
 * between calls beyond constant tables and patterns.
 */
#include "services/chat/im/im_media_types.h"

#include "core/json.h"
#include "models/chat/im/conv_key.h"
#include "models/chat/im/local_ids.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

#include <cmath>

namespace zk {

namespace im_media_detail {

// A JSON object text, else an empty object: readers never fail on bad data.
Json objectOf(const QString& text) {
    // The first character must be the brace itself, so text with leading blanks gives an empty
    // object as well.
    if (text.isEmpty() || text.front() != QLatin1Char('{')) return Json::object();
    std::optional<Json> j = parseJson(text.toUtf8());
    return j && j->is_object() ? *j : Json::object();
}

bool present(const Json& o, const char* key) { return o.contains(key) && !o[key].is_null(); }

QString textOf(const Json& o, const char* key) { return present(o, key) ? jsonText(o[key]) : QString(); }

// The content value, else the extra one when content has none.
const Json* pick(const Json& content, const Json& extra, const char* key) {
    // A value that is present in content wins even if its type is wrong: a size of "12" there
    // makes intOf return 0, and the extra value is not tried.
    if (present(content, key)) return &content[key];
    if (present(extra, key)) return &extra[key];
    return nullptr;
}

qint64 intOf(const Json* v) { return v && v->is_number_integer() ? v->get<qint64>() : 0; }

std::optional<QImage> decode(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // EXIF orientation first
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace im_media_detail

Attachment Attachment::thumbAttachment() const {
    // Size, seconds and blur keep their defaults because they describe the full file. The message
    // id, conversation and time are carried over, so the thumbnail is judged as part of the same
    // message.
    Attachment t;
    t.fileKey = thumbFileKey;
    t.key = thumbKey;
    t.convKey = convKey;
    t.name = QStringLiteral("thumb.jpg");
    t.mime = QStringLiteral("image/jpeg");
    t.msgId = msgId;
    t.createdAt = createdAt;
    t.mine = mine;
    t.isThumb = true;
    return t;
}

QString Attachment::sizeText() const {
    if (size < 1) return {};
    if (size < 1024) return QString::number(size) + QStringLiteral(" B");
    if (size >= 1048576) return QString::number(double(size) / 1024 / 1024, 'f', 1) + QStringLiteral(" MB");
    // Rounded to whole units: 1536 bytes is 1.5 and shows as "2 KB", while 1572864 bytes takes the
    // branch above and shows as "1.5 MB".
    return QString::number(qint64(std::round(double(size) / 1024))) + QStringLiteral(" KB");
}

bool ImMediaGone::hits(const QString& mySn, const QString& key, const QString& id) const {
    if (sn != mySn || convKey != key) return false;
    // The narrowest mark decides: a message id hits that message alone, else upTo hits everything
    // up to and including it, else the whole conversation is hit. An empty id, as attachmentOf
    // gives to local messages, counts as hit by upTo.
    if (!msgId.isEmpty()) return id == msgId;
    if (!upTo.isEmpty()) return id.isEmpty() || compareMsgId(id, upTo) <= 0;
    return true;
}

namespace im_media {

bool isMine(const ChatMessage& m, const QString& mySn) {
    // The empty test on mySn keeps a message without a sender from counting as own while no
    // account number is known.
    return LocalIds::isLocal(m.id) || m.fromsn == QLatin1String(ChatMessage::kMe) ||
           (!mySn.isEmpty() && mySn == m.fromsn);
}

std::optional<Attachment> attachmentOf(const ChatMessage& m, const QString& mySn) {
    using namespace im_media_detail;
    // A range test, which relies on the media kinds being numbered without others between image
    // and file.
    if (m.kind < MsgKind::image || m.kind > MsgKind::file) return std::nullopt;
    const Json content = objectOf(m.content);
    const Json extra = objectOf(m.extra);
    Attachment a;
    a.fileKey = textOf(content, "filekey");
    // Without a file key there is nothing to fetch. An empty key is let through here, so callers
    // that need one must test for it, as ImMediaPrefetcher::plan does.
    if (a.fileKey.isEmpty()) return std::nullopt;
    a.key = textOf(content, "key");
    a.convKey = m.convkey;
    a.name = textOf(content, "name");
    a.size = intOf(pick(content, extra, "size"));
    const Json* mime = pick(content, extra, "mime");
    a.mime = mime ? jsonText(*mime) : QString();
    a.seconds = intOf(pick(content, extra, "seconds"));
    if (content.contains("thumb") && content["thumb"].is_object()) {
        a.thumbFileKey = textOf(content["thumb"], "filekey");
        a.thumbKey = textOf(content["thumb"], "key");
    }
    a.blur = textOf(content, "blur");
    // A local id becomes empty, which marks the attachment as not yet having a server message.
    a.msgId = LocalIds::isLocal(m.id) ? QString() : m.id;
    a.createdAt = createTimeOf(m.createtime);
    a.mine = isMine(m, mySn);
    return a;
}

std::optional<QDateTime> createTimeOf(const QString& raw) {
    static const QRegularExpression kZone(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const int blank = text.indexOf(QLatin1Char(' '));
    // Only the first blank is replaced, turning "2024-05-01 08:30:00" into the ISO form that
    // fromString expects.
    if (blank >= 0) text[blank] = QLatin1Char('T');
    const QRegularExpressionMatch zone = kZone.match(text);
    QDateTime t;
    if (zone.hasMatch()) {
        QString z = zone.captured(1);
        if (z.size() == 5) z.insert(3, QLatin1Char(':'));  // +0800 -> +08:00
        t = QDateTime::fromString(text.left(zone.capturedStart(1)) + z, Qt::ISODateWithMs);
        if (!t.isValid()) return std::nullopt;
    } else {
        t = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
        if (!t.isValid()) return std::nullopt;
        // The text was parsed as if it were UTC, so eight hours come off: "2024-05-01T08:30:00"
        // becomes 00:30 UTC before the change to local time.
        t = t.addSecs(-28800);  // the server writes China Standard Time without a zone
    }
    return t.toLocalTime();
}

// Keeps nothing of the user's file name but a plain extension: "Trip.JPG" gives "file.jpg". The
// length limit includes the dot, so at most nine letters or digits pass; "a.", "a.b c" and a name
// without a dot all give "file".
QString uploadName(const QString& name) {
    static const QRegularExpression kExt(QRegularExpression::anchoredPattern(QStringLiteral("\\.[a-z0-9]+")));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return QStringLiteral("file");
    const QString ext = name.mid(dot).toLower();
    if (ext.size() >= 2 && ext.size() <= 10 && kExt.match(ext).hasMatch()) return QStringLiteral("file") + ext;
    return QStringLiteral("file");
}

bool isAllowedVideo(const QString& name) {
    const QString up = uploadName(name);
    if (!up.startsWith(QLatin1String("file."))) return false;
    static const QStringList kVideo = {"mp4", "mov", "m4v", "3gp", "3g2"};
    // Skips the five characters of "file.", leaving "mov" for "Clip.MOV".
    return kVideo.contains(up.mid(5));
}

QString nameWithExt(const QString& name, const QString& ext) {
    if (name.isEmpty()) return QStringLiteral("video.") + ext;
    const QString up = uploadName(name);
    // Compared in lower case, so "clip.MP4" with "mp4" is returned unchanged.
    if (up == QStringLiteral("file.") + ext) return name;
    QString stem = name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a recognised extension is cut off: "clip.mov" becomes "clip.mp4", but "v1. final" keeps
    // its whole text and becomes "v1. final.mp4". A dot at position 0 is kept too, so the stem
    // cannot end up empty.
    if (up != QLatin1String("file") && dot > 0) stem = name.left(dot);
    return stem + QLatin1Char('.') + ext;
}

MediaDraft videoDraft(const ImPickedVideo& picked, PreparedVideoPtr prepared) {
    MediaDraft draft;
    draft.kind = MsgKind::video;
    if (prepared) {
        draft.name = nameWithExt(picked.file.name, prepared->info().container);
        draft.mime = prepared->info().contentType;
        draft.seconds = prepared->info().seconds;
    }
    draft.poster = picked.poster;
    draft.blur = picked.blur;
    // The move comes last because the fields above are read through prepared.
    draft.video = std::move(prepared);
    return draft;
}

QString sortOfKind(int kind) {
    switch (kind) {
    case MsgKind::image: return QStringLiteral("image");
    case MsgKind::video: return QStringLiteral("video");
    case MsgKind::voice: return QStringLiteral("audio");
    default: return QStringLiteral("file");
    }
}

QString buildContent(const QString& blur, const QString& fileKey, const QString& key, const QString& mime,
                     const QString& name, qint64 seconds, qint64 size, const QString& thumbFileKey,
                     const QString& thumbKey) {
    Json o = Json::object();
    o["filekey"] = toStd(fileKey);
    o["key"] = toStd(key);
    o["name"] = toStd(name);
    o["size"] = size;
    o["mime"] = toStd(mime);
    // Absent seconds, thumb and blur are read back by attachmentOf as 0 or empty, so leaving them
    // out loses nothing.
    if (seconds > 0) o["seconds"] = seconds;
    if (!thumbFileKey.isEmpty()) o["thumb"] = Json{{"filekey", toStd(thumbFileKey)}, {"key", toStd(thumbKey)}};
    if (!blur.isEmpty()) o["blur"] = toStd(blur);
    return toQString(o.dump());
}

QString buildExtra(const QString& mime, qint64 seconds, qint64 size) {
    Json o = Json::object();
    o["size"] = size;
    if (!mime.isEmpty()) o["mime"] = toStd(mime);
    if (seconds > 0) o["seconds"] = seconds;
    return toQString(o.dump());
}

QString keyTag(const QString& key) {
    // Half of the SHA-256 digest, 16 bytes written as 32 hex digits, so the tag can identify a key
    // without containing it.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).left(16).toHex());
}

bool keyRowHit(const QString& item, bool mine, const QString& msgId) {
    // A row without a message id also matches when the message is the user's own or has no id
    // itself. For someone else's message with an id, only the exact row counts.
    return item == msgId || (item.isEmpty() && (mine || msgId.isEmpty()));
}

bool belowFloor(const QString& item, const QString& floor) {
    return item.isEmpty() || compareMsgId(item, floor) <= 0;
}

std::optional<QByteArray> makePoster(const QByteArray& bytes) {
    std::optional<QImage> image = im_media_detail::decode(bytes);
    if (!image) return std::nullopt;
    QImage out = *image;
    const int w = image->width(), h = image->height();
    if (std::max(w, h) > kPosterSide) {
        // The longer side becomes kPosterSide and the other follows in proportion: a 4000 by 3000
        // picture gets a height of three quarters of kPosterSide. Smaller pictures are not
        // enlarged.
        out = w < h ? image->scaled(int(std::lround(double(w) * kPosterSide / h)), kPosterSide, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation)
                    : image->scaled(kPosterSide, int(std::lround(double(h) * kPosterSide / w)), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    }
    // JPEG has no alpha channel, so the pixels are made opaque before writing.
    if (out.hasAlphaChannel()) out = out.convertToFormat(QImage::Format_RGB32);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kPosterQuality);
    if (!writer.write(out)) return std::nullopt;
    return jpeg;
}

QString encodeBlur(const QByteArray& bytes) {
    std::optional<QImage> image = im_media_detail::decode(bytes);
    if (!image) return {};
    const QImage src = image->convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    // The first byte is the grid's side, followed by three colour bytes per cell, row by row: 1 +
    // 3 * 16 = 49 bytes, or 68 characters in base64.
    out.append(char(4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Takes the top left pixel of each cell, not an average. For a width of 320 the
            // columns are 0, 80, 160 and 240; a side shorter than 4 repeats pixels but stays
            // inside the picture.
            const QRgb c = src.pixel(x * src.width() / 4, y * src.height() / 4);
            out.append(char(qRed(c)));
            out.append(char(qGreen(c)));
            out.append(char(qBlue(c)));
        }
    }
    return QString::fromLatin1(out.toBase64());
}

std::optional<BlurGrid> decodeBlur(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.size() % 4 != 0) return std::nullopt;
    const QByteArray& b = decoded.decoded;
    if (b.isEmpty()) return std::nullopt;
    const int n = quint8(b[0]);
    // The size must fit the side exactly: 4 needs 49 bytes. This also keeps the reads in the loop
    // below within the data.
    if (n == 0 || b.size() != qsizetype(3) * n * n + 1) return std::nullopt;
    BlurGrid grid;
    grid.n = n;
    for (int i = 0; i < n * n; ++i)
        grid.cells.append(BlurCell{quint8(b[1 + 3 * i]), quint8(b[2 + 3 * i]), quint8(b[3 + 3 * i])});
    return grid;
}

Poster makeThumbAndBlur(const QByteArray& image) {
    Poster p;
    p.bytes = makePoster(image);
    // The blur is taken from the finished poster, which is already turned upright and small.
    // Without a poster there is no blur either.
    if (p.bytes) p.blur = encodeBlur(*p.bytes);
    return p;
}

}  // namespace im_media

}  // namespace zk
