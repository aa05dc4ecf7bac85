// The small pieces the template, field and rule pages draw with, and the
// per-type value input the rule page and the field editor share.
#pragma once

#include "features/staff/shop_admin/shop_attr_rule_controller.h"
#include "widgets/ui/app_icons.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppNotice;
class AppTextField;

namespace shop_tpl_view {

QLabel* plain(const QString& text, QWidget* parent, const QString& style = {});
AppNotice* notice(const QString& text, const QString& key, bool danger, AppIcon icon, QWidget* parent);
QWidget* switchRow(const QString& key, const QString& title, const QString& hint, bool on, bool enabled,
                   std::function<void(bool)> changed, QWidget* parent);
// A labelled choice of texts (the kit's select field, opening its sheet); none
// chosen when value is not among them. The field is named key.
QWidget* select(const QString& key, const QString& label, const QList<std::pair<QString, QString>>& options,
                const QString& value, bool enabled, std::function<void(QString)> changed, QWidget* parent);
// A labelled text input (the kit's text field) whose input is named key.
struct TextArgs {
    QString key;
    QString label;
    QString text;
    QString hint;
    QString helper;
    std::optional<QString> error;
    std::optional<int> maxLength;  // the counter's limit, in code points
    bool cutAtMax = false;          // typing stops at maxLength; else a longer text is kept for the check
    QString allowed;  // a pattern of the characters kept as typed; empty: any
    bool enabled = true;
    bool readOnly = false;
    Qt::InputMethodHints inputHints = Qt::ImhNone;
    // Each edit the user makes, as the field now holds it.
    std::function<void(const QString&)> edited;
};
AppTextField* text(TextArgs args, QWidget* parent);
// The page's frame on view: the app bar with back and the scrolling body, whose layout it answers.
QVBoxLayout* frame(QWidget* view, BaseController* controller, const QString& scrollKey, std::function<void()> back,
                   QScrollArea** scroll = nullptr);

}  // namespace shop_tpl_view

struct ShopAttrValueArgs {
    ShopAdminField field;
    std::optional<Json> value;
    // redraw false: the text input keeps its focus (typing goes on).
    std::function<void(std::optional<Json> value, bool redraw)> onChange;
    QString label;
    QString prefix;
    bool multi = false;
    // Opens the date wheel on initial; the owner's controller sets the value it gives.
    std::function<void(QDate initial)> pickDate;
};

// One value of a field by its type: check boxes, a select, yes or no, a date
// row, or a text input; answers none for nothing chosen or typed.
class ShopAttrValueField : public QWidget {
    Q_OBJECT
public:
    explicit ShopAttrValueField(ShopAttrValueArgs args, QWidget* parent = nullptr);

private:
    void pickDate();
    ShopAttrValueArgs m_args;
};

}  // namespace zk
