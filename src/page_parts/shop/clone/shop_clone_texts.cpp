/*
 * Turns a clone job's codes and counters into translated texts, badge tones and timeline rows. The
 * timeline runs through the step code list and compares each code with the job's present step; the
 * row of that step also gets the state text and the counter line that the other functions build.
 * Nothing is kept between calls but the constant code list. The route helper at the end stands
 * apart and reads a job id out of untyped arguments.
 */
#include "page_parts/shop/clone/shop_clone_texts.h"

#include "core/json.h"
#include "core/translator.h"

#include <QVariantMap>

namespace zk {

// The codes must stay in ascending order: shopCloneStepEntries takes a code below the job's step
// for a done one.
const QList<qint64>& shopCloneStepCodes() {
    static const QList<qint64> codes = {0, 10, 15, 30, 35, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 190};
    return codes;
}

QString shopCloneStateText(qint64 state) {
    return zk::tr(QStringLiteral("shopcln_state_") + QString::number(state));
}

BadgeTone shopCloneStateTone(qint64 state) {
    switch (state) {
        case 1:
        case 2:
        case 4:
        case 7:
            return BadgeTone::warn;
        case 3:
            return BadgeTone::success;
        case 5:
            return BadgeTone::critical;
        default:
            return BadgeTone::neutral;
    }
}

QString shopCloneEtypeText(const QString& etype) {
    const QString key = QStringLiteral("shopcln_etype_") + etype;
    const QString text = zk::tr(key);
    // zk::tr hands back the key when it has no text for it, so an equal result means a kind
    // without a text of its own.
    return text == key ? zk::tr(QStringLiteral("shopcln_etype_other")) : text;
}

QString shopCloneCountsText(const ShopCloneJob& job) {
    const auto it = job.counts.constFind(job.stepName);
    if (it == job.counts.constEnd() || it->isEmpty()) return {};
    const QMap<QString, QString>& c = *it;
    const auto or0 = [&c](const char* key) {
        const QString v = c.value(QString::fromLatin1(key));
        return v.isEmpty() ? QStringLiteral("0") : v;
    };
    // Done "12", total "40", draft "3" and skipped "0" give this part and the draft part; a zero
    // skipped adds nothing.
    QStringList parts{zk::tr(QStringLiteral("shopcln_count_done"),
                             {{QStringLiteral("done"), or0("done")}, {QStringLiteral("total"), or0("total")}})};
    const QString draft = c.value(QStringLiteral("draft"));
    if (c.contains(QStringLiteral("draft")) && draft != QLatin1String("0"))
        parts << zk::tr(QStringLiteral("shopcln_count_draft"), {{QStringLiteral("n"), draft}});
    const QString skipped = c.value(QStringLiteral("skipped"));
    if (c.contains(QStringLiteral("skipped")) && skipped != QLatin1String("0"))
        parts << zk::tr(QStringLiteral("shopcln_count_skipped"), {{QStringLiteral("n"), skipped}});
    return parts.join(QStringLiteral(" · "));
}

QList<ShopCloneStepEntry> shopCloneStepEntries(const ShopCloneJob& job) {
    QList<ShopCloneStepEntry> out;
    const bool finished = job.finished();
    const QString counts = shopCloneCountsText(job);
    for (const qint64 code : shopCloneStepCodes()) {
        if (job.mode != 1 && (code == 0 || code == 35)) continue;
        // At step 40 of a running job, 0 to 35 are done, 40 is current, and 50 onwards keep the
        // entry's defaults, neutral and later.
        const bool done = finished || code < job.step;
        const bool current = !finished && code == job.step;
        const bool failed = current && job.stopped();
        ShopCloneStepEntry e;
        e.key = QStringLiteral("shop_clone_step_") + QString::number(code);
        e.title = zk::tr(QStringLiteral("shopcln_step_") + QString::number(code));
        if (current) {
            e.line = counts;
            e.status = shopCloneStateText(job.state);
        } else if (done) {
            e.status = zk::tr(QStringLiteral("shopcln_step_done"));
        }
        // A failed step is also current, so failed has to be tested first.
        if (failed) {
            e.tone = BadgeTone::critical;
            e.look = ShopCloneStepLook::failed;
        } else if (current) {
            e.tone = BadgeTone::warn;
            e.look = ShopCloneStepLook::current;
        } else if (done) {
            e.tone = BadgeTone::success;
            e.look = ShopCloneStepLook::done;
        }
        out.append(std::move(e));
    }
    return out;
}

QString shopCloneJobArg(const std::any& arguments, const QString& param) {
    // The pointer form of any_cast gives null for another type instead of throwing, so each form
    // can be tried in turn.
    if (const auto* map = std::any_cast<QVariantMap>(&arguments); map && map->contains(QStringLiteral("jobid")))
        return map->value(QStringLiteral("jobid")).toString();
    if (const auto* json = std::any_cast<Json>(&arguments); json && json->is_object() && json->contains("jobid")) {
        const Json& v = json->at("jobid");
        // A number 42 becomes "42"; a null gives "" and does not fall back to param.
        return v.is_string() ? toQString(v.get<std::string>()) : v.is_null() ? QString() : toQString(v.dump());
    }
    return param;
}

}  // namespace zk
