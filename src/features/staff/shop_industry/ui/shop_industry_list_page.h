// The pieces every list part of a template is edited with: the page over one
// list of the live document (rows with a delete button, an optional add row,
// a tap that opens an entry) and the three-language name sheet.
//
// Object names, after the prefix: "_list", "_row_" + i, "_del_" + i, "_add";
// "shoplib_empty" when the list holds nothing.
#pragma once

#include "features/staff/shop_industry/shop_industry_part_controllers.h"
#include "widgets/text_controller.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zk {

class ShopIndustryListView : public QWidget {
    Q_OBJECT
public:
    ShopIndustryListView(ShopIndustryListController* controller, QString prefix, QString hint, std::function<void()> back,
                         QWidget* parent = nullptr);

private:
    void rebuild();

    ShopIndustryListController* m_controller;
    QString m_prefix, m_hint;
    QVBoxLayout* m_body = nullptr;
};

// The name sheet's content: zh required, each text at most 32 code points.
// Object names "shoplib_name_" + lang, "shoplib_name_ok", "shoplib_name_err".
class ShopIndustryNameSheet : public QWidget {
    Q_OBJECT
public:
    // confirmed: the checked labels; default closes the sheet holding this widget with them.
    ShopIndustryNameSheet(const QString& title, const ShopLabels& start, std::function<void(ShopLabels)> confirmed = {},
                          QWidget* parent = nullptr);
    void confirm();

private:
    ShopIndustryNames m_names;
    std::function<void(ShopLabels)> m_confirmed;
    QLabel* m_error = nullptr;
};

// Shows the name sheet; the confirmed labels, none when dismissed.
QCoro::Task<std::optional<ShopLabels>> shopIndustryEditName(QString title, ShopLabels start);

// The three name fields over controllers the caller keeps, under the label.
QWidget* shopIndustryNameFields(const QString& label, const QString& prefix, const QMap<QString, TextController*>& fields,
                                QWidget* parent, int maxLength = 32);

}  // namespace zk
