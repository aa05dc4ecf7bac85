// The rules of the entity document form: which fields need a value, which
// stored images are kept, the line id and the body of the save.
#pragma once

#include "core/json.h"
#include "services/account/verification/entity_records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The form as its controller holds it; the image lists hold one file key per
// picked image ("" until it is uploaded).
struct EntityDocForm {
    EntityDocArgs args;
    int etype = 0;
    QString doctype;
    QString country;
    QString name, regno, rep, addr;
    bool repSelf = true;
    QString expire;
    bool noExpire = false;
    bool canNoExpire = false;  // the chosen document type is marked "noexp"
    QStringList files;
    QStringList authFiles;
    bool showErrors = false;

    bool longTerm() const { return noExpire && canNoExpire; }
    bool kindLocked() const { return args.app || args.line; }
    bool keepFiles() const;
    bool keepAuth() const;
    int filesLimit() const { return args.filesMax >= 1 ? args.filesMax : 4; }
    static constexpr int authLimit = 2;

    // The translated message of a form key, none until the first save tap.
    std::optional<QString> fieldError(const QString& key) const;
    // The first form key with a message, in form order.
    std::optional<QString> firstError() const;
    // The application's line id, else the argument's; "0" unless one of the user's lines has it.
    QString lineidForSave() const;
    Json payload() const;
};

// "etype", "doctype", "country", "name", "regno", "rep", "addr", "expire", "files", "auth".
const QStringList& entityFormKeys();

}  // namespace zk
