// The "/user/address/" endpoints of the address book. Reads are silent (the
// pages show their own failures); the writes let the transport show its
// message. Answers are the transport's Result unchanged.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class HttpProvider;

// Sends one request (path, body, silent) and answers the reply.
using AddressPost = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;

// Over the app's transport: the body travels as the packet's plain data.
AddressPost addressHttpPost(HttpProvider* provider);

class AddressRepository {
public:
    explicit AddressRepository(AddressPost post) : m_post(std::move(post)) {}

    QCoro::Task<Result> list();
    QCoro::Task<Result> get(QString addrid);
    // body: Addr::toJson.
    QCoro::Task<Result> save(Json body);
    QCoro::Task<Result> remove(QString addrid);
    QCoro::Task<Result> setDefault(QString addrid);
    QCoro::Task<Result> sort(QStringList ids);

private:
    AddressPost m_post;
};

}  // namespace zk
