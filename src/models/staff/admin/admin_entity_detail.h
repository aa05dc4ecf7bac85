// One legal-entity submission under review and the review's vocabulary of
// document slots. The reader is strict: a reply that breaks a rule throws
// AdminEntityFormatError naming the first rule it broke ("admin_entity.slot",
// "admin_entity.attempts", ...), never a half-read record.
#pragma once

#include "core/json.h"
#include "models/staff/admin/admin_entity_records.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zk {

struct AdminEntityDetail {
    QString instid;
    QString sn;
    QString doctype;
    QString country;
    QString name;
    QString regno;
    QString rep;
    QString addr;
    QString expire;  // "" for documents without an end
    qint64 attempts = 0;
    qint64 etype = 0;
    int repSelf = 0;  // 1 when the applicant is the representative
    qint64 submitMs = 0;
    int filesN = 0;      // licence pages declared, 0 to 8
    int authFilesN = 0;  // authorisation documents declared, 0 to 2
    bool renew = false;
    QString kycRealname;
    QString kycCountry;
    qint64 kycDoctype = 0;
    // Slot name to download token, non-empty tokens only, in slot order.
    QList<QPair<QString, QString>> files;
    qint64 dupRegAccounts = 0;
    qint64 dupPersonLines = 0;
    qint64 dupAttemptNo = 0;

    static AdminEntityDetail fromJson(const Json& value);
    Json toJson() const;

    // The token of a slot; "" when the submission has no file there.
    QString token(const QString& slot) const;
    // The same submission: every field but the tokens and the duplicate counts.
    bool sameSubmission(const AdminEntityDetail& other) const;
};

// lic_1 … lic_8 and auth_1, auth_2.
bool entitySlotOk(const QString& slot);
// The number after "_", plus 100 for "auth_" slots, so licence pages come first.
int entitySlotOrder(const QString& slot);
// lic_1 … lic_L then auth_1 … auth_A: at least one licence page, and an
// authorisation when the applicant is not the representative.
QStringList entityRequiredSlots(const AdminEntityDetail& detail);
// The slots a view shows: the files and the required slots, in slot order.
QStringList entityShownSlots(const AdminEntityDetail& detail);

}  // namespace zk
