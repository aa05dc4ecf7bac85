// An industry template as staff edit it: the record the editor loads and
// saves, and its free-form document ("s1"). The document is an ordered Json
// map copied whole from the reply and written back whole, so keys the client
// does not know survive at every level and in their order.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_values.h"
#include "models/staff/shop_admin/shop_tpl_role.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// A new document; each call builds its own lists and maps.
Json shopIndustryEmptyDoc();

// What the server takes: a copy with "v" set to "s1" and every embedded
// product document prepared as a catalogue entry. The live document is not touched.
Json shopIndustryDocWrite(const Json& doc);

// The map under key, made (or replaced, when it holds another type) in
// place, so the first edit repairs the document and the repair is saved.
// A parent that is no map becomes an empty one first.
Json& shopDocMap(Json& parent, const char* key);
// The list under key, made or replaced in place as shopDocMap does.
Json& shopDocList(Json& parent, const char* key);
// prefix + the smallest n from 1 up that keys does not hold.
QString shopDocKey(const QString& prefix, const QStringList& keys);
// The "key" texts of a list's elements ("" for an element without one).
QStringList shopDocKeysOf(const Json& list);
// Entries of the list under key; 0 when absent or not a list. Never repairs.
int shopDocCount(const Json& parent, const char* key);

// The presets as saved: "seq" set on each to its position, then each written in order.
Json shopTplRolesBody(QList<ShopTplRole>& roles);

struct AdminIndustryDetail {
    QString industryid;
    QString code;
    ShopLabels name;
    ShopLabels intro;
    QStringList categories;
    qint64 state = 1;  // 2 listed
    qint64 ver = 0;
    QString version = QStringLiteral("0");
    Json doc = shopIndustryEmptyDoc();
    QList<ShopTplRole> roles;
    QList<ShopViolation> problems;

    // A reply's value; nothing in it makes this throw. An absent state reads 0.
    static AdminIndustryDetail fromJson(const Json& value);
    bool isNew() const { return industryid.isEmpty() || industryid == QLatin1String("0"); }
    // "industryid", "version", "code", "name", "intro", "categories", "doc", in
    // this order; shares nothing with the live document.
    Json saveBody() const;
};

}  // namespace zk
