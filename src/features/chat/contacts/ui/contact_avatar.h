// The round picture of an account that the contact views show, made by the
// page's registration over the IM avatars.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

struct ContactAvatarSpec {
    QString sn;
    QString avatar;  // the avatar file key; "" none
    QString remark;
    QString name;
    qreal radius = 20;
    bool greyed = false;
};

using ContactAvatarMaker = std::function<QWidget*(const ContactAvatarSpec&)>;

}  // namespace zk
