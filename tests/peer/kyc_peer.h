// Identity verification on the test server ("/api/v1/user/get-kyc",
// "kyc-save-doc", "kyc-commit", "kyc-discard"), one record per account. A save
// needs both photos to be committed "id" files of the caller; the face step
// turns "done" faceDelayMs after it (the phone's part); a commit needs both and
// starts a review that ends reviewMs later on the peer's clock: passed, or
// rejected as scripted. A passed record may expire at a scripted moment.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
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
    // While set (a staff desk is seeded), a commit files a review through it
    // (answering the instance id) and the review waits for decide() instead
    // of ending on the timer.
    std::function<QString(const QString& sn)> fileReview;
    // Ends the filed review of sn: passed, or rejected with code and redo step.
    void decide(const QString& sn, bool pass, int code = 0, int redostep = 1);
    // The submission of sn as a reviewer reads it; none without a record.
    std::optional<Json> submission(const QString& sn) const;
    // The document photo of sn the user uploaded for a slot ("front", "back"), as the
    // server reads its own file; none without one (the face is taken on the phone).
    std::optional<QByteArray> photo(const QString& sn, const QString& slot) const;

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
        int rejectcode = 0, redostep = 0, attempts = 0;
        QString reviewInstid;  // the filed review while it waits for a decision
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
