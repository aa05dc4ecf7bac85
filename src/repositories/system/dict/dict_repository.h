// Server dictionaries: one named tree in the language of the request.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

// A "/dict/get" reply: whether the version sent is current, and the tree's
// map, which the dictionary service reads itself (a malformed tree fails that
// read, not the request).
struct DictPayload {
    bool unchanged = false;
    Json map = Json::object();
};

class DictRepository : public BaseRepository {
public:
    explicit DictRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // version: the version held, "" for none. Silent. A success whose value is
    // not a map has no payload.
    QCoro::Task<Reply<DictPayload>> get(QString name, QString version);
};

}  // namespace zk
