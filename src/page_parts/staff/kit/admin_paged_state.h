// The paging state under the staff consoles' lists: pages of 20 asked for by
// the number of rows held (page = rows / 20 + 1), rows told apart by a key,
// removals while a page is in flight, and a reload that never lands the
// page of an earlier load.
#pragma once

#include "core/async_util.h"
#include "core/util/load_fail.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

template <typename T>
class AdminPagedState {
public:
    static constexpr int kPageSize = 20;
    // Page n from 1; a failure is a thrown LoadFailError or none.
    using Loader = std::function<QCoro::Task<std::optional<QList<T>>>(int page)>;
    using KeyOf = std::function<QString(const T&)>;

    AdminPagedState(Loader loader, KeyOf keyOf) : m_loader(std::move(loader)), m_keyOf(std::move(keyOf)) {}
    ~AdminPagedState() { m_life.kill(); }
    AdminPagedState(const AdminPagedState&) = delete;
    AdminPagedState& operator=(const AdminPagedState&) = delete;

    // Told after every change of the fields below.
    std::function<void()> onChanged;

    const QList<T>& items() const { return m_items; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    bool ended() const { return m_ended; }
    const std::optional<LoadFailError>& error() const { return m_error; }

    // The next page, unless one is in flight or the list has ended.
    QCoro::Task<> next() {
        if (m_loading || m_ended) co_return;
        m_loading = true;
        m_failed = false;
        m_error.reset();
        m_removedWhileLoading = 0;
        changed();
        const int page = static_cast<int>(m_items.size() / kPageSize) + 1;
        const quint64 ticket = m_generation.current();
        const std::weak_ptr<int> alive = m_life.token();
        std::optional<QList<T>> rows;
        std::optional<LoadFailError> error;
        try {
            rows = co_await m_loader(page);
        } catch (const LoadFailError& e) {
            error = e;
        } catch (const std::exception&) {
            // A malformed reply: the failure state, never a list stuck loading.
            rows.reset();
        }
        if (alive.expired()) co_return;
        m_loading = false;
        if (!m_generation.isCurrent(ticket)) {
            // A reload emptied the list meanwhile: this page belongs to the old one.
            changed();
            if (alive.expired()) co_return;
            co_await next();
            co_return;
        }
        const bool shifted = m_removedWhileLoading > 0;
        if (!rows) {
            m_failed = true;
            m_error = std::move(error);
        } else if (!shifted) {
            QSet<QString> shown;
            for (const T& item : m_items) shown.insert(m_keyOf(item));
            for (const T& item : *rows) {
                if (!shown.contains(m_keyOf(item))) m_items.append(item);
            }
            m_ended = rows->size() < kPageSize;
        }
        changed();
        if (alive.expired()) co_return;
        // The page in flight no longer matched the shortened list: ask again.
        if (shifted && rows) co_await next();
    }

    // From page 1 again; a page still in flight is dropped when it lands.
    QCoro::Task<> reload() {
        m_generation.next();
        m_ended = false;
        m_failed = false;
        m_error.reset();
        m_items.clear();
        m_removedWhileLoading = 0;
        if (m_loading) {
            changed();
            co_return;
        }
        co_await next();
    }

    void remove(const T& item) {
        const QString key = m_keyOf(item);
        const qsizetype before = m_items.size();
        m_items.removeIf([&](const T& row) { return m_keyOf(row) == key; });
        if (m_loading && m_items.size() < before) ++m_removedWhileLoading;
        changed();
        if (m_items.size() < 5 && !m_ended) {
            auto more = next();
        }
    }

    void replace(const T& item) {
        const QString key = m_keyOf(item);
        for (T& row : m_items) {
            if (m_keyOf(row) == key) {
                row = item;
                changed();
                return;
            }
        }
    }

private:
    void changed() {
        if (onChanged) onChanged();
    }

    Loader m_loader;
    KeyOf m_keyOf;
    QList<T> m_items;
    bool m_loading = false;
    bool m_failed = false;
    bool m_ended = false;
    std::optional<LoadFailError> m_error;
    int m_removedWhileLoading = 0;
    LoadGeneration m_generation;
    Liveness m_life;
};

}  // namespace zk
