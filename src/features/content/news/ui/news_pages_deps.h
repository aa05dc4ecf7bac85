// What the news pages' views read beside their controllers.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "models/content/news/news_records.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct NewsViewDeps {
    // A picture's bytes; persist: it may go to disk (published articles only). None: no pictures.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url, bool persist)> thumbs;
    // Opens publishing after the news service's check; none: no publish entry.
    std::function<void()> publish;
    // The news settings (the media base of pictures); none: no pictures.
    const Rx<NewsConfig>* config = nullptr;
    TimeSource time;
};

}  // namespace zk
