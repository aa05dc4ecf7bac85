// Named slots that other areas fill at start-up, kept in the order they were
// declared: the owner walks them in that order and skips a slot nothing filled.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace zk {

template <typename Fn>
class PluginRegistry {
public:
    explicit PluginRegistry(const QStringList& names) {
        for (const QString& n : names) m_slots.push_back({n, Fn{}});
    }

    // Fills a declared slot once; an unknown name or a second filling is a wiring fault.
    void fill(const QString& name, Fn fn) {
        Slot* s = find(name);
        if (!s) throw std::logic_error("unknown plugin slot: " + name.toStdString());
        if (s->fn) throw std::logic_error("plugin slot filled twice: " + name.toStdString());
        s->fn = std::move(fn);
    }
    // The slot's function; null when empty or unknown.
    const Fn* slot(const QString& name) const {
        for (const Slot& s : m_slots)
            if (s.name == name) return s.fn ? &s.fn : nullptr;
        return nullptr;
    }
    bool filled(const QString& name) const { return slot(name) != nullptr; }
    QStringList names() const {
        QStringList out;
        for (const Slot& s : m_slots) out << s.name;
        return out;
    }
    QStringList unfilled() const {
        QStringList out;
        for (const Slot& s : m_slots)
            if (!s.fn) out << s.name;
        return out;
    }

private:
    struct Slot {
        QString name;
        Fn fn;
    };
    Slot* find(const QString& name) {
        for (Slot& s : m_slots)
            if (s.name == name) return &s;
        return nullptr;
    }
    std::vector<Slot> m_slots;
};

}  // namespace zk
