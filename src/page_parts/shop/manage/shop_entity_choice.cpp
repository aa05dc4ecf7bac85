/*
 * Works on the option lists it is given and keeps no state of its own. One naming function
 * supplies the kind text, so select labels, their notes and the notices name a kind the same way.
 * A missing check gives an empty list, empty needs or an empty choice instead of an error. Both
 * page openers go through one awaiting helper, and a wrapper turns such a coroutine into a plain
 * callback.
 */
#include "page_parts/shop/manage/shop_entity_choice.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

namespace zk {

QString shopEntityKindName(const ShopEntityOption& option) {
    if (!option.kindName.isEmpty()) return option.kindName;
    return zk::tr(QStringLiteral("shopm_entity_kind_n"), {{QStringLiteral("n"), QString::number(option.kind)}});
}

QString shopEntityOptionLabel(const ShopEntityOption& option) {
    if (option.line()) {
        const QString mask = option.nameMask();
        return mask.isEmpty() ? shopEntityKindName(option) : mask;
    }
    // Without a line the kind alone decides: kind 2 gets the label with its kind name, while 1,
    // and also 0, reads as the person.
    if (option.kind > 1)
        return zk::tr(QStringLiteral("shopm_entity_opt_self"), {{QStringLiteral("kind"), shopEntityKindName(option)}});
    return zk::tr(QStringLiteral("shopm_entity_opt_personal"));
}

QString shopEntityOptionSub(const ShopEntityOption& option) {
    if (option.line()) {
        const QString tail = option.regTail();
        const QString kind = shopEntityKindName(option);
        return tail.isEmpty() ? kind : kind + QStringLiteral(" · ") + tail;
    }
    if (option.kind > 1) return zk::tr(QStringLiteral("shopm_entity_opt_self_sub"));
    return {};
}

AppSelectOptions<QString> shopEntitySelectOptions(const QList<ShopEntityOption>& options) {
    AppSelectOptions<QString> out;
    for (const ShopEntityOption& o : options) {
        if (!o.allowed) continue;
        AppSelectOption<QString> option{o.value(), shopEntityOptionLabel(o)};
        const QString sub = shopEntityOptionSub(o);
        // The subtitle stays unset when there is no note, so an empty string is not passed on as
        // one.
        if (!sub.isEmpty()) option.subtitle = sub;
        out.push_back(std::move(option));
    }
    return out;
}

QList<ShopEntityOption> shopEntityBindOptions(const std::optional<ShopEntities>& entities, const ShopManage& store) {
    QList<ShopEntityOption> out;
    if (!entities) return out;
    for (const ShopEntityOption& o : entities->options) {
        if (!o.allowed || !o.line()) continue;
        // A store of entity type 3 drops a line of kind 2; at type 0 or 1 lines of every kind
        // stay.
        if (store.entityType > 1 && o.kind != store.entityType) continue;
        out.append(o);
    }
    return out;
}

QString ShopEntityNeeds::entityText() const {
    QStringList lines;
    const QString sep = QStringLiteral(" / ");
    if (!verify.isEmpty())
        lines << zk::tr(QStringLiteral("shopm_entity_need_verify"), {{QStringLiteral("kinds"), verify.join(sep)}});
    if (!reviewing.isEmpty())
        lines << zk::tr(QStringLiteral("shopm_entity_need_reviewing"),
                        {{QStringLiteral("kinds"), reviewing.join(sep)}});
    return lines.join(QLatin1Char('\n'));
}

QString ShopEntityNeeds::actionKey() const {
    // Verifying wins when both lists are filled.
    return verify.isEmpty() ? QStringLiteral("shopm_entity_go_progress") : QStringLiteral("shopm_entity_go_verify");
}

ShopEntityNeeds shopEntityNeeds(const std::optional<ShopEntities>& entities) {
    ShopEntityNeeds needs;
    if (!entities) return needs;
    for (const ShopEntityOption& o : entities->blocked()) {
        if (o.need == QLatin1String("kyc")) {
            // Identity verification is only a flag, so the kind of such an option joins neither
            // list.
            needs.kyc = true;
            continue;
        }
        // A need other than "kyc" and "reviewing" counts as one to verify, so a new value still
        // shows up in the notice. The reference makes the append below change needs itself.
        QStringList& list = o.need == QLatin1String("reviewing") ? needs.reviewing : needs.verify;
        const QString name = shopEntityKindName(o);
        if (!list.contains(name)) list.append(name);
    }
    return needs;
}

QString shopEntitySync(const std::optional<ShopEntities>& entities, const QString& entityLineid) {
    if (!entities) return {};
    if (!entityLineid.isEmpty() && entities->byValue(entityLineid)) return entityLineid;
    return entities->defaultValue();
}

namespace shop_entity_choice_detail {

QCoro::Task<> await(RouteId route) {
    try {
        // When the push throws, the catch ends the wait normally and callers see no error.
        auto pushing = pushRoute(route);
        co_await pushing;
    } catch (const std::exception&) {
        // No router yet: nothing opened, nothing to wait for.
    }
}

}  // namespace shop_entity_choice_detail

QCoro::Task<> shopGoKyc() {
    co_await shop_entity_choice_detail::await(RouteId::mainIdentityVerify);
}

QCoro::Task<> shopGoEntityVerify() {
    co_await shop_entity_choice_detail::await(RouteId::mainEntityVerify);
}

std::function<void()> shopEntityAction(std::function<QCoro::Task<>()> action) {
    // Each call starts a fresh run of the stored action; an empty action makes the call do
    // nothing.
    return [action = std::move(action)] {
        if (action) runDetached(action(), QStringLiteral("shop entity action"));
    };
}

}  // namespace zk
