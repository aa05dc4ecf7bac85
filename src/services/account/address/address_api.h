// The one client of the address book: reads answer records (a failure throws
// AddressError), writes answer the Result as it came, the transport having
// shown its message.
#pragma once

#include "models/account/address/addr.h"
#include "repositories/account/address/address_repository.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace zk {

class HttpProvider;

// A failed list or get.
class AddressError : public std::runtime_error {
public:
    explicit AddressError(Result result);
    const Result& result() const { return m_result; }
    // The server's message, else the translated "msg_load_failed".
    QString text() const;

private:
    Result m_result;
};

class AddressApi {
public:
    explicit AddressApi(AddressPost post) : m_repo(std::move(post)) {}
    // Over the app's transport.
    static AddressApi overHttp(HttpProvider* provider);

    QCoro::Task<AddressList> list();
    QCoro::Task<Addr> get(QString addrid);
    QCoro::Task<Result> save(Addr addr);
    QCoro::Task<Result> remove(QString addrid);
    QCoro::Task<Result> setDefault(QString addrid);
    QCoro::Task<Result> sort(QStringList ids);

private:
    AddressRepository m_repo;
};

// The row's one-line text, region 1 named by the region tree when it holds the id.
QString addrLine(const AddrBrief& row);

}  // namespace zk
