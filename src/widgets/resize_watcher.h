#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Runs an action whenever the watched widget is resized (for sizes that follow the window).
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QObject *parent, std::function<void()> onResize)
        : QObject(parent)
        , m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};
