/*
 * Asks for one dictionary and wraps the reply's map as a payload, reading no more of it than the
 * flag.
 */
#include "repositories/system/dict/dict_repository.h"

namespace zk {

namespace dict_repository_detail {

std::optional<DictPayload> readPayload(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    auto it = value->find("unchanged");
    DictPayload p;
    // A missing or non-boolean flag counts as changed: {"unchanged": 1} gives false. The map is
    // kept whole, this key included.
    p.unchanged = it != value->end() && it->is_boolean() && it->get<bool>();
    p.map = *value;
    return p;
}

}  // namespace dict_repository_detail

QCoro::Task<Reply<DictPayload>> DictRepository::get(QString name, QString version) {
    Json body{{"name", name.toStdString()}, {"version", version.toStdString()}};
    Result r = co_await post(QStringLiteral("/dict/get"), std::move(body), true);
    Reply<DictPayload> reply = Reply<DictPayload>::of(std::move(r), &dict_repository_detail::readPayload);
    co_return reply;
}

}  // namespace zk
