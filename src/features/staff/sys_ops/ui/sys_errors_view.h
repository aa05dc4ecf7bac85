// "/admin/sys/errors": the issues the server groups from the apps' own error
// reports, under a search and a filter sheet, loaded page by page as the
// list's foot comes into view. A tap opens the issue's detail; a saved change
// there loads the list again from its first page.
#pragma once

#include "features/staff/sys_ops/sys_errors_controller.h"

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
    int m_built = 0;
    quint64 m_epoch = 0;
    bool m_moreQueued = false;
};

// An issue's badges: state, regressed, area, platforms.
QList<QWidget*> sysErrorBadges(const SysErrorIssue& issue, QWidget* parent);
QWidget* sysErrorTile(const SysErrorIssue& issue, std::function<void()> onTap, QWidget* parent = nullptr);
// The filter sheet's groups over a draft.
QList<QWidget*> sysErrorFilterGroups(const SysErrorFilter& draft, std::function<void(SysErrorFilter)> update,
                                     SysErrorsController& controller);

}  // namespace zk
