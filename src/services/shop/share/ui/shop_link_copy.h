// Copies a store or product link to the clipboard and says so.
#pragma once

#include <QString>

namespace zk {

void shopCopyStoreLink(const QString& merchantid);
void shopCopyProductLink(const QString& merchantid, const QString& productid);

}  // namespace zk
