/*
 * Keeps the entries in one vector in order of registration and finds them by a linear scan on type
 * and tag. An entry goes in first and is built afterwards, at once for a ready object or on first
 * lookup for a lazy one. Removal runs the other way: the entry leaves the vector, then onClose
 * runs, then the registry's hold on the instance is dropped, so a hook that calls back sees the
 * list already updated.
 */
#include "core/registry.h"

#include <QDebug>

namespace zk {

Registry& Registry::instance() {
    static Registry r;
    return r;
}

void Registry::insert(Entry e) {
    // Re-registering a key replaces the old entry, as the route bindings expect.
    if (lookup(e.key)) removeKey(e.key, true);
    // Scope 0 means no scope: closeScope() ignores it, so these entries outlast every route.
    e.scope = e.permanent ? 0 : currentScope();
    auto owned = std::make_unique<Entry>(std::move(e));
    Entry* raw = owned.get();
    m_entries.push_back(std::move(owned));
    if (raw->instance) build(*raw);
}

Registry::Entry* Registry::lookup(const Key& k) {
    for (auto& e : m_entries) {
        if (e->key == k) return e.get();
    }
    return nullptr;
}

const Registry::Entry* Registry::lookupConst(const Key& k) const {
    for (const auto& e : m_entries) {
        if (e->key == k) return e.get();
    }
    return nullptr;
}

void Registry::build(Entry& e) {
    if (!e.instance && e.builder) {
        // Taken out before the call, so a lookup of the same key from inside the builder gets null
        // rather than running it again.
        auto b = std::move(e.builder);
        e.builder = nullptr;
        b(e);
    }
    if (e.instance && !e.inited) {
        e.inited = true;
        if (e.hooks) {
            Lifecycle* hooks = e.hooks;
            hooks->onInit();
            // Ready once the current turn of the event loop is done; skipped
            // when the entry is gone by then.
            std::weak_ptr<void> weak = e.instance;
            QTimer::singleShot(0, [weak, hooks] {
                if (weak.lock()) hooks->onReady();
            });
        }
    }
}

void Registry::closeEntry(Entry& e) {
    if (e.instance && e.inited && e.hooks) {
        try {
            e.hooks->onClose();
        } catch (const std::exception& ex) {
            qWarning() << "registry: onClose failed:" << ex.what();
        }
    }
}

bool Registry::removeKey(const Key& k, bool force) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->key == k) {
            if ((*it)->permanent && !force) return false;
            std::unique_ptr<Entry> e = std::move(*it);
            m_entries.erase(it);
            closeEntry(*e);
            return true;
        }
    }
    return false;
}

void Registry::clear() {
    // Looks at the back afresh each round, so an entry added by an onClose is torn down too.
    while (!m_entries.empty()) {
        std::unique_ptr<Entry> e = std::move(m_entries.back());
        m_entries.pop_back();
        closeEntry(*e);
    }
    m_scopeStack.clear();
}

std::vector<std::pair<std::type_index, QString>> Registry::entries() const {
    std::vector<std::pair<std::type_index, QString>> out;
    out.reserve(m_entries.size());
    for (const auto& e : m_entries) out.emplace_back(e->key.type, e->key.tag);
    return out;
}

void Registry::watchLifetime(const Key& k, const void* obj, QObject* lifetime) {
    std::weak_ptr<int> alive = m_alive;
    QObject::connect(lifetime, &QObject::destroyed, [this, alive, k, obj] {
        // lifetime may outlive the registry; m_alive has then expired, and this must not be
        // touched.
        if (alive.expired()) return;
        // Only the binding of that very object goes; a later one stays.
        Entry* e = lookup(k);
        if (e && e->instance.get() == obj) removeKey(k, true);
    });
}

int Registry::openScope() { return m_nextScope++; }

void Registry::closeScope(int scope) {
    if (scope == 0) return;
    for (int i = static_cast<int>(m_entries.size()) - 1; i >= 0; --i) {
        // An onClose may remove further entries: if closing index 4 leaves only 2 entries, indexes
        // 3 and 2 are skipped and the walk resumes at 1.
        if (i >= static_cast<int>(m_entries.size())) continue;
        if (m_entries[i]->scope == scope && !m_entries[i]->permanent) {
            std::unique_ptr<Entry> e = std::move(m_entries[i]);
            m_entries.erase(m_entries.begin() + i);
            closeEntry(*e);
        }
    }
}

}  // namespace zk
