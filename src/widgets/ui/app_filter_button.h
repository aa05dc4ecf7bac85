// The button that opens a list page's filter sheet, showing how many filters
// are active (a dot in the compact variant of search fields). Object name
// "search_filter" unless given.
#pragma once

#include <QToolButton>

#include <functional>

namespace zk {

class AppFilterButton : public QToolButton {
    Q_OBJECT
public:
    AppFilterButton(int count, std::function<void()> onPressed, bool compact = false, QWidget* parent = nullptr);

    int count() const { return m_count; }
    bool isActive() const { return m_count > 0; }
    bool isCompact() const { return m_compact; }
    void setCount(int count);
    // The badge text: the count, "" for the compact dot, none while inactive.
    std::optional<QString> badgeText() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void restyle();

    int m_count;
    bool m_compact;
};

}  // namespace zk
