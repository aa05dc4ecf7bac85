// One row of a notice list (notices, announcements, the inbox): an unread dot
// slot that keeps read and unread titles aligned, the title (with an optional
// status badge before it), the time shortened to fit, a summary, an optional
// leading avatar or icon and a coloured accent bar on the left edge. The whole
// row is one tap target.
//
// Object names: "app_notice_row", "app_notice_row_title", "app_notice_row_summary",
// "notice_time", the dot takes dotKey.
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace zk {

class AppBadge;
class ClampedLabel;
class NoticeTimeText;

// A 6 × 6 circle in the skin colour.
class AppUnreadDot : public QWidget {
    Q_OBJECT
public:
    explicit AppUnreadDot(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

struct AppNoticeRowArgs {
    QString title;
    bool unread = false;
    qint64 time = 0;  // seconds; 0 or less hides the time
    QString summary;  // "" hides it
    bool fullTitle = false;  // the title is not limited to two lines
    QList<QWidget*> extras;
    std::function<void()> onTap;
    QString dotKey = QStringLiteral("notice_unread_dot");
    QWidget* leading = nullptr;
    AppBadge* badge = nullptr;
    std::optional<QIcon> trailingIcon;
    std::optional<QColor> accent;
};

class AppNoticeRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDotSlot = 10;
    static constexpr double kBadgeShare = 0.40;
    static constexpr double kTimeShare = 0.35;

    explicit AppNoticeRow(AppNoticeRowArgs args, QWidget* parent = nullptr);

    ClampedLabel* titleLabel() const { return m_title; }
    NoticeTimeText* timeText() const { return m_time; }
    AppBadge* badge() const { return m_badge; }
    QWidget* titleLine() const { return m_line; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitLine();

    std::function<void()> m_onTap;
    std::optional<QColor> m_accent;
    QWidget* m_line = nullptr;
    ClampedLabel* m_title = nullptr;
    NoticeTimeText* m_time = nullptr;
    AppBadge* m_badge = nullptr;
};

}  // namespace zk
