/*
 * Sends the steps of a legal-entity form as silent posts. save stores the payload and answers the
 * entity id that commit or discard then takes, so save has to come first.
 */
#include "repositories/account/kyc/entity_repository.h"

namespace zk {

EntityRepository::EntityRepository(HttpProvider* provider) : BaseRepository(provider) {}

QCoro::Task<Result> EntityRepository::get() {
    return post(QStringLiteral("/user/entity/get"), Json::object(), true);
}

QCoro::Task<Result> EntityRepository::save(Json payload) {
    return post(QStringLiteral("/user/entity/save"), std::move(payload), true);
}

QCoro::Task<Result> EntityRepository::commit(QString entityid) {
    return post(QStringLiteral("/user/entity/commit"), Json{{"entityid", toStd(entityid)}}, true);
}

QCoro::Task<Result> EntityRepository::discard(QString entityid) {
    return post(QStringLiteral("/user/entity/discard"), Json{{"entityid", toStd(entityid)}}, true);
}

// The path is a parameter so that the step-up runner can post again to the same place; cancelPath
// names it.
QCoro::Task<Result> EntityRepository::cancelBegin(QString path, Json data) {
    return post(std::move(path), std::move(data), true);
}

}  // namespace zk
