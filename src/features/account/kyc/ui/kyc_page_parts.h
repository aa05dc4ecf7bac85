// What both identity pages draw alike.
#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zk {

// The page's full-width filled action; while busy it is disabled and shows an
// inline spinner instead of its label.
QPushButton* kycFilledButton(const QString& label, const QString& key, bool busy, std::function<void()> onClick,
                             QWidget* parent = nullptr);

// The view's one column, inside the scope that scoped makes around its content.
QVBoxLayout* kycPageColumn(QWidget* view, const std::function<QWidget*(QWidget* content)>& scoped);

// Puts next in column in place of old (none at first), moving the focus off old first.
void kycSwapBody(QVBoxLayout* column, QWidget* old, QWidget* next);

}  // namespace zk
