// The frame the staff console's pages share: an app bar over a scrolled
// body held in the view's scope, the body rebuilt as a padded column, and
// the states a list shows before its rows (the busy logo, the error with its
// retry, the spinners while it reloads or pages, the empty note). Each object
// name the pages give their parts stays theirs.
#pragma once

#include "layout/ui/appbar_widget.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

namespace admin_frame {

// Plain, wrapped text at the text scale; role is the theme's text role ("" for none).
QLabel* label(const QString& s, const QString& key, double points, QWidget* parent, const QString& role = {});
void semibold(QLabel* l);
// A section heading: 13 points, secondary, semibold.
QLabel* heading(const QString& text, const QString& key, QWidget* parent);
QScrollArea* scroller(const QString& key);
// Rows on a form card, a divider (with its indents) between each two.
QWidget* card(const QList<QWidget*>& rows, const QString& key, QWidget* parent, int dividerIndent, QMargins padding);
QWidget* busyLogo(const QString& key, QWidget* parent);
// The compact error state: key, key + "_message" for its text, retryKey for its button.
QWidget* failure(const QString& text, std::function<void()> retry, const QString& key, const QString& retryKey,
                 QWidget* parent);
QWidget* spinner(const QString& key, QWidget* parent);
QWidget* empty(AppIcon icon, const QString& text, const QString& key, QWidget* parent);

// The page of view: the app bar over the column it answers, all in the view's scope of controller.
QVBoxLayout* page(QWidget* view, BaseController* controller, AppbarArgs bar);

// A fresh body for a rebuild: margins 16, 12, 16, 24.
struct Body {
    QWidget* content;
    QVBoxLayout* column;
};
Body body(int spacing);

// Before a list's rows: while loading, the busy logo (key + "_loading"); else
// with an error, its state (key + "_error", key + "_retry"); each centred,
// set as the scroll's widget. False when neither applies and the rows follow.
bool centredState(QScrollArea* scroll, const Body& body, const QString& key, bool loading,
                  const std::optional<QString>& error, std::function<void()> retry);

}  // namespace admin_frame

}  // namespace zk
