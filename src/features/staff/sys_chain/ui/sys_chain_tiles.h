// The rows the network editor lists: a node of the network and one of its
// tokens, each a title row with badges, a faint subtitle and a spinner while
// its delete runs, or a chevron when it opens something; and the swipe that
// offers a row's delete.
#pragma once

#include "features/staff/sys_chain/sys_chain_network_editor.h"

#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace zk {

class AppSwipeDelete;
class TapTarget;

// A plain line; faint ones are small, grey and cut at the card's edge.
QLabel* sysChainLabel(const QString& text, QWidget* parent, bool faint = false, bool mono = false);
// The name, then its badges at their full width.
QWidget* sysChainTitleRow(const QString& key, const QString& title, const QList<SysChainBadge>& badges, QWidget* parent);
// busyKey names the spinner shown while pending; onTap empty makes the row inert.
TapTarget* sysChainTile(const QString& key, QWidget* title, const QString& subtitle, bool mono, bool pending,
                        const QString& busyKey, std::function<void()> onTap, QWidget* leading, QWidget* parent);
// Swipe or long press offers onDelete, only while enabled.
AppSwipeDelete* sysChainSwipe(const QString& key, QWidget* child, std::function<void()> onDelete, bool enabled);

QWidget* sysChainNodeTile(const SysChainSnapshot& snapshot, const SysChainNode& node, std::function<void()> onTap,
                          bool pending, QWidget* parent);
QWidget* sysChainTokenTile(const SysChainToken& token, std::function<void()> onTap, bool pending, QWidget* parent);

}  // namespace zk
