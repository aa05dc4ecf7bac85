// What the moderation pages share: plain text labels, the page frame (the bar,
// then a scrolling column, pulled down to refresh where the page asks) and the
// busy state of a first load.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

namespace shop_mod_view_parts {

// Plain text, wrapped unless held to one line; more lines than maxLines (above 1) are cut.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}, int maxLines = 0);
// The bar (with an optional trailing widget), an optional part above the scroll, and the
// scrolling column whose layout is returned; with refresh, pulling the column down or the
// refresh key runs it.
QVBoxLayout* frame(QWidget* self, BaseController* controller, const QString& scrollKey, QWidget* top = nullptr,
                   QWidget* barTrailing = nullptr, std::function<QCoro::Task<>()> refresh = {});
void busy(QVBoxLayout* body);

}  // namespace shop_mod_view_parts
}  // namespace zk
