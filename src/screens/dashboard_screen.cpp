#include "screens/dashboard_screen.h"

#include "services/api_service.h"
#include "utils/errors.h"
#include "widgets/kit.h"

#include <QLabel>
#include <QVBoxLayout>

DashboardScreen::DashboardScreen(QWidget *parent)
    : Screen(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *band = new GradientBand(Brand::navyDeep, Brand::navy, this);
    band->setFixedHeight(72);
    auto *bandLayout = new QVBoxLayout(band);
    auto *title = makeLabel(QStringLiteral("Dashboard"), 20, QFont::DemiBold, Qt::white);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    bandLayout->addWidget(title);
    layout->addWidget(band);
    QString who;
    try {
        if (const auto admin = ApiService::getLoggedInAdmin())
            who = QStringLiteral("Signed in as ") + admin->username;
    } catch (const AppError &) {
    }
    auto *line = makeLabel(who, 15, QFont::Normal);
    line->setObjectName(QStringLiteral("who"));
    line->setAlignment(Qt::AlignCenter);
    layout->addSpacing(32);
    layout->addWidget(line);
    layout->addStretch();
}
