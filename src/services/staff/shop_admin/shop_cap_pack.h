// A category's capability pack: which store capabilities it switches on,
// forces, allows or denies, with parameter values and role presets; the
// server's published pack, draft, history, the pack inherited from an
// ancestor and the ancestors' locks. And the rules an operator's change of one
// capability follows: dependencies come along, conflicting capabilities and
// what depends on them go off, forced ones that depend on something merely
// switched on are lowered, and a change needing a denied dependency is
// refused. The rules work on copies.
#pragma once

#include "core/json.h"
#include "services/shop/editing/shop_cap_params.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

// Codes in insertion order without repeats.
class ShopCodeSet {
public:
    ShopCodeSet() = default;
    explicit ShopCodeSet(const QStringList& codes);
    bool contains(const QString& code) const { return m_index.contains(code); }
    void add(const QString& code);
    void remove(const QString& code);
    bool isEmpty() const { return m_list.isEmpty(); }
    qsizetype size() const { return m_list.size(); }
    const QStringList& codes() const { return m_list; }
    bool operator==(const ShopCodeSet& other) const { return m_list == other.m_list; }

private:
    QStringList m_list;
    QSet<QString> m_index;
};

enum class ShopPackState { deny, allow, on, must };
// "deny", "allow", "on", "must".
QString shopPackStateName(ShopPackState state);

struct ShopPackCap {
    QString code;
    QString name;
    QString group = QStringLiteral("base");
    bool core = false;
    QStringList deps;
    bool ready = true;
    bool gated = false;
    QStringList conflicts;
    bool defaultOn = false;

    static ShopPackCap fromJson(const Json& value);
};

struct ShopPackBody {
    ShopCodeSet on, must, allow, deny;
    Json params = Json::object();  // capability code -> {parameter key: value}
    Json roles = Json::array();    // the role presets as sent

    static ShopPackBody fromJson(const Json& value);
    // Deny over must over on; allow otherwise.
    ShopPackState stateOf(const QString& code) const;
    // Sets in catalogue order, then the rest by code units; empty parameter maps left out.
    Json toJson(const QStringList& order) const;
    bool same(const ShopPackBody& other, const QStringList& order) const;
};

struct ShopCapPack {
    QString packid;
    qint64 version = 0;
    ShopPackBody body;

    static std::optional<ShopCapPack> fromJson(const Json& value);
};

struct ShopPackVersion {
    qint64 version = 0;
    qint64 state = 0;  // 1 published
    QString created;

    static ShopPackVersion fromJson(const Json& value);
};

struct ShopPackRef {
    QString category;
    qint64 version = 0;
    ShopPackBody body;

    static std::optional<ShopPackRef> fromJson(const Json& value);
};

struct ShopPackLock {
    QString code;
    QString category;  // may be ""

    static std::optional<ShopPackLock> fromJson(const Json& value);
};

struct ShopCapPackBundle {
    std::optional<ShopCapPack> current;
    std::optional<ShopCapPack> draft;
    QList<ShopPackVersion> versions;
    std::optional<ShopPackRef> inherited;
    QList<ShopPackLock> ancDeny;
    QList<ShopPackLock> ancMust;
    QList<ShopPackCap> caps;  // the catalogue order
    QList<std::pair<QString, QList<ShopParamDecl>>> schema;
    ShopCodeSet ownDeny;

    static ShopCapPackBundle fromJson(const Json& value);
    const ShopPackCap* cap(const QString& code) const;
    QStringList order() const;
    const ShopPackLock* ancDenyOf(const QString& code) const;
    const ShopPackLock* ancMustOf(const QString& code) const;
    // Default-on capabilities that are not core, in catalogue order, switched on.
    ShopPackBody defaultBody() const;
};

// The answer of a pack save.
struct ShopPackSaved {
    std::optional<ShopPackBody> body;
    QString packid;
    QStringList warnings;  // capability codes

    static ShopPackSaved fromJson(const Json& value);
};

// The capabilities switching code on brings along.
ShopCodeSet shopPackDeps(const ShopCapPackBundle& bundle, const QString& code);

struct ShopPackOutcome {
    ShopCodeSet added, blocked;
    ShopPackBody body;
    ShopCodeSet demoted, lowered;
};

ShopPackOutcome shopPackSetState(const ShopCapPackBundle& bundle, const ShopPackBody& body, const QString& code,
                                 ShopPackState state);
// Deny for each code in turn; the new body and every code switched off by it.
std::pair<ShopPackBody, ShopCodeSet> shopPackDenyAll(const ShopCapPackBundle& bundle, const ShopPackBody& body,
                                                     const ShopCodeSet& codes);

// Maps equal whatever their key order, lists item by item.
bool shopJsonDeepEqual(const Json& a, const Json& b);

}  // namespace zk
