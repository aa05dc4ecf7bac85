// What the kit needs of the translation service: machine translations of an
// item's fields and the remembered per-account choice to see an item
// translated. The service that owns them registers its implementation in the
// registry under this type; without one nothing is offered translated.
#pragma once

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class TranslateService {
public:
    virtual ~TranslateService() = default;
    // The item's fields (name to translated text) in the app language, or none.
    virtual QCoro::Task<std::optional<QMap<QString, QString>>> fetch(int kind, QString id) = 0;
    // Whether the active account chose to see the item translated.
    virtual QCoro::Task<bool> remembered(int kind, QString id) = 0;
    virtual QCoro::Task<> remember(int kind, QString id) = 0;
    virtual QCoro::Task<> forget(int kind, QString id) = 0;
};

}  // namespace zk
