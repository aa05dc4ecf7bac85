// The notice list page (announcements and system notices in two tabs) and the
// full-page editor of one notice.
#pragma once

#include <QWidget>

#include <functional>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AdminNoticeController;
class AdminNoticeEditController;
class AdminPagedListView;
class AppLangField;
class AppTabStrip;

class AdminNoticeView : public QWidget {
    Q_OBJECT
public:
    explicit AdminNoticeView(AdminNoticeController& controller, QWidget* parent = nullptr);

private:
    void showTab(int tab);
    AdminPagedListView* makeList(int kind);
    AdminNoticeController& m_controller;
    AppTabStrip* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    AdminPagedListView* m_lists[2] = {nullptr, nullptr};
};

class AdminNoticeEditView : public QWidget {
    Q_OBJECT
public:
    // onBack: the bar's back (the editor asks before a changed draft goes).
    AdminNoticeEditView(AdminNoticeEditController& controller, std::function<void()> onBack, QWidget* parent = nullptr);

private:
    void rebuild();
    AdminNoticeEditController& m_controller;
    QWidget* m_form = nullptr;
    QWidget* m_times = nullptr;
    AppLangField* m_lang = nullptr;
    QVBoxLayout* m_box = nullptr;
    class QPushButton* m_save = nullptr;
};

}  // namespace zk
