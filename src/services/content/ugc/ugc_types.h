// The target types that carry user content, as the hosting features register
// them at start-up (news articles, products, stores): what to call a type,
// how to badge its owner's posts and how to open a target. Filled before any
// page exists and only read afterwards.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace zk {

struct UgcTypeSpec {
    int type = 0;        // the "type" of every request
    QString key;         // a stable name of the type
    QString label;       // translation key of the type's name
    QString ownerBadge;  // translation key of the owner's badge; may be empty
    // Opens the target's own page from a page context; may be empty.
    std::function<void(QObject* context, const QString& target)> open;
};

class UgcTypes {
public:
    // Keeps the entry under its type number; a type registered again has its
    // old entry replaced where it stood.
    const UgcTypeSpec& add(UgcTypeSpec entry);
    std::optional<UgcTypeSpec> of(int type) const;
    // In registration order.
    const QList<UgcTypeSpec>& all() const { return m_specs; }

private:
    QList<UgcTypeSpec> m_specs;
};

}  // namespace zk
