// What the broadcast pages are built from: the page frame (bar, a strip
// under it, a pull-to-refresh list), text lines, cards, record rows and the
// navigator's push.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

struct ShopBcastFrame {
    QWidget* page = nullptr;
    QScrollArea* list = nullptr;
    QVBoxLayout* body = nullptr;  // inside the list
    QVBoxLayout* top = nullptr;   // between the bar and the list
};

ShopBcastFrame shopBcastFrame(BaseController* controller, QWidget* view, const QString& listKey,
                              std::function<QCoro::Task<>()> refresh, QWidget* trailing = nullptr,
                              std::function<void()> back = {});

// role: "muted", "danger", "warning" or "" for the plain text colour; lines 0: any.
QLabel* shopBcastLine(const QString& text, const char* role = "", double points = 13, int lines = 0,
                      const QString& key = {});
QLabel* shopBcastBold(const QString& text, double points, int lines, const QString& key = {});
QWidget* shopBcastCard(const QString& key, QWidget* content);
QWidget* shopBcastTapCard(const QString& key, QWidget* content, std::function<void()> onTap);
// A label at normal weight and its value right-aligned in at most half the row.
QWidget* shopBcastRecordRow(const QString& label, const QString& value, const QString& key = {});
// kind: "filled", "outlined" or "danger".
QPushButton* shopBcastButton(const QString& key, const QString& label, const char* kind, bool enabled,
                             std::function<void()> onClick);
QWidget* shopBcastColumn(int spacing);
// Pushes page (ownership passes); done when it is closed.
QCoro::Task<> pushShopBcastPage(const QString& name, QWidget* page);

}  // namespace zk
