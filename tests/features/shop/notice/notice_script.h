// A scripted notice server for the shop notice client: a reply per path (a
// queue per path when several are lined up), every call recorded with its
// body and silence, and replies held back while holding is set.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPromise>
#include <QString>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace zk::test {

inline Json noticeOk(Json value) {
    return Json{{"state", 1}, {"value", std::move(value)}};
}
inline Json noticeFail(const char* key) {
    return Json{{"state", -1}, {"key", key}, {"message", ""}};
}

struct NoticeScript {
    struct Call {
        QString path;
        Json body;
        bool silent = true;
    };
    QMap<QString, QList<Json>> queued;  // taken first, in order
    QMap<QString, Json> replies;
    QList<Call> calls;
    bool holding = false;
    QList<std::shared_ptr<QPromise<bool>>> held;

    QCoro::Task<Result> post(QString path, Json body, bool silent) {
        calls.append({path, body, silent});
        Json reply = replies.value(path, noticeFail("shop.not_found"));
        if (!queued.value(path).isEmpty()) reply = queued[path].takeFirst();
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
        for (const auto& c : calls) n += c.path == QLatin1String(path);
        return n;
    }
    QList<Call> of(const char* path) const {
        QList<Call> out;
        for (const auto& c : calls)
            if (c.path == QLatin1String(path)) out << c;
        return out;
    }
};

}  // namespace zk::test
