// Precompiled header of view targets: the logic header and the common widgets.
#pragma once

#include "pch.h"

#ifdef __cplusplus
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#endif
