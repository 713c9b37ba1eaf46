#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>

class Navigator;

// One page of the application. A screen is "shown" from the moment it is pushed until it is removed
// from the stack, even while another screen covers it; late results must check isShown().
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);

    bool isShown() const { return m_onStack; }
    Navigator *navigator() const { return m_navigator; }

Q_SIGNALS:
    void firstShown();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Runs once, the first time the screen appears.
    virtual void onFirstShown() {}

private:
    friend class Navigator;
    Navigator *m_navigator = nullptr;
    bool m_onStack = false;
    bool m_everShown = false;
};

// A stack of screens: push (open on top), replace (the current one), replaceAll (the whole stack)
// and pop (close the top one; the back action). A removed screen is deleted.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);

    void push(Screen *screen);
    void replace(Screen *screen);
    void replaceAll(Screen *screen);
    bool pop();

    Screen *current() const;
    QList<Screen *> stack() const;
    int depth() const { return int(m_stack.size()); }

Q_SIGNALS:
    void currentScreenChanged(Screen *screen);

private:
    void remove(Screen *screen);
    void showTop();

    QList<QPointer<Screen>> m_stack;
};
