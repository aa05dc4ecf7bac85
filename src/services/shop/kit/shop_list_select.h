// The multi-select state of a shop list page and the cutting of a batch into
// server-sized requests. Its bar and row checkbox are in ui/shop_select_bar.h.
#pragma once

#include "core/rx.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

struct ShopSelectState {
    bool on = false;
    QStringList ids;  // in the order they were picked
    bool locked = false;  // a batch runs over the selection

    bool operator==(const ShopSelectState&) const = default;
};

// One per list page, made with the page's controller. While locked the
// user's edits (toggle, selectAll, exit) change nothing; keepOnly still runs,
// since a reload must not leave rows selected that are no longer shown.
class ShopListSelect {
public:
    const Rx<ShopSelectState>& state() const { return m_state; }
    bool on() const { return m_state.get().on; }
    const QStringList& ids() const { return m_state.get().ids; }
    int count() const { return static_cast<int>(m_state.get().ids.size()); }
    bool locked() const { return m_state.get().locked; }
    bool isOn(const QString& id) const { return m_state.get().ids.contains(id); }

    // Mode on with nothing picked; nothing when already on.
    void enter();
    void exit();
    // Selects or unselects one id without touching the mode.
    void toggle(const QString& id);
    void selectAll(const QStringList& ids);
    // Drops ids no longer listed; the mode ends when none stays.
    void keepOnly(const QStringList& ids);
    void setLocked(bool locked);
    // What back does on the page: true lets it go; while selecting with no
    // batch running it leaves selection instead and keeps the page. Pages
    // install it as their BackGuard through ShellController::setBackGuard.
    bool back();

private:
    Rx<ShopSelectState> m_state;
};

inline constexpr int kShopChunk = 50;

// Consecutive pieces of at most kShopChunk, in order; nothing for nothing.
template <typename T>
QList<QList<T>> shopChunks(const QList<T>& items) {
    QList<QList<T>> out;
    for (qsizetype i = 0; i < items.size(); i += kShopChunk) out.append(items.mid(i, kShopChunk));
    return out;
}

}  // namespace zk
