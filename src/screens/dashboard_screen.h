/*
 * Declares the dashboard screen, whose widgets are all driven from one State value that rebuild
 * copies into the panels and that callers can read through state(). loadStats refills State
 * asynchronously, and openFaceScan only counts requests, readable through faceScanRequests.
 */
#pragma once

#include "models/admin_user.h"
#include "models/attendance.h"
#include "widgets/navigator.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QTimer>

class HeaderCard;
class QuickStatsGrid;
class StatsSkeletonGrid;
class RecentActivityList;
class AppBottomNav;
class PullToRefresh;
class QScrollArea;
class AppDrawer;

// The administrator's home: today's figures and activity, quick actions, the drawer and bottom bar.
class DashboardScreen : public Screen {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);

    // loading starts true so the first rebuild shows placeholders; navIndex 0 is the first
    // bottom-bar slot.
    struct State {
        std::optional<AdminUser> admin;
        std::optional<DashboardStats> stats;
        QList<AttendanceRecord> recentActivity;
        QMap<QString, QString> siteConfig;
        bool loading = true;
        int navIndex = 0;
    };
    // Read-only view; loadStats and onNavTap change the state and rebuild after writing.
    const State &state() const { return m_state; }

    QCoro::Task<void> loadStats();
    void onNavTap(int index);
    // The kiosk opens from here; until it exists this only counts the requests.
    void openFaceScan();
    int faceScanRequests() const { return m_faceScanRequests; }
    void openDrawer();
    AppDrawer *drawer() const;
    HeaderCard *headerCard() const { return m_header; }

    static QString todayDateString();

protected:
    void onFirstShown() override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    void updateClock();

    State m_state;
    // A member timer, owned by the screen and destroyed with it.
    QTimer m_clock;
    int m_faceScanRequests = 0;
    // These panels are parented into the page or the screen, which own them.
    HeaderCard *m_header;
    QuickStatsGrid *m_stats;
    StatsSkeletonGrid *m_skeleton;
    RecentActivityList *m_activity;
    AppBottomNav *m_nav;
    QScrollArea *m_scroll;
    PullToRefresh *m_pull;
};
