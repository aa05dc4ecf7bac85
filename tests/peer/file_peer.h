// The server's file area on the test peer: sealed handlers for presign-upload,
// commit, presign-download, avatar, list and delete (and their "/im/file/"
// variants) over an ObjectStore. Every file gets a fresh content key unless
// its sort is public; a commit checks that the store holds the object with the
// length a sealed or plain upload must have.
#pragma once

#include "core/json.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

struct PeerFile {
    QString filekey;
    QString sort;
    QString name;
    QString owner;  // the uploader's account ("" for guests)
    QString convid;
    int convtype = 0;
    qint64 size = 0;  // the unsealed length asked for at presign
    QString contenttype;
    QByteArray contentKey;  // empty for public and plain files
    bool isPublic = false;
    bool plain = false;
    bool committed = false;
    qint64 seq = 0;
    QString etag;
    Json scope = Json::object();

    // A file of sort, uploaded by owner.
    static PeerFile of(QString sort, QString owner = {}, bool isPublic = false) {
        PeerFile f;
        f.sort = std::move(sort);
        f.owner = std::move(owner);
        f.isPublic = isPublic;
        return f;
    }
};

// What a chat file's download answers, set per file key.
enum class ImFileScript {
    gone,        // the object store answers 404 "NoSuchKey"
    denied,      // the object store answers 403 "AccessDenied"
    markedPublic // the presign calls the file public (unsealed)
};

class FilePeer {
public:
    FilePeer(TestPeer& api, ObjectStore& store);

    // Sorts stored plain and fetched without a key.
    QSet<QString> publicSorts = {"avatar",      "gavatar",   "shop_store", "shop_category", "bank_logo",
                                 "wallet_icon", "ugc_image", "ugc_thumb",  "ugc_video",     "ugc_voice"};
    // Sorts whose upload presigns say "public" while still giving a content key
    // (a server that mislabels a private sort); their files stay keyed.
    QSet<QString> markedPublic;
    // Headers every presigned PUT must carry (told in the reply's "headers").
    QMap<QString, QString> putHeaders = {{"x-amz-meta-client", "zemko"}};
    // The "plain" field of scoped presign replies; null: absent.
    Json scopedPlain = nullptr;
    int expiresSec = 900;
    // Called once a public file is committed, with what the store holds (the news
    // serves its sorts under its media base).
    std::function<void(const PeerFile& file, const QByteArray& bytes)> onPublicCommit;
    // Who may presign an upload of that body (its sort and scope); unset: everyone signed in.
    std::function<bool(const Json& body, const QString& sn)> mayUpload;
    int failCommits = 0;      // the next n commits fail
    bool failPresign = false;  // every presign fails

    const QHash<QString, PeerFile>& files() const { return m_files; }
    // Scripts the "/im/file/" download of a file key.
    void scriptIm(const QString& fileKey, ImFileScript script);
    // "/im/file/presign-download" calls per file key.
    int imPresigns(const QString& fileKey) const { return m_imPresigns.value(fileKey); }
    // A committed file whose object holds bytes as given (sealed by the caller
    // when it must be); gives the file key.
    QString seed(const PeerFile& file, const QByteArray& stored);
    // What the server itself reads of a committed file: it made the content key at
    // presign, so it opens the stored object with it (a public or plain file as
    // stored); none when the file is not committed or its object does not open.
    std::optional<QByteArray> contentOf(const QString& filekey) const;

private:
    SealedReply presignUpload(const SealedCall& call, bool im);
    SealedReply commit(const SealedCall& call);
    SealedReply presignDownload(const SealedCall& call, bool im);
    SealedReply avatar(const SealedCall& call);
    SealedReply list(const SealedCall& call);
    SealedReply remove(const SealedCall& call);
    Json downloadReply(const PeerFile& f) const;
    static Json recordOf(const PeerFile& f);

    TestPeer& m_api;
    ObjectStore& m_store;
    QHash<QString, PeerFile> m_files;
    QHash<QString, ImFileScript> m_imScripts;
    QHash<QString, int> m_imPresigns;
    qint64 m_seq = 0;
};

}  // namespace zk::peer
