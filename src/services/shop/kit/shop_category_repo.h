// The category tree of the present shop language, kept in memory and on the
// device and asked again only for changes (the server answers "same"), and the
// product templates, asked each time.
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "models/shop/common/shop_category.h"
#include "services/shop/browse/shop_browse_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DictService;

// The category's name in the "shop_category" dictionary (depth first, a node
// before its children); "#" and the id without the service, the tree or the id.
QString shopCategoryName(const DictService* dicts, const QString& id);

struct ShopCategoryPorts {
    ShopSender send;
    // The device copy: one tree, of the last language fetched.
    std::function<std::optional<Json>()> readDevice;
    std::function<void(const Json&)> writeDevice;
    // The app's present language code ("en_US").
    std::function<QString()> localeCode;
};

class ShopCategoryRepo {
public:
    static inline const QString kDeviceKey = QStringLiteral("shop_category_tree");

    explicit ShopCategoryRepo(ShopCategoryPorts ports) : m_state(std::make_shared<State>(State{std::move(ports), std::nullopt, false})) {}

    // "zh_CN" -> "zh"; "zh" without a locale.
    static QString shopLangOf(const QString& localeCode);
    QString currentShopLang() const;

    // The tree known for the present language, without a request.
    std::optional<ShopCategoryTree> cached();
    // Asks the server once per language and process (again with force, or
    // after a failure); never throws but ShopFeatureOffError.
    QCoro::Task<std::optional<ShopCategoryTree>> tree(bool force = false);
    // Throws ShopFeatureOffError or ShopTemplateError; nothing is cached.
    QCoro::Task<std::optional<ShopTemplate>> templateOf(QString dictitem, qint64 version = 0);

private:
    // Shared with the requests in flight, which may outlive a call's caller.
    struct State {
        ShopCategoryPorts ports;
        std::optional<ShopCategoryTree> tree;
        bool fresh = false;  // the server answered for the tree's language in this process
        QString lang() const;
        std::optional<ShopCategoryTree> readLocal() const;
        std::optional<ShopCategoryTree> cached();
    };
    static QCoro::Task<std::optional<ShopCategoryTree>> ask(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
    KeyedSingleFlight<QString, std::optional<ShopCategoryTree>> m_asking;  // by language
};

}  // namespace zk
