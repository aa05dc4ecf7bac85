/*
 * Posts one translation request and reads the reply's "texts" into a map from field to text,
 * telling an absent translation from a malformed one.
 */
#include "repositories/system/translate/translate_repository.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

namespace translate_repository_detail {

std::optional<QMap<QString, QString>> readTexts(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    const Json& texts = json_read::at(*value, "texts");
    QMap<QString, QString> out;
    // Null is tested before the type, so {"texts": null} gives an empty map while {"texts": []}
    // throws.
    if (texts.is_null()) return out;
    if (!texts.is_object()) throw ModelTypeError("\"texts\" must be a map");
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        // QMap sorts by key, so the order of the fields in the reply is not kept.
        out.insert(toQString(it.key()), json_read::anyText(it.value()));
    }
    return out;
}

}  // namespace translate_repository_detail

QCoro::Task<Reply<QMap<QString, QString>>> TranslateRepository::translate(int type, QString id, QString lang) {
    Json body{{"type", type}, {"id", id.toStdString()}, {"lang", lang.toStdString()}};
    Result r = co_await post(QStringLiteral("/translate"), std::move(body), false);
    Reply<QMap<QString, QString>> reply =
        Reply<QMap<QString, QString>>::of(std::move(r), &translate_repository_detail::readTexts);
    co_return reply;
}

}  // namespace zk
