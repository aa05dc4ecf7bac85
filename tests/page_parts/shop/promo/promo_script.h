// A scripted promotion server for the buyer's promotion pieces: a reply per
// path, every call recorded with its body, and replies held back while
// holding is set (each released on its own).
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPromise>
#include <QString>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace zk::test {

// The promotion server as the block sees it: a reply per path, every call
// recorded, and replies held back while holding is set.
struct PromoScript {
    QMap<QString, Json> replies;
    QList<QPair<QString, Json>> calls;
    bool holding = false;
    QList<std::shared_ptr<QPromise<bool>>> held;

    QCoro::Task<Result> post(QString path, Json body) {
        calls.append({path, body});
        const Json reply = replies.value(path, Json{{"state", -1}, {"key", "shop.not_found"}, {"message", ""}});
        if (holding) {
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append(gate);
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        co_return Result::fromMap(reply);
    }
    void release(int i) {
        held[i]->addResult(true);
        held[i]->finish();
    }
    void releaseAll() {
        holding = false;
        for (auto& gate : held)
            if (!gate->future().isFinished()) {
                gate->addResult(true);
                gate->finish();
            }
    }
    int count(const char* path) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == QLatin1String(path);
        return n;
    }
};

inline Json ok(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }

inline Json failed(const char* key, const char* message = "") {
    return Json{{"state", -1}, {"key", key}, {"message", message}};
}

}  // namespace zk::test
