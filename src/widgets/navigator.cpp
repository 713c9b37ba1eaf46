/*
 * Screen paints the theme's screen background, repaints when the theme changes, and runs
 * onFirstShown once, deferred past its first show. Navigator keeps m_stack as guarded pointers
 * beside the QStackedWidget pages: push adds and shows the top, and replace, replaceAll and pop
 * show the new top before remove hides and deletes the old screens.
 */
#include "widgets/navigator.h"

#include "services/theme_service.h"

#include <QPainter>
#include <QTimer>

Screen::Screen(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Screen"));
    connect(&ThemeService::instance(), &ThemeService::themeChanged, this, qOverload<>(&QWidget::update));
}

void Screen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_everShown)
        return;
    m_everShown = true;
    // After the current event, so the first frame is painted before any work starts.
    QTimer::singleShot(0, this, [this] {
        onFirstShown();
        Q_EMIT firstShown();
    });
}

void Screen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), ThemeService::theme().screenBackground);
}

Navigator::Navigator(QWidget *parent)
    : QStackedWidget(parent) {
}

void Navigator::push(Screen *screen) {
    screen->m_navigator = this;
    screen->m_onStack = true;
    m_stack.append(screen);
    addWidget(screen);
    showTop();
}

// Taking the old screen off m_stack first lets push show the new one; the old page leaves only
// after it stopped being current.
void Navigator::replace(Screen *screen) {
    Screen *old = current();
    if (old) {
        m_stack.removeLast();
    }
    push(screen);
    if (old)
        remove(old);
}

void Navigator::replaceAll(Screen *screen) {
    // Entries may already be null once a screen was deleted, hence the check below.
    const auto old = m_stack;
    m_stack.clear();
    push(screen);
    for (const auto &s : old) {
        if (s)
            remove(s);
    }
}

bool Navigator::pop() {
    // With zero or one screen there is nothing to go back to.
    if (m_stack.size() <= 1)
        return false;
    Screen *top = m_stack.takeLast();
    showTop();
    remove(top);
    return true;
}

Screen *Navigator::current() const {
    return m_stack.isEmpty() ? nullptr : m_stack.last().data();
}

QList<Screen *> Navigator::stack() const {
    QList<Screen *> out;
    for (const auto &s : m_stack)
        out.append(s.data());
    return out;
}

void Navigator::remove(Screen *screen) {
    screen->m_onStack = false;
    removeWidget(screen);
    screen->hide();
    // deleteLater, so a screen removed from its own slot is not destroyed under the caller.
    screen->deleteLater();
}

void Navigator::showTop() {
    if (Screen *top = current()) {
        setCurrentWidget(top);
        top->setFocus();
        Q_EMIT currentScreenChanged(top);
    }
}
