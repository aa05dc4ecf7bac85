// The error log page ("/error_log") and the page of one entry.
//
// Object names: "error_log_view", "error_log_empty", "error_log_scrubbed",
// "error_log_list", "error_log_tile" (each entry), "error_log_upload";
// detail: "error_log_detail_view", "error_log_detail_text", "error_log_copy".
#pragma once

#include "core/controller/action_item.h"
#include "core/rx.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace zk {

class ErrorLogController;
struct ErrorLog;

class ErrorLogView : public QWidget {
    Q_OBJECT
public:
    // openDetail shows the page of one entry (pushed by the page's owner).
    ErrorLogView(ErrorLogController& controller, std::function<void(const ErrorLog&)> openDetail,
                 QWidget* parent = nullptr);

    // "3-05 09:07 · 1.2.0 (7) · <hits>": the subtitle of an entry.
    static QString subtitleOf(const ErrorLog& entry);

private:
    void rebuild();

    ErrorLogController& m_controller;
    std::function<void(const ErrorLog&)> m_openDetail;
    Rx<QList<ActionItem>> m_actions;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_upload = nullptr;
};

class ErrorLogDetailView : public QWidget {
    Q_OBJECT
public:
    // copy puts the text on the clipboard and tells the user; close takes the
    // page away (it stands above the routes, so the routes' back cannot).
    ErrorLogDetailView(const ErrorLog& entry, std::function<void(const QString&)> copy,
                       std::function<void()> close = {}, QWidget* parent = nullptr);

private:
    Rx<QString> m_title;
    Rx<QList<ActionItem>> m_actions;
};

}  // namespace zk
