// What a user-content area opens and does not own: the comment sheet of its
// target, the full list page of its reviews or notes, and the review filter
// sheet a hot tag opens. Each is filled where those pages are registered; an
// area hides the entry of an empty one.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_filter.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QObject;

namespace zk {

struct UgcAreaOpeners {
    // The target's comment sheet; completes when it closes. onChanged is told
    // of every change made inside.
    std::function<QCoro::Task<>(QObject* context, int type, QString target, std::function<void()> onChanged)> comments;
    // The full list of one kind ("review", "note") under the filter; completes when the page closes.
    std::function<QCoro::Task<>(QObject* context, int type, QString target, QString kind, UgcFilter filter,
                                std::function<void()> onChanged)>
        list;
    // The review filter sheet started from a tapped hot tag; none when dismissed.
    std::function<QCoro::Task<std::optional<UgcFilter>>(QObject* context, UgcCaps caps, QList<UgcTag> hotTags,
                                                        UgcFilter current, QString presetTag)>
        filter;
};

}  // namespace zk
