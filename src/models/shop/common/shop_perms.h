// What a store's managers may hand on: the sixteen built-in permission codes
// in their fixed order, the catalogue the staff and role pages name them by,
// and the rules by which the signed-in user may put a code into a role (a
// store-wide grant) or give it to a member working at one location. "staff"
// and "withdraw" only the owner ever grants.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_staff.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// "product", "stock", ... "promo": the order roles are listed and sent in.
const QStringList& shopPermCodes();
bool shopPermOwnerOnly(const QString& code);
// One definition per built-in code with no name and its default prerequisites.
const QList<ShopPermDef>& shopPermFallbackCatalog();
// The server's catalogue, or the fallback one when it sent none.
QList<ShopPermDef> shopPermCatalogOr(const QList<ShopPermDef>& fromServer);
// The built-in codes of perms in their fixed order, then every other code in perms' own order.
QStringList shopPermsOrdered(const QStringList& perms);

// Whether the user may put code into a role (a grant to the whole store).
bool shopGrantable(const ShopMy& my, const QString& code);
// Whether the user may give code to a member whose scope is locationid ("0": the whole store).
bool shopGrantableAt(const ShopMy& my, const QString& locationid, const QString& code);
// Every code of a role passes shopGrantableAt; a role without codes passes everywhere.
bool shopRoleGrantableAt(const ShopMy& my, const QString& locationid, const QStringList& perms);

// The catalogue's first non-empty name, else the text of "shopm_perm_<code>", else the code.
QString shopPermName(const QString& code, const QList<ShopPermDef>& catalog);
// What code requires: its (last) catalogue entry's deps, else the defaults.
QStringList shopPermDepsOf(const QString& code, const QList<ShopPermDef>& catalog);
// The prerequisites' names joined with the ideographic comma; empty when it needs nothing.
QString shopPermDepsText(const QString& code, const QList<ShopPermDef>& catalog);

}  // namespace zk
