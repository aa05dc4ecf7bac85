// One shop business-licence submission under review. Only the outer shape is
// strict ("admin_license.detail" for a value that is no object); the files
// keep the entries with a slot of 0 or more and a token, sorted by slot.
#pragma once

#include "core/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <stdexcept>

namespace zk {

class AdminLicenseFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AdminLicenseDetail {
    QString merchantName;
    QString ownerSn;
    QString kind;
    QString licno;
    QString expireDate;
    QList<QPair<int, QString>> files;  // slot, token; slot ascending
    qint64 submitMs = 0;
    qint64 fileCount = 0;  // images the submission should have
    QString kindName;

    static AdminLicenseDetail fromJson(const Json& value);
    // The token of the first file with the slot; "" when none.
    QString token(int slot) const;
};

}  // namespace zk
