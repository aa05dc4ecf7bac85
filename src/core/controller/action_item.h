// One app-bar action a page hands to its shell: icon, tap callback, optional tooltip.
#pragma once

#include <QIcon>
#include <QString>

#include <functional>

namespace zk {

class ActionItem {
public:
    ActionItem(QIcon icon, std::function<void()> onTap, QString tooltip = {})
        : m_icon(std::move(icon)), m_onTap(std::move(onTap)), m_tooltip(std::move(tooltip)) {}

    const QIcon& icon() const { return m_icon; }
    const std::function<void()>& onTap() const { return m_onTap; }
    const QString& tooltip() const { return m_tooltip; }

    void tap() const {
        if (m_onTap) m_onTap();
    }

private:
    QIcon m_icon;
    std::function<void()> m_onTap;
    QString m_tooltip;
};

}  // namespace zk
