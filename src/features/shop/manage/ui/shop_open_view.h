// The open-store page under its bar: how to start (an industry template, a
// clone of one's own store, another store by its link), the template notice,
// the new-store form with the operating-entity field, the quota, identity and
// entity notices, and the submit button. Drawn again from the controller on
// every change, keeping the focused field and the scroll place; a submission
// stopped by the form's errors brings the first of them into view.
//
// Object names: "shop_open_page", "shop_open_loading", "shop_open_error", "shop_open_industry",
// "shop_open_industry_clear", "shop_open_clone_mine", "shop_open_from_other", "shop_open_tpl_hint",
// "shop_open_*" of the new-store form, "shop_open_entity", "shop_open_entity_none", "shop_open_quota",
// "shop_open_kyc", the entity notices, "shop_open_submit".
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class LocationRegions;
class ShopOpenController;

struct ShopOpenViewParts {
    TimeSource time;
    std::function<QString(const QString& id)> categoryName;
    const LocationRegions* regions = nullptr;
};

class ShopOpenView : public QWidget {
    Q_OBJECT
public:
    ShopOpenView(ShopOpenController& controller, ShopOpenViewParts parts = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QList<QWidget*> startSection();
    QWidget* entityField();
    QList<QWidget*> notices();
    QWidget* submitButton();

    ShopOpenController& m_c;
    ShopOpenViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
    QPointer<QScrollArea> m_form;
    int m_refusalsShown = 0;  // the controller's refusals whose first error was brought into view
};

}  // namespace zk
