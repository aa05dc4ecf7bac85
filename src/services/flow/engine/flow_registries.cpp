/*
 * Answers lookups in the registered maps, most of them keyed by biztype, the forms by biztype and
 * then code, the views by view key. One helper finds a single value, the other lists the keys, and
 * the public methods are thin calls to them. A missing key is an ordinary result: lookups give
 * null, and rejectCodeLabel and stepComment pass that null on to the free functions that build the
 * text.
 */
#include "services/flow/engine/flow_registries.h"

namespace zk {

namespace flow_registries_detail {

// Points at the value inside the map rather than at a copy, so the result must not be kept across
// a change to that map. The map has to outlive the call as well: pass a member, not a temporary.
template <typename Map>
const typename Map::mapped_type* entry(const Map& map, const QString& key) {
    const auto it = map.constFind(key);
    return it == map.constEnd() ? nullptr : &it.value();
}

// Sorting makes the result independent of the map's own order. It compares case-sensitively by
// character code, so "Z" comes before "a".
template <typename Map>
QStringList sortedKeys(const Map& map) {
    QStringList keys = map.keys();
    keys.sort();
    return keys;
}

}  // namespace flow_registries_detail

QStringList FlowRegistries::formTypes() const { return flow_registries_detail::sortedKeys(m_forms); }
QStringList FlowRegistries::formCodes(const QString& biztype) const {
    // For an unknown biztype, value gives an empty inner map, so the list is empty.
    return flow_registries_detail::sortedKeys(m_forms.value(biztype));
}
QStringList FlowRegistries::detailViewKeys() const { return flow_registries_detail::sortedKeys(m_views); }
QStringList FlowRegistries::rejectCodeTypes() const { return flow_registries_detail::sortedKeys(m_rejectCodes); }
QStringList FlowRegistries::actFailTypes() const { return flow_registries_detail::sortedKeys(m_actFailKeys); }
QStringList FlowRegistries::finalConfirmTypes() const { return flow_registries_detail::sortedKeys(m_finalConfirms); }

const FlowFormSpec* FlowRegistries::formOf(const QString& biztype, const QString& code) const {
    // The inner map is reached by pointer, not through value(): a pointer into a temporary copy
    // could dangle once this returns. An unknown biztype and an unknown code both end in null.
    const auto* forms = flow_registries_detail::entry(m_forms, biztype);
    return forms ? flow_registries_detail::entry(*forms, code) : nullptr;
}

const FlowDetailViewSpec* FlowRegistries::detailViewOf(const QString& viewKey) const {
    return flow_registries_detail::entry(m_views, viewKey);
}

const FlowRejectCodes* FlowRegistries::rejectCodesOf(const QString& biztype) const {
    return flow_registries_detail::entry(m_rejectCodes, biztype);
}

const QSet<QString>* FlowRegistries::actFailKeysOf(const QString& biztype) const {
    return flow_registries_detail::entry(m_actFailKeys, biztype);
}

const FlowFinalConfirm* FlowRegistries::finalConfirmOf(const QString& biztype) const {
    return flow_registries_detail::entry(m_finalConfirms, biztype);
}

QString FlowRegistries::rejectCodeLabel(const QString& biztype, int code) const {
    return flowRejectCodeLabel(rejectCodesOf(biztype), code);
}

QString FlowRegistries::stepComment(const QString& biztype, const QString& comment, qint64 sn,
                                    bool hasRejectCodes) const {
    return flowStepComment(rejectCodesOf(biztype), comment, sn, hasRejectCodes);
}

}  // namespace zk
