// A store's categories (at most three, the first the primary one) as the
// new-store form and the profile editor show them: a count line, the primary
// hint, one row per category with its name (the first with the primary
// badge), a make-primary button on the others when offered, a delete button
// on each, and the add row (disabled without onAdd).
//
// Object names, after keyPrefix K: K + "_primary_hint", K + "_" + id, K + "_primary",
// K + "_top_" + id, K + "_del_" + id, K + "_add".
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace zk {

struct ShopCategoryListArgs {
    QStringList categories;
    std::function<void(const QString& id)> onRemove;
    std::function<void()> onAdd;  // none: the add row is disabled
    QString keyPrefix;
    std::function<void(const QString& id)> onMakePrimary;  // none: no make-primary buttons
    // A category's shown name; none: "#" and the id.
    std::function<QString(const QString& id)> categoryName;
};

class ShopCategoryList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMax = 3;

    explicit ShopCategoryList(ShopCategoryListArgs args, QWidget* parent = nullptr);
};

}  // namespace zk
