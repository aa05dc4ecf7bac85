// Server dictionaries as the kit reads them: coded trees of names in the
// present language. The dictionary service registers its implementation in the
// registry under DictService; without one no dictionary is available.
#pragma once

#include "core/rx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

struct DictItem {
    QString id;  // the code
    QString name;
    QString icon{};
    QStringList flags{};
    QList<DictItem> children{};

    bool isLeaf() const { return children.isEmpty(); }
};

struct DictTree {
    QString name;
    QString version{};   // opaque; "" when the server sent none
    int maxDepth = 1;  // as the server declared it; depth() counts what is there
    QList<DictItem> items{};

    // The chain from a top-level item down to the item with that code (groups
    // match like leaves, depth first); empty for "" or an unknown code.
    QList<DictItem> path(const QString& id) const;
    // The number of levels: 0 without items, 1 for top-level items only.
    int depth() const;
};

class DictService {
public:
    virtual ~DictService() = default;
    // The tree of that name in the present language, or null while none is held.
    virtual std::shared_ptr<const DictTree> tree(const QString& name) const = 0;
    // Loads the dictionary (at once from a fresh copy; one fetch per name at a
    // time); callers may start it without waiting.
    virtual QCoro::Task<std::shared_ptr<const DictTree>> load(QString name, bool force = false) = 0;
    // Changes whenever a tree is loaded or replaced: views over dictionaries follow it.
    virtual const Rx<quint64>& revision() const = 0;
};

// The registered service, or null.
DictService* dictService();
// Starts loading a dictionary without waiting (failures are only logged).
void startDictLoad(const QString& name);

}  // namespace zk
