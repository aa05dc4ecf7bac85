// The registration a route makes for its page controller: one controller type
// with an optional tag, built at once (put) or on first lookup (lazy).
#pragma once

#include "core/registry.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace zk {

enum class DepMode { put, lazy, create, spawn };

// A builder that gave no controller of the binding's type.
class BindingTypeError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One registration of a binding, applied by the router when the route opens
// (inside the route's registry scope).
struct Registration {
    std::type_index type;
    QString tag;
    DepMode mode;
    std::function<void(Registry&)> apply;
};

template <typename C>
class BaseBinding {
public:
    using Builder = std::function<std::unique_ptr<C>()>;

    explicit BaseBinding(Builder builder, DepMode mode = DepMode::lazy, QString tag = {})
        : m_builder(std::move(builder)), m_mode(mode), m_tag(std::move(tag)) {}

    DepMode mode() const { return m_mode; }
    const QString& tag() const { return m_tag; }

    // Always exactly one registration, for C under the binding's tag. In put mode
    // the controller is built here; otherwise the registered builder builds it.
    //
    // The registry has no factory registrations, so create and spawn register
    // the builder like lazy does: one instance, built on first lookup.
    std::vector<Registration> dependencies() const {
        Registration r{std::type_index(typeid(C)), m_tag, m_mode, {}};
        if (m_mode == DepMode::put) {
            auto built = std::make_shared<std::unique_ptr<C>>(resolve(m_builder));
            r.apply = [built, tag = m_tag](Registry& registry) {
                if (!*built) throw RegistryError("binding registration applied twice");
                registry.put<C>(std::move(*built), tag);
            };
        } else {
            r.apply = [builder = m_builder, tag = m_tag](Registry& registry) {
                registry.lazyPut<C>([builder] { return resolve(builder); }, tag);
            };
        }
        return {std::move(r)};
    }

    // Applies every registration to registry (a route page's, RoutePage::registry).
    void apply(Registry& registry) const {
        for (auto& r : dependencies()) r.apply(registry);
    }

    // Runs the builder; a builder without a result is a type error.
    static std::unique_ptr<C> resolve(const Builder& builder) {
        if (!builder) throw BindingTypeError(std::string("no builder for ") + typeid(C).name());
        std::unique_ptr<C> out = builder();
        if (!out) throw BindingTypeError(std::string("builder gave no ") + typeid(C).name());
        return out;
    }

private:
    Builder m_builder;
    DepMode m_mode;
    QString m_tag;
};

}  // namespace zk
