// The marketplace's configuration segments as the console lists them, their
// card texts, and the data a proposed change of one starts its form with.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct AdminShopConfigSeg {
    QString name;     // the configuration item
    QString path;     // the part of it the segment covers; "" for the whole item
    QString seg;      // the value as JSON text, as the server sent it
    bool star = false;
    QString remarks;

    // None for an object whose name reads as empty.
    static std::optional<AdminShopConfigSeg> fromJson(const Json& value);
    // The segments of a list reply in the server's order, the nameless left out.
    static QList<AdminShopConfigSeg> listOf(const QList<Json>& items);
};

// The translation key of a known item's label, else none.
std::optional<QString> adminShopConfigLabelKey(const QString& name);
// The item's label: translated for a known item, else the name itself.
QString adminShopConfigLabel(const QString& name);
// The translated scope of a segment's path.
QString adminShopConfigPathText(const QString& path);

// The change form's initial data for a segment, in key order: "name", then
// "before" as the server sent it, then "after" rendered indented when the
// value parses, else the value unchanged.
Json adminShopConfigChangeInitial(const AdminShopConfigSeg& seg);

}  // namespace zk
