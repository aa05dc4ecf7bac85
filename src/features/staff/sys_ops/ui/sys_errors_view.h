// "/admin/sys/errors": the issues the server groups from the apps' own error
// reports, under a search and a filter sheet, loaded page by page as the
// list's foot comes into view. A tap opens the issue's detail; a saved change
// there loads the list again from its first page.
#pragma once

#include "features/staff/sys_ops/sys_errors_controller.h"

#include "features/staff/sys_ops/ui/sys_ops_painted.h"
#include "widgets/ui/tap_target.h"

#include <QWidget>

#include <functional>

class QScrollArea;

namespace zk {

class AppRowColumn;
class AppSearchField;

class SysErrorsView : public QWidget {
    Q_OBJECT
public:
    // The view owns the controller.
    explicit SysErrorsView(SysErrorsController* controller, QWidget* parent = nullptr);

    SysErrorsController& controller() const { return *m_c; }
    SysErrorsModel& model() const { return *m_model; }
    void openFilter();
    // The tiles shown now.
    int tileCount() const { return m_built; }

private:
    void sync();
    void drawFooter();
    void askMoreIfShown();

    SysErrorsController* m_c = nullptr;
    SysErrorsModel* m_model = nullptr;
    AppSearchField* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    AppRowColumn* m_tiles = nullptr;  // a page appended is placed alone, the tiles above untouched
    QWidget* m_footer = nullptr;
    std::optional<SysErrorFooter> m_footerKind;
    int m_built = 0;
    quint64 m_epoch = 0;
    bool m_moreQueued = false;
};

// An issue's badges: state, regressed, area, platforms.
QList<QWidget*> sysErrorBadges(const SysErrorIssue& issue, QWidget* parent);

// An issue's card in the list, drawn by itself: the message on one line (cut),
// its badges and its counts in runs that wrap, a chevron. A click, Return or
// Space runs onTap.
class SysErrorTile : public TapTarget {
    Q_OBJECT
public:
    SysErrorTile(const SysErrorIssue& issue, std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& message() const { return m_message; }
    // The badges' labels, the state's first, and the counts' texts, as drawn.
    QStringList badgeTexts() const;
    QStringList countTexts() const { return m_counts; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Measures {
        QFont message, chip, count, chevron;
        int messageHeight = 0, gap = 0;
        QSize chevronSize;
        QList<QSize> chips, counts;
    };
    struct Placed {
        int width = -1, height = 0;
        QRect message, chevron;
        QList<QRect> chips, counts;
    };
    const Measures& measures() const;
    const Placed& placed(int width) const;

    QString m_message;
    QList<sys_ops_painted::Chip> m_chips;
    QStringList m_counts;
    mutable std::optional<Measures> m_measures;
    mutable Placed m_placed;
};

SysErrorTile* sysErrorTile(const SysErrorIssue& issue, std::function<void()> onTap, QWidget* parent = nullptr);
// The filter sheet's groups over a draft.
QList<QWidget*> sysErrorFilterGroups(const SysErrorFilter& draft, std::function<void(SysErrorFilter)> update,
                                     SysErrorsController& controller);

}  // namespace zk
