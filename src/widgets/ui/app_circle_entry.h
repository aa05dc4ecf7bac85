// A menu entry drawn as a round tinted icon with a caption under it (rows of
// actions under QR cards, on service pages). It shrinks a little while
// pressed, shows a spinner while its action is busy (a busy entry still runs
// it) and is dimmed and disabled without an action.
//
// Object names: the caller's key ("app_circle_entry" by default); the row is
// "app_circle_entry_row".
#pragma once

#include "core/clock.h"
#include "widgets/ui/app_icons.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

class QGridLayout;

namespace zk {

class KitAnimation;
class ThemeColor;

struct AppCircleEntryArgs {
    AppIcon icon = AppIcon::plus;
    QString label;
    std::function<void()> onTap;  // none: disabled
    bool compact = false;
    bool busy = false;
    QString key = QStringLiteral("app_circle_entry");
    TimeSource time;
};

class AppCircleEntry : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kCircle = 48;
    static constexpr qint64 kPressMs = 120;

    explicit AppCircleEntry(AppCircleEntryArgs args, QWidget* parent = nullptr);
    ~AppCircleEntry() override;

    // The skin colour at 0.16 (dark) or 0.08 (light).
    static QColor circleTint(const ThemeColor& theme);

    void setBusy(bool busy);
    bool isBusy() const { return m_args.busy; }
    // 0.4 without an action or while busy, else 1.
    double drawnOpacity() const;
    // 0.94 while pressed, 1 at rest (animated in between).
    double scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppCircleEntryArgs m_args;
    std::unique_ptr<KitAnimation> m_press;
    std::unique_ptr<KitAnimation> m_spin;
};

// Entries in rows of equal columns: as many per row as cells of
// max(64, 2.5 × 14 × text scale) fit, at least 2; the last row keeps the same
// column width. Items are top-aligned.
class AppCircleEntryRow : public QWidget {
    Q_OBJECT
public:
    explicit AppCircleEntryRow(const QList<QWidget*>& items, QWidget* parent = nullptr);

    static int perRow(int count, double width, double cell);
    static double cellFor(double textScale);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout();

    QList<QWidget*> m_items;
    QGridLayout* m_grid;
    int m_columns = 0;
};

}  // namespace zk
