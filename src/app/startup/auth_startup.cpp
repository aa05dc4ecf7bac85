/*
 * Lands a device with no saved sign-in: releases the boot gate, then opens the remembered deep
 * link, or home without one.
 */
#include "app/startup/auth_startup.h"

#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/routes.h"
#include "core/router/router.h"
#include "core/translator.h"

#include <QTimer>

namespace zk {

QCoro::Task<> SignedOutStartup::startup() {
    bootState().bootGateReleased = true;
    const std::optional<QString> link = bootState().takeDeepLink();
    goShell(link.value_or(Routes::home));
    co_return;
}

}  // namespace zk
