// Who operates a store: the owner as a person or one of the owner's verified
// legal entities. The open check offers the choices; these rules name them,
// turn the allowed ones into select options, say which verified lines an
// existing store may be bound to, and gather what the blocked ones still need
// (identity verification, an entity to verify, a review in progress) for the
// notices that lead there.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "widgets/app_select_option.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// kind_name, else "shopm_entity_kind_n" with the kind.
QString shopEntityKindName(const ShopEntityOption& option);
// A verified line: its masked name (the kind name when that is empty); otherwise
// "shopm_entity_opt_self" for an entity kind, "shopm_entity_opt_personal" for the person.
QString shopEntityOptionLabel(const ShopEntityOption& option);
// A verified line: the kind name and, when there is one, " · " and the registration
// tail; an entity kind "shopm_entity_opt_self_sub"; the person no note ("").
QString shopEntityOptionSub(const ShopEntityOption& option);
// One option per allowed entry, in order: value, label and note (none when empty).
AppSelectOptions<QString> shopEntitySelectOptions(const QList<ShopEntityOption>& options);

// The verified lines (allowed, verified, a real line id) a store may be bound to;
// a store run by an entity kind (entity_type above 1) only to lines of that kind.
QList<ShopEntityOption> shopEntityBindOptions(const std::optional<ShopEntities>& entities, const ShopManage& store);

// What the blocked options still need: identity verification first, then the
// kinds to verify and the kinds under review, each named once in first-seen order.
struct ShopEntityNeeds {
    bool kyc = false;
    QStringList verify;
    QStringList reviewing;

    bool any() const { return kyc || !verify.isEmpty() || !reviewing.isEmpty(); }
    bool entityNotice() const { return !verify.isEmpty() || !reviewing.isEmpty(); }
    // The entity notice's lines joined by a line break; "" without one.
    QString entityText() const;
    // "shopm_entity_go_verify" while a kind is to be verified, else "shopm_entity_go_progress".
    QString actionKey() const;
};

ShopEntityNeeds shopEntityNeeds(const std::optional<ShopEntities>& entities);

// The option entityLineid names after a new open check: a still-allowed choice
// stays, anything else gives way to the default (which may be "").
QString shopEntitySync(const std::optional<ShopEntities>& entities, const QString& entityLineid);

// The identity (KYC) and entity verification pages; each completes when that page closes.
QCoro::Task<> shopGoKyc();
QCoro::Task<> shopGoEntityVerify();
// A tap that starts the action and does not wait for it.
std::function<void()> shopEntityAction(std::function<QCoro::Task<>()> action);

}  // namespace zk
