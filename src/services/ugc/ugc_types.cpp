/*
 * Keeps a list of type specs searched linearly by type number; adding a number that is already
 * listed replaces its spec in place.
 */
#include "services/ugc/ugc_types.h"

namespace zk {

const UgcTypeSpec& UgcTypes::add(UgcTypeSpec spec) {
    for (UgcTypeSpec& s : m_specs) {
        if (s.type == spec.type) {
            s = std::move(spec);
            return s;
        }
    }
    m_specs.append(std::move(spec));
    return m_specs.last();
}

std::optional<UgcTypeSpec> UgcTypes::of(int type) const {
    for (const UgcTypeSpec& s : m_specs)
        if (s.type == type) return s;
    return std::nullopt;
}

}  // namespace zk
