#pragma once

#include "widgets/navigator.h"

// The console's home. For now a plain page titled "Dashboard" with the signed-in administrator.
class DashboardScreen : public Screen {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);
};
