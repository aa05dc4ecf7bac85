// Machine translation of one user-written item into a language.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class TranslateRepository : public BaseRepository {
public:
    explicit TranslateRepository(HttpProvider* provider) : BaseRepository(provider) {}

    // The item's translated fields (field → text). A success whose value is a
    // map without "texts" gives an empty map; one whose "texts" is not a map
    // throws ModelTypeError; any other value gives no record. Not silent.
    QCoro::Task<Reply<QMap<QString, QString>>> translate(int type, QString id, QString lang);
};

}  // namespace zk
