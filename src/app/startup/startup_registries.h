// Start-up registries: features plug into pages they do not own through plain
// registries filled once in init, before any page exists. Each feature adds
// its filler under a fixed name; init runs the fillers in start-up order.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace zk {

// A plug-in table keyed by id; registering an id again keeps the first entry.
template <typename T>
class PluginRegistry {
public:
    bool add(const QString& id, T item) { return m_items.emplace(id, std::move(item)).second; }
    const T* find(const QString& id) const {
        auto it = m_items.find(id);
        return it == m_items.end() ? nullptr : &it->second;
    }
    QStringList ids() const {
        QStringList out;
        for (const auto& [id, item] : m_items) out << id;
        return out;
    }
    void clear() { m_items.clear(); }

private:
    std::map<QString, T> m_items;
};

class StartupRegistries {
public:
    // The fillers in the order init runs them.
    static const QStringList& order();
    // Sets the filler of name (one of order()); false for an unknown name.
    static bool setFiller(const QString& name, std::function<void()> fill);
    // Runs the fillers that are set, in order, once (until the registry is cleared).
    static void fillAll();
};

}  // namespace zk
