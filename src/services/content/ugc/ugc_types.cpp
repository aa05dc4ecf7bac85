/*
 * Keeps one entry per type number in a list searched from the front.
 */
#include "services/content/ugc/ugc_types.h"

namespace zk {

// The returned reference holds only until the list next changes.
const UgcTypeSpec& UgcTypes::add(UgcTypeSpec entry) {
    for (UgcTypeSpec& s : m_specs) {
        if (s.type == entry.type) {
            s = std::move(entry);
            return s;
        }
    }
    m_specs.append(std::move(entry));
    return m_specs.last();
}

std::optional<UgcTypeSpec> UgcTypes::of(int type) const {
    for (const UgcTypeSpec& s : m_specs)
        if (s.type == type) return s;
    return std::nullopt;
}

}  // namespace zk
