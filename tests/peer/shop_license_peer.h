// A store's business licences on the test server: "/api/v1/shop/license/list",
// "submit" and "withdraw". Every store requires a food licence and a fire
// safety certificate; the owner's demo store (1001) holds an approved food
// licence with 12 days left on the peer's clock, a halal certificate in review
// and a refused fire certificate. The store's owner reads, submits and
// withdraws; other readers only read. A submission names files the file area
// holds, committed, of the sort "shop_license" and uploaded by the same
// account, a kind the platform knows and has nothing in review of, a number of
// 1 to 64 code points and a date after today.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class FilePeer;

class ShopLicensePeer {
public:
    struct License {
        QString licid;
        QString kind;
        QString licno;  // as submitted; the list answers it masked
        qint64 state = 1;
        qint64 expireMs = 0;
        qint64 rejectCode = 0;
        QStringList files;
    };
    // Where a licence came from: the store and who handed it in, when.
    struct Filing {
        QString merchantid, ownerSn;
        qint64 submitMs = 0;
    };

    // ownerSn: the stores' owner as it stands at each call (it must outlive this); files may be
    // null: then every file key is refused.
    ShopLicensePeer(const QString* ownerSn, const FilePeer* files) : m_ownerSn(ownerSn), m_files(files) {}

    // The peer's clock (epoch milliseconds); the system's by default.
    std::function<qint64()> now;
    // Accounts besides the owner that may read the licences of any store.
    QSet<QString> readers;

    QList<License>& licenses(const QString& merchantid);
    // While set (a staff desk is seeded), a submission files a review through
    // it (answering the instance id); the licence stays in review until decide().
    std::function<QString(const License& licence, const Filing& filing)> fileReview;
    // Ends the review of a licence in review: approved, or refused with the code.
    // False when it is not in review.
    bool decide(const QString& licid, bool pass, qint64 code = 0);
    // The licence of that id in any store; null when none.
    License* license(const QString& licid);
    Filing filing(const QString& licid) const { return m_filings.value(licid); }
    // Files a licence in review as if the owner sn had handed it in; answers its id.
    QString seedPending(const QString& merchantid, const QString& sn, const QString& kind, const QString& licno);
    QStringList required = {QStringLiteral("food"), QStringLiteral("fire")};
    QList<std::pair<QString, QString>> kinds = {{QStringLiteral("food"), QStringLiteral("Food business licence")},
                                                {QStringLiteral("halal"), QStringLiteral("Halal certificate")},
                                                {QStringLiteral("fire"), QStringLiteral("Fire safety certificate")},
                                                {QStringLiteral("sign"), QStringLiteral("Signboard permit")}};

    QList<Json> submits;  // every submit body, refused ones too
    int posts(const QString& path) const { return m_posts.value(path); }

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

    static QString mask(const QString& licno);

private:
    SealedReply list(const QString& merchantid);
    SealedReply submit(const QString& merchantid, const QString& sn, const Json& body);
    SealedReply withdraw(const QString& merchantid, const Json& body);
    qint64 nowMs() const;

    const QString* m_ownerSn;
    const FilePeer* m_files;
    QHash<QString, QList<License>> m_licenses;
    QHash<QString, int> m_posts;
    QHash<QString, Filing> m_filings;  // by licence id
    qint64 m_next = 5001;
};

}  // namespace zk::peer
