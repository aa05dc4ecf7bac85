// The support badge beside a name: rows of conversations and the chat title
// show it for accounts the catalogue names as support accounts, and follow the
// catalogue's list while they show.
//
// Object names: "im_support_name"; the badge "im_support_badge"; the split-off
// presence of a title "im_support_title_status".
#pragma once

#include "services/chat/im/im_display_rules.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace zk {

class AppBadge;

class ImSupportName : public QWidget {
    Q_OBJECT
public:
    // name: the element showing the name; trailing: shown after the badge;
    // fallback: shown instead of all when no badge is due (else the name alone).
    // The widgets are taken over.
    ImSupportName(const ImSupportSource* source, QString sn, bool isGroup, QWidget* name, QWidget* trailing = nullptr,
                  QWidget* fallback = nullptr, QWidget* parent = nullptr);
    bool badgeShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The name, badge and trailing part share the width 3:2:2 only when the
    // row is short of room; with room enough each takes what it needs.
    void applyShares();

    const ImSupportSource* m_source;
    QString m_sn;
    bool m_group;
    QWidget* m_name;
    QWidget* m_trailing;
    QWidget* m_fallback;
    AppBadge* m_badge;
    bool m_tight = false;
};

// The IM shell's chat title: for a support account the presence after " · "
// moves behind the badge; any other title shows as given.
QWidget* imSupportTitle(const ImSupportSource* source, const QString& sn, const QString& title, bool isGroup,
                        QWidget* parent = nullptr);

}  // namespace zk
