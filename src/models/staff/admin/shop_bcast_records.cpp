#include "models/staff/admin/shop_bcast_records.h"

#include "models/flow/common/flow_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_bcast_detail {

QString idText(const Json& map, const char* key) {
    static const QRegularExpression id(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,20}")));
    const QString t = flow_read::text(map, key).trimmed();
    return id.match(t).hasMatch() && t != QLatin1String("0") ? t : QString();
}

}  // namespace shop_bcast_detail

BcastDetail BcastDetail::fromJson(const Json& value) {
    namespace r = flow_read;
    BcastDetail d;
    d.defLang = r::text(value, "def_lang");
    d.audienceText = r::text(value, "audience_text");
    d.ver = r::integer(value, "ver");
    d.sendAtMs = r::integer(value, "send_at_ms");
    d.expireAtMs = r::integer(value, "expire_at_ms");
    const Json texts = r::object(value, "texts");
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (!it.value().is_object()) continue;
        d.texts.insert(QString::fromStdString(it.key()), BcastText{r::text(it.value(), "t"), r::text(it.value(), "b")});
    }
    const Json land = r::object(value, "land");
    d.land = BcastLand{r::text(land, "kind"), shop_bcast_detail::idText(land, "ref"), r::text(land, "mid"),
                       r::text(land, "label")};
    return d;
}

BcastMeta BcastMeta::fromJson(const Json& value) {
    BcastMeta m;
    const Json lands = value.is_object() ? value.value("lands", Json()) : Json();
    for (const Json& l : flow_read::objects(lands)) {
        BcastLandDef def{flow_read::text(l, "kind"), flow_read::text(l, "label"), flow_read::flag(l, "need_ref")};
        if (def.label.isEmpty()) def.label = def.kind;
        m.lands.append(def);
    }
    return m;
}

std::optional<BcastLandDef> BcastMeta::land(const QString& kind) const {
    for (const BcastLandDef& d : lands) {
        if (d.kind == kind) return d;
    }
    return std::nullopt;
}

QStringList bcastLangsDefFirst(const QStringList& langs, const QString& def) {
    QStringList rest;
    bool hasDef = false;
    for (const QString& l : langs) {
        if (l == def) {
            hasDef = true;
        } else if (!rest.contains(l)) {
            rest.append(l);
        }
    }
    std::sort(rest.begin(), rest.end());
    if (hasDef) rest.prepend(def);
    return rest;
}

}  // namespace zk
