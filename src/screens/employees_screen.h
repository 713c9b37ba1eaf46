#pragma once

#include "models/employee.h"
#include "widgets/navigator.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>

class QListView;
class QLineEdit;
class QStackedLayout;
class AppBar;
class PullToRefresh;

// The employees of the site, filtered as the user types. Keeps a lower-case copy of each employee's
// searchable text, so a keystroke is one pass of substring tests over plain strings.
class EmployeeListModel : public QAbstractListModel {
public:
    void setEmployees(QList<Employee> employees);
    void setQuery(const QString &query);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Employee &employeeAt(int row) const { return m_all[m_shown[row]]; }
    qsizetype total() const { return m_all.size(); }

private:
    void refilter();
    QList<Employee> m_all;
    QList<QString> m_haystack; // name, id and designation, lower-cased, one per line
    QList<int> m_shown;
    QString m_query;
};

class EmployeesScreen : public Screen {
    Q_OBJECT
public:
    explicit EmployeesScreen(QWidget *parent = nullptr);

    QCoro::Task<void> load();
    bool isLoading() const { return m_loading; }
    EmployeeListModel *model() { return &m_model; }
    QLineEdit *searchField() const { return m_search; }
    QString title() const;
    bool showsEmptyState() const;

protected:
    void onFirstShown() override;
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();

    EmployeeListModel m_model;
    bool m_loading = true;
    AppBar *m_bar;
    QLineEdit *m_search;
    QStackedLayout *m_body;
    QListView *m_list;
    PullToRefresh *m_pull;
};
