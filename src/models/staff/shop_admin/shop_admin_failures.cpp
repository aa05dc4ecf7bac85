/*
 * Turns a server failure key into the message key to show, by walking a fixed table until a row
 * matches.
 */
#include "models/staff/shop_admin/shop_admin_failures.h"

#include <utility>

namespace zk {

std::optional<QString> shopAdminFailText(const QString& failureKey) {
    // Failure key on the left, message key on the right. The first match wins, so a key should
    // stand here once.
    static const std::pair<const char*, const char*> table[] = {
        {"shop.conflict", "shop_err_conflict"},
        {"shop.category_not_found", "shop_err_category_not_found"},
        {"shop.template_leaf_only", "shop_err_leaf_only"},
        {"shop.bad_forms", "shop_err_bad_forms"},
        {"shop.bad_field", "shop_err_bad_field"},
        {"shop.field_immutable", "shop_err_immutable"},
        {"shop.too_many_fields", "shop_err_too_many_fields"},
        {"shop.bad_image", "shop_err_bad_image"},
        {"dict.stepup_required", "dict_stepup_required"},
        {"shop.root_not_normal", "shop_err_root_not_normal"},
        {"shop.root_banned", "shop_err_root_banned"},
        {"shop.bad_cap_pack", "shopadm_pack_err_bad"},
        {"shop.caps_deny_via_pack", "shopadm_pack_err_deny_via_pack"},
        {"shop.cap_conflict", "shopadm_pack_err_conflict"},
    };
    for (const auto& [key, text] : table) {
        // The comparison is exact and case-sensitive.
        if (failureKey == QLatin1String(key)) return QString::fromLatin1(text);
    }
    // An unlisted key gives none instead of a general message, which leaves the fallback to the
    // caller.
    return std::nullopt;
}

}  // namespace zk
