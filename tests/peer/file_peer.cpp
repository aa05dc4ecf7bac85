/*
 * Answers the file calls of a test server and keeps the record of each file in memory, while the
 * bytes live in an ObjectStore. An upload takes two calls: the presign inserts an uncommitted
 * record with a signed PUT address, then the commit checks the stored object's length and sets the
 * committed flag that downloads, avatars and lists look for. Tests can skip both with seed, and
 * read a file back with contentOf. One counter, m_seq, numbers the files and decides which of them
 * is newest. Ownership is checked on commit and delete, against the account of the calling
 * session.
 */
#include "peer/file_peer.h"

#include "crypto/crypto_util.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace zk::peer {

namespace file_peer_detail {

// A missing key and a value of another type both come back as an empty string, so callers need
// just one isEmpty check.
QString text(const Json& body, const char* key) {
    return body.contains(key) && body[key].is_string() ? QString::fromStdString(body[key].get<std::string>()) : QString();
}

SealedReply bad(const QString& why) {
    return SealedReply::failure(ResponseCode::badRequest, QStringLiteral("file.bad_request"), why);
}

SealedReply notFound() {
    return SealedReply::failure(ResponseCode::notFound, QStringLiteral("file.not_found"), QStringLiteral("no such file"));
}

}  // namespace file_peer_detail

FilePeer::FilePeer(TestPeer& api, ObjectStore& store) : m_api(api), m_store(store) {
    // The two address families share their handlers; the im flag, captured by value, carries the
    // chat rules into the two presign calls, while commit and delete behave alike for both.
    for (const QString& base : {QStringLiteral("/api/v1/file/"), QStringLiteral("/api/v1/im/file/")}) {
        const bool im = base.contains(QLatin1String("/im/"));
        m_api.onSealedCall(base + "presign-upload", [this, im](const SealedCall& c) { return presignUpload(c, im); });
        m_api.onSealedCall(base + "commit", [this](const SealedCall& c) { return commit(c); });
        m_api.onSealedCall(base + "presign-download", [this, im](const SealedCall& c) { return presignDownload(c, im); });
        m_api.onSealedCall(base + "delete", [this](const SealedCall& c) { return remove(c); });
    }
    m_api.onSealedCall(QStringLiteral("/api/v1/file/avatar"), [this](const SealedCall& c) { return avatar(c); });
    m_api.onSealedCall(QStringLiteral("/api/v1/file/list"), [this](const SealedCall& c) { return list(c); });
}

// The size is kept as the caller gave it, and contentOf compares it with the stored length. An
// empty filekey takes a number of its own: with m_seq at 4 and sort "avatar", the key is
// "avatar/seed-5" and seq becomes 6.
QString FilePeer::seed(const PeerFile& file, const QByteArray& stored) {
    PeerFile f = file;
    if (f.filekey.isEmpty()) f.filekey = f.sort + "/seed-" + QString::number(++m_seq);
    f.seq = ++m_seq;
    f.committed = true;
    f.etag = QString::fromLatin1(QCryptographicHash::hash(stored, QCryptographicHash::Md5).toHex());
    m_store.putObject(f.filekey, stored);
    m_files.insert(f.filekey, f);
    return f.filekey;
}

std::optional<QByteArray> FilePeer::contentOf(const QString& filekey) const {
    const auto it = m_files.constFind(filekey);
    if (it == m_files.constEnd() || !it->committed) return std::nullopt;
    const std::optional<QByteArray> stored = m_store.object(filekey);
    if (!stored) return std::nullopt;
    // A file the server mislabelled public may have been stored plain all the same.
    const bool asStored = it->isPublic || it->plain || markedPublic.contains(it->sort);
    // Equal length is what tells an unsealed object apart. A mislabelled file that was sealed
    // after all is longer than its size, so it falls through to the content key below.
    if (asStored && stored->size() == it->size) return stored;
    if (it->contentKey.isEmpty()) return std::nullopt;
    try {
        return CryptoUtil::openDataSync(*stored, it->contentKey);
    } catch (...) {
        return std::nullopt;  // sealed under another key, or cut
    }
}

SealedReply FilePeer::presignUpload(const SealedCall& call, bool im) {
    using namespace file_peer_detail;
    if (failPresign) return SealedReply::failure(ResponseCode::serviceUnavailable, "system.busy", "presign refused");
    const Json& body = call.body;
    PeerFile f;
    f.sort = text(body, "sort");
    f.name = text(body, "name");
    // The size must be a JSON integer: a number sent as a string is refused, since commit later
    // measures the stored object against it.
    if (f.sort.isEmpty() || !body.contains("size") || !body["size"].is_number_integer()) return bad("sort and size");
    f.size = body["size"].get<qint64>();
    f.owner = call.session.sn;
    f.convid = text(body, "convid");
    if (body.contains("convtype") && body["convtype"].is_number_integer()) f.convtype = body["convtype"].get<int>();
    if (im && f.convid.isEmpty()) return bad("chat files need a conversation");
    // The test's rule sees the whole body and runs before a number is drawn or a record is made,
    // so a refused upload leaves no trace in files().
    if (mayUpload && !mayUpload(body, call.session.sn))
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("file.forbidden"), QStringLiteral("not yours to upload"));
    f.scope = body;
    f.isPublic = publicSorts.contains(f.sort);
    const bool scoped = body.contains("use") || body.contains("merchantid");
    // The file is recorded as plain just when the body is scoped and scopedPlain is the boolean
    // true; another JSON type there changes the reply but not the record.
    f.plain = scoped && scopedPlain.is_boolean() && scopedPlain.get<bool>();
    if (!f.isPublic) {
        // The key is 32 bytes, filled as 8 words of 4 bytes. The resize has to come first, because
        // fillRange writes straight into the array's buffer.
        f.contentKey.resize(32);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(f.contentKey.data()), 8);
    }
    // The counter keeps keys distinct and the random part is written in hex, giving keys such as
    // "ugc_image/7-1a2b3c4d".
    f.filekey = f.sort + "/" + QString::number(++m_seq) + "-" +
                QString::number(QRandomGenerator::global()->generate(), 16);
    // A token icon keeps its file's ending: the wallet fetches icons only by it.
    if (f.sort == QLatin1String("wallet_icon")) {
        const QString ext = f.name.section(QLatin1Char('.'), -1).toLower();
        // Without a dot, section returns the whole name, so a file called just "png" would pass
        // for one with that ending; the contains check rules it out.
        if (f.name.contains(QLatin1Char('.')) && (ext == QLatin1String("png") || ext == QLatin1String("webp")))
            f.filekey += QLatin1Char('.') + ext;
    }
    f.seq = m_seq;
    // The record goes in uncommitted, so downloads, avatars and lists skip it until commit has
    // found the object.
    m_files.insert(f.filekey, f);
    Json headers = Json::object();
    for (auto it = putHeaders.cbegin(); it != putHeaders.cend(); ++it) headers[toStd(it.key())] = toStd(it.value());
    // The same putHeaders go into the signature and into the reply, so the client learns which
    // headers its PUT has to carry.
    Json reply = {{"url", toStd(m_store.presign("PUT", f.filekey, expiresSec, putHeaders))},
                  {"filekey", toStd(f.filekey)},
                  {"contentkey", f.contentKey.toBase64().toStdString()},
                  {"expires", QDateTime::currentSecsSinceEpoch() + expiresSec},
                  {"public", f.isPublic || markedPublic.contains(f.sort)},
                  {"headers", headers}};
    if (scoped && !scopedPlain.is_null()) reply["plain"] = scopedPlain;
    return SealedReply::success(reply);
}

SealedReply FilePeer::commit(const SealedCall& call) {
    using namespace file_peer_detail;
    // A file owned by another account gets the same answer as one that does not exist.
    auto it = m_files.find(text(call.body, "filekey"));
    if (it == m_files.end() || it->owner != call.session.sn) return notFound();
    // A scripted failure is used up after the ownership check and leaves the record untouched, so
    // the same commit can be sent again.
    if (failCommits > 0) {
        --failCommits;
        return SealedReply::failure(ResponseCode::serviceUnavailable, "system.busy", "commit failed, try again");
    }
    const auto stored = m_store.object(it->filekey);
    if (!stored) return SealedReply::failure(ResponseCode::customError, "file.not_uploaded", "no object");
    // A sealed object is the asked length plus the sealing overhead; only a
    // public or plain file may be stored as it is.
    const bool sealedOk = stored->size() == it->size + 51;
    // For a size of 1000, an object of 1051 bytes passes as sealed, and one of 1000 bytes passes
    // only if the file is public, plain or of a sort marked public.
    const bool plainOk = (it->isPublic || it->plain || markedPublic.contains(it->sort)) && stored->size() == it->size;
    if (!sealedOk && !plainOk) {
        return SealedReply::failure(ResponseCode::customError, "file.size_mismatch", "size does not match");
    }
    it->committed = true;
    // Plain only when the client stored it plain: a sealed upload stays sealed.
    it->plain = it->plain && !sealedOk;
    if (it->plain || it->isPublic) it->contentKey = it->isPublic ? QByteArray() : it->contentKey;
    // The type and name given at commit replace the recorded ones, so a commit without a name
    // leaves the name empty.
    it->contenttype = text(call.body, "contenttype");
    it->name = text(call.body, "name");
    it->etag = QString::fromLatin1(QCryptographicHash::hash(*stored, QCryptographicHash::Md5).toHex());
    // The hook runs once the record has its final flags, name and etag, so it can copy them as
    // they are.
    if (it->isPublic && onPublicCommit) onPublicCommit(*it, *stored);
    return SealedReply::success(recordOf(*it));
}

// The creation time is made up from seq so that it is the same on each run: the day is 1 + seq %
// 9, so seq 13 gives the 5th and seq 9 gives the 1st.
Json FilePeer::recordOf(const PeerFile& f) {
    return Json{{"filekey", toStd(f.filekey)}, {"sort", toStd(f.sort)},
                {"name", toStd(f.name)},       {"size", f.size},
                {"contenttype", toStd(f.contenttype)}, {"etag", toStd(f.etag)},
                {"createtime", "2026-01-0" + std::to_string(1 + f.seq % 9) + " 10:00:00"}};
}

// The key is withheld for public and plain files, and "public" tells the client not to unseal. The
// sorts in markedPublic play no part here; they colour the upload reply.
Json FilePeer::downloadReply(const PeerFile& f) const {
    return Json{{"url", toStd(m_store.presign("GET", f.filekey, expiresSec))},
                {"contentkey", (f.isPublic || f.plain) ? std::string() : f.contentKey.toBase64().toStdString()},
                {"name", toStd(f.name)},
                {"size", f.size},
                {"expires", QDateTime::currentSecsSinceEpoch() + expiresSec},
                {"public", f.isPublic || f.plain}};
}

void FilePeer::scriptIm(const QString& fileKey, ImFileScript script) {
    m_imScripts.insert(fileKey, script);
    // These two faults sit on the stored object, so the presign still succeeds and the error shows
    // up when the address is fetched.
    if (script == ImFileScript::gone) m_store.setFault(fileKey, StoreFault::error(404, "NoSuchKey"));
    if (script == ImFileScript::denied) m_store.setFault(fileKey, StoreFault::error(403, "AccessDenied"));
}

SealedReply FilePeer::presignDownload(const SealedCall& call, bool im) {
    using namespace file_peer_detail;
    const QString key = text(call.body, "filekey");
    // Counted before the lookup, so calls that end in "not found" are counted too.
    if (im) ++m_imPresigns[key];
    auto it = m_files.constFind(key);
    if (it == m_files.constEnd() || !it->committed) return notFound();
    Json reply = downloadReply(*it);
    if (im && m_imScripts.value(key, ImFileScript::gone) == ImFileScript::markedPublic && m_imScripts.contains(key))
        reply["public"] = true;
    return SealedReply::success(reply);
}

// A given groupid wins over sn: the group's picture is matched by conversation, a person's by
// owner.
SealedReply FilePeer::avatar(const SealedCall& call) {
    using namespace file_peer_detail;
    const QString sn = text(call.body, "sn");
    const QString group = text(call.body, "groupid");
    const PeerFile* best = nullptr;
    for (const PeerFile& f : m_files) {
        if (!f.committed) continue;
        const bool match = group.isEmpty() ? (f.sort == "avatar" && !sn.isEmpty() && f.owner == sn)
                                           : (f.sort == "gavatar" && f.convid == group);
        // The hash has no useful order, so the highest seq decides which picture is the latest.
        if (match && (!best || f.seq > best->seq)) best = &f;
    }
    if (!best) return notFound();
    return SealedReply::success(downloadReply(*best));
}

SealedReply FilePeer::list(const SealedCall& call) {
    const QString sort = file_peer_detail::text(call.body, "sort");
    // Without an integer limit, 20 records are returned; zero or a negative limit gives an empty
    // array.
    const int limit = call.body.contains("limit") && call.body["limit"].is_number_integer() ? call.body["limit"].get<int>() : 20;
    QList<const PeerFile*> mine;
    for (const PeerFile& f : m_files)
        if (f.committed && f.sort == sort && f.owner == call.session.sn) mine.append(&f);
    // Newest first, so the limit cuts off the oldest files.
    std::sort(mine.begin(), mine.end(), [](const PeerFile* a, const PeerFile* b) { return a->seq > b->seq; });
    Json out = Json::array();
    for (qsizetype i = 0; i < mine.size() && i < limit; ++i) out.push_back(recordOf(*mine[i]));
    return SealedReply::success(out);
}

SealedReply FilePeer::remove(const SealedCall& call) {
    using namespace file_peer_detail;
    const QString key = text(call.body, "filekey");
    auto it = m_files.find(key);
    if (it == m_files.end() || it->owner != call.session.sn) return notFound();
    // The iterator is dead after the erase, so the object is removed by the copied key.
    // Uncommitted files can be deleted as well.
    m_files.erase(it);
    m_store.removeObject(key);
    return SealedReply::success(Json::object());
}

}  // namespace zk::peer
