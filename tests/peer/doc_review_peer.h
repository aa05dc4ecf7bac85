// The staff side of entity verification and of shop business licences on the
// test server. Once a staff desk is seeded, a user's entity commit files an
// "entity_review" instance (detail view "entity_detail") and an owner's licence
// submission a "shop_license" instance (detail view "shop_license_detail")
// instead of ending on a timer; one staff decision ends each: approval passes
// the user's entity (a line made or renewed) or licence, a rejection tells the
// user its code.
// "/admin/entity/detail", "/admin/shop/license/detail" and their "/file" calls
// answer staff only: the submission as filed with fresh download tokens, each
// document as the reply's first blob (specimen pictures drawn here).
// Seeded beside: an entity whose registration number another account holds, an
// entity changed after filing ("entity.changed"), a licence handed in by the
// staff account itself (its approval refused "shop.lic_self_review") and one
// withdrawn after filing ("shop.lic_not_pending").
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zk::peer {

class AdminPeer;
class EntityPeer;
class FlowPeer;
class KycPeer;
class ShopLicensePeer;

class EntityReviewPeer {
public:
    // kyc names the applicant's verified identity; may be null.
    EntityReviewPeer(AdminPeer* staff, EntityPeer* entity, FlowPeer* flow, KycPeer* kyc = nullptr);

    // Hooks the commits and the flow's decisions, seeds the odd cases filed by
    // starter and gives any entity review already on the desk a submission.
    void seedDesk(const QString& starter);

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

    // Instance ids of the seeded cases.
    QString duplicate;
    QString changed;

private:
    struct Filed {
        QString sn, entityid;  // a user's application; empty for a seeded one
        Json detail;           // a seeded submission, without "files"
        QStringList slots;
    };
    QString file(const QString& starter, Filed filed, const QString& title);
    Json detailOf(const QString& instid, const Filed& filed);

    AdminPeer* m_staff;
    EntityPeer* m_entity;
    FlowPeer* m_flow;
    KycPeer* m_kyc;
    QHash<QString, Filed> m_filed;  // by instance id
    QHash<QString, QString> m_tokens;  // token → slot
    QSet<QString> m_changed;
    int m_nextToken = 0;
};

class ShopLicenseReviewPeer {
public:
    ShopLicenseReviewPeer(AdminPeer* staff, ShopLicensePeer* licenses, FlowPeer* flow);

    // Hooks the submissions and the flow's decisions; seeds a licence of
    // staffSn's own and one colleague's licence withdrawn after filing, both in
    // the store merchantid.
    void seedDesk(const QString& staffSn, const QString& colleague, const QString& merchantid);
    // The instance filed for a licence; "" when none.
    QString instanceOf(const QString& licid) const { return m_instances.value(licid); }

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

    QString selfFiled;
    QString withdrawn;

private:
    AdminPeer* m_staff;
    ShopLicensePeer* m_licenses;
    FlowPeer* m_flow;
    QHash<QString, QString> m_instances;  // licence id → instance id
    QHash<QString, QString> m_licids;     // instance id → licence id
    QHash<QString, QPair<QString, int>> m_tokens;  // token → licence id, slot
    int m_nextToken = 0;
};

}  // namespace zk::peer
