/*
 * Supplies the entity-specific parts that DocReviewModel takes from its traits: which error keys
 * mean a stale submission, and the text and exception for a changed one.
 */
#include "features/flow/forms/entity_review_model.h"

#include "core/translator.h"
#include "models/staff/admin/admin_entity_records.h"
#include "repositories/staff/admin/admin_entity_api.h"

namespace zk {

// Matches the extern template declaration in the header, which keeps including files from
// instantiating the model themselves.
template class DocReviewModel<EntityReviewTraits>;

bool EntityReviewTraits::staleKey(const QString& key) {
    return key == QLatin1String("entity.changed") || key == QLatin1String("entity.not_pending");
}

QString EntityReviewTraits::changedText() { return zk::tr(QStringLiteral("entity_review_changed")); }

// Wrapped as a pointer, so the error can be passed on without being thrown here.
std::exception_ptr EntityReviewTraits::changedError() {
    return std::make_exception_ptr(AdminEntityFormatError("admin_entity.changed"));
}

}  // namespace zk
