// Identity verification on the test server ("/api/v1/user/get-kyc",
// "kyc-save-doc", "kyc-commit", "kyc-discard"), one record per account. A save
// needs both photos to be committed "id" files of the caller; the face step
// turns "done" faceDelayMs after it (the phone's part); a commit needs both and
// starts a review that ends reviewMs later on the peer's clock: passed, or
// rejected as scripted. A passed record may expire at a scripted moment.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class FilePeer;

class KycPeer {
public:
    KycPeer(const FilePeer* files, std::function<qint64()> nowMs);

    qint64 faceDelayMs = 5000;
    qint64 reviewMs = 20000;
    // The next review of sn rejects with code; redostep 1 asks the document again, 2 the face.
    void scriptReject(const QString& sn, int code, int redostep);
    // A passed record of sn expires at that moment.
    void scriptExpiry(const QString& sn, qint64 atMs) { m_records[sn].expireAtMs = atMs; }
    // Called once when a review of sn passes.
    std::function<void(const QString& sn)> onPassed;

    bool passed(const QString& sn);
    int state(const QString& sn);
    // The record as "/user/get-kyc" answers it (document number masked).
    Json recordOf(const QString& sn);
    QList<Json> saved;  // every accepted save body, in order
    int posts(const QString& path) const { return m_posts.value(path); }

    SealedReply answer(const QString& path, const SealedCall& call);
    void install(TestPeer& api);

private:
    struct Record {
        int state = 0;  // 0 none, 1 started, 2 reviewing, 3 passed, 4 rejected, 5 expired
        int doctype = 0;
        QString country, realname, idno, birthday, expire, frontkey, backkey;
        bool docDone = false, faceDone = false;
        qint64 savedAtMs = 0, committedAtMs = 0, rejectedAtMs = 0, expireAtMs = 0, updatedMs = 0;
        int rejectcode = 0, redostep = 0;
        std::optional<std::pair<int, int>> reject;  // scripted code and redo step
    };
    // Moves the record on to the peer's present moment.
    void advance(const QString& sn, Record& r);
    bool ownIdFile(const QString& key, const QString& sn) const;

    const FilePeer* m_files;
    std::function<qint64()> m_now;
    QHash<QString, Record> m_records;
    QHash<QString, int> m_posts;
};

}  // namespace zk::peer
