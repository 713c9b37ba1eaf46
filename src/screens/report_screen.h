#pragma once

#include "models/attendance.h"
#include "widgets/navigator.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>

class QListView;
class QStackedLayout;
class PullToRefresh;
class QAbstractButton;

class RecordListModel : public QAbstractListModel {
public:
    void setRecords(QList<AttendanceRecord> records);
    const QList<AttendanceRecord> &records() const { return m_records; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<AttendanceRecord> m_records;
};

// The attendance of the site on one day, chosen by shortcut chips or a date picker.
class ReportScreen : public Screen {
    Q_OBJECT
public:
    explicit ReportScreen(QWidget *parent = nullptr);

    QCoro::Task<void> loadReport();
    void onFilterTap(int index);
    void pickDate();
    // Sets the day as a pick from the calendar does (for the picker and its tests).
    void applyPickedDate(const QDate &date);
    // Writes the shown day's records as CSV; gives the error text, or none on success.
    std::optional<QString> exportCsv(const QString &path) const;
    void download();
    // Shows a day's rows, as a finished load does.
    void showRecords(QList<AttendanceRecord> rows);

    const QList<AttendanceRecord> &records() const { return m_model.records(); }
    bool isLoading() const { return m_loading; }
    QDateTime selectedDate() const { return m_selectedDate; }
    int filterIndex() const { return m_filterIndex; }
    int presentCount() const;
    int absentCount() const;

    static QDate earliestPickable() { return QDate(2020, 1, 1); }
    static QDate latestPickable() { return QDate::currentDate(); }
    // A replaceable clock and dialogs, so tests can stand on any day and answer the dialogs.
    static inline std::function<QDateTime()> now = [] {
        return QDateTime::currentDateTime();
    };
    static inline std::function<std::optional<QDate>(QWidget *, QDate initial, QDate first, QDate last)>
        datePicker;
    static inline std::function<QString(QWidget *, const QString &suggested)> savePathPicker;

protected:
    void onFirstShown() override;
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();

    RecordListModel m_model;
    bool m_loading = false;
    QDateTime m_selectedDate;
    int m_filterIndex = 0;
    QList<QAbstractButton *> m_chips;
    QWidget *m_dateBand;
    QStackedLayout *m_body;
    QListView *m_list;
    PullToRefresh *m_pull;
};
