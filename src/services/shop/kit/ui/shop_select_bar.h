// The pieces of a list page's multi-select: the app-bar button that enters
// selection or selects the page, the bottom bar that runs the batch, a row's
// checkbox and the progress strip of a running batch. Each follows the page's
// ShopListSelect, which must outlive it. The back guard is ShopListSelect::back.
//
// Object names: keyPrefix + "select" / "select_all" (the app-bar button),
// keyPrefix + "select_act" (the bottom bar's row), keyPrefix + "check_" + id,
// "shop_product_select_progress".
#pragma once

#include "core/clock.h"

#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace zk {

class KitAnimation;
class ShopListSelect;

// Selection off: "shopsel_select" (enabled as asked), entering selection.
// On: "shopsel_all_page", selecting the page's ids; disabled without ids or while locked.
class ShopSelectAction : public QPushButton {
    Q_OBJECT
public:
    ShopSelectAction(ShopListSelect* select, QString keyPrefix, QStringList pageIds, bool enabled = true,
                     QWidget* parent = nullptr);
    void setPageIds(QStringList ids);
    // For a long list: the ids are read when "select all" is tapped, not each time the page grows.
    void setPageIdsSource(std::function<QStringList()> ids, bool any);
    void setEnabledWhenOff(bool enabled);

private:
    void refresh();
    ShopListSelect* m_select;
    QString m_keyPrefix;
    std::function<QStringList()> m_pageIds;  // read when "select all" is tapped
    bool m_anyIds = false;
    bool m_enabledOff;
};

// The batch action, disabled at 0 or while busy. label gives the text for a
// count, e.g. the translation of the action's key with "n". It rises into view
// when selection starts and folds away when it ends, over kAnimMs on time's
// frames; made during selection it stands at once.
class ShopSelectBottom : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kAnimMs = 200;

    ShopSelectBottom(ShopListSelect* select, std::function<QString(int n)> label, QString keyPrefix,
                     std::function<void()> onAction, QWidget* parent = nullptr, TimeSource time = {});
    ~ShopSelectBottom() override;
    void setBusy(bool busy);
    QWidget* row() const { return m_row; }
    // How much of the row shows, 0 to 1.
    double shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void follow(bool on);
    void apply(double shown);
    ShopListSelect* m_select;
    std::function<QString(int)> m_label;
    QString m_keyPrefix;
    std::function<void()> m_onAction;
    bool m_busy = false;
    bool m_on = false;
    QWidget* m_row = nullptr;
    std::unique_ptr<KitAnimation> m_anim;
};

// A row's tick, disabled while a batch runs.
class ShopSelectCheck : public QCheckBox {
    Q_OBJECT
public:
    ShopSelectCheck(ShopListSelect* select, QString id, const QString& keyPrefix, QWidget* parent = nullptr);

private:
    void refresh();
    ShopListSelect* m_select;
    QString m_id;
};

// done of total; an endless bar while total is 0.
QWidget* shopSelectProgress(int done, int total, QWidget* parent = nullptr);

}  // namespace zk
