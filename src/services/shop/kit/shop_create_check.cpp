/*
 * Tells a lost answer from a refusal and holds the body that was sent until the matter is settled.
 * answered() opens or closes the check, and shopCreateSame() compares two write forms over just
 * the keys the caller picks.
 */
#include "services/shop/kit/shop_create_check.h"

#include "services/account/step_up/step_up_rules.h"

namespace zk {

// The step-up says so by its own key when the verified post got no answer.
bool shopReplyUncertain(const Result& reply) {
    return reply.isFailure() && (reply.key().isEmpty() || outcomeNotKnown(reply));
}

QString shopCreateSeenKey(ShopCreateSeen seen) {
    switch (seen) {
        case ShopCreateSeen::absent:
            return QStringLiteral("shop_create_absent");
        case ShopCreateSeen::found:
            return QStringLiteral("shop_create_found");
        case ShopCreateSeen::unknown:
            break;
    }
    return QStringLiteral("shop_create_unknown");
}

bool shopCreateSame(const Json& a, const Json& b, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // Stands in for a missing key, so an absent key equals an explicit null, and a form that
        // is no object counts as having none of the keys.
        const Json none;
        const Json& x = a.is_object() && a.contains(key) ? a.at(key) : none;
        const Json& y = b.is_object() && b.contains(key) ? b.at(key) : none;
        if (x != y) return false;
    }
    return true;
}

void ShopCreateCheck::answered(bool uncertain, Json sent) {
    if (uncertain)
        m_sent = std::move(sent);
    else
        m_sent.reset();
}

const Json& ShopCreateCheck::sent() const {
    // Gives the reference something to name while nothing is held. Callers must not keep the
    // reference across answered() or forget().
    static const Json none;
    return m_sent ? *m_sent : none;
}

}  // namespace zk
