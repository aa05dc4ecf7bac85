// Dependency registry keyed by type and optional tag. Permanent entries live for
// the process and are torn down in reverse order; route-scoped entries are
// released with their route. Objects deriving from Lifecycle get onInit when
// built, onReady on the next turn of the event loop and onClose when removed.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <utility>
#include <vector>

namespace zk {

class Lifecycle {
public:
    virtual ~Lifecycle() = default;
    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}
};

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Registry {
public:
    static Registry& instance();

    template <typename T>
    T* put(std::unique_ptr<T> obj, const QString& tag = {}, bool permanent = false) {
        T* raw = obj.get();
        auto holder = std::shared_ptr<void>(obj.release(), &Registry::destroy<T>);
        Entry e{key<T>(tag), permanent, nullptr, holder, hooksOf(raw), false};
        insert(std::move(e));
        return raw;
    }

    // Registers an object owned elsewhere under type I (an interface it
    // implements, or its own type). The registry runs no hooks on it; the
    // entry goes with lifetime (by default the object itself when it is a
    // QObject). A null object removes the entry.
    template <typename I>
    I* bind(I* obj, const QString& tag = {}, bool permanent = false, QObject* lifetime = nullptr) {
        if (!obj) {
            removeKey(key<I>(tag), true);
            return nullptr;
        }
        if constexpr (std::is_base_of_v<QObject, I>) {
            if (!lifetime) lifetime = obj;
        }
        Entry e{key<I>(tag), permanent, nullptr, std::shared_ptr<void>(static_cast<void*>(obj), [](void*) {}), nullptr,
                true};
        insert(std::move(e));
        if (lifetime) watchLifetime(key<I>(tag), obj, lifetime);
        return obj;
    }

    // Registers a builder run on first lookup.
    template <typename T>
    void lazyPut(std::function<std::unique_ptr<T>()> builder, const QString& tag = {}, bool permanent = false) {
        Entry e{key<T>(tag), permanent, nullptr, nullptr, nullptr, false};
        e.builder = [builder, this](Entry& en) {
            std::unique_ptr<T> obj = builder();
            if (!obj) throw RegistryError("lazy builder gave nothing");
            T* raw = obj.get();
            en.instance = std::shared_ptr<void>(obj.release(), &Registry::destroy<T>);
            en.hooks = hooksOf(raw);
        };
        insert(std::move(e));
    }

    // The instance, building a lazy one; throws RegistryError when not registered.
    template <typename T>
    T& find(const QString& tag = {}) {
        T* p = tryFind<T>(tag);
        if (!p) {
            throw RegistryError(std::string("not registered: ") + typeid(T).name() +
                                (tag.isEmpty() ? "" : "#" + tag.toStdString()));
        }
        return *p;
    }

    // The instance (building a lazy one), or null when not registered.
    template <typename T>
    T* tryFind(const QString& tag = {}) {
        Entry* e = lookup(key<T>(tag));
        if (!e) return nullptr;
        build(*e);
        return static_cast<T*>(e->instance.get());
    }

    // The entry of T, put (permanent) with T's default constructor when there
    // is none. Process state behind a static facade lives this way: the
    // composition root puts it first, and a cleared registry starts it afresh.
    template <typename T>
    T& findOrPut(const QString& tag = {}) {
        if (T* p = tryFind<T>(tag)) return *p;
        return *put(std::make_unique<T>(), tag, true);
    }

    template <typename T>
    bool isRegistered(const QString& tag = {}) const {
        return lookupConst(key<T>(tag)) != nullptr;
    }

    // Registered and already built.
    template <typename T>
    bool isBuilt(const QString& tag = {}) const {
        const Entry* e = lookupConst(key<T>(tag));
        return e && e->instance;
    }

    // Removes the entry (running onClose). Permanent entries need force.
    template <typename T>
    bool remove(const QString& tag = {}, bool force = false) {
        return removeKey(key<T>(tag), force);
    }

    // Tears down every entry in reverse order of registration.
    void clear();

    // The types of the entries in registration order, each with its tag.
    std::vector<std::pair<std::type_index, QString>> entries() const;

    struct Key {
        std::type_index type;
        QString tag;
        bool operator==(const Key& o) const { return type == o.type && tag == o.tag; }
    };

    // Route scopes: entries put while a scope is open belong to it and are
    // removed together when the scope closes.
    int openScope();
    void closeScope(int scope);
    int currentScope() const { return m_scopeStack.empty() ? 0 : m_scopeStack.back(); }
    void enterScope(int scope) { m_scopeStack.push_back(scope); }
    void leaveScope() {
        if (!m_scopeStack.empty()) m_scopeStack.pop_back();
    }

private:
    struct Entry {
        Key key;
        bool permanent = false;
        std::function<void(Entry&)> builder;
        std::shared_ptr<void> instance;
        Lifecycle* hooks = nullptr;
        bool inited = false;
        int scope = 0;
    };

    // QObjects go at the next turn of the event loop: a page's view, removed in
    // the same turn, detaches from its controller before the controller goes.
    template <typename T>
    static void destroy(void* p) {
        T* obj = static_cast<T*>(p);
        if constexpr (std::is_base_of_v<QObject, T>) {
            if (QCoreApplication::instance()) {
                obj->deleteLater();
                return;
            }
        }
        delete obj;
    }

    template <typename T>
    static Key key(const QString& tag) {
        return Key{std::type_index(typeid(T)), tag};
    }
    template <typename T>
    static Lifecycle* hooksOf(T* p) {
        if constexpr (std::is_base_of_v<Lifecycle, T>) {
            return static_cast<Lifecycle*>(p);
        } else {
            return nullptr;
        }
    }

    void insert(Entry e);
    Entry* lookup(const Key& k);
    const Entry* lookupConst(const Key& k) const;
    void build(Entry& e);
    bool removeKey(const Key& k, bool force);
    void closeEntry(Entry& e);
    void watchLifetime(const Key& k, const void* obj, QObject* lifetime);

    std::vector<std::unique_ptr<Entry>> m_entries;  // registration order
    std::vector<int> m_scopeStack;
    int m_nextScope = 1;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Shorthands for the process registry.
template <typename T>
T& find(const QString& tag = {}) {
    return Registry::instance().find<T>(tag);
}
template <typename T>
T* tryFind(const QString& tag = {}) {
    return Registry::instance().tryFind<T>(tag);
}
template <typename T>
T& findOrPut(const QString& tag = {}) {
    return Registry::instance().findOrPut<T>(tag);
}
template <typename T>
bool isRegistered(const QString& tag = {}) {
    return Registry::instance().isRegistered<T>(tag);
}
// Registered without a tag and already built.
template <typename T>
bool liveInstance() {
    return Registry::instance().isBuilt<T>();
}

}  // namespace zk
