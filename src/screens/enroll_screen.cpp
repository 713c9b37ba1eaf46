/*
 * Builds a screen that shows a centred notice card under an app bar with a back button, and
 * fetches the employee list on first show. loadEmployees stores the list and clears the loading
 * flag, which callers read through employees() and isLoading().
 */
#include "screens/enroll_screen.h"

#include "services/api_service.h"
#include "widgets/console_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

EnrollScreen::EnrollScreen(QWidget *parent)
    : Screen(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new AppBar(QStringLiteral("Enroll Face (Windows)"), false, this);
    connect(bar->setLeading(QStringLiteral("arrow_back")), &QAbstractButton::clicked, this,
            [this] { navigator()->pop(); });
    layout->addWidget(bar);
    auto *middle = new QVBoxLayout();
    middle->setContentsMargins(24, 24, 24, 24);
    auto *card = new Card(this);
    card->setMaximumWidth(560);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->setSpacing(8);
    auto *first = makeLabel(QStringLiteral("Face enrollment is not available on Windows in this build."), 15,
                            QFont::DemiBold);
    first->setObjectName(QStringLiteral("notice"));
    cardLayout->addWidget(first);
    cardLayout->addWidget(makeLabel(
        QStringLiteral("Run the app on Android or iOS to capture face samples with the live camera stream."),
        13, QFont::Normal, QColor(Brand::slate)));
    // Full width up to 560, centred; no alignment flag, so the wrapped lines get the card's real width.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Zero-factor stretches around the factor-1 card let the card take all the width up to its 560
    // maximum, and then split what is left evenly on both sides.
    auto *row = new QHBoxLayout();
    row->addStretch(0);
    row->addWidget(card, 1);
    row->addStretch(0);
    // Stretches above and below centre the card vertically.
    middle->addStretch();
    middle->addLayout(row);
    middle->addStretch();
    layout->addLayout(middle, 1);
}

void EnrollScreen::onFirstShown() {
    loadEmployees();
}

QCoro::Task<void> EnrollScreen::loadEmployees() {
    QPointer<EnrollScreen> self(this);
    try {
        // On failure the list stays as it was, and the flag is still cleared if the screen is
        // shown.
        QList<Employee> list = co_await ApiService::getEmployees();
        if (!self || !self->isShown())
            co_return;
        m_employees = std::move(list);
    } catch (const std::exception &) {
    }
    // The flag is cleared only while the screen still exists and is shown.
    if (self && self->isShown())
        m_isLoading = false;
}
