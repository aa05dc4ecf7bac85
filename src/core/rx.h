// The one observable-value primitive. A value plus a change signal: equal values
// are not re-emitted, collections emit on every write. Every subscription is
// bound to a context object, so nothing fires into a deleted receiver.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

namespace zk {

class RxNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

namespace rx_detail {
template <typename T>
struct AlwaysEmit : std::false_type {};
template <typename T>
struct AlwaysEmit<QList<T>> : std::true_type {};
template <typename K, typename V>
struct AlwaysEmit<QMap<K, V>> : std::true_type {};
template <typename K, typename V>
struct AlwaysEmit<QHash<K, V>> : std::true_type {};
template <typename T, typename A>
struct AlwaysEmit<std::vector<T, A>> : std::true_type {};
template <typename K, typename V, typename C, typename A>
struct AlwaysEmit<std::map<K, V, C, A>> : std::true_type {};
}  // namespace rx_detail

template <typename T>
class Rx {
public:
    Rx() : m_value{} {}
    explicit Rx(T initial) : m_value(std::move(initial)) {}
    Rx(const Rx&) = delete;
    Rx& operator=(const Rx&) = delete;

    const T& get() const { return m_value; }
    const T& operator()() const { return m_value; }
    operator const T&() const { return m_value; }

    // Stores v and notifies, unless v equals the present value (collections
    // always notify).
    void set(T v) {
        if constexpr (!rx_detail::AlwaysEmit<T>::value && std::equality_comparable<T>) {
            if (v == m_value) return;
        }
        m_value = std::move(v);
        Q_EMIT m_notifier->changed();
    }
    Rx& operator=(T v) {
        set(std::move(v));
        return *this;
    }

    // Edits the value in place and notifies (for collections and records).
    template <typename F>
    void update(F&& edit) {
        edit(m_value);
        Q_EMIT m_notifier->changed();
    }

    // Notifies without a change.
    void refresh() { Q_EMIT m_notifier->changed(); }

    // Calls fn with the present value at once, then on every change, while ctx lives.
    QMetaObject::Connection subscribe(QObject* ctx, std::function<void(const T&)> fn) const {
        fn(m_value);
        return changes(ctx, std::move(fn));
    }

    // Calls fn on every change only, while ctx lives.
    QMetaObject::Connection changes(QObject* ctx, std::function<void(const T&)> fn) const {
        const Rx* self = this;
        return QObject::connect(m_notifier.get(), &RxNotifier::changed, ctx,
                                [self, fn = std::move(fn)] { fn(self->m_value); });
    }

    RxNotifier* notifier() const { return m_notifier.get(); }

private:
    T m_value;
    std::unique_ptr<RxNotifier> m_notifier = std::make_unique<RxNotifier>();
};

}  // namespace zk
