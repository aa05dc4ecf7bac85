// The login unlock request: lift one or all sign-in locks of a user, or
// unblock one of the user's devices by its index.
#pragma once

#include "core/json.h"
#include "features/flow/forms/form_value_rules.h"
#include "services/flow/engine/flow_registries.h"

#include <QList>
#include <QString>

namespace zk {

// 1 login password, 2 trading password, 3 wallet login; "#" and the number otherwise.
QString lockKindLabel(qint64 kind);
// 0 every lock, 4 one device, else lockKindLabel.
QString unlockKindLabel(qint64 kind);

// The kind a form starts with: 0 to 4, else -1 (nothing chosen).
int loginUnlockKindOf(const Json& value);

struct LoginUnlockInput {
    QString sn;
    int kind = -1;
    QString devidx;
    QString reason;
};

// Errors under "sn", "kind", "devidx", "reason"; data {"sn", "kind", "devidx" (kind 4 only), "reason"}.
FormCheck checkLoginUnlock(const LoginUnlockInput& in);

QList<FlowField> loginUnlockView(const Json& data);

}  // namespace zk
