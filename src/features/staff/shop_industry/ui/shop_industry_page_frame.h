// The frame and small rows the template's part pages share: the app bar and
// a scrolled body, plain labels, tappable rows, delete and action buttons.
#pragma once

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zk {

class BaseController;

// Puts the app bar (the controller's title; back runs back) and a scrolled
// column on view, inside the controller's view scope; answers the column.
QVBoxLayout* shopIndustryFrame(QWidget* view, BaseController* controller, std::function<void()> back);
QLabel* shopIndustryPlain(const QString& text, QWidget* parent, const QString& style = {});
// A row: a flat button with the title and, when given, a second line; the
// answered widget holds it in a horizontal layout that takes more buttons.
QWidget* shopIndustryRow(const QString& title, const QString& subtitle, const QString& key, QWidget* parent,
                         QPushButton** button);
QPushButton* shopIndustryDeleteButton(const QString& key, QWidget* parent);
QPushButton* shopIndustryActionRow(const QString& text, const QString& key, QWidget* parent);
// A danger notice with the text under key.
QWidget* shopIndustryError(const QString& text, const QString& key, QWidget* parent);

}  // namespace zk
