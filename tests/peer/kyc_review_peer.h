// The staff side of identity verification on the test server. Once a staff
// desk is seeded, a user's commit files a "kyc_review" instance (detail view
// "kyc_detail", one review node) instead of ending on KycPeer's timer; its
// approval passes the record and a rejection rejects it with the code (code 4,
// the face, asks the face again; the others the document).
// "/admin/kyc/detail" and "/admin/kyc/file" answer staff only: the submission
// as filed with one download token per photo, and each photo as the reply's
// first blob: the photo the user uploaded, else a specimen drawn here (the
// face, taken on the phone, and the seeded cases; one seeded front is 8 megapixels).
// Seeded beside: a passport-less identity card without its back photo, and a
// submission changed after filing ("verify.kyc_changed"); a review that is no
// longer running answers "verify.kyc_not_pending".
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

namespace zk::peer {

class AdminPeer;
class FlowPeer;
class KycPeer;

class KycReviewPeer {
public:
    KycReviewPeer(AdminPeer* staff, KycPeer* kyc, FlowPeer* flow);

    // Hooks the commits and the flow's decisions, and seeds the odd cases filed by starter.
    void seedDesk(const QString& starter);
    // A specimen photo of a slot ("front", "back", "face"); large: 3264 x 2448.
    static QByteArray specimen(const QString& slot, bool large = false);

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

    // Instance ids of the seeded cases.
    QString backless;
    QString changed;

private:
    struct Filed {
        Json detail;  // without "files"
        QStringList slots;
        bool large = false;
        QString sn;  // the user who filed it; empty for the seeded cases
    };
    QString file(const QString& sn, Filed filed, const QString& title);

    AdminPeer* m_staff;
    KycPeer* m_kyc;
    FlowPeer* m_flow;
    QHash<QString, Filed> m_filed;  // by instance id
    QHash<QString, QPair<QString, QString>> m_tokens;  // token → instance id, slot
    QSet<QString> m_changed;
    int m_nextToken = 0;
};

}  // namespace zk::peer
