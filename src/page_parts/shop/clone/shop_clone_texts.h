// What a clone job says on the job page, the job list and the platform's
// clone-job pages: its state, the counters of its present step, the timeline
// of its steps and the kind of an issue; and the job id a route names.
#pragma once

#include "models/shop/clone/shop_clone.h"
#include "widgets/badge_tone.h"

#include <QList>
#include <QString>

#include <any>

namespace zk {

// The 18 step codes in order; a clone into an existing store skips 0 and 35.
const QList<qint64>& shopCloneStepCodes();

QString shopCloneStateText(qint64 state);
// The job page's header and the list rows: 1, 2, 4, 7 warn, 3 success, 5 critical.
BadgeTone shopCloneStateTone(qint64 state);
// The issue kind's text; "shopcln_etype_other" when the packs have none for it.
QString shopCloneEtypeText(const QString& etype);
// The present step's counters on one line; "" when the job has none for it.
QString shopCloneCountsText(const ShopCloneJob& job);

enum class ShopCloneStepLook { failed, current, done, later };

struct ShopCloneStepEntry {
    QString key;     // "shop_clone_step_" + code
    QString title;   // translated
    QString line;    // the counters of the present step
    QString status;  // the state text of the present step, "shopcln_step_done" of a done one
    BadgeTone tone = BadgeTone::neutral;
    ShopCloneStepLook look = ShopCloneStepLook::later;
    bool operator==(const ShopCloneStepEntry&) const = default;
};

// The steps of a job's timeline: a finished job has every step done, a stopped
// one its present step failed.
QList<ShopCloneStepEntry> shopCloneStepEntries(const ShopCloneJob& job);

// The job id of a route: "jobid" of a map argument, else the route's parameter; "".
QString shopCloneJobArg(const std::any& arguments, const QString& param);

}  // namespace zk
