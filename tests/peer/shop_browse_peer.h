// What category browsing asks of the demo marketplace beyond the search
// itself: each product of a templated category holds fixed choices for its
// template's filterable attributes (from its id), and a search's "attrs"
// keeps only the products whose choices meet every attribute asked for.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>

namespace zk::peer {

class ShopBrowsePeer {
public:
    // The product's option ids per attribute key; empty for a category without a template.
    static QMap<QString, QList<qint64>> valuesOf(const QString& templateId, const QString& productid);
    // attrs: key to option ids (texts or numbers), as the app sends them; a key
    // with an empty list asks nothing, a key the product lacks excludes it.
    static bool matches(const QString& templateId, const QString& productid, const Json& attrs);
};

}  // namespace zk::peer
