// A vertical timeline of steps (order and refund histories, jobs, verification
// steps): per step a rail with the step's icon and a line down to the next one,
// and beside it the title, subtitle, time and note.
//
// Object names: each step takes its key; inside it "app_step_rail",
// "app_step_title", "app_step_subtitle", "app_step_time", "app_step_note".
#pragma once

#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppStepRail;

struct AppStepEntry {
    QString title;
    QString subtitle;  // empty: none
    QString time;      // its line stays even when empty
    QString note;      // empty: none
    BadgeTone tone = BadgeTone::neutral;
    AppIcon icon = AppIcon::check;
    std::function<void()> onTap;
    QString key;
};

class AppStepTimeline : public QWidget {
    Q_OBJECT
public:
    explicit AppStepTimeline(const QList<AppStepEntry>& entries, QWidget* parent = nullptr);
    // The row of each entry, in order.
    const QList<QWidget*>& rows() const { return m_rows; }
    // Adds steps after the last one (a long history built a part per turn).
    void append(const QList<AppStepEntry>& entries);

private:
    void addRow(const AppStepEntry& e, bool last);

    QList<QWidget*> m_rows;
    AppStepRail* m_lastRail = nullptr;
    QVBoxLayout* m_lastContent = nullptr;
};

// The rail of one step: the icon, and under it (except for the last step) a
// line reaching down to the next step however tall the content is.
class AppStepRail : public QWidget {
    Q_OBJECT
public:
    AppStepRail(AppIcon icon, BadgeTone tone, bool line, QWidget* parent = nullptr);
    bool hasLine() const { return m_line; }
    void setLine(bool line);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    BadgeTone m_tone;
    bool m_line;
};

}  // namespace zk
