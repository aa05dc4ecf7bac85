// Feature keys and units: the large business domains that switch whole groups
// of features, the units each feature needs, and the answer for keys that no
// snapshot mentions.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class FeatureUnits {
public:
    // "unit:im", "unit:shop", "unit:balance", "unit:wallet", "unit:ugc".
    static const QStringList& all();
    // The text after "unit:" for a unit key, none for any other key (the name
    // is not checked against the known units).
    static std::optional<QString> name(const QString& key);
    // Whether name is one of the five unit names ("im", not "unit:im").
    static bool isUnitName(const QString& name);
    // The unit keys a feature needs; empty for a key without requirements.
    static QStringList needs(const QString& key);
};

class FeatureKeys {
public:
    // Keys that are off unless a snapshot switches them on.
    static const QStringList& offByDefault();
    static bool fallback(const QString& key);
};

}  // namespace zk
