/*
 * Prepares what approvers read about a shop broadcast. shopBcastFields lays out the filed data
 * and, given a usable id, a content row whose widget the caller's preview function builds later.
 * shopBcastPreviewText then turns a loaded broadcast into finished texts, with "-" for gaps, so
 * the widget has no fallbacks of its own to decide.
 */
#include "features/flow/forms/shop_bcast_forms.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/flow/common/flow_read.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zk {

QString shopBcastIdOf(const Json& value) {
    // Anchored, so the whole text must be digits; compiled once and kept.
    static const QRegularExpression id(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,20}")));
    QString t;
    if (value.is_number_float()) {
        // Truncated first because formatting with no decimals would round 12.7 to 13. The 'f'
        // format keeps 1e15 as plain digits, where an exponent would fail the pattern.
        t = QString::number(std::trunc(value.get<double>()), 'f', 0);
    } else {
        t = flow_read::textOf(value);
    }
    return id.match(t).hasMatch() && t != QLatin1String("0") ? t : QString();
}

QList<FlowField> shopBcastFields(const Json& data,
                                 const std::function<QWidget*(const QString& id, qint64 ver, QWidget* parent)>& preview) {
    const Json empty;
    const QString id = shopBcastIdOf(data.is_object() ? data.value("bcastid", empty) : empty);
    QList<FlowField> rows;
    rows.append({tr(QStringLiteral("shop_bcast_f_id")), id.isEmpty() ? QStringLiteral("-") : id, false, true});
    rows.append({tr(QStringLiteral("shop_bcast_estimate_n")), QString::number(flow_read::integer(data, "estimate"))});
    if (flow_read::flag(data, "need_super"))
        rows.append({tr(QStringLiteral("shop_bcast_f_review")), tr(QStringLiteral("shop_bcast_est_super")), true});
    if (flow_read::flag(data, "all"))
        rows.append({tr(QStringLiteral("shop_bcast_f_scope")), tr(QStringLiteral("shop_bcast_est_all")), true});
    // Without a valid id there is nothing to load, so the content row is left out.
    if (!id.isEmpty()) {
        FlowField content{tr(QStringLiteral("shop_bcast_f_content")), QString()};
        const qint64 ver = flow_read::integer(data, "ver");
        // Everything is captured by value, since the builder can run after this function has
        // returned and its locals are gone.
        if (preview) content.child = [preview, id, ver](QWidget* parent) { return preview(id, ver, parent); };
        rows.append(content);
    }
    return rows;
}

ShopBcastPreviewText shopBcastPreviewText(const BcastDetail& detail, const BcastMeta* meta, qint64 filedVer, int tab) {
    ShopBcastPreviewText out;
    out.langs = bcastLangsDefFirst(detail.texts.keys(), detail.defLang);
    // With three languages tab 5 becomes 2 and tab -1 becomes 0. The empty list is handled apart,
    // because clamp needs an upper bound no lower than 0.
    out.tab = out.langs.isEmpty() ? 0 : std::clamp(tab, 0, static_cast<int>(out.langs.size()) - 1);
    if (!out.langs.isEmpty()) {
        const BcastText text = detail.texts.value(out.langs.at(out.tab));
        out.title = text.t;
        out.body = text.b;
    }
    // A filed version below 1 counts as unknown and raises no change mark.
    out.changed = filedVer > 0 && filedVer != detail.ver;
    QString kind = detail.land.kind;
    // Metadata is optional: until it is there, or when it lacks this kind, the raw kind stands in
    // for the label.
    if (meta) {
        if (const auto def = meta->land(detail.land.kind)) kind = def->label;
    }
    // First the label, then the reference, then "-".
    QString name = detail.land.label;
    if (name.isEmpty()) name = detail.land.ref;
    if (name.isEmpty()) name = QStringLiteral("-");
    out.land = tr(QStringLiteral("shop_bcast_flow_land"), {{QStringLiteral("kind"), kind}, {QStringLiteral("name"), name}});
    out.audience = detail.audienceText.isEmpty() ? QStringLiteral("-") : detail.audienceText;
    const auto when = [](qint64 ms) { return ms < 1 ? QStringLiteral("-") : localTimeText(ms); };
    out.time = tr(QStringLiteral("shop_bcast_flow_time"),
                  {{QStringLiteral("send"), when(detail.sendAtMs)}, {QStringLiteral("expire"), when(detail.expireAtMs)}});
    return out;
}

}  // namespace zk
