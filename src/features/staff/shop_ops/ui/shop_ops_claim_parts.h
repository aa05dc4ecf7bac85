// What the console's claim, risk and history pages are drawn from: the page
// frame (bar with back over a pulled-down list), tappable cards, lines in the
// theme's text roles, the monospace lines, the claim badge and a label-value row.
#pragma once

#include "widgets/badge_tone.h"

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zk {

class BaseController;

// A page's list that asks for the size of an empty scroll area: its content's
// own hint lays every row out at the content's narrowest width, one the list
// never shows, and a long page paid a whole pass of text layout for it.
class ShopOpsList : public QScrollArea {
    Q_OBJECT
public:
    explicit ShopOpsList(QWidget* parent = nullptr) : QScrollArea(parent) {}
    QSize sizeHint() const override;
};

struct ShopOpsPageFrame {
    QWidget* page = nullptr;    // the whole page, over a view scope of controller
    QScrollArea* list = nullptr;
    QVBoxLayout* body = nullptr;  // inside the list
    QVBoxLayout* top = nullptr;   // between the bar and the list (tabs)
};

// listKey names the list; refresh runs on pull-down. list: the scroll area to
// use (a ShopOpsList for a long page), a plain one when none is given.
ShopOpsPageFrame shopOpsPageFrame(BaseController* controller, QWidget* view, const QString& listKey,
                                  std::function<QCoro::Task<>()> refresh, QWidget* trailing = nullptr,
                                  QScrollArea* list = nullptr);

// role: "faint", "danger" or "" for the plain text colour.
QLabel* shopOpsLine(const QString& text, const char* role = "", double points = 13, int lines = 0,
                    const QString& key = {});
QLabel* shopOpsMono(const QString& text, double points = 14, int lines = 1, const QString& key = {});
QLabel* shopOpsBold(const QString& text, double points = 14, int lines = 2, const QString& key = {});
// A card tapped as a whole.
QWidget* shopOpsTapCard(const QString& key, QWidget* content, std::function<void()> onTap);
QWidget* shopOpsCard(const QString& key, QWidget* content);
// A claim's state badge: closed (3) with its result, neutral; new (1) warn; the rest primary.
QWidget* shopOpsQrBadge(qint64 state, qint64 result, const QString& key = {});
// label on the left, value on the right (wrapping).
QWidget* shopOpsValueRow(const QString& label, QWidget* value);
QWidget* shopOpsValueRow(const QString& label, const QString& value, const QString& key = {});
// A full-width button; busy shows the inline spinner in place of the label.
QPushButton* shopOpsButton(const QString& key, const QString& label, bool filled, bool busy, bool enabled,
                           std::function<void()> onClick);

}  // namespace zk
