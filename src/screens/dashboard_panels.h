/*
 * Declares the painted panels that make up the dashboard page: a header card, a stats grid and a
 * shimmer placeholder of the same shape, an attendance card, a row of action buttons, a
 * recent-activity list, section titles and a bottom navigation bar. The owning screen pushes data
 * in through setInputs, setStats, setRecords and setCurrentIndex, and the panels paint from what
 * they were given. Callbacks handed to QuickActionsRow and AppBottomNav carry taps back to the
 * owner. The stats grid, its skeleton and the activity list report height-for-width, so a scroll
 * page that tracks its width can give them the right height.
 */
#pragma once

#include "models/admin_user.h"
#include "models/attendance.h"
#include "widgets/console_kit.h"

#include <QAbstractButton>
#include <QDateTime>

#include <functional>
#include <optional>

// The panels of the dashboard page. They hold no state of their own beyond what they were given.

class HeaderCard : public QWidget {
    Q_OBJECT
public:
    // Everything the header shows, passed as one value so a single setInputs call replaces it;
    // loading starts true, and admin and latestRecord may be empty.
    struct Inputs {
        QString clockText;
        std::optional<AdminUser> admin;
        QString companyName, locationName, comId, locId;
        std::optional<AttendanceRecord> latestRecord;
        bool loading = true;
    };
    explicit HeaderCard(QWidget *parent = nullptr);
    void setInputs(const Inputs &inputs);
    // Once a second: repaints the clock, and the greeting and date only when they change.
    void tick(const QDateTime &now);

    QString greet() const;
    QString displayName() const;
    QString dateLabel() const;
    QString companyMeta() const;
    QString badgeText() const;
    QRect clockRect() const;
    QSize sizeHint() const override { return {400, 128}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Inputs m_in;
    // Starts at construction time, so a date and time exist before the first tick.
    QDateTime m_now = QDateTime::currentDateTime();
};

class QuickStatsGrid : public QWidget {
    Q_OBJECT
public:
    explicit QuickStatsGrid(QWidget *parent = nullptr);
    void setStats(const std::optional<DashboardStats> &stats);
    QList<qint64> values() const;
    // Tells layouts that the height depends on the width, so heightForWidth is consulted as the
    // page is resized.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    // The hint is taken from heightForWidth at a width of 400, so the hint and the layout height
    // agree.
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<DashboardStats> m_stats;
};

class StatsSkeletonGrid : public QWidget {
    Q_OBJECT
public:
    explicit StatsSkeletonGrid(QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    QList<ShimmerBox *> m_boxes;
};

class MyAttendanceCard : public QWidget {
    Q_OBJECT
public:
    explicit MyAttendanceCard(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {400, 150}; }

protected:
    void paintEvent(QPaintEvent *) override;
};

class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    ActionButton(const QString &icon, const QString &label, const QColor &color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {90, 112}; }

protected:
    void paintEvent(QPaintEvent *) override;
    // Hover enter and leave only schedule a repaint; no hover state is kept in a field.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    QString m_icon;
    QColor m_color;
};

class QuickActionsRow : public QWidget {
    Q_OBJECT
public:
    // The four callbacks are run by the row's buttons; the dashboard passes face scan, enrollment,
    // reports and employees actions in that order.
    QuickActionsRow(std::function<void()> onMarkAttendance, std::function<void()> onEnrollFace,
                    std::function<void()> onReports, std::function<void()> onEmployees,
                    QWidget *parent = nullptr);
};

class RecentActivityList : public QWidget {
    Q_OBJECT
public:
    explicit RecentActivityList(QWidget *parent = nullptr);
    // The loading flag is stored next to the records in m_loading, which defaults to true.
    void setRecords(const QList<AttendanceRecord> &records, bool loading);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QList<AttendanceRecord> m_records;
    bool m_loading = true;
    Spinner *m_spinner;
};

QWidget *makeSectionTitle(const QString &title, QWidget *parent = nullptr);

class AppBottomNav : public QWidget {
    Q_OBJECT
public:
    explicit AppBottomNav(std::function<void(int)> onTap, QWidget *parent = nullptr);
    // The dashboard calls this on every rebuild with its stored navIndex.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QRect slotRect(int index) const;
    QSize sizeHint() const override { return {400, 72}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    // Called with the tapped slot's index; the dashboard routes it to onNavTap.
    std::function<void(int)> m_onTap;
    int m_current = 0;
};
