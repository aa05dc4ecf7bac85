// The product editor page: the notices, the required card, the "more" groups
// in their fixed order with the other areas' slots among them, the after-sale
// terms and the draft and publish buttons. The sections other files build come
// in through ShopEditSections; the page builds its body again whenever the
// form's make-up changes and keeps its text fields across those builds.
//
// Object names: "shop_edit_view", "shop_edit_required", "shop_edit_title_<lang>",
// "shop_edit_subtitle_<lang>", "shop_edit_translate" (the translation bar of a saved product),
// "shop_edit_tr_title" and "shop_edit_tr_subtitle" (their translations, with
// "shop_edit_tr_fill_title" / "_subtitle"), "shop_edit_price", "shop_edit_more", the group
// keys ("shop_edit_specs" ... "shop_edit_aftersale") and the slots' ids,
// "shop_edit_draft", "shop_edit_publish", the notices ("shop_edit_published_unsaved",
// "shop_edit_violations", "shop_edit_clash_<field>" with "_mine" and "_theirs").
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QToolButton;
class QVBoxLayout;

namespace zk {

class ShopLangControllers;
class ShopProductEditController;
struct ShopEditSections;
struct ShopEditSlots;

struct ShopProductEditViewParts {
    const ShopEditSections* sections = nullptr;  // null: only the page's own fields
    const ShopEditSlots* slots = nullptr;         // null: no slots
    TimeSource time = TimeSource::system();
};

class ShopProductEditView : public QWidget {
    Q_OBJECT
public:
    ShopProductEditView(ShopProductEditController& controller, ShopProductEditViewParts parts, QWidget* parent = nullptr);
    ~ShopProductEditView() override;

private:
    void rebuild();
    void refreshChrome();
    QWidget* body();
    QList<QWidget*> notices();
    QWidget* requiredCard();
    void addGroups(QList<QWidget*>& out);
    QWidget* aftersale();
    QWidget* bottomBar();

    ShopProductEditController& m_controller;
    ShopProductEditViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bar;
    QPointer<QToolButton> m_preview;
    QPointer<QToolButton> m_menu;
    std::unique_ptr<ShopLangControllers> m_titles, m_subtitles;
    std::unique_ptr<ShopLangControllers> m_oldTitles, m_oldSubtitles;  // the last body's, until it is gone
    quint64 m_layout = ~quint64(0);
    int m_scrollAt = 0;
    bool m_restorePending = false;  // the new body has not reached m_scrollAt yet
};

}  // namespace zk
