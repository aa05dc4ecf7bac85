// The rows list and detail pages are built from: a record with its value on
// the right (AppRecordRow), a tappable settings-style entry (AppActionRow) and
// the full-width button of reject and decline actions (AppRejectButton). They
// hold no state; a tap runs the caller's action.
//
// Object names: "app_record_title", "app_record_subtitle", "app_row_chevron";
// the value column takes trailingKey.
#pragma once

#include "widgets/ui/app_icons.h"

#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace zk {

// A whole-row tap target (mouse or keyboard).
class AppTapRow : public QWidget {
    Q_OBJECT
public:
    explicit AppTapRow(std::function<void()> onTap, QWidget* parent = nullptr);
    bool tappable() const { return static_cast<bool>(m_onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tap();
    std::function<void()> m_onTap;
};

struct AppRecordRowArgs {
    QWidget* leading = nullptr;
    QWidget* title = nullptr;     // a component of the caller's, or
    QString titleText;            // 14 points, semibold, one line
    QWidget* subtitle = nullptr;  // a component of the caller's, or
    QString subtitleText{};         // 12 points, muted
    int subtitleLines = 1;
    QWidget* trailing = nullptr;
    QWidget* trailingSecond = nullptr;
    std::function<void()> onTap;
    std::optional<bool> chevron;  // absent: shown exactly when onTap is given
    QMargins padding = QMargins(0, 10, 0, 10);
    int leadingGap = 12;
    int trailingGap = 8;
    double trailingFraction = 0.5;  // largest share of the width the value column takes
    QString trailingKey{};
    bool topAlign = false;
};

class AppRecordRow : public AppTapRow {
    Q_OBJECT
public:
    explicit AppRecordRow(AppRecordRowArgs args, QWidget* parent = nullptr);
    QWidget* trailingColumn() const { return m_trailing; }
    bool hasChevron() const { return m_chevron != nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_leading = nullptr;
    QWidget* m_trailing = nullptr;
    QWidget* m_chevron = nullptr;
    int m_leadingGap;
    double m_fraction;
    QMargins m_padding;
};

enum class AppActionTone { normal, primary };

struct AppActionRowArgs {
    QString label;
    std::function<void()> onTap;
    std::optional<AppIcon> icon;
    AppActionTone tone = AppActionTone::normal;
    bool chevron = false;
    QMargins padding = QMargins(16, 12, 16, 12);
};

class AppActionRow : public AppTapRow {
    Q_OBJECT
public:
    explicit AppActionRow(AppActionRowArgs args, QWidget* parent = nullptr);
    bool hasChevron() const { return m_chevron; }

private:
    bool m_chevron = false;
};

class AppRejectButton : public QPushButton {
    Q_OBJECT
public:
    // Disabled when onPressed is empty.
    AppRejectButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
};

}  // namespace zk
