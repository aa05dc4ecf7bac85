// How the account administration shows an account: its round avatar, its
// status badges and the list's row with the role badges.
#pragma once

#include "models/staff/admin/sys_user.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_icons.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QPainter;
class QVBoxLayout;

namespace zk {

class SysUsersController;

// The circle of an avatar drawn once for its colour, size and pixel ratio.
struct AvatarDisc {
    QImage image;
    QColor color;
};

// The avatar drawn in box (its widget's rect or a part of a row): a circle in
// the state's colours holding the letter, or the shield of the super
// administrator. With a disc the circle is drawn from it (made there when
// missing): Qt's raster engine would split the antialiased circle over its
// shared thread pool and wait for it, which the copy of a picture is not.
void paintUserAvatar(QPainter& p, const QRect& box, qint64 state, bool super, const QString& letter, const QFont& font,
                     const QColor& text, qreal dpr, AvatarDisc* disc = nullptr);

class UserAvatar : public QWidget {
    Q_OBJECT
public:
    UserAvatar(const SysUser& user, int size, QWidget* parent = nullptr);
    // The letter shown ("" for the super administrator's shield).
    const QString& letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_state;
    bool m_super;
    QString m_letter;
};

// A status tag: its text, tone, icon and the object name of its badge.
struct UserTag {
    QString text;
    BadgeTone tone = BadgeTone::neutral;
    std::optional<AppIcon> icon;
    QString key;
};
// Super administrator, banned, frozen, set-up pending or expired, in this order.
QList<UserTag> userStatusTags(const SysUser& user);
QList<QWidget*> userStatusBadges(const SysUser& user, QWidget* parent = nullptr);

namespace sys_user_tile_detail {
class DrawnItem;
}

// The tags' measures for the texts a page's rows repeat (states, role names): the page keeps one for all its rows.
class SysUserTagMeasures {
public:
    struct Sizes {
        QSize hint, minimum;
        int advance = 0;
    };
    const Sizes& of(const QFont& font, const QString& text, bool icon);

private:
    QHash<QString, Sizes> m_sizes;
};

// A row's contents drawn by the one widget: the avatar, the name with the
// serial number at its end, the status and role tags in runs and the chevron,
// each placed by the same layouts as the avatar, labels and badges it stands
// for, so the row looks and sizes as they did. Its tags follow the
// controller's role names.
class SysUserRow : public QWidget {
    Q_OBJECT
public:
    SysUserRow(const SysUser& user, const SysUsersController& controller,
               std::shared_ptr<SysUserTagMeasures> measures = nullptr, QWidget* parent = nullptr);
    ~SysUserRow() override;

    const QString& name() const { return m_name; }
    const QString& snText() const { return m_sn; }
    // The tags' texts in order: the status tags, then the roles'.
    QStringList tagTexts() const;
    // The name as drawn at the present width.
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Tag {
        UserTag tag;
        QSize hint, minimum;
        int advance = 0;
    };
    QFont nameFont() const;
    QFont snFont() const;
    QFont tagFont() const;
    void setRoleTags();
    // The hints of the parts for the fonts in force.
    void measure();
    void describe();

    qint64 m_state;
    bool m_super;
    QString m_letter;
    QString m_name;
    QString m_sn;
    QFont m_nameFont, m_snFont;
    QList<UserTag> m_status;
    QList<qint64> m_roles;
    const SysUsersController* m_controller;
    QList<Tag> m_tags;
    std::shared_ptr<SysUserTagMeasures> m_measures;
    AvatarDisc m_disc;
    QHBoxLayout* m_row = nullptr;
    QVBoxLayout* m_col = nullptr;
    sys_user_tile_detail::DrawnItem* m_avatar = nullptr;
    sys_user_tile_detail::DrawnItem* m_nameItem = nullptr;
    sys_user_tile_detail::DrawnItem* m_snItem = nullptr;
    sys_user_tile_detail::DrawnItem* m_tagsItem = nullptr;
    sys_user_tile_detail::DrawnItem* m_chevron = nullptr;
};

// One row of the list; its role badges follow the controller's role names.
QWidget* userTile(const SysUser& user, const SysUsersController& controller, std::function<void()> onTap,
                  QWidget* parent = nullptr, std::shared_ptr<SysUserTagMeasures> measures = nullptr);

}  // namespace zk
