// The approval of a shop broadcast: the console files it, approvers see its
// id, reach and a live preview loaded from the server.
#pragma once

#include "core/json.h"
#include "models/staff/admin/shop_bcast_records.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk {

// A number's integer part or a text, when it is 1 to 20 digits and not "0"; else "".
QString shopBcastIdOf(const Json& value);

// The rows; preview builds the content row's element for (id, filed version).
QList<FlowField> shopBcastFields(const Json& data,
                                 const std::function<QWidget*(const QString& id, qint64 ver, QWidget* parent)>& preview = {});

// What the preview shows of a loaded broadcast.
struct ShopBcastPreviewText {
    QStringList langs;  // default first, then sorted
    int tab = 0;        // clamped
    QString title;
    QString body;
    bool changed = false;  // filed at another version
    QString land;          // "shop_bcast_flow_land" filled
    QString audience;
    QString time;          // "shop_bcast_flow_time" filled
};
ShopBcastPreviewText shopBcastPreviewText(const BcastDetail& detail, const BcastMeta* meta, qint64 filedVer, int tab);

}  // namespace zk
