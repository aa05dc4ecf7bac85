/*
 * Turns a stored load failure into a server key for choosing a text and a message that can be
 * shown as it is.
 */
#include "features/staff/shop_ops/shop_ops_claim_deps.h"

#include "core/translator.h"
#include "core/util/load_fail.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

namespace zk {

QString shopOpsFailKey(const std::exception_ptr& failure) {
    return failure ? loadFailKey(failure) : QString();
}

QString shopOpsFailMessage(const std::exception_ptr& failure) {
    if (failure) {
        try {
            // An exception_ptr has to be rethrown to learn its type. Other exceptions, and a
            // refusal with an empty message, fall through to the general text, as does the error a
            // claim load raises without a client.
            std::rethrow_exception(failure);
        } catch (const AdminShopOpsError& e) {
            if (!e.message().isEmpty()) return e.message();
        } catch (...) {
        }
    }
    return zk::tr(QStringLiteral("msg_load_failed"));
}

}  // namespace zk
